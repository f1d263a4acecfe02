<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>CBatchNotifier</name>
    <message>
        <source>1 file converted in %1</source>
        <translation>1 Datei in %1 konvertiert</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted in %1</source>
        <translation>
            <numerusform>%n Datei in %1 konvertiert</numerusform>
            <numerusform>%n Dateien in %1 konvertiert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvLog</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>CConvProg</name>
    <message>
        <source>Open Dir</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Finished Converting</source>
        <translation>Konvertierung abgeschlossen</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Do You Want to Cancel?</source>
        <translation>Möchten Sie abbrechen?</translation>
    </message>
    <message>
        <source>Aborting, Please Wait...</source>
        <translation>Wird abgebrochen, bitte warten...</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Konvertierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Stopped Converting, %1/%2 converted</source>
        <translation>Konvertierung gestoppt, %1/%2 konvertiert</translation>
    </message>
    <message>
        <source>Conversion cancelled</source>
        <translation>Konvertierung abgebrochen</translation>
    </message>
    <message>
        <source>Conversion log</source>
        <translation>Konvertierungsprotokoll</translation>
    </message>
</context>
<context>
    <name>CHyperLink</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Dem Betriebssystem fehlt es an
Speicher oder Ressourcen.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Die angegebene Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Der angegebene Pfad wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Das Betriebssystem hat den Zugriff
auf die angegebene Datei verweigert.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Für den Vorgang war nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Die .EXE-Datei ist ungültig
(keine Win32-.EXE oder Fehler im .EXE-Abbild).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Es ist eine Freigabeverletzung aufgetreten. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Die Zuordnung der Dateiendung ist
unvollständig oder ungültig.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, da die Anfrage zu lange dauerte.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Die DDE-Transaktion ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, da andere DDE-Transaktionen
bearbeitet wurden.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Der Dateiendung ist
keine Anwendung zugeordnet.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Die angegebene dynamische Bibliothek wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Unbekannter Fehler (%1) aufgetreten.</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

%1</source>
        <translation>Der Link kann nicht geöffnet werden:

%1</translation>
    </message>
</context>
<context>
    <name>COption</name>
    <message>
        <source> Automatic (Fastest &amp; Optimal Way, Recommended)</source>
        <translation> Automatisch (schnellste und beste Wahl, empfohlen)</translation>
    </message>
    <message>
        <source>   8000 Hertz</source>
        <translation>   8000 Hertz</translation>
    </message>
    <message>
        <source> 11025 Hertz</source>
        <translation> 11025 Hertz</translation>
    </message>
    <message>
        <source> 12000 Hertz</source>
        <translation> 12000 Hertz</translation>
    </message>
    <message>
        <source> 16000 Hertz</source>
        <translation> 16000 Hertz</translation>
    </message>
    <message>
        <source> 22050 Hertz</source>
        <translation> 22050 Hertz</translation>
    </message>
    <message>
        <source> 24000 Hertz</source>
        <translation> 24000 Hertz</translation>
    </message>
    <message>
        <source> 32000 Hertz</source>
        <translation> 32000 Hertz</translation>
    </message>
    <message>
        <source> 44100 Hertz</source>
        <translation> 44100 Hertz</translation>
    </message>
    <message>
        <source> Mono</source>
        <translation> Mono</translation>
    </message>
    <message>
        <source> Stereo</source>
        <translation> Stereo</translation>
    </message>
    <message>
        <source>Channel Mode:</source>
        <translation>Kanalmodus:</translation>
    </message>
    <message>
        <source>Bits per Second:</source>
        <translation>Bits pro Sekunde:</translation>
    </message>
    <message>
        <source>%1 kbits per second</source>
        <translation>%1 kbit pro Sekunde</translation>
    </message>
    <message>
        <source>Specify the Output Folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Invalidate Output Folder!</source>
        <translation>Ungültiger Zielordner!</translation>
    </message>
    <message>
        <source>Reset ALL Options, Are You Sure?</source>
        <translation>ALLE Optionen zurücksetzen, sind Sie sicher?</translation>
    </message>
    <message>
        <source> Constant bitrate (CBR)</source>
        <translation> Konstante Bitrate (CBR)</translation>
    </message>
    <message>
        <source> Variable bitrate (VBR)</source>
        <translation> Variable Bitrate (VBR)</translation>
    </message>
    <message>
        <source> V0: about 245 kbit/s, the best sound</source>
        <translation> V0: etwa 245 kbit/s, bester Klang</translation>
    </message>
    <message>
        <source> V1: about 225 kbit/s</source>
        <translation> V1: etwa 225 kbit/s</translation>
    </message>
    <message>
        <source> V2: about 190 kbit/s, transparent for most music</source>
        <translation> V2: etwa 190 kbit/s, für Musik meist transparent</translation>
    </message>
    <message>
        <source> V3: about 175 kbit/s</source>
        <translation> V3: etwa 175 kbit/s</translation>
    </message>
    <message>
        <source> V4: about 165 kbit/s</source>
        <translation> V4: etwa 165 kbit/s</translation>
    </message>
    <message>
        <source> V5: about 130 kbit/s</source>
        <translation> V5: etwa 130 kbit/s</translation>
    </message>
    <message>
        <source> V6: about 115 kbit/s</source>
        <translation> V6: etwa 115 kbit/s</translation>
    </message>
    <message>
        <source> V7: about 100 kbit/s</source>
        <translation> V7: etwa 100 kbit/s</translation>
    </message>
    <message>
        <source> V8: about 85 kbit/s</source>
        <translation> V8: etwa 85 kbit/s</translation>
    </message>
    <message>
        <source> V9: about 65 kbit/s, the smallest files</source>
        <translation> V9: etwa 65 kbit/s, kleinste Dateien</translation>
    </message>
    <message>
        <source> 0: best, slowest</source>
        <translation> 0: am besten, am langsamsten</translation>
    </message>
    <message>
        <source> 1</source>
        <translation> 1</translation>
    </message>
    <message>
        <source> 2: recommended for music</source>
        <translation> 2: für Musik empfohlen</translation>
    </message>
    <message>
        <source> 3</source>
        <translation> 3</translation>
    </message>
    <message>
        <source> 4</source>
        <translation> 4</translation>
    </message>
    <message>
        <source> 5</source>
        <translation> 5</translation>
    </message>
    <message>
        <source> 6</source>
        <translation> 6</translation>
    </message>
    <message>
        <source> 7: fast</source>
        <translation> 7: schnell</translation>
    </message>
    <message>
        <source> 8</source>
        <translation> 8</translation>
    </message>
    <message>
        <source> 9: fastest</source>
        <translation> 9: am schnellsten</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Zielordner wählen</translation>
    </message>
