// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliOptions.h"

#include <climits>
#include <cstdlib>
#include <iterator>

#include "cue/CueText.h"
#include "cue/OutputNames.h"
#include "platform/CpuCount.h"
#include "platform/Format.h"
#include "settings/ConversionSettings.h"

namespace {

bool ParseWholeNumber(const std::string& strText, long& nValue)
{
    if (strText.empty())
        return false;
    char* pEnd = nullptr;
    nValue = std::strtol(strText.c_str(), &pEnd, 10);
    return *pEnd == '\0';
}

std::optional<int> BitrateIndexOf(const std::string& strValue)
{
    long nKbps = 0;
    if (!ParseWholeNumber(strValue, nKbps))
        return std::nullopt;
    for (int i = 0; i < kBitrateCount; ++i)
        if (BitrateTable[i] == nKbps)
            return i;
    return std::nullopt;
}

std::optional<int> FrequencyIndexOf(const std::string& strValue)
{
    if (strValue == "auto")
        return 0;
    long nHz = 0;
    if (!ParseWholeNumber(strValue, nHz))
        return std::nullopt;
    for (int i = 1; i < kFrequencyCount; ++i)
        if (FrequencyTable[i] == static_cast<unsigned long>(nHz))
            return i;
    return std::nullopt;
}

std::optional<int> ChannelModeOf(const std::string& strValue)
{
    if (strValue == "auto")
        return CHANNEL_AUTOMATIC;
    if (strValue == "mono")
        return CHANNEL_MONO;
    if (strValue == "stereo")
        return CHANNEL_STEREO;
    return std::nullopt;
}

// A level of 0 to 9, as LAME counts its VBR and encoder qualities.
std::optional<int> LevelOf(const std::string& strValue, int nMax)
{
    long nLevel = 0;
    if (!ParseWholeNumber(strValue, nLevel) || nLevel < 0 || nLevel > nMax)
        return std::nullopt;
    return static_cast<int>(nLevel);
}

std::optional<bool> SpeechFilterOf(const std::string& strValue)
{
    if (strValue == "speech")
        return true;
    if (strValue == "none")
        return false;
    return std::nullopt;
}

// The short (if any) and long name of an option that takes a value.
struct OptionNames
{
    const char* pszShort;
    const char* pszLong;
};

// Table values as the user types them: "8 16 ... 320".
template <class Iterator>
std::string JoinNumbers(Iterator first, Iterator last)
{
    std::string strList;
    for (; first != last; ++first)
        strList += (strList.empty() ? "" : " ") + std::to_string(*first);
    return strList;
}

std::string BitrateList()
{
    return JoinNumbers(std::begin(BitrateTable), std::end(BitrateTable));
}

std::string FrequencyList()
{
    return JoinNumbers(std::begin(FrequencyTable) + 1, std::end(FrequencyTable));  // entry 0 is "auto"
}

const OptionNames kOutput{"-o", "--output"};
const OptionNames kBitrate{"-b", "--bitrate"};
const OptionNames kRate{"-r", "--rate"};
const OptionNames kChannels{"-c", "--channels"};
const OptionNames kJobs{"-j", "--jobs"};
const OptionNames kNames{nullptr, "--names"};
const OptionNames kCueCharset{nullptr, "--cue-charset"};
const OptionNames kVbr{nullptr, "--vbr"};
const OptionNames kQuality{nullptr, "--quality"};
const OptionNames kFilter{nullptr, "--filter"};
const OptionNames kShard{nullptr, "--shard"};
const OptionNames kStallTimeout{nullptr, "--stall-timeout"};

// "K/N" with 1 <= K <= N.
std::optional<CliOptions::Shard> ShardOf(const std::string& strValue)
{
    const size_t nSlash = strValue.find('/');
    long nIndex = 0;
    long nCount = 0;
    if (nSlash == std::string::npos || !ParseWholeNumber(strValue.substr(0, nSlash), nIndex) ||
        !ParseWholeNumber(strValue.substr(nSlash + 1), nCount) || nCount < 1 || nCount > INT_MAX || nIndex < 1 ||
        nIndex > nCount)
        return std::nullopt;
    return CliOptions::Shard{static_cast<int>(nIndex), static_cast<int>(nCount)};
}

// More workers than this only cost memory.
constexpr long kMaxJobs = 256;
// A day: beyond it a stuck worker is no better than one never stopped.
constexpr long kMaxStallSeconds = 86400;

}  // namespace

