// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/CliOptions.h"
#include "platform/CpuCount.h"

namespace {

CliParseResult Parse(std::initializer_list<const char*> args)
{
    return ParseCommandLine(std::vector<std::string>(args.begin(), args.end()));
}

TEST(CliOptions, ValuesMapOntoTableIndices)
{
    // Values map to table positions: bitrate 320 is index 16, rate 22050 is index 5 and mono is
    // channel mode 1.
    const CliParseResult result =
        Parse({"-b", "320", "--rate=22050", "-c", "mono", "--output", "/tmp/o", "--no-tags", "a.flac"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.bitrateIndex, 16);
    EXPECT_EQ(result.options.frequencyIndex, 5);
    EXPECT_EQ(result.options.channelMode, 1);
    EXPECT_EQ(result.options.outputFolder, "/tmp/o");
    EXPECT_TRUE(result.options.noTags);
    EXPECT_EQ(result.options.files, std::vector<std::string>{"a.flac"});

    // auto gives index 0, as does bitrate 8. After "--", "-odd.flac" is a file, not an option.
    const CliParseResult autos = Parse({"-r", "auto", "-c", "auto", "-b", "8", "--", "-odd.flac"});
    ASSERT_EQ(autos.error, "");
    EXPECT_EQ(autos.options.frequencyIndex, 0);
    EXPECT_EQ(autos.options.channelMode, 0);
    EXPECT_EQ(autos.options.bitrateIndex, 0);
    EXPECT_FALSE(autos.options.noTags);
    EXPECT_EQ(autos.options.files, std::vector<std::string>{"-odd.flac"});
}

TEST(CliOptions, BadCommandLinesAreRefusedWithAReason)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* pszErrorStart;
    };
    // Reasons are matched by prefix. An abbreviation matching several long options lists them all.
    // A bundled "-hx" reports the unknown x. "-" is refused even after "--". Job counts of 0 and
    // 257 fall outside the accepted range.
    const Case cases[] = {
        {{"-b", "100", "a.flac"}, "bad bitrate '100'"},
        {{"-b", "128k", "a.flac"}, "bad bitrate '128k'"},
        {{"-r", "48000", "a.flac"}, "bad rate '48000'"},
        {{"-c", "quad", "a.flac"}, "bad channel mode 'quad'"},
        {{"--bogus", "a.flac"}, "unknown option '--bogus'"},
        {{"a.flac", "-o"}, "option '-o' needs a value"},
        {{"--output=", "a.flac"}, "the output folder must not be empty"},
        {{}, "no FLAC file or folder given"},
        {{"-j", "0", "a.flac"}, "bad job count '0'"},
        {{"--jobs=x", "a.flac"}, "bad job count 'x'"},
        {{"-j", "257", "a.flac"}, "bad job count '257'"},
        {{"--worker", "a.flac"}, "a worker takes its files on standard input"},
        {{"--vbr", "10", "a.flac"}, "bad VBR level '10' (0 to 9)"},
        {{"--vbr=-1", "a.flac"}, "bad VBR level '-1'"},
        {{"--vbr", "", "a.flac"}, "bad VBR level ''"},
        {{"--quality", "2.5", "a.flac"}, "bad quality '2.5' (0 to 9)"},
        {{"--quality=10", "a.flac"}, "bad quality '10'"},
        {{"--filter", "music", "a.flac"}, "bad filter 'music' (speech or none)"},
        {{"a.flac", "--filter"}, "option '--filter' needs a value"},
        {{"-b", "128", "--vbr", "2", "a.flac"}, "--bitrate and --vbr exclude each other"},
        {{"--vbr=0", "a.flac", "--bitrate=320"}, "--bitrate and --vbr exclude each other"},
        {{"--shard", "0/3", "a.flac"}, "bad shard '0/3'"},
        {{"--shard=4/3", "a.flac"}, "bad shard '4/3'"},
        {{"--shard", "2", "a.flac"}, "bad shard '2'"},
        {{"--shard", "1/0", "a.flac"}, "bad shard '1/0'"},
        {{"--stall-timeout", "0", "a.flac"}, "bad stall time-out '0'"},
        {{"-b100", "a.flac"}, "bad bitrate '100'"},
        {{"--s", "a.flac"}, "ambiguous option '--s' (--skip-existing, --stop-on-error, --shard, --stall-timeout)"},
        {{"--no-tags=1", "a.flac"}, "option '--no-tags' takes no value"},
        {{"-x", "a.flac"}, "unknown option '-x'"},
        {{"-hx", "a.flac"}, "unknown option '-x'"},
        {{"--bogus=1", "a.flac"}, "unknown option '--bogus=1'"},
        {{"a.flac", "--bit"}, "option '--bitrate' needs a value"},
        {{"a.flac", "-hj"}, "option '-j' needs a value"},
        {{"a.flac", "-"}, "'-' (standard input) is not supported"},
        {{"--", "-"}, "'-' (standard input) is not supported"},
    };
    for (const Case& c : cases) {
        const CliParseResult result = ParseCommandLine(c.args);
        EXPECT_EQ(result.error.rfind(c.pszErrorStart, 0), 0u) << result.error;
    }
    // --help is not an error, and --version sets showVersion.
    EXPECT_EQ(Parse({"--help"}).error, "");
    EXPECT_TRUE(Parse({"--version"}).options.showVersion);
}

