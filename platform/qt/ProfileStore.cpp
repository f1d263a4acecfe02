// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ProfileStore.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

namespace {

// This mutex guards only g_strProfileName, because SetProfileName and ProfileFilePath may run on
// different threads.
std::mutex g_nameMutex;
// It stays empty until SetProfileName is called, and an empty name means the executable's base
// name.
std::string g_strProfileName;

// QSettings in IniFormat writes "section/name" as name= under [section], while a bare name goes
// under [General].
QString Key(const std::string& strSection, const std::string& strName)
{
    if (strSection.empty())
        return QString::fromStdString(strName);
    return QString::fromStdString(strSection) + "/" + QString::fromStdString(strName);
}

// Each call opens a fresh QSettings on the current path, so a new profile name takes effect on the
// next call and no settings object is shared.
QSettings OpenProfile()
{
    return QSettings(QString::fromStdString(ProfileStore::ProfileFilePath()), QSettings::IniFormat);
}

bool Commit(QSettings& settings)
{
    // sync() writes pending changes and rereads the file, and status() then reports a failed
    // write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

namespace ProfileStore {

void SetProfileName(const std::string& strName)
{
    std::lock_guard lock(g_nameMutex);
    g_strProfileName = strName;
}

std::string ProfileFilePath()
{
    std::string strName;
    {
        std::lock_guard lock(g_nameMutex);
        // The name is copied under the lock and the path is built after the lock is released.
        strName = g_strProfileName.empty() ? ExecutableBaseName() : g_strProfileName;
    }
    // The file lives in fixed subfolders of ConfigHome(), named after the profile with a .conf
    // suffix.
    return ::ConfigHome() + "/Dovanic Corporation/Kestrune/" + strName + ".conf";
}

bool GetBinary(const std::string& strSection, const std::string& strName, std::vector<uint8_t>& data)
{
    QSettings settings = OpenProfile();
    const QVariant value = settings.value(Key(strSection, strName));
    // A missing key gives an invalid QVariant, and the function then returns false with data left
    // unchanged.
    if (!value.isValid())
        return false;
    const QByteArray bytes = value.toByteArray();
    // assign replaces whatever data held before.
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteBinary(const std::string& strSection, const std::string& strName, const void* pData, size_t nBytes)
{
    QSettings settings = OpenProfile();
    settings.setValue(Key(strSection, strName),
                      QByteArray(static_cast<const char*>(pData), static_cast<qsizetype>(nBytes)));
    return Commit(settings);
}

int GetInt(const std::string& strSection, const std::string& strName, int nDefault)
{
    QSettings settings = OpenProfile();
    bool bOk = false;
    // A missing key or non-numeric text such as "abc" leaves bOk false and gives nDefault, while
    // "12" gives 12.
    const int nValue = settings.value(Key(strSection, strName)).toInt(&bOk);
    return bOk ? nValue : nDefault;
}

bool WriteInt(const std::string& strSection, const std::string& strName, int nValue)
{
    QSettings settings = OpenProfile();
    settings.setValue(Key(strSection, strName), nValue);
    return Commit(settings);
}

std::string GetString(const std::string& strSection, const std::string& strName, const std::string& strDefault)
{
    QSettings settings = OpenProfile();
    const QVariant value = settings.value(Key(strSection, strName));
    // A key that is present but empty gives an empty string, not strDefault.
    return value.isValid() ? value.toString().toStdString() : strDefault;
}

bool WriteString(const std::string& strSection, const std::string& strName, const std::string& strValue)
{
    QSettings settings = OpenProfile();
    settings.setValue(Key(strSection, strName), QString::fromStdString(strValue));
    return Commit(settings);
}

bool RemoveValue(const std::string& strSection, const std::string& strName)
{
    QSettings settings = OpenProfile();
    const QString strKey = Key(strSection, strName);
    // QSettings removes a section of the same name with the value: it is put
    // back as it was.
    const QString strChildPrefix = strKey + '/';
    // Every key under strKey + '/' is saved with its value before remove() deletes them, so
    // removing "Win/Pos" keeps "Win/Pos/X".
    QList<std::pair<QString, QVariant>> children;
    for (const QString& strChild : settings.allKeys())
        if (strChild.startsWith(strChildPrefix))
            children.append({strChild, settings.value(strChild)});
    settings.remove(strKey);
    for (const auto& [strChild, value] : children)
        settings.setValue(strChild, value);
    // The result reports whether the file was written; it does not report whether the key existed.
    return Commit(settings);
}

}  // namespace ProfileStore
