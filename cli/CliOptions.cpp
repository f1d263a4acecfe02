// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliOptions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <iterator>
#include <string_view>

#include "cue/CueText.h"
#include "cue/OutputNames.h"
#include "platform/CpuCount.h"
#include "platform/Format.h"
#include "settings/ConversionSettings.h"

namespace {

// strtol must consume the whole text: "12" is accepted, "12x" and "" are refused. Leading
// whitespace and a sign pass, so callers check the range.
bool ParseWholeNumber(const std::string& strText, long& nValue)
{
    if (strText.empty())
        return false;
    char* pEnd = nullptr;
    nValue = std::strtol(strText.c_str(), &pEnd, 10);
    return *pEnd == '\0';
}

// Returns the position in BitrateTable, not the kbps. Only an exact entry matches, e.g. "128" but
// not "130".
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

// Index 0 stands for "auto", so real rates are searched from 1. A negative number, once cast to
// unsigned long, matches no entry.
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

// Only these three lower-case words are taken: "Mono" is refused.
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
    // The caller gives nMax, so VBR and encoder quality can each have their own upper bound.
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

// Table values as the user types them: "8 16 ... 320".
template <class Iterator>
std::string JoinNumbers(Iterator first, Iterator last)
{
    // The first number goes in without a space before it: {8, 16, 320} becomes "8 16 320".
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

// An option's line of the usage text, its words wrapped at 80 columns below
// the descriptions' column.
std::string WrappedOption(const std::string& strLine)
{
    // The first line may use all 80 columns. Later lines start at column 26, which leaves 54
    // columns for words.
    constexpr size_t kWidth = 80;
    constexpr size_t kDescriptionColumn = 26;
    std::string strText;
    size_t nStart = 0;
    while (strLine.size() - nStart > kWidth - (nStart == 0 ? 0 : kDescriptionColumn)) {
        const size_t nLimit = nStart + kWidth - (nStart == 0 ? 0 : kDescriptionColumn);
        // The last space at or before the limit marks the break. The text after it continues on an
        // indented line.
        const size_t nBreak = strLine.rfind(' ', nLimit);
        strText += strLine.substr(nStart, nBreak - nStart) + "\n" + std::string(kDescriptionColumn, ' ');
        nStart = nBreak + 1;
    }
    return strText + strLine.substr(nStart) + "\n";
}

// "K/N" with 1 <= K <= N.
std::optional<CliOptions::Shard> ShardOf(const std::string& strValue)
{
    // "2/5" gives shard 2 of 5. "0/5", "6/5", "5" and "2/" are refused. The INT_MAX bound keeps
    // the cast to int exact.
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

// Codes of the long-only options, above every character.
enum OptionCode : int
{
    // 256 is above UCHAR_MAX, so no long-only code can equal a short option's character.
    // SpelledName relies on this to tell the two apart.
    kOptVersion = 256,
    kOptWorker,
    kOptSkipExisting,
    kOptStopOnError,
    kOptNoTags,
    kOptNoSplit,
    kOptNoReplayGain,
    kOptNames,
    kOptCueCharset,
    kOptVbr,
    kOptQuality,
    kOptFilter,
    kOptShard,
    kOptStallTimeout,
};

// The all-null last entry ends the loops in OptionOf and RefusalOf. A null flag makes getopt_long
// return val as the option's code.
const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"bitrate", required_argument, nullptr, 'b'},
    {"rate", required_argument, nullptr, 'r'},
    {"channels", required_argument, nullptr, 'c'},
    {"jobs", required_argument, nullptr, 'j'},
    {"vbr", required_argument, nullptr, kOptVbr},
    {"quality", required_argument, nullptr, kOptQuality},
    {"filter", required_argument, nullptr, kOptFilter},
    {"skip-existing", no_argument, nullptr, kOptSkipExisting},
    {"stop-on-error", no_argument, nullptr, kOptStopOnError},
    {"no-tags", no_argument, nullptr, kOptNoTags},
    {"no-split", no_argument, nullptr, kOptNoSplit},
    {"no-replaygain", no_argument, nullptr, kOptNoReplayGain},
    {"names", required_argument, nullptr, kOptNames},
    {"cue-charset", required_argument, nullptr, kOptCueCharset},
    {"shard", required_argument, nullptr, kOptShard},
    {"stall-timeout", required_argument, nullptr, kOptStallTimeout},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    {"worker", no_argument, nullptr, kOptWorker},
    {nullptr, 0, nullptr, 0},
};
// '-': files come back in their place (code 1), whatever POSIXLY_CORRECT says;
// ':': a missing value is told apart from an unknown option.
const char kShortOptions[] = "-:o:b:r:c:j:h";

// A linear search by code. It returns null for a code that is not in the table, such as an unknown
// short option.
const option* OptionOf(int nCode)
{
    for (const option* pOption = kLongOptions; pOption->name; ++pOption)
        if (pOption->val == nCode)
            return pOption;
    return nullptr;
}

// The option as the user named it: its short form when it was given so.
std::string SpelledName(int nCode, const char* pszArg)
{
    const option* pOption = OptionOf(nCode);
    // A short option with a long form is echoed as the user typed it: "-o" stays "-o", "--output"
    // stays "--output". Long-only codes always get "--".
    if (pOption && (nCode > UCHAR_MAX || std::strncmp(pszArg, "--", 2) == 0))
        return std::string("--") + pOption->name;
    return std::string("-") + static_cast<char>(nCode);
}

// Why getopt_long refused pszArg; nOptopt is its optopt.
std::string RefusalOf(int nOptopt, const char* pszArg)
{
    // An optopt naming a table entry means a known option was given a value it does not take. Any
    // other nonzero optopt is an unknown short option.
    if (nOptopt != 0) {
        if (OptionOf(nOptopt))
            return StringFormat("option '%s' takes no value", SpelledName(nOptopt, pszArg).c_str());
        return StringFormat("unknown option '-%c'", static_cast<char>(nOptopt));
    }
    const std::string strArg = pszArg;
    // The name between "--" and any "=": "--bit=128" gives "bit". Without "=", find yields npos
    // and substr runs to the end.
    const std::string strName = strArg.substr(2, strArg.find('=') - 2);
    std::string strCandidates;
    int nMatches = 0;
    for (const option* pOption = kLongOptions; pOption->name; ++pOption)
        if (pOption->val != kOptWorker && std::string_view(pOption->name).starts_with(strName)) {
            strCandidates += (nMatches++ ? ", --" : "--") + std::string(pOption->name);
        }
    if (nMatches > 1)
        return StringFormat("ambiguous option '--%s' (%s)", strName.c_str(), strCandidates.c_str());
    return StringFormat("unknown option '%s'", strArg.c_str());
}

// Checks and stores the value of an option; the reason when it is bad.
std::string TakeValue(CliOptions& options, int nCode, const std::string& strValue)
{
    // Returns an empty string when the value is taken, else the reason it is refused.
    switch (nCode) {
    case 'o':
        if (strValue.empty())
            return "the output folder must not be empty";
        options.outputFolder = strValue;
        return {};
    case 'b':
        options.bitrateIndex = BitrateIndexOf(strValue);
        // "128" stores that entry's index. "130" stores nothing, and the message lists every valid
        // bitrate.
        return options.bitrateIndex
                   ? std::string()
                   : StringFormat("bad bitrate '%s' (one of %s)", strValue.c_str(), BitrateList().c_str());
    case 'r':
        options.frequencyIndex = FrequencyIndexOf(strValue);
        return options.frequencyIndex
                   ? std::string()
                   : StringFormat("bad rate '%s' (auto or one of %s)", strValue.c_str(), FrequencyList().c_str());
    case 'c':
        options.channelMode = ChannelModeOf(strValue);
        return options.channelMode ? std::string()
                                   : StringFormat("bad channel mode '%s' (auto, mono or stereo)", strValue.c_str());
    case 'j': {
        long nJobs = 0;
        // Only 1 to kMaxJobs (256) are taken. "0", "-2" and "300" are refused.
        if (!ParseWholeNumber(strValue, nJobs) || nJobs < 1 || nJobs > kMaxJobs)
            return StringFormat("bad job count '%s' (1 to %ld)", strValue.c_str(), kMaxJobs);
        options.jobs = static_cast<int>(nJobs);
        return {};
    }
    case kOptNames: {
        std::string strReason;
        // The pattern is stored as text. ExpandSources parses it again, trusting this check.
        if (!CNamePattern::Parse(strValue, strReason))
            return strReason;
        options.namePattern = strValue;
        return {};
    }
    case kOptCueCharset:
        if (!IsKnownCharset(strValue))
            return StringFormat("unknown character set '%s'", strValue.c_str());
        options.cueCharset = strValue;
        return {};
    case kOptVbr:
    case kOptQuality: {
        const bool bVbr = nCode == kOptVbr;
        // Binds to the field for this option, so one parse and message serve both --vbr and
        // --quality.
        std::optional<int>& level = bVbr ? options.vbrQuality : options.encoderQuality;
        level = LevelOf(strValue, bVbr ? kVbrQualityMax : kEncoderQualityMax);
        return level ? std::string()
                     : StringFormat("bad %s '%s' (0 to 9)", bVbr ? "VBR level" : "quality", strValue.c_str());
    }
    case kOptFilter:
        options.speechFilter = SpeechFilterOf(strValue);
        return options.speechFilter ? std::string()
                                    : StringFormat("bad filter '%s' (speech or none)", strValue.c_str());
    case kOptShard:
        options.shard = ShardOf(strValue);
        return options.shard ? std::string() : StringFormat("bad shard '%s' (K/N with 1 <= K <= N)", strValue.c_str());
    case kOptStallTimeout: {
        long nSeconds = 0;
        if (!ParseWholeNumber(strValue, nSeconds) || nSeconds < 1 || nSeconds > kMaxStallSeconds)
            return StringFormat("bad stall time-out '%s' (1 to %ld seconds)", strValue.c_str(), kMaxStallSeconds);
        options.stallSeconds = static_cast<int>(nSeconds);
        return {};
    }
    default:
        // An option in the table without a case here: refused rather than read as another.
        return StringFormat("option code %d is not handled", nCode);
    }
}

// Sets a flag; false when nCode is no flag.
bool TakeFlag(CliOptions& options, int nCode)
{
    // Flags take no value, so giving one twice just sets it again.
    switch (nCode) {
    case 'h': options.showHelp = true; return true;
    case kOptVersion: options.showVersion = true; return true;
    case kOptWorker: options.workerMode = true; return true;
    case kOptSkipExisting: options.skipExisting = true; return true;
    case kOptStopOnError: options.stopOnError = true; return true;
    case kOptNoTags: options.noTags = true; return true;
    case kOptNoSplit: options.noSplit = true; return true;
    case kOptNoReplayGain: options.noReplayGain = true; return true;
    default: return false;
    }
}

}  // namespace

