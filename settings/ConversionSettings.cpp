// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConversionSettings.h"

#include "platform/CoreText.h"
#include "platform/Format.h"

#include <utility>

// The one settings object every function below reads. A change shows in the summary only after
// UpdateSettingsSummary runs.
ConversionSettings g_settings;

namespace {

// Until SetSettingsSummaryReceiver is called this is empty, and summaries are built but delivered
// nowhere.
std::function<void(const std::string&)> g_fnSummaryReceiver;

// Indices come unchecked from a file the user may have edited; one outside
// its table means what the default index means (Automatic frequency).
int EffectiveFrequencyIndex()
{
    const int nIndex = g_settings.frequencyIndex;
    return nIndex >= 0 && nIndex < kFrequencyCount ? nIndex : 0;
}

}  // namespace

int CurrentBitrateKbps()
{
    const int nIndex = g_settings.bitrateIndex;
    // An out-of-range index, for example -1 or kBitrateCount, falls back to 128 kbps.
    return nIndex >= 0 && nIndex < kBitrateCount ? BitrateTable[nIndex] : 128;
}

// A chosen frequency wins. Under Automatic (index 0), the first table rate from index 1 on that is
// at least the source rate is used. A source faster than every entry gets the last entry.
uint32_t ResolveOutputRate(uint32_t nSourceRate)
{
    if (const int nIndex = EffectiveFrequencyIndex(); nIndex != 0)
        return FrequencyTable[nIndex];
    for (int i = 1; i < kFrequencyCount; ++i) {
        if (FrequencyTable[i] >= nSourceRate)
            return FrequencyTable[i];
    }
    return FrequencyTable[kFrequencyCount - 1];
}

int ResolveOutputChannels(int nSourceChannels)
{
    switch (g_settings.channelMode) {
    // Mono, zero and negative counts pass through unchanged, and two or more channels are capped
    // at stereo; for example, 6 source channels give 2.
    case CHANNEL_AUTOMATIC: return nSourceChannels < 2 ? nSourceChannels : 2;
    case CHANNEL_MONO: return 1;
    // Stereo and any unknown mode value give 2.
    default: return 2;
    }
}

std::string SettingsSummaryText()
{
    const int nKbps = CurrentBitrateKbps();
    const int nFrequencyIndex = EffectiveFrequencyIndex();
    std::string strText = "MP3:  ";
    // Under VBR the bitrate box does not apply: the V level stands in its place.
    if (g_settings.vbrQuality >= 0)
        strText += StringFormat(CoreText("Kestrune::Settings", "VBR V%d;"), g_settings.vbrQuality);
    else
        strText += StringFormat(CoreText("Kestrune::Settings", "CBR %3d kbps;"), nKbps);
    if (nFrequencyIndex == 0)
        strText += CoreText("Kestrune::Settings", " Automatic Frequency;");
    else
        strText +=
            StringFormat(CoreText("Kestrune::Settings", " %5d Hz;"), static_cast<int>(FrequencyTable[nFrequencyIndex]));
    switch (g_settings.channelMode) {
    case CHANNEL_AUTOMATIC: strText += CoreText("Kestrune::Settings", " Automatic Channel;"); break;
    case CHANNEL_MONO: strText += CoreText("Kestrune::Settings", " Mono;"); break;
    case CHANNEL_STEREO: strText += CoreText("Kestrune::Settings", " Stereo;"); break;
    // An unknown channel mode adds no text.
    default: break;
    }
    // The result starts with two spaces before "MP3:  ", and each part ends with a semicolon.
    return "  " + strText;
}

void UpdateSettingsSummary()
{
    const std::string strSummary = SettingsSummaryText();
    // The text is built even when no receiver is set.
    if (g_fnSummaryReceiver)
        g_fnSummaryReceiver(strSummary);
}

void SetSettingsSummaryReceiver(std::function<void(const std::string&)> fnReceiver)
{
    // Replaces any earlier receiver; an empty function turns delivery off.
    g_fnSummaryReceiver = std::move(fnReceiver);
}
