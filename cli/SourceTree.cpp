// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "filelist/TaskMaker.h"
#include "platform/Format.h"

namespace fs = std::filesystem;

namespace {

// The FLAC files below root, as paths relative to it.
void CollectFolder(const fs::path& root, const fs::path& relative, std::vector<std::string>& found,
                   const FolderErrorReport& fnReport)
{
    // ec covers the folder itself. ecEntry keeps the last entry that could not be examined, so the
    // remaining entries are still scanned.
    std::error_code ec;
    std::error_code ecEntry;  // an entry that cannot be examined may hide a folder of FLAC files
    fs::directory_iterator it(root / relative, ec);
    // increment(ec) stops the loop on a read error and leaves the error in ec; a plain ++ would
    // throw.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path name = it->path().filename();
        std::error_code ecType;
        // symlink_status looks at a link itself. A link to a folder is therefore not a directory
        // and is not descended into, while a link named ".flac" is kept.
        const fs::file_status own = it->symlink_status(ecType);
        if (ecType)
            ecEntry = ecType;
        else if (fs::is_directory(own))
            CollectFolder(root, relative / name, found, fnReport);
        else if (HasFlacExtension(name.string()))
            found.push_back((relative / name).string());  // a FIFO, device or dangling link fails at the probe, visibly
    }
    // Each folder is reported at most once: an error opening or reading the folder wins over an
    // entry error.
    if (ec)
        fnReport((root / relative).string(), ec.message());
    else if (ecEntry)
        fnReport((root / relative).string(), ecEntry.message());
}

std::string AbsolutePath(const std::string& strPath)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(strPath, ec);
    // If the path cannot be made absolute it is returned as typed. Otherwise "." and ".." are
    // folded lexically: "/m/./a/../a" becomes "/m/a".
    return ec ? strPath : absolute.lexically_normal().string();
}

}  // namespace

std::string SourceFile::Label() const
{
    // A track shows as "album.flac, track 3"; a whole file shows as its path alone.
    return track ? StringFormat("%s, track %d", path.c_str(), track->number) : path;
}

bool HasFlacExtension(const std::string& strName)
{
    static const std::string kExtension = ".flac";
    if (strName.size() < kExtension.size())
        return false;
    // Only the name's ASCII capitals are lowered, so "Song.FLAC" matches, while names shorter than
    // five bytes fail before the comparison.
    return std::equal(kExtension.begin(), kExtension.end(), strName.end() - kExtension.size(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
    });
}

std::vector<SourceFile> CollectSources(const std::vector<std::string>& inputs, const std::string& strOutputFolder,
                                       const FolderErrorReport& fnReport)
{
    std::vector<SourceFile> sources;
    for (const std::string& strInput : inputs) {
        const std::string strPath = AbsolutePath(strInput);
        std::error_code ec;
        // Anything that is not a folder is taken as a named file: a missing path, or one whose
        // type cannot be read, is left for the probe to reject.
        if (!fs::is_directory(strPath, ec)) {
            const std::string strName = fs::path(strPath).filename().string();
            // A named file lands directly in the output folder, and its relative path is its own
            // name.
            sources.push_back({strPath, strOutputFolder + DestinationFileName(strName), strName, true, std::nullopt});
            continue;
        }
        std::vector<std::string> found;
        // Paths come back relative to the folder. Component order puts "a/z.flac" before "a
        // b/x.flac", which plain string order would reverse.
        CollectFolder(strPath, {}, found, fnReport);
        // Component by component, so each folder's files stay together.
        std::sort(found.begin(), found.end(),
                  [](const std::string& a, const std::string& b) { return fs::path(a) < fs::path(b); });
        for (const std::string& strRelative : found) {
            const fs::path relative(strRelative);
            // A file at the folder's top gets no subfolder. Otherwise "Artist/Album/01.flac" goes
            // to the output folder + "Artist/Album/" + the converted name.
            const std::string strFolder = relative.parent_path().empty() ? "" : relative.parent_path().string() + "/";
            sources.push_back({(fs::path(strPath) / relative).string(),
                               strOutputFolder + strFolder + DestinationFileName(relative.filename().string()),
                               strRelative, false, std::nullopt});
        }
    }
    return sources;
}