// Copies args behind a program name into a writable, null-terminated argv. words owns the storage
// the argv pointers refer to, so it must outlive the getopt_long loop.
CliParseResult ParseCommandLine(const std::vector<std::string>& args)
{
    CliParseResult result;
    CliOptions& options = result.options;
    std::vector<std::string> words{"kestrune-batch"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& strWord : words)
        argv.push_back(strWord.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // Each call is a new command line: 0 makes glibc's getopt start afresh.
    optind = 0;
    // getopt prints nothing itself: every refusal is reported through result.error.
    opterr = 0;
    int nCode = 0;
    while ((nCode = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
        // Code 1 is a non-option word, returned in place because of the leading '-' in
        // kShortOptions.
        if (nCode == 1) {
            options.files.emplace_back(optarg);
            continue;
        }
        if (nCode == '?') {
            // argv[optind - 1] is the word getopt_long just consumed. It tells a short spelling
            // from a long one and holds the long option's text.
            result.error = RefusalOf(optopt, argv[optind - 1]);
            return result;
        }
        if (nCode == ':') {
            result.error = StringFormat("option '%s' needs a value", SpelledName(optopt, argv[optind - 1]).c_str());
            return result;
        }
        const option* pOption = OptionOf(nCode);
        if (TakeFlag(options, nCode)) {
            // A worker is started with every option that sets how it converts,
            // in one spelling whatever the user typed.
            if (nCode != 'h' && nCode != kOptVersion && nCode != kOptWorker)
                options.optionArguments.push_back(std::string("--") + pOption->name);
            continue;
        }
        const std::string strValue = optarg;
        result.error = TakeValue(options, nCode, strValue);
        if (!result.error.empty())
            return result;
        options.optionArguments.push_back(std::string("--") + pOption->name + "=" + strValue);
    }
    // What follows "--".
    options.files.insert(options.files.end(), argv.begin() + optind, argv.begin() + argc);

    // A constant bitrate and a VBR level cannot both hold.
    if (options.bitrateIndex && options.vbrQuality)
        result.error = "--bitrate and --vbr exclude each other";
    else if (std::find(options.files.begin(), options.files.end(), "-") != options.files.end())
        result.error = "'-' (standard input) is not supported: name FLAC files or folders, a file called '-' as ./-";
    else if (options.workerMode && !options.files.empty())
        result.error = "a worker takes its files on standard input";
    else if (!options.showHelp && !options.showVersion && !options.workerMode && options.files.empty())
        result.error = "no FLAC file or folder given";
    // An empty error means the command line was accepted, and options holds what it set.
    return result;
}

// The settings file and output folder are shown as the caller resolved them. The CPU count is read
// when the text is built.
std::string UsageText(const std::string& strSettingsFile, const std::string& strOutputFolder)
{
    return "Usage: kestrune-batch [OPTIONS] FILE|FOLDER...\n"
           "Converts FLAC files into MP3 files. Every .flac file below a FOLDER is\n"
           "converted into the same sub-folders of the output folder.\n"
           "\n"
           "  -o, --output DIR        folder that receives the MP3 files\n" +
           WrappedOption("  -b, --bitrate KBPS      constant bitrate: " + BitrateList()) +
           WrappedOption("  -r, --rate auto|HZ      output rate: auto, " + FrequencyList()) +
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
           std::to_string(UsableCpuCount()) +
           " here)\n"
           "      --skip-existing     skip a file whose MP3 already exists\n"
           "      --stop-on-error     stop at the first file that fails\n"
           "      --no-tags           copy no tags or cover art into the MP3 files\n"
           "      --no-split          convert album images whole, even with a cue sheet\n"
           "      --names PATTERN     name each MP3 from its tags, relative to the output\n"
           "                          folder: {artist} {albumartist} {album} {title}\n"
           "                          {track} {disc} {date} {genre} {name};\n"
           "                          '/' makes folders\n"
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
           "Unset options take the values of the program's settings, read (never written)\n"
           "from $XDG_CONFIG_HOME/Kestrune/Config.ini (~/.config when unset); here:\n"
           "  " +
           strSettingsFile +
           "\n"
           "-b asks for a constant bitrate even where the settings choose VBR.\n"
           "Without -o the MP3 files go into the settings' output folder, else the XDG\n"
           "music folder, else the desktop folder, else ~/Music; here:\n"
           "  " +
           strOutputFolder +
           "\n"
           "A file that fails does not stop the others unless --stop-on-error is given;\n"
           "a taken MP3 name gets a number, \"song (2).mp3\", and is never overwritten.\n"
           "FLAC is never read from standard input: '-' is refused.\n"
           "Exit status: 0 when every file was converted or skipped as existing, 1 when\n"
           "a file failed or was refused or the log could not be written, 2 for a bad\n"
           "command line, 130, 143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP.\n";
}

// "--worker" comes first, then the options in the order given: "-b 192 --no-tags" gives
// {"--worker", "--bitrate=192", "--no-tags"}. Files are not included, since ParseCommandLine
// refuses files in worker mode.
std::vector<std::string> WorkerArguments(const CliOptions& options)
{
    std::vector<std::string> args{"--worker"};
    args.insert(args.end(), options.optionArguments.begin(), options.optionArguments.end());
    return args;
}
