// SPDX-License-Identifier: GPL-3.0-or-later
// "Config.ini" as the settings store reads it at start-up.
#include "fuzz/FuzzSupport.h"
#include "settings/ConversionSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_strFolder = FuzzHome();
    AnswerMessageBoxesWithOk();
    g_settings = ConversionSettings{};
    g_settings.settingsFolder = s_strFolder;
    WriteInputFile(SettingsFilePath(), pData, nSize);
    LoadSettings();
    return 0;
}
