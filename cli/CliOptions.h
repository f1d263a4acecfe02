// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <vector>

// What the command line asks for. Unset values keep the user's settings.
struct CliOptions
{
    bool showHelp = false;
    bool showVersion = false;
    bool noTags = false;        // copy no tags or cover art, whatever the settings say
    bool noReplayGain = false;  // write no loudness values, whatever the settings say
    std::optional<std::string> outputFolder;
    std::optional<int> bitrateIndex;
    std::optional<int> frequencyIndex;
    std::optional<int> channelMode;
    // The sound choices: VBR level (-b and --vbr exclude each other), encoder
    // quality, and whether the speech filter runs.
    std::optional<int> vbrQuality;
    std::optional<int> encoderQuality;
    std::optional<bool> speechFilter;
    std::vector<std::string> files;  // files and folders

    // Library runs: parallel workers, skipping MP3s already there, stopping
    // at the first failure.
    std::optional<int> jobs;
    bool skipExisting = false;
    bool stopOnError = false;
    // Album images: converted whole rather than split by their cue sheets;
    // the character set of cue sheets that are not Unicode (empty: a guess).
    bool noSplit = false;
    std::string cueCharset;
    // The output path of every file made from its tags, relative to the output folder.
    std::optional<std::string> namePattern;

    // --shard K/N: only the files whose relative path hashes to shard K
    // (1..N) of N, so N machines can share one library.
    struct Shard
    {
        int index = 1;
        int count = 1;
    };
    std::optional<Shard> shard;
    // --stall-timeout: a worker silent this long while its file makes no
    // progress is stopped and the file failed.
    int stallSeconds = 120;
    // A worker process started by kestrune-batch: converts the files its
    // parent hands it on standard input.
    bool workerMode = false;
    // Every option that sets how files are converted, as "--name" or
    // "--name=value" however it was typed (files left out), so a worker is
    // started with exactly the parent's options, new ones included.
    std::vector<std::string> optionArguments;
};

struct CliParseResult
{
    CliOptions options;
    std::string error;  // empty when the command line is good
};

CliParseResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text, naming the settings file and the output folder used without -o.
std::string UsageText(const std::string& strSettingsFile, const std::string& strOutputFolder);

// The command line of a worker process: the worker flag and the parent's options.
std::vector<std::string> WorkerArguments(const CliOptions& options);
