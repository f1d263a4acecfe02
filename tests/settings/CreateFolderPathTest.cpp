// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include <climits>

namespace fs = std::filesystem;

namespace {

// Builds nTimes copies of strPart joined end to end; zero or a negative count gives an empty
// string. For example, Repeat("/x", 3) gives "/x/x/x".
std::string Repeat(const std::string& strPart, int nTimes)
{
    std::string str;
    for (int i = 0; i < nTimes; ++i)
        str += strPart;
    return str;
}

// Each path must be creatable, and creating it again must also return 1. The "deep" case adds 300
// levels of "/x", which is 600 characters. The "long" case adds 15 components of 201 characters
// each, which is 3015 characters after "/long".
TEST(CreateFolderPath, CreatesEveryMissingLevel)
{
    CTempHome home;
    const std::string strRoot = home.Path().string();
    struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {"one level", strRoot + "/a"},
        {"trailing slash", strRoot + "/b/c/"},
        {"doubled slashes", strRoot + "//d//e"},
        {"deep", strRoot + "/deep" + Repeat("/x", 300)},
        // Far beyond the 260 characters of a fixed work buffer.
        {"long", strRoot + "/long" + Repeat("/" + std::string(200, 'n'), 15)},
        {"blanks and backslashes", strRoot + "/with blank/back\\slash"},
    };
    for (const auto& c : cases) {
        // The path must stay under PATH_MAX, so a failure here points at CreateFolderPath and not
        // at the system's own limit.
        ASSERT_LT(c.path.size(), static_cast<size_t>(PATH_MAX)) << c.name;
        EXPECT_EQ(CreateFolderPath(c.path), 1) << c.name;
        EXPECT_TRUE(fs::is_directory(c.path)) << c.name;
        EXPECT_EQ(CreateFolderPath(c.path), 1) << c.name << " (existing)";
    }
    // The backslash gives one folder named "back\slash" inside "with blank", not a further level.
    EXPECT_TRUE(fs::is_directory(strRoot + "/with blank/back\\slash")) << "a backslash is a name character";
}

// Every case must return 0. The "longer than the system allows" case adds 20 components of 251
// characters each, which is 5020 characters. The "component too long" case uses a single
// 300-character name.
TEST(CreateFolderPath, FailsWhenTheFolderCannotExist)
{
    CTempHome home;
    const fs::path file = home.Path() / "file";
    WriteText(file, "x");
    struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        {"empty", ""},
        {"file at the end", file.string()},
        {"file in between", (file / "sub").string()},
        {"longer than the system allows", home.Path().string() + Repeat("/" + std::string(250, 'z'), 20)},
        {"component too long", home.Path().string() + "/" + std::string(300, 'c')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateFolderPath(c.path), 0) << c.name;
    // The failed attempts must leave the blocking file a regular file.
    EXPECT_TRUE(fs::is_regular_file(file));
}

}  // namespace
