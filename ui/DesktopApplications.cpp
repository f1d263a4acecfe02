// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopApplications.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <cstddef>

#include "platform/MessageBox.h"
#include "settings/ProfileIni.h"

namespace {

// The group every key of a desktop entry is read from here.
constexpr char kDesktopEntryGroup[] = "Desktop Entry";
constexpr size_t kWholeValue = static_cast<size_t>(-1);

QString ReadValue(const CProfileIni& file, const char* pszGroup, const QString& strKey)
{
    return QString::fromStdString(file.GetString(pszGroup, strKey.toUtf8().constData(), std::string(), kWholeValue));
}

// Splits a semicolon list, drops empty items and trims each item, so "audio/flac; audio/x-flac;"
// gives two ids.
QStringList ReadList(const CProfileIni& file, const char* pszGroup, const QString& strKey)
{
    QStringList items = ReadValue(file, pszGroup, strKey).split(';', Qt::SkipEmptyParts);
    for (QString& strItem : items)
        strItem = strItem.trimmed();
    return items;
}

// An empty name is never found. An absolute path counts only if that file is executable, and a
// bare name only if a search of the executable path finds it.
bool IsProgramFound(const QString& strProgram)
{
    if (strProgram.isEmpty())
        return false;
    if (QDir::isAbsolutePath(strProgram))
        return QFileInfo(strProgram).isExecutable();
    return !QStandardPaths::findExecutable(strProgram).isEmpty();
}

// The program an Exec line starts: its first word, which may be quoted.
QString ExecProgram(const QString& strExec)
{
    // For "\"/opt/my app/run\" %f" this gives /opt/my app/run, and for "prog %U" it gives prog.
    const QString strLine = strExec.trimmed();
    if (strLine.startsWith('"'))
        return strLine.mid(1, strLine.indexOf('"', 1) - 1);
    return strLine.section(' ', 0, 0);
}

// What one desktop entry contributes: the MIME types it declares, and whether it counts as an
// application at all.
struct DesktopEntry
{
    QStringList mimeTypes;
    bool bUsable = false;
};

DesktopEntry ReadDesktopEntry(const QString& strPath)
{
    // A file that fails to load yields an entry that is not usable and declares no types.
    DesktopEntry entry;
    CProfileIni file;
    if (file.Load(QFile::encodeName(strPath).toStdString()) != CProfileIni::LoadResult::Loaded)
        return entry;
    entry.mimeTypes = ReadList(file, kDesktopEntryGroup, QStringLiteral("MimeType"));
    const QString strTryExec = ReadValue(file, kDesktopEntryGroup, QStringLiteral("TryExec"));
    // Usable means Type is Application, Hidden is not "true", any TryExec program is found, and
    // the first word of Exec is found.
    entry.bUsable = ReadValue(file, kDesktopEntryGroup, QStringLiteral("Type")) == QLatin1String("Application") &&
                    ReadValue(file, kDesktopEntryGroup, QStringLiteral("Hidden")) != QLatin1String("true") &&
                    (strTryExec.isEmpty() || IsProgramFound(strTryExec)) &&
                    IsProgramFound(ExecProgram(ReadValue(file, kDesktopEntryGroup, QStringLiteral("Exec"))));
    return entry;
}

// The installed applications by desktop id (the path below an applications
// folder with "/" turned into "-"); an earlier folder hides a later one's
// entry of the same id.
QHash<QString, DesktopEntry> InstalledApplications(const QStringList& folders)
{
    QHash<QString, DesktopEntry> applications;
    for (const QString& strFolder : folders) {
        const QDir folder(strFolder);
        QDirIterator it(strFolder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString strPath = it.next();
            // A file at kde/foo.desktop below a folder gets the id kde-foo.desktop. The contains
            // check keeps the first folder's entry for an id.
            const QString strId = folder.relativeFilePath(strPath).replace('/', '-');
            if (!applications.contains(strId))
                applications.insert(strId, ReadDesktopEntry(strPath));
        }
    }
    return applications;
}

}  // namespace

bool HasApplicationToOpen(const QString& strPath)
{
    // Candidates are gathered for the type itself, its aliases and every type it derives from.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(strPath);
    // Without a MIME database nothing can be told; the opener may know more.
    if (!type.isValid())
        return true;
    const QStringList types = QStringList{type.name()} + type.aliases() + type.allAncestors();
    const QStringList applicationFolders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // Each lookup of the answer scans and parses every desktop entry below the applications
    // folders again; nothing is cached between calls.
    const QHash<QString, DesktopEntry> applications = InstalledApplications(applicationFolders);
    const auto isUsable = [&](const QString& strId) {
        const auto it = applications.constFind(strId);
        return it != applications.cend() && it->bUsable;
    };

    QStringList listFiles;
    // Configuration folders come before the applications folders, and a list that fails to load is
    // skipped.
    for (const QString& strFolder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation) + applicationFolders)
        listFiles << strFolder + QStringLiteral("/mimeapps.list");
    QStringList associated;
    QSet<QString> removed;
    for (const QString& strListFile : listFiles) {
        CProfileIni list;
        if (list.Load(QFile::encodeName(strListFile).toStdString()) != CProfileIni::LoadResult::Loaded)
            continue;
        for (const QString& strType : types) {
            // A default that is installed opens the file whatever else the lists say.
            for (const QString& strId : ReadList(list, "Default Applications", strType))
                if (isUsable(strId))
                    return true;
            // Added associations only gather here. A removal found in any list excludes that id,
            // whichever list added it.
            associated += ReadList(list, "Added Associations", strType);
            for (const QString& strId : ReadList(list, "Removed Associations", strType))
                removed.insert(strId);
        }
    }
    // The types an entry declares count as associations too, and removals apply to them as well.
    for (auto it = applications.cbegin(); it != applications.cend(); ++it) {
        for (const QString& strType : types)
            if (it->mimeTypes.contains(strType))
                associated << it.key();
    }
    // An id can appear more than once in associated; it is only checked again. False means no
    // default, added or declared application survives the checks.
    for (const QString& strId : associated)
        if (!removed.contains(strId) && isUsable(strId))
            return true;
    return false;
}

// The warning shows both when the associations find nothing and when openUrl fails to start.
void OpenWithDesktopApplication(const QString& strPath)
{
    // The opener only reports that it started: the desktop's associations
    // tell whether anything will show the file.
    if (!HasApplicationToOpen(strPath) || !QDesktopServices::openUrl(QUrl::fromLocalFile(strPath)))
        ShowMessageBox(QCoreApplication::translate("DesktopApplications",
                                                   "There is no application associated with the given file name "
                                                   "extension.")
                           .toStdString(),
                       kMessageBoxCaption, MB_OK | MB_ICONWARNING);
}