</context>
<context>
    <name>CResizeDlg</name>
    <message>
        <source>Fail to Save!</source>
        <translation>Speichern fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>CVESKDlg</name>
    <message>
        <source>File NOT Found!  Remove It from the List?</source>
        <translation>Datei NICHT gefunden!  Aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Fail to Rename File!</source>
        <translation>Umbenennen der Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <source>An Error Occurred While Loading Files!</source>
        <translation>Beim Laden der Dateien ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Reading  %1</source>
        <translation>Lese  %1</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei ausgewählt</translation>
    </message>
    <message>
        <source>Flac File (*.flac)</source>
        <translation>FLAC-Datei (*.flac)</translation>
    </message>
    <message>
        <source>Loading files, this may takes up to minutes, please wait...</source>
        <translation>Dateien werden geladen, das kann einige Minuten dauern, bitte warten...</translation>
    </message>
    <message>
        <source>the row has no file</source>
        <translation>zur Zeile gehört keine Datei</translation>
    </message>
    <message>
        <source>Cannot be converted: %1.</source>
        <translation>Nicht konvertierbar: %1.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>DesktopApplications</name>
    <message>
        <source>There is no application associated with the given file name extension.</source>
        <translation>Der Dateiendung ist keine Anwendung zugeordnet.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Load your files by clicking the &quot;Add Files&quot; toolbar button</source>
        <translation>Laden Sie Ihre Dateien mit der Schaltfläche „Dateien hinzufügen“ der Werkzeugleiste</translation>
    </message>
    <message>
        <source>Right click items in the file list, then click the floating popup menu to perform various file operations</source>
        <translation>Klicken Sie mit der rechten Maustaste auf Einträge der Liste und wählen Sie im Kontextmenü, was mit den Dateien geschehen soll</translation>
    </message>
    <message>
        <source>Click the column header to sort the file list</source>
        <translation>Klicken Sie auf einen Spaltenkopf, um die Liste zu sortieren</translation>
    </message>
    <message>
        <source>Right click the column header, then click the floating popup menu to show/hide columns</source>
        <translation>Klicken Sie mit der rechten Maustaste auf die Spaltenköpfe, um im Kontextmenü Spalten ein- oder auszublenden</translation>
    </message>
</context>
<context>
    <name>FileProperties</name>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Bytes)</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Eigenschaften von %1</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Accessed:</source>
        <translation>Letzter Zugriff:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Eigentümer:</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
