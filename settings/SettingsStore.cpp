// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConversionSettings.h"
#include "settings/ProfileIni.h"

#include "platform/CoreText.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"

#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// "DesDir" was read into a buffer of 1024 characters, terminator included.
constexpr size_t kMaxOutputFolderChars = 1023;

// Turns an empty string into "/" and leaves a folder already ending in "/" as it is, so each
// folder DefaultOutputFolder returns ends with exactly one slash.
std::string WithTrailingSlash(std::string strFolder)
{
    if (strFolder.empty() || strFolder.back() != '/')
        strFolder += '/';
    return strFolder;
}

void CreateEmptyFile(const std::string& strPath)
{
    // O_EXCL makes this fail instead of truncating a file that appeared meanwhile; any failure is
    // ignored and the descriptor is closed at once, leaving a zero-byte file.
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// A value outside [nLow, nHigh] (a hand-edited file) reads as missing.
int16_t GetIntInRange(const CProfileIni& ini, const char* pszKey, int nDefault, int nLow, int nHigh)
{
    // nDefault is also GetInt's fallback, so a missing or non-numeric value gives the default as
    // well; e.g. "VBR=12" is above kVbrQualityMax and reads as -1.
    const int nValue = ini.GetInt("MP3", pszKey, nDefault);
    // Only values inside the range reach the cast, so the narrowing to int16_t cannot change them.
    return static_cast<int16_t>(nValue < nLow || nValue > nHigh ? nDefault : nValue);
}

int ReportLoadFailure()
{
    // Returns 0 so that LoadSettings can hand it back directly as its failure result.
    ShowMessageBox(CoreText("Kestrune::Settings", "An Error Occurred while loading settings!"), kMessageBoxCaption,
                   MB_OK | MB_ICONERROR);
    return 0;
}

int ReportSaveFailure()
{
    ShowMessageBox(CoreText("Kestrune::Settings", "An error occurred while saving settings!"), kMessageBoxCaption,
                   MB_OK | MB_ICONERROR);
    return 0;
}

}  // namespace

int CreateFolderPath(const std::string& strPath)
{
    if (strPath.empty())
        return 0;
    // Errors are swallowed here; the result rests only on the check below, so a folder that
    // already existed also gives 1.
    std::error_code ec;
    std::filesystem::create_directories(strPath, ec);
    return IsDirectory(strPath) ? 1 : 0;
}

std::string GetSettingsFolder()
{
    const std::string strConfig = ConfigHome();
    return strConfig.empty() ? std::string() : strConfig + "/Kestrune";
}

std::string SettingsFilePath()
{
    return g_settings.settingsFolder + "/Config.ini";
}

std::string DefaultOutputFolder()
{
    // The music folder is tried first, then the desktop; a folder the lookup reports as empty is
    // skipped.
    for (const char* pszName : {"MUSIC", "DESKTOP"}) {
        if (std::string strFolder = UserDirectory(pszName); !strFolder.empty())
            return WithTrailingSlash(std::move(strFolder));
    }
    return HomeFolder() + "/Music/";
}

void InitSettingsStore()
{
    // The defaults go in first so they hold when the file is only now created and nothing is
    // loaded.
    g_settings.outputFolder = DefaultOutputFolder();
    g_settings.settingsFolder = GetSettingsFolder();
    const std::string& strFolder = g_settings.settingsFolder;
    // A failure is only reported; start-up goes on with the same folder.
    if (!IsDirectory(strFolder) && !CreateFolderPath(strFolder))
        ShowMessageBox(StringFormat(CoreText("Kestrune::Settings", "Fail to create folder %s !!"), strFolder.c_str()),
                       kMessageBoxCaption, MB_OK);

    // Needs settingsFolder, which was set just above.
    const std::string strFile = SettingsFilePath();
    // A new file stays empty: the in-memory defaults are not written until SaveSettings.
    if (!PathExists(strFile))
        CreateEmptyFile(strFile);
    else
        LoadSettings();
}

int LoadSettings()
{
    try {
        CProfileIni ini;
        // Only Failed stops here; Missing goes on and every read below returns its default.
        if (ini.Load(SettingsFilePath()) == CProfileIni::LoadResult::Failed)
            return ReportLoadFailure();
        // These three indexes are not range-checked; CurrentBitrateKbps and ResolveOutputRate deal
        // with indexes outside their tables.
        g_settings.bitrateIndex = static_cast<int16_t>(ini.GetInt("MP3", "LameBits", 11));
        g_settings.channelMode = static_cast<int16_t>(ini.GetInt("MP3", "LameChannel", CHANNEL_AUTOMATIC));
        g_settings.frequencyIndex = static_cast<int16_t>(ini.GetInt("MP3", "Freq", 0));
        // The sound choices and switches fall back to the settings' own defaults.
        const ConversionSettings defaults;
        // Not range-checked: any nonzero number turns copying on.
        g_settings.copyTags = ini.GetInt("MP3", "CopyTags", defaults.copyTags) != 0;
        g_settings.vbrQuality = GetIntInRange(ini, "VBR", defaults.vbrQuality, kVbrOff, kVbrQualityMax);
        g_settings.encoderQuality = GetIntInRange(ini, "Quality", defaults.encoderQuality, 0, kEncoderQualityMax);
        g_settings.speechFilter = GetIntInRange(ini, "Filter", defaults.speechFilter, 0, 1) != 0;
        g_settings.splitImages = GetIntInRange(ini, "SplitImages", defaults.splitImages, 0, 1) != 0;
        g_settings.replayGain = GetIntInRange(ini, "ReplayGain", defaults.replayGain, 0, 1) != 0;
        // A missing key gives the default folder; any value is cut to 1023 characters.
        g_settings.outputFolder = ini.GetString("OUTPUT", "DesDir", DefaultOutputFolder(), kMaxOutputFolderChars);
        return 1;
    } catch (const std::exception&) {
        return ReportLoadFailure();
    }
}

int SaveSettings()
{
    try {
        const std::string strFile = SettingsFilePath();
        // The user made it read-only: it keeps what it holds, silently.
        if (IsReadOnlyFile(strFile))
            return 1;
        // Loading first keeps sections and keys this program does not write; a Missing file starts
        // from nothing.
        CProfileIni ini;
        // A file that exists but cannot be read is left alone: rewriting it
        // would drop whatever else it holds.
        if (ini.Load(strFile) == CProfileIni::LoadResult::Failed)
            return ReportSaveFailure();
        ini.SetString("OUTPUT", "DesDir", g_settings.outputFolder);
        ini.SetInt("MP3", "LameBits", g_settings.bitrateIndex);
        ini.SetInt("MP3", "LameChannel", g_settings.channelMode);
        ini.SetInt("MP3", "Freq", g_settings.frequencyIndex);
        ini.SetInt("MP3", "CopyTags", g_settings.copyTags ? 1 : 0);
        ini.SetInt("MP3", "VBR", g_settings.vbrQuality);
        ini.SetInt("MP3", "Quality", g_settings.encoderQuality);
        ini.SetInt("MP3", "Filter", g_settings.speechFilter ? 1 : 0);
        ini.SetInt("MP3", "SplitImages", g_settings.splitImages ? 1 : 0);
        ini.SetInt("MP3", "ReplayGain", g_settings.replayGain ? 1 : 0);
        // Save replaces the file through a temporary copy, so on failure the old contents remain.
        if (!ini.Save(strFile))
            return ReportSaveFailure();
        return 1;
    } catch (const std::exception&) {
        return ReportSaveFailure();
    }
}
