<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
</context>
<context>
    <name>CBatchNotifier</name>
    <message>
        <source>1 file converted in %1</source>
        <translation>1 файл преобразован за %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files converted in %1</source>
        <translation>
            <numerusform>%n файл преобразован за %1</numerusform>
            <numerusform>%n файла преобразовано за %1</numerusform>
            <numerusform>%n файлов преобразовано за %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CConvLog</name>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
<context>
    <name>CConvProg</name>
    <message>
        <source>Open Dir</source>
        <translation>Папка с MP3</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Finished Converting</source>
        <translation>Преобразование завершено</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Do You Want to Cancel?</source>
        <translation>Прервать преобразование?</translation>
    </message>
    <message>
        <source>Aborting, Please Wait...</source>
        <translation>Прерывание, подождите...</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Преобразование не удалось</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Stopped Converting, %1/%2 converted</source>
        <translation>Преобразование остановлено, готово %1/%2</translation>
    </message>
    <message>
        <source>Conversion cancelled</source>
        <translation>Преобразование прервано</translation>
    </message>
    <message>
        <source>Conversion log</source>
        <translation>Журнал преобразования</translation>
    </message>
</context>
<context>
    <name>CHyperLink</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Операционной системе не хватает
памяти или ресурсов.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Указанный файл не найден.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Указанный путь не найден.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Операционная система запретила
доступ к указанному файлу.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Для выполнения операции не хватило памяти.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Файл .EXE недопустим
(не Win32 .EXE или ошибка в образе .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Произошло нарушение совместного доступа. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Сопоставление для расширения файла
неполно или неверно.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Транзакцию DDE не удалось
завершить: истекло время ожидания запроса.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Транзакция DDE не удалась.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Транзакцию DDE не удалось
завершить, так как выполнялись
другие транзакции DDE.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>С этим расширением файла
не сопоставлено ни одно приложение.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Указанная динамическая библиотека не найдена.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Произошла неизвестная ошибка (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

%1</source>
        <translation>Не удалось открыть ссылку:

%1</translation>
    </message>
</context>
<context>
    <name>COption</name>
    <message>
        <source> Automatic (Fastest &amp; Optimal Way, Recommended)</source>
        <translation> Автоматически (оптимально, рекомендуется)</translation>
    </message>
    <message>
        <source>   8000 Hertz</source>
        <translation>   8000 Гц</translation>
    </message>
    <message>
        <source> 11025 Hertz</source>
        <translation> 11025 Гц</translation>
    </message>
    <message>
        <source> 12000 Hertz</source>
        <translation> 12000 Гц</translation>
    </message>
    <message>
        <source> 16000 Hertz</source>
        <translation> 16000 Гц</translation>
    </message>
    <message>
        <source> 22050 Hertz</source>
        <translation> 22050 Гц</translation>
    </message>
    <message>
        <source> 24000 Hertz</source>
        <translation> 24000 Гц</translation>
    </message>
    <message>
        <source> 32000 Hertz</source>
        <translation> 32000 Гц</translation>
    </message>
    <message>
        <source> 44100 Hertz</source>
        <translation> 44100 Гц</translation>
    </message>
    <message>
        <source> Mono</source>
        <translation> Моно</translation>
    </message>
    <message>
        <source> Stereo</source>
        <translation> Стерео</translation>
    </message>
    <message>
        <source>Channel Mode:</source>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>Bits per Second:</source>
        <translation>Битрейт:</translation>
    </message>
    <message>
        <source>%1 kbits per second</source>
        <translation>%1 кбит/с</translation>
    </message>
    <message>
        <source>Specify the Output Folder</source>
        <translation>Выберите папку для MP3-файлов</translation>
    </message>
    <message>
        <source>Invalidate Output Folder!</source>
        <translation>Недопустимая папка для MP3-файлов!</translation>
    </message>
    <message>
        <source>Reset ALL Options, Are You Sure?</source>
        <translation>Сбросить ВСЕ параметры? Вы уверены?</translation>
    </message>
    <message>
        <source> Constant bitrate (CBR)</source>
        <translation> Постоянный битрейт (CBR)</translation>
    </message>
    <message>
        <source> Variable bitrate (VBR)</source>
        <translation> Переменный битрейт (VBR)</translation>
    </message>
    <message>
        <source> V0: about 245 kbit/s, the best sound</source>
        <translation> V0: около 245 кбит/с, лучший звук</translation>
    </message>
    <message>
        <source> V1: about 225 kbit/s</source>
        <translation> V1: около 225 кбит/с</translation>
    </message>
    <message>
        <source> V2: about 190 kbit/s, transparent for most music</source>
        <translation> V2: около 190 кбит/с, обычно прозрачный</translation>
    </message>
    <message>
        <source> V3: about 175 kbit/s</source>
        <translation> V3: около 175 кбит/с</translation>
    </message>
    <message>
        <source> V4: about 165 kbit/s</source>
        <translation> V4: около 165 кбит/с</translation>
    </message>
    <message>
        <source> V5: about 130 kbit/s</source>
        <translation> V5: около 130 кбит/с</translation>
    </message>
    <message>
        <source> V6: about 115 kbit/s</source>
        <translation> V6: около 115 кбит/с</translation>
    </message>
    <message>
        <source> V7: about 100 kbit/s</source>
        <translation> V7: около 100 кбит/с</translation>
    </message>
    <message>
        <source> V8: about 85 kbit/s</source>
        <translation> V8: около 85 кбит/с</translation>
    </message>
    <message>
        <source> V9: about 65 kbit/s, the smallest files</source>
        <translation> V9: около 65 кбит/с, самые маленькие файлы</translation>
    </message>
    <message>
        <source> 0: best, slowest</source>
        <translation> 0: лучшее, самое медленное</translation>
    </message>
    <message>
        <source> 1</source>
        <translation> 1</translation>
    </message>
    <message>
        <source> 2: recommended for music</source>
        <translation> 2: рекомендуется для музыки</translation>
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
        <translation> 7: быстрое</translation>
    </message>
    <message>
        <source> 8</source>
        <translation> 8</translation>
    </message>
    <message>
        <source> 9: fastest</source>
        <translation> 9: самое быстрое</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Выбрать папку для MP3-файлов</translation>
    </message>
</context>
<context>
    <name>CResizeDlg</name>
    <message>
        <source>Fail to Save!</source>
        <translation>Не удалось сохранить!</translation>
    </message>
</context>
<context>
    <name>CVESKDlg</name>
    <message>
        <source>File NOT Found!  Remove It from the List?</source>
        <translation>Файл НЕ найден!  Удалить его из списка?</translation>
    </message>
    <message>
        <source>Fail to Rename File!</source>
        <translation>Не удалось переименовать файл!</translation>
    </message>
    <message>
        <source>An Error Occurred While Loading Files!</source>
        <translation>При загрузке файлов произошла ошибка!</translation>
    </message>
    <message>
        <source>Reading  %1</source>
        <translation>Чтение  %1</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Файлы не выбраны</translation>
    </message>
    <message>
        <source>Flac File (*.flac)</source>
        <translation>Файлы FLAC (*.flac)</translation>
    </message>
    <message>
        <source>Loading files, this may takes up to minutes, please wait...</source>
        <translation>Загрузка файлов может занять несколько минут, подождите...</translation>
    </message>
    <message>
        <source>the row has no file</source>
        <translation>строке не соответствует файл</translation>
    </message>
    <message>
        <source>Cannot be converted: %1.</source>
        <translation>Не удаётся преобразовать: %1.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
</context>
<context>
    <name>DesktopApplications</name>
    <message>
        <source>There is no application associated with the given file name extension.</source>
        <translation>С этим расширением файла не сопоставлено ни одно приложение.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Load your files by clicking the &quot;Add Files&quot; toolbar button</source>
        <translation>Добавьте файлы кнопкой «Добавить файлы» на панели инструментов</translation>
    </message>
    <message>
        <source>Right click items in the file list, then click the floating popup menu to perform various file operations</source>
        <translation>Щёлкните по файлам в списке правой кнопкой мыши и выберите действие в контекстном меню</translation>
    </message>
    <message>
        <source>Click the column header to sort the file list</source>
        <translation>Щёлкните по заголовку столбца, чтобы отсортировать список</translation>
    </message>
    <message>
        <source>Right click the column header, then click the floating popup menu to show/hide columns</source>
        <translation>Щёлкните по заголовку правой кнопкой мыши, чтобы показать или скрыть столбцы</translation>
    </message>
</context>
<context>
    <name>FileProperties</name>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 байт)</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Свойства: %1</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Изменён:</translation>
    </message>
    <message>
        <source>Accessed:</source>
        <translation>Открыт:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Владелец:</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Файл не существует.</translation>
    </message>
</context>
<context>
    <name>Kestrune::Batch</name>
    <message>
        <source>Converting %d/%d</source>
        <translation>Преобразование %d/%d</translation>
    </message>
</context>
<context>
    <name>Kestrune::Engine</name>
    <message>
        <source>Error Loading liblame_enc.so</source>
        <translation>Ошибка загрузки liblame_enc.so</translation>
    </message>
    <message>
        <source>Unable to Get LAME Interfaces</source>
        <translation>Не удалось получить интерфейсы LAME</translation>
    </message>
</context>
<context>
    <name>Kestrune::FileList</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Size(MB)</source>
        <translation>Разм., МБ</translation>
    </message>
    <message>
        <source>Last Modified</source>
        <translation>Изменён</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>No file</source>
        <translation>Нет файлов</translation>
    </message>
    <message>
        <source>%d file(s)   %.2f MB   </source>
        <translation>Файлов: %d   %.2f МБ   </translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Файлы не выбраны</translation>
    </message>
    <message>
        <source>%d file(s) selected, %.2f MB   </source>
        <translation>Выбрано: %d, %.2f МБ   </translation>
    </message>
    <message>
        <source>1 (Mono)</source>
        <translation>1 (моно)</translation>
    </message>
    <message>
        <source>2 (Stereo)</source>
        <translation>2 (стерео)</translation>
    </message>
    <message>
        <source>Invalid Flac File: %s!</source>
        <translation>Недопустимый файл FLAC: %s!</translation>
    </message>
    <message>
        <source>Bitdepth %d is not supposed to be supported!</source>
        <translation>Разрядность %d бит не поддерживается!</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>it is not a FLAC stream</source>
        <translation>это не поток FLAC</translation>
    </message>
    <message>
        <source>its samples have %d bits; 8, 16 and 24 can be converted</source>
        <translation>разрядность отсчётов %d бит; преобразуются 8, 16 и 24 бита</translation>
    </message>
    <message>
        <source>the entry is no longer in the list</source>
        <translation>записи больше нет в списке</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is not a file name within the folder</source>
        <translation>«%s» не является именем файла в этой папке</translation>
    </message>
    <message>
        <source>a file named &quot;%s&quot; already exists</source>
        <translation>файл с именем «%s» уже существует</translation>
    </message>
    <message>
        <source>its stream information gives no sample rate or no channel count</source>
        <translation>в сведениях о потоке нет частоты дискретизации или числа каналов</translation>
    </message>
    <message>
        <source>its stream information gives no sample count, so its length is unknown</source>
        <translation>в сведениях о потоке нет числа отсчётов, поэтому длительность неизвестна</translation>
    </message>
    <message>
        <source>it cannot be opened for reading as a regular file</source>
        <translation>его нельзя открыть для чтения как обычный файл</translation>
    </message>
</context>
<context>
    <name>Kestrune::Settings</name>
    <message>
        <source> Automatic Channel;</source>
        <translation> каналы авто;</translation>
    </message>
    <message>
        <source> Mono;</source>
        <translation> моно;</translation>
    </message>
    <message>
        <source> Stereo;</source>
        <translation> стерео;</translation>
    </message>
    <message>
        <source>An Error Occurred while loading settings!</source>
        <translation>При загрузке настроек произошла ошибка!</translation>
    </message>
    <message>
        <source>An error occurred while saving settings!</source>
        <translation>При сохранении настроек произошла ошибка!</translation>
    </message>
    <message>
        <source>Fail to create folder %s !!</source>
        <translation>Не удалось создать папку %s!</translation>
    </message>
    <message>
        <source>VBR V%d;</source>
        <translation>VBR V%d;</translation>
    </message>
    <message>
        <source>CBR %3d kbps;</source>
        <translation>CBR %3d кбит/с;</translation>
    </message>
    <message>
        <source> Automatic Frequency;</source>
        <translation> частота авто;</translation>
    </message>
    <message>
        <source> %5d Hz;</source>
        <translation> %5d Гц;</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Homepage:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Current Progress</source>
        <translation>Текущий файл</translation>
    </message>
    <message>
        <source>Done:</source>
        <translation>Готово:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>Elapsed:</source>
        <translation>Прошло:</translation>
    </message>
    <message>
        <source>ETA:</source>
        <translation>Осталось:</translation>
    </message>
    <message>
        <source>Overall Progress</source>
        <translation>Общий прогресс</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Источник:</translation>
    </message>
    <message>
        <source>Destination:</source>
        <translation>Результат:</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Output Folder:</source>
        <translation>Папка MP3:</translation>
    </message>
    <message>
        <source>Copy tags and cover art</source>
        <translation>Копировать теги и обложки</translation>
    </message>
    <message>
        <source>Encoder Settings</source>
        <translation>Параметры кодирования</translation>
    </message>
    <message>
        <source>Sampling Frequency:</source>
        <translation>Частота:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Битрейт:</translation>
    </message>
    <message>
        <source>Channel Mode:</source>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>NOTE: The Bitrate is Estimated  for Stereo 44100 Hz.</source>
        <translation>ПРИМЕЧАНИЕ: битрейт указан для стерео 44100 Гц.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>About Kestrune</source>
        <translation>О программе Kestrune</translation>
    </message>
    <message>
        <source>Processing Audio Files...</source>
        <translation>Обработка аудиофайлов...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Convert Selected	Shift+F3</source>
        <translation>Преобразовать выбранные	Shift+F3</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>Add audio files to the current file list</source>
        <translation>Добавить аудиофайлы в список</translation>
    </message>
    <message>
        <source>Convert the files in the list</source>
        <translation>Преобразовать файлы из списка</translation>
    </message>
    <message>
        <source>Open the option dialog</source>
        <translation>Открыть параметры</translation>
    </message>
    <message>
        <source>Licence: GPL-3.0-or-later</source>
        <translation>Лицензия: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Split album images into tracks</source>
        <translation>Делить образы альбомов на треки</translation>
    </message>
    <message>
        <source>Write ReplayGain tags</source>
        <translation>Записывать теги ReplayGain</translation>
    </message>
    <message>
        <source>Sound Quality</source>
        <translation>Качество звука</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>Режим битрейта:</translation>
    </message>
    <message>
        <source>Variable Bitrate Quality:</source>
        <translation>Качество переменного битрейта:</translation>
    </message>
    <message>
        <source>Encoder Quality:</source>
        <translation>Качество кодирования:</translation>
    </message>
    <message>
        <source>Speech filter: 100 Hz to 7 kHz, 10-bit samples</source>
        <translation>Фильтр речи: 100 Гц – 7 кГц, 10-битные отсчёты</translation>
    </message>
    <message>
        <source>Constant: every second of sound gets the bitrate chosen under Bits per Second.
Variable (VBR): the encoder spends bits where the sound needs them, for the quality chosen below; files are smaller for the same quality.</source>
        <translation>Постоянный: каждая секунда звука получает битрейт, выбранный в поле «Битрейт».
Переменный (VBR): кодер тратит биты там, где они нужны звуку, при выбранном ниже качестве; при том же качестве файлы меньше.</translation>
    </message>
    <message>
        <source>V0 gives the best sound and the largest files, V9 the smallest.
V2, about 190 kbit/s, is transparent for most music.</source>
        <translation>V0 даёт лучший звук и самые большие файлы, V9 — самые маленькие.
V2, около 190 кбит/с, прозрачен для большей части музыки.</translation>
    </message>
    <message>
        <source>How hard the encoder works: 0 is the best and slowest, 9 the fastest.
At 2 a constant-bitrate file takes about five times as long as at 9, a VBR file less than twice.</source>
        <translation>Насколько тщательно работает кодер: 0 — лучшее и самое медленное, 9 — самое быстрое.
При 2 файл с постоянным битрейтом кодируется примерно в пять раз дольше, чем при 9, файл VBR — менее чем вдвое дольше.</translation>
    </message>
    <message>
        <source>For speech: removes everything below 100 Hz and above 7 kHz and keeps 10 bits of every sample.
Turn it off for music.</source>
        <translation>Для речи: удаляет всё ниже 100 Гц и выше 7 кГц и оставляет 10 бит каждого отсчёта.
Для музыки выключите.</translation>
    </message>
    <message>
        <source>A FLAC file holding a whole album with its cue sheet becomes one MP3 per track.</source>
        <translation>Файл FLAC с целым альбомом и его CUE-листом превращается в отдельный MP3 для каждого трека.</translation>
    </message>
    <message>
        <source>Measure each file&apos;s loudness and write ReplayGain tags, so that players can play every track at the same volume.</source>
        <translation>Измерять громкость каждого файла и записывать теги ReplayGain, чтобы плееры воспроизводили все треки с одинаковой громкостью.</translation>
    </message>
</context>
</TS>