</context>
<context>
    <name>Kestrune::Batch</name>
    <message>
        <source>Converting %d/%d</source>
        <translation>Konvertiere %d/%d</translation>
    </message>
</context>
<context>
    <name>Kestrune::Engine</name>
    <message>
        <source>Error Loading liblame_enc.so</source>
        <translation>Fehler beim Laden von liblame_enc.so</translation>
    </message>
    <message>
        <source>Unable to Get LAME Interfaces</source>
        <translation>Die LAME-Schnittstellen sind nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>Kestrune::FileList</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size(MB)</source>
        <translation>Größe/MB</translation>
    </message>
    <message>
        <source>Last Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>No file</source>
        <translation>Keine Datei</translation>
    </message>
    <message>
        <source>%d file(s)   %.2f MB   </source>
        <translation>%d Datei(en)   %.2f MB   </translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei ausgewählt</translation>
    </message>
    <message>
        <source>%d file(s) selected, %.2f MB   </source>
        <translation>%d ausgewählt, %.2f MB   </translation>
    </message>
    <message>
        <source>1 (Mono)</source>
        <translation>1 (Mono)</translation>
    </message>
    <message>
        <source>2 (Stereo)</source>
        <translation>2 (Stereo)</translation>
    </message>
    <message>
        <source>Invalid Flac File: %s!</source>
        <translation>Ungültige FLAC-Datei: %s!</translation>
    </message>
    <message>
        <source>Bitdepth %d is not supposed to be supported!</source>
        <translation>Eine Bittiefe von %d wird nicht unterstützt!</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Ungültig</translation>
    </message>
    <message>
        <source>it is not a FLAC stream</source>
        <translation>kein FLAC-Datenstrom</translation>
    </message>
    <message>
        <source>its samples have %d bits; 8, 16 and 24 can be converted</source>
        <translation>ihre Samples haben %d Bit; konvertierbar sind 8, 16 und 24 Bit</translation>
    </message>
    <message>
        <source>the entry is no longer in the list</source>
        <translation>der Eintrag ist nicht mehr in der Liste</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is not a file name within the folder</source>
        <translation>„%s“ ist kein Dateiname innerhalb des Ordners</translation>
    </message>
    <message>
        <source>a file named &quot;%s&quot; already exists</source>
        <translation>eine Datei namens „%s“ existiert bereits</translation>
    </message>
    <message>
        <source>its stream information gives no sample rate or no channel count</source>
        <translation>ihre Stream-Informationen nennen keine Abtastrate oder keine Kanalzahl</translation>
    </message>
    <message>
        <source>its stream information gives no sample count, so its length is unknown</source>
        <translation>ihre Stream-Informationen nennen keine Sample-Anzahl, ihre Länge ist daher unbekannt</translation>
    </message>
    <message>
        <source>it cannot be opened for reading as a regular file</source>
        <translation>sie lässt sich nicht als reguläre Datei zum Lesen öffnen</translation>
    </message>
