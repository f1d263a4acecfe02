// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UserSettings.h"

#include "platform/FileSystem.h"
#include "settings/ConversionSettings.h"

void ApplyUserSettings(const CliOptions& options)
{
    g_settings.outputFolder = DefaultOutputFolder();
    g_settings.settingsFolder = GetSettingsFolder();
    if (PathExists(SettingsFilePath()))
        LoadSettings();
    if (options.outputFolder) {
        g_settings.outputFolder = *options.outputFolder;
        if (g_settings.outputFolder.back() != '/')
            g_settings.outputFolder += '/';
    }
    if (options.bitrateIndex)
        g_settings.bitrateIndex = static_cast<int16_t>(*options.bitrateIndex);
    if (options.frequencyIndex)
        g_settings.frequencyIndex = static_cast<int16_t>(*options.frequencyIndex);
    if (options.channelMode)
        g_settings.channelMode = static_cast<int16_t>(*options.channelMode);
    if (options.noTags)
        g_settings.copyTags = false;
    if (options.noReplayGain)
        g_settings.replayGain = false;
}
