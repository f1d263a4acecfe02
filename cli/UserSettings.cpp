// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UserSettings.h"

#include "platform/FileSystem.h"
#include "settings/ConversionSettings.h"

void ApplyUserSettings(const CliOptions& options)
{
    // Defaults are set first, the settings file then overrides them, and the command line
    // overrides both.
    g_settings.outputFolder = DefaultOutputFolder();
    g_settings.settingsFolder = GetSettingsFolder();
    // Without a settings file the defaults stand.
    if (PathExists(SettingsFilePath()))
        LoadSettings();
    if (options.outputFolder) {
        g_settings.outputFolder = *options.outputFolder;
        // Destinations are built by appending names to this folder, so it must end in a slash: "-o
        // out" becomes "out/".
        if (g_settings.outputFolder.back() != '/')
            g_settings.outputFolder += '/';
    }
    if (options.bitrateIndex) {
        // A bitrate asked for on the command line means constant bitrate.
        g_settings.bitrateIndex = static_cast<int16_t>(*options.bitrateIndex);
        // The VBR level is applied after this, so an explicit VBR level would still take effect.
        g_settings.vbrQuality = kVbrOff;
    }
    if (options.vbrQuality)
        g_settings.vbrQuality = static_cast<int16_t>(*options.vbrQuality);
    if (options.encoderQuality)
        g_settings.encoderQuality = static_cast<int16_t>(*options.encoderQuality);
    if (options.speechFilter)
        g_settings.speechFilter = *options.speechFilter;
    if (options.frequencyIndex)
        g_settings.frequencyIndex = static_cast<int16_t>(*options.frequencyIndex);
    if (options.channelMode)
        g_settings.channelMode = static_cast<int16_t>(*options.channelMode);
    // These flags can only turn features off. Leaving them out keeps whatever the settings file
    // chose.
    if (options.noTags)
        g_settings.copyTags = false;
    if (options.noReplayGain)
        g_settings.replayGain = false;
}