</context>
<context>
    <name>Kestrune::Settings</name>
    <message>
        <source> Automatic Channel;</source>
        <translation> Kanäle automatisch;</translation>
    </message>
    <message>
        <source> Mono;</source>
        <translation> Mono;</translation>
    </message>
    <message>
        <source> Stereo;</source>
        <translation> Stereo;</translation>
    </message>
    <message>
        <source>An Error Occurred while loading settings!</source>
        <translation>Beim Laden der Einstellungen ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>An error occurred while saving settings!</source>
        <translation>Beim Speichern der Einstellungen ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Fail to create folder %s !!</source>
        <translation>Der Ordner %s kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>VBR V%d;</source>
        <translation>VBR V%d;</translation>
    </message>
    <message>
        <source>CBR %3d kbps;</source>
        <translation>CBR %3d kbit/s;</translation>
    </message>
    <message>
        <source> Automatic Frequency;</source>
        <translation> Frequenz automatisch;</translation>
    </message>
    <message>
        <source> %5d Hz;</source>
        <translation> %5d Hz;</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Homepage:</source>
        <translation>Homepage:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Current Progress</source>
        <translation>Aktuelle Datei</translation>
    </message>
    <message>
        <source>Done:</source>
        <translation>Fertig:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Tempo:</translation>
    </message>
    <message>
        <source>Elapsed:</source>
        <translation>Laufzeit:</translation>
    </message>
    <message>
        <source>ETA:</source>
        <translation>Restzeit:</translation>
    </message>
    <message>
        <source>Overall Progress</source>
        <translation>Gesamtfortschritt</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Output Folder:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <source>Copy tags and cover art</source>
        <translation>Tags und Cover kopieren</translation>
    </message>
    <message>
        <source>Encoder Settings</source>
        <translation>Encoder-Einstellungen</translation>
    </message>
    <message>
        <source>Sampling Frequency:</source>
        <translation>Abtastrate:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Channel Mode:</source>
        <translation>Kanalmodus:</translation>
    </message>
    <message>
        <source>NOTE: The Bitrate is Estimated  for Stereo 44100 Hz.</source>
        <translation>HINWEIS: Die Bitrate ist für Stereo mit 44100 Hz geschätzt.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>About Kestrune</source>
        <translation>Über Kestrune</translation>
    </message>
    <message>
        <source>Processing Audio Files...</source>
        <translation>Audiodateien werden verarbeitet...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Convert Selected	Shift+F3</source>
        <translation>Auswahl konvertieren	Umschalt+F3</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Add audio files to the current file list</source>
        <translation>Audiodateien zur Dateiliste hinzufügen</translation>
    </message>
    <message>
        <source>Convert the files in the list</source>
        <translation>Die Dateien der Liste konvertieren</translation>
    </message>
    <message>
        <source>Open the option dialog</source>
        <translation>Die Optionen öffnen</translation>
    </message>
    <message>
        <source>Licence: GPL-3.0-or-later</source>
        <translation>Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Split album images into tracks</source>
        <translation>Album-Abbilder in Titel aufteilen</translation>
    </message>
    <message>
        <source>Write ReplayGain tags</source>
        <translation>ReplayGain-Tags schreiben</translation>
    </message>
    <message>
        <source>Sound Quality</source>
        <translation>Klangqualität</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>Bitratenmodus:</translation>
    </message>
    <message>
        <source>Variable Bitrate Quality:</source>
        <translation>Qualität bei variabler Bitrate:</translation>
    </message>
    <message>
        <source>Encoder Quality:</source>
        <translation>Encoder-Qualität:</translation>
    </message>
    <message>
        <source>Speech filter: 100 Hz to 7 kHz, 10-bit samples</source>
        <translation>Sprachfilter: 100 Hz bis 7 kHz, 10-Bit-Samples</translation>
    </message>
    <message>
        <source>Constant: every second of sound gets the bitrate chosen under Bits per Second.
Variable (VBR): the encoder spends bits where the sound needs them, for the quality chosen below; files are smaller for the same quality.</source>
        <translation>Konstant: Jede Sekunde Klang erhält die unter „Bits pro Sekunde“ gewählte Bitrate.
Variabel (VBR): Der Encoder setzt die Bits dort ein, wo der Klang sie braucht, für die unten gewählte Qualität; bei gleicher Qualität werden die Dateien kleiner.</translation>
    </message>
    <message>
        <source>V0 gives the best sound and the largest files, V9 the smallest.
V2, about 190 kbit/s, is transparent for most music.</source>
        <translation>V0 liefert den besten Klang und die größten Dateien, V9 die kleinsten.
V2, etwa 190 kbit/s, ist für die meiste Musik transparent.</translation>
    </message>
    <message>
        <source>How hard the encoder works: 0 is the best and slowest, 9 the fastest.
At 2 a constant-bitrate file takes about five times as long as at 9, a VBR file less than twice.</source>
        <translation>Wie gründlich der Encoder arbeitet: 0 ist am besten und langsamsten, 9 am schnellsten.
Bei 2 dauert eine Datei mit konstanter Bitrate etwa fünfmal so lange wie bei 9, eine VBR-Datei weniger als doppelt so lange.</translation>
    </message>
    <message>
        <source>For speech: removes everything below 100 Hz and above 7 kHz and keeps 10 bits of every sample.
Turn it off for music.</source>
        <translation>Für Sprache: Entfernt alles unter 100 Hz und über 7 kHz und behält 10 Bit jedes Samples.
Für Musik ausschalten.</translation>
    </message>
    <message>
        <source>A FLAC file holding a whole album with its cue sheet becomes one MP3 per track.</source>
        <translation>Eine FLAC-Datei mit einem ganzen Album samt Cue-Sheet wird zu einer MP3-Datei je Titel.</translation>
    </message>
    <message>
        <source>Measure each file&apos;s loudness and write ReplayGain tags, so that players can play every track at the same volume.</source>
        <translation>Die Lautheit jeder Datei messen und ReplayGain-Tags schreiben, damit Player jeden Titel gleich laut abspielen.</translation>
    </message>
</context>
</TS>