CliParseResult ParseCommandLine(const std::vector<std::string>& args)
{
    CliParseResult result;
    CliOptions& options = result.options;
    bool bOnlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        if (bOnlyFiles || strArg.empty() || strArg[0] != '-' || strArg == "-") {
            options.files.push_back(strArg);
            continue;
        }
        if (strArg == "--") {
            bOnlyFiles = true;
            continue;
        }
        if (strArg == "-h" || strArg == "--help") {
            options.showHelp = true;
            continue;
        }
        if (strArg == "--version") {
            options.showVersion = true;
            continue;
        }
        if (strArg == "--worker") {
            options.workerMode = true;
            continue;
        }
        // Every option from here on, whatever it sets, reaches the workers as it was given.
        options.optionArguments.push_back(strArg);
        if (strArg == "--skip-existing" || strArg == "--stop-on-error") {
            (strArg == "--skip-existing" ? options.skipExisting : options.stopOnError) = true;
            continue;
        }
        if (strArg == "--no-tags") {
            options.noTags = true;
            continue;
        }
        if (strArg == "--no-split") {
            options.noSplit = true;
            continue;
        }
        if (strArg == "--no-replaygain") {
            options.noReplayGain = true;
            continue;
        }

        std::string strName = strArg;
        std::optional<std::string> value;
        if (const size_t nEquals = strArg.find('='); strArg.rfind("--", 0) == 0 && nEquals != std::string::npos) {
            strName = strArg.substr(0, nEquals);
            value = strArg.substr(nEquals + 1);
        }
        const OptionNames* pOption = nullptr;
        for (const OptionNames* pCandidate : {&kOutput, &kBitrate, &kRate, &kChannels, &kJobs, &kNames, &kCueCharset,
                                              &kVbr, &kQuality, &kFilter, &kShard, &kStallTimeout})
            if ((pCandidate->pszShort && strName == pCandidate->pszShort) || strName == pCandidate->pszLong)
                pOption = pCandidate;
        if (!pOption) {
            result.error = StringFormat("unknown option '%s'", strArg.c_str());
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = StringFormat("option '%s' needs a value", strName.c_str());
                return result;
            }
            value = args[++i];
            options.optionArguments.push_back(*value);
        }

        if (pOption == &kOutput) {
            if (value->empty()) {
                result.error = "the output folder must not be empty";
                return result;
            }
            options.outputFolder = *value;
        } else if (pOption == &kBitrate) {
            options.bitrateIndex = BitrateIndexOf(*value);
            if (!options.bitrateIndex) {
                result.error = StringFormat("bad bitrate '%s' (one of %s)", value->c_str(), BitrateList().c_str());
                return result;
            }
        } else if (pOption == &kRate) {
            options.frequencyIndex = FrequencyIndexOf(*value);
            if (!options.frequencyIndex) {
                result.error =
                    StringFormat("bad rate '%s' (auto or one of %s)", value->c_str(), FrequencyList().c_str());
                return result;
            }
        } else if (pOption == &kJobs) {
            long nJobs = 0;
            if (!ParseWholeNumber(*value, nJobs) || nJobs < 1 || nJobs > kMaxJobs) {
                result.error = StringFormat("bad job count '%s' (1 to %ld)", value->c_str(), kMaxJobs);
                return result;
            }
            options.jobs = static_cast<int>(nJobs);
        } else if (pOption == &kNames) {
            std::string strReason;
            if (!CNamePattern::Parse(*value, strReason)) {
                result.error = strReason;
                return result;
            }
            options.namePattern = *value;
        } else if (pOption == &kCueCharset) {
            if (!IsKnownCharset(*value)) {
                result.error = StringFormat("unknown character set '%s'", value->c_str());
                return result;
            }
            options.cueCharset = *value;
        } else if (pOption == &kVbr || pOption == &kQuality) {
            const bool bVbr = pOption == &kVbr;
            std::optional<int>& level = bVbr ? options.vbrQuality : options.encoderQuality;
            level = LevelOf(*value, bVbr ? kVbrQualityMax : kEncoderQualityMax);
            if (!level) {
                result.error = StringFormat("bad %s '%s' (0 to 9)", bVbr ? "VBR level" : "quality", value->c_str());
                return result;
            }
        } else if (pOption == &kFilter) {
            options.speechFilter = SpeechFilterOf(*value);
            if (!options.speechFilter) {
                result.error = StringFormat("bad filter '%s' (speech or none)", value->c_str());
                return result;
            }
        } else if (pOption == &kShard) {
            options.shard = ShardOf(*value);
            if (!options.shard) {
                result.error = StringFormat("bad shard '%s' (K/N with 1 <= K <= N)", value->c_str());
                return result;
            }
        } else if (pOption == &kStallTimeout) {
            long nSeconds = 0;
            if (!ParseWholeNumber(*value, nSeconds) || nSeconds < 1 || nSeconds > kMaxStallSeconds) {
                result.error =
                    StringFormat("bad stall time-out '%s' (1 to %ld seconds)", value->c_str(), kMaxStallSeconds);
                return result;
            }
            options.stallSeconds = static_cast<int>(nSeconds);
        } else {
            options.channelMode = ChannelModeOf(*value);
            if (!options.channelMode) {
                result.error = StringFormat("bad channel mode '%s' (auto, mono or stereo)", value->c_str());
                return result;
            }
        }
    }
    // A constant bitrate and a VBR level cannot both hold.
    if (options.bitrateIndex && options.vbrQuality)
        result.error = "--bitrate and --vbr exclude each other";
    else if (options.workerMode && !options.files.empty())
        result.error = "a worker takes its files on standard input";
    else if (!options.showHelp && !options.showVersion && !options.workerMode && options.files.empty())
        result.error = "no FLAC file or folder given";
    return result;
}

