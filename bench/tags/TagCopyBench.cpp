// SPDX-License-Identifier: GPL-3.0-or-later
// bench_tag_copy FLAC MP3 RUNS: the best wall-clock seconds of copying the
// FLAC's tags and pictures into a fresh copy of the untagged MP3.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tags/TagCopier.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_tag_copy FLAC MP3 RUNS\n");
        return 2;
    }
    const std::string strFlac = argv[1];
    const std::filesystem::path untagged = argv[2];
    const int nRuns = std::atoi(argv[3]);
    const std::filesystem::path work = untagged.string() + ".tagged.mp3";
    double dBest = 1e9;
    for (int i = 0; i < nRuns; ++i) {
        std::filesystem::copy_file(untagged, work, std::filesystem::copy_options::overwrite_existing);
        const auto start = std::chrono::steady_clock::now();
        const TagCopyResult result = CopyFlacTagsToMp3(strFlac, work.string());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (result.outcome != TagCopyOutcome::Copied) {
            std::fprintf(stderr, "bench_tag_copy: no tag copied: %s\n", result.reason.c_str());
            return 1;
        }
        dBest = std::min(dBest, elapsed.count());
    }
    std::filesystem::remove(work);
    std::printf("%.6f\n", dBest);
    return 0;
}
