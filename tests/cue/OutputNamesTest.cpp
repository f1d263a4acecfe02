// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cue/OutputNames.h"

namespace {

TEST(OutputNamesTest, ValuesBecomeNamesEverySystemTakes)
{
    const struct
    {
        std::string strValue;
        std::string strName;
    } kCases[] = {
        {"AC/DC", "AC_DC"},
        {"What? Why: \"Now\" <a|b> *\\", "What_ Why_ _Now_ _a_b_ __"},
        {"tab\there\nnewline\x7F", "tab_here_newline_"},
        {"..", "__"},
        {".", "_"},
        {"...and more", "...and more"},
        {"Ünïcödé 日本", "Ünïcödé 日本"},
    };
    // Characters that common file systems forbid, control characters and DEL each become one
    // underscore, and spaces stay. A name made only of dots is replaced dot for dot, while dots
    // before other text stay. Non-ASCII letters pass unchanged.
    for (const auto& c : kCases)
        EXPECT_EQ(SafeNameComponent(c.strValue), c.strName) << c.strValue;
    // Cut on a character's boundary: 150 two-byte characters become 100.
    std::string strLong;
    for (int i = 0; i < 150; ++i)
        strLong += "é";
    // 150 two-byte characters make 300 bytes, and the cap keeps 200 of them.
    EXPECT_EQ(SafeNameComponent(strLong).size(), 200u);
    // With a one-byte x in front, 200 bytes would split a character, so the cut falls back to 199:
    // the x plus 99 characters.
    EXPECT_EQ(SafeNameComponent("x" + strLong).size(), 199u);
}

TEST(OutputNamesTest, TracksAreNamedByNumberAndTitle)
{
    // The number is padded to two digits and the title cleaned like any value. With no TITLE, the
    // third argument and the number stand in, giving Best Of 12.
    EXPECT_EQ(TrackFileName(2, {{"TITLE", "Rock/Roll?"}}, "Album"), "02 - Rock_Roll_.mp3");
    EXPECT_EQ(TrackFileName(12, {}, "Best Of"), "12 - Best Of 12.mp3");
}

CNamePattern Pattern(const std::string& strPattern)
{
    std::string strReason;
    std::optional<CNamePattern> pattern = CNamePattern::Parse(strPattern, strReason);
    EXPECT_TRUE(pattern) << strReason;
    // A pattern that fails to parse has already failed the test; {name} stands in so the caller
    // still gets an object.
    return pattern.value_or(*CNamePattern::Parse("{name}", strReason));
}

TEST(OutputNamesTest, PatternsBuildPathsFromTags)
{
    const CueFields full{{"ARTIST", "Miles/Davis"}, {"ALBUMARTIST", "Various"}, {"ALBUM", "Kind of Blue"},
                         {"TITLE", "So What"},      {"TRACKNUMBER", "1/5"},     {"DISCNUMBER", "02/2"},
                         {"DATE", "1959-08-17"},    {"GENRE", "Jazz"}};
    const struct
    {
        const char* pszPattern;
        CueFields fields;
        std::string strPath;
    } kCases[] = {
        {"{albumartist}/{album}/{track} - {title}", full, "Various/Kind of Blue/01 - So What.mp3"},
        {"{artist}/{date} {disc}-{genre} {name}", full, "Miles_Davis/1959 2-Jazz source.mp3"},
        // Missing tags: never an empty folder.
        {"{albumartist}/{album}/{track} {title}", {}, "Unknown Artist/Unknown Album/Unknown Track source.mp3"},
        {"{artist}/{disc}/{date}/{genre}",
         {{"DATE", "undated"}},
         "Unknown Artist/Unknown Disc/Unknown Year/Unknown Genre.mp3"},
        {"{albumartist}", {{"ARTIST", "Solo"}}, "Solo.mp3"},
        // Neither the pattern nor a value climbs out of the output folder.
        {"../{album}//./{title}", {{"ALBUM", ".."}, {"TITLE", "../../etc/passwd"}}, "__/__/_/.._.._etc_passwd.mp3"},
        {"/{title}/", {{"TITLE", "x"}}, "x.mp3"},
    };
    // TRACKNUMBER 1/5 gives 01 and DISCNUMBER 02/2 gives 2, from the part before the slash. DATE
    // 1959-08-17 gives 1959, while undated gives Unknown Year. {albumartist} falls back to ARTIST,
    // {name} is the source argument, and .mp3 is appended. A slash inside a value becomes '_'. In
    // the pattern, '..' and '.' segments become underscores and empty, leading and trailing
    // segments vanish.
    for (const auto& c : kCases)
        EXPECT_EQ(Pattern(c.pszPattern).Expand(c.fields, "source"), c.strPath) << c.pszPattern;
}

TEST(OutputNamesTest, BadPatternsAreRefusedWithAReason)
{
    const struct
    {
        const char* pszPattern;
        const char* pszReason;
    } kCases[] = {
        {"{artist", "unclosed '{' in the name pattern"},
        {"{artist}/{year}", "unknown token '{year}' in the name pattern"},
        {"{}", "unknown token '{}' in the name pattern"},
        {"", "the name pattern is empty"},
    };
    for (const auto& c : kCases) {
        std::string strReason;
        // Parse returns nothing and sets the exact reason; an unknown token is quoted with its
        // braces.
        EXPECT_FALSE(CNamePattern::Parse(c.pszPattern, strReason)) << c.pszPattern;
        EXPECT_EQ(strReason, c.pszReason);
    }
}

}  // namespace