std::string UsageText()
{
    return "Usage: kestrune-batch [OPTIONS] FILE|FOLDER...\n"
           "Converts FLAC files into MP3 files. Every .flac file below a FOLDER is\n"
           "converted into the same sub-folders of the output folder.\n"
           "\n"
           "  -o, --output DIR        folder that receives the MP3 files\n"
           "  -b, --bitrate KBPS      constant bitrate: " +
           BitrateList() +
           "\n"
           "  -r, --rate auto|HZ      output rate: auto, " +
           FrequencyList() +
           "\n"
           "  -c, --channels auto|mono|stereo\n"
           "      --vbr N             variable bitrate at LAME's level N, 0 (best, about\n"
           "                          245 kbit/s) to 9 (smallest); not with -b\n"
           "      --quality N         encoder quality: 0 (best, slowest) to 9 (fastest)\n"
           "      --filter speech|none\n"
           "                          speech: only 100 Hz to 7 kHz, 10-bit samples;\n"
           "                          none: the whole sound, for music\n"
           "  -j, --jobs N            threads for the run, shared between the files\n"
           "                          converted at once (default: the CPUs this\n"
           "                          process may use, " +
           std::to_string(DefaultJobCount()) +
           " here)\n"
           "      --skip-existing     skip a file whose MP3 already exists\n"
           "      --stop-on-error     stop at the first file that fails\n"
           "      --no-tags           copy no tags or cover art into the MP3 files\n"
           "      --no-split          convert album images whole, even with a cue sheet\n"
           "      --names PATTERN     name each MP3 from its tags, relative to the output\n"
           "                          folder: {artist} {albumartist} {album} {title}\n"
           "                          {track} {disc} {date} {genre} {name}; '/' makes folders\n"
           "      --cue-charset NAME  character set of cue sheets that are not Unicode\n"
           "                          (default: guessed), e.g. CP1251 or SHIFT_JIS\n"
           "      --no-replaygain     write no ReplayGain loudness values\n"
           "      --shard K/N         convert only shard K of N (1 <= K <= N): the files\n"
           "                          whose path below its folder hashes to K\n"
           "      --stall-timeout S   stop a worker silent for S seconds while its file\n"
           "                          makes no progress, failing the file (default 120)\n"
           "  -h, --help              show this text\n"
           "      --version           show the version\n"
           "\n"
           "A FLAC album image with a cue sheet (a .cue naming it or of its name, or one\n"
           "inside it) becomes one MP3 per track, \"NN - Title.mp3\", tagged from the sheet.\n"
           "Unset options take the values of the program's settings (Config.ini);\n"
           "-b asks for a constant bitrate even where the settings choose VBR.\n"
           "A file that fails does not stop the others unless --stop-on-error is given;\n"
           "a taken MP3 name gets a number, \"song (2).mp3\", and is never overwritten.\n"
           "Exit status: 0 when every file was converted or skipped as existing, 1 when\n"
           "a file failed or was refused, 2 for a bad command line, 130 when interrupted.\n";
}

std::vector<std::string> WorkerArguments(const CliOptions& options)
{
    std::vector<std::string> args{"--worker"};
    args.insert(args.end(), options.optionArguments.begin(), options.optionArguments.end());
    return args;
}

int DefaultJobCount()
{
    return UsableCpuCount();
}