TEST(CliOptions, SoundChoices)
{
    const CliParseResult result = Parse({"--vbr", "0", "--quality=9", "--filter", "none", "a.flac"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.vbrQuality, 0);
    EXPECT_EQ(result.options.encoderQuality, 9);
    EXPECT_EQ(result.options.speechFilter, false);

    const CliParseResult other = Parse({"--vbr=9", "--quality", "0", "--filter=speech", "a.flac"});
    ASSERT_EQ(other.error, "");
    EXPECT_EQ(other.options.vbrQuality, 9);
    EXPECT_EQ(other.options.encoderQuality, 0);
    EXPECT_EQ(other.options.speechFilter, true);

    // When no sound option is given, the test expects none of the three to be set.
    const CliParseResult none = Parse({"a.flac"});
    EXPECT_FALSE(none.options.vbrQuality);
    EXPECT_FALSE(none.options.encoderQuality);
    EXPECT_FALSE(none.options.speechFilter);
}

TEST(CliOptions, LibraryOptions)
{
    // A file may come before the options, and both files are kept in order.
    const CliParseResult result = Parse(
        {"lib", "-j", "3", "--skip-existing", "--stop-on-error", "--shard", "2/5", "--stall-timeout=30", "a.flac"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.jobs, 3);
    ASSERT_TRUE(result.options.shard);
    EXPECT_EQ(result.options.shard->index, 2);
    EXPECT_EQ(result.options.shard->count, 5);
    EXPECT_EQ(result.options.stallSeconds, 30);
    EXPECT_TRUE(result.options.skipExisting);
    EXPECT_TRUE(result.options.stopOnError);
    EXPECT_EQ(result.options.files, (std::vector<std::string>{"lib", "a.flac"}));

    // Without library options the stall time-out is 120 seconds and jobs and shard stay unset.
    const CliParseResult plain = Parse({"lib"});
    EXPECT_FALSE(plain.options.jobs);
    EXPECT_FALSE(plain.options.shard);
    EXPECT_EQ(plain.options.stallSeconds, 120);
    EXPECT_FALSE(plain.options.skipExisting);
    EXPECT_FALSE(plain.options.stopOnError);
    EXPECT_GE(UsableCpuCount(), 1);
}

// A worker must convert exactly as its parent was asked to, whatever options
// the parent was given and in whichever spelling.
TEST(CliOptions, WorkersGetTheParentsOptionsWithoutItsFiles)
{
    const CliParseResult parent = Parse({"--vbr", "3", "lib", "--rate=22050", "-c", "mono", "--output", "/tmp/o", "-j",
                                         "4", "--skip-existing", "--quality=1", "--filter", "none", "--", "-odd.flac"});
    ASSERT_EQ(parent.error, "");
    // The parent's normalised options are turned back into arguments. Parsing them must yield
    // worker mode, no files, and identical option values.
    const CliParseResult worker = ParseCommandLine(WorkerArguments(parent.options));
    ASSERT_EQ(worker.error, "");
    EXPECT_TRUE(worker.options.workerMode);
    EXPECT_TRUE(worker.options.files.empty());
    EXPECT_EQ(worker.options.vbrQuality, parent.options.vbrQuality);
    EXPECT_EQ(worker.options.encoderQuality, parent.options.encoderQuality);
    EXPECT_EQ(worker.options.speechFilter, parent.options.speechFilter);
    EXPECT_EQ(worker.options.frequencyIndex, parent.options.frequencyIndex);
    EXPECT_EQ(worker.options.channelMode, parent.options.channelMode);
    EXPECT_EQ(worker.options.outputFolder, parent.options.outputFolder);
    EXPECT_EQ(worker.options.jobs, parent.options.jobs);
    EXPECT_EQ(worker.options.skipExisting, parent.options.skipExisting);
    EXPECT_EQ(worker.options.optionArguments, parent.options.optionArguments);
}

// Values attached or after '=', long names cut short, files anywhere: each
// reaches the options, and a worker gets every option in one spelling that
// reads back the same, whatever the value holds.
TEST(CliOptions, AttachedAndAbbreviatedForms)
{
    // "--out" takes "-odd=dir" as its value even though it starts with a dash. "--no-t", "--ra"
    // and "--cue" are unique abbreviations, and "-b192" and "-cmono" carry their values attached.
    const CliParseResult result = Parse({"a.flac", "-b192", "-j2", "--out", "-odd=dir", "--no-t", "--ra=22050",
                                         "--cue=cp1251", "-cmono", "b.flac", "--", "--c.flac"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.bitrateIndex, 13);
    EXPECT_EQ(result.options.jobs, 2);
    EXPECT_EQ(result.options.outputFolder, "-odd=dir");
    EXPECT_TRUE(result.options.noTags);
    EXPECT_EQ(result.options.frequencyIndex, 5);
    EXPECT_EQ(result.options.cueCharset, "cp1251");
    EXPECT_EQ(result.options.channelMode, 1);
    EXPECT_EQ(result.options.files, (std::vector<std::string>{"a.flac", "b.flac", "--c.flac"}));
    // Every option is recorded in its long "--name=value" spelling, so a worker reads back exactly
    // the same values.
    EXPECT_EQ(result.options.optionArguments,
              (std::vector<std::string>{"--bitrate=192", "--jobs=2", "--output=-odd=dir", "--no-tags", "--rate=22050",
                                        "--cue-charset=cp1251", "--channels=mono"}));
    const CliParseResult worker = ParseCommandLine(WorkerArguments(result.options));
    ASSERT_EQ(worker.error, "");
    EXPECT_EQ(worker.options.outputFolder, "-odd=dir");
    EXPECT_EQ(worker.options.optionArguments, result.options.optionArguments);

    // Options after files are options even where the environment asks getopt to stop at the first file.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    const CliParseResult posix = Parse({"a.flac", "--bitrate=320"});
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(posix.options.bitrateIndex, 16);
    EXPECT_EQ(posix.options.files, std::vector<std::string>{"a.flac"});
}

TEST(CliOptions, AlbumImageAndNamingOptions)
{
    const CliParseResult result =
        Parse({"--no-split", "--names", "{artist}/{album}/{track} {title}", "--cue-charset=cp1251", "a.flac"});
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.options.noSplit);
    EXPECT_EQ(result.options.namePattern, "{artist}/{album}/{track} {title}");
    EXPECT_EQ(result.options.cueCharset, "cp1251");
    const CliParseResult plain = Parse({"a.flac"});
    EXPECT_FALSE(plain.options.noSplit);
    EXPECT_FALSE(plain.options.namePattern);
    EXPECT_EQ(plain.options.cueCharset, "");

    const struct
    {
        std::vector<std::string> args;
        const char* pszError;
    } kCases[] = {
        {{"--names", "{artist}/{year}", "a.flac"}, "unknown token '{year}' in the name pattern"},
        {{"--names=", "a.flac"}, "the name pattern is empty"},
        {{"a.flac", "--names"}, "option '--names' needs a value"},
        {{"--cue-charset", "KOI-99", "a.flac"}, "unknown character set 'KOI-99'"},
    };
    // These errors must match in full, not just by prefix.
    for (const auto& c : kCases)
        EXPECT_EQ(ParseCommandLine(c.args).error, c.pszError) << c.args[0];
}

}  // namespace
