// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <iconv.h>

#include "cue/CueText.h"

namespace {

// The text in another encoding, made with glibc's iconv as an editor would save it.
std::string Encode(const std::string& strUtf8, const char* pszCharset)
{
    // iconv converts UTF-8 into the named set; a handle of -1 means iconv does not know the set.
    const iconv_t cd = iconv_open(pszCharset, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << pszCharset;
    // The buffer allows four bytes per input byte plus slack, more than UTF-16 or the sets used
    // here produce.
    std::string strOut(strUtf8.size() * 4 + 8, '\0');
    char* pIn = const_cast<char*>(strUtf8.data());
    size_t nIn = strUtf8.size();
    char* pOut = strOut.data();
    size_t nOut = strOut.size();
    EXPECT_NE(iconv(cd, &pIn, &nIn, &pOut, &nOut), static_cast<size_t>(-1)) << pszCharset;
    iconv_close(cd);
    // iconv leaves nOut as the unused tail, so subtracting it trims the string to the bytes
    // written.
    strOut.resize(strOut.size() - nOut);
    return strOut;
}

// Sheets long enough for a guess, as real ones are: a title and performer per track.
const std::string kRussian = "PERFORMER \"Кино\"\nTITLE \"Группа крови\"\n"
                             "  TRACK 01 AUDIO\n    TITLE \"Группа крови\"\n    PERFORMER \"Виктор Цой\"\n"
                             "  TRACK 02 AUDIO\n    TITLE \"Закрой за мной дверь, я ухожу\"\n"
                             "  TRACK 03 AUDIO\n    TITLE \"Война\"\n  TRACK 04 AUDIO\n    TITLE \"Спокойная ночь\"\n"
                             "  TRACK 05 AUDIO\n    TITLE \"Мама, мы все тяжело больны\"\n";
const std::string kJapanese = "PERFORMER \"山下達郎\"\nTITLE \"夏の終わりの歌と季節の物語\"\n"
                              "  TRACK 01 AUDIO\n    TITLE \"クリスマス・イブの夜に\"\n"
                              "  TRACK 02 AUDIO\n    TITLE \"さよなら夏の日、また会う日まで\"\n"
                              "  TRACK 03 AUDIO\n    TITLE \"僕の中の少年と青い空\"\n"
                              "  TRACK 04 AUDIO\n    TITLE \"希望という名の光を探して\"\n";
// Shorter than the others, but its accented letters and dash all exist in CP1252, which gives the
// guess something to work on.
const std::string kFrench = "PERFORMER \"Édith Piaf\"\nTITLE \"La Vie en rose — chansons françaises\"\n"
                            "  TRACK 01 AUDIO\n    TITLE \"Non, je ne regrette rien\"\n";

// Each case must come out as the same UTF-8 text. A BOM picks UTF-8 or UTF-16 and is dropped, text
// without one is guessed, and a named charset applies only when the bytes are not already valid
// UTF-8.
TEST(CueTextTest, EveryEncodingComesOutAsTheSameUtf8)
{
    const struct
    {
        const char* pszName;
        std::string strBytes;
        std::string strCharset;  // the user's choice, empty for a guess
        std::string strExpected;
    } kCases[] = {
        {"UTF-8 without BOM", kRussian, "", kRussian},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kJapanese, "", kJapanese},
        {"UTF-16LE with BOM", "\xFF\xFE" + Encode(kRussian, "UTF-16LE"), "", kRussian},
        {"UTF-16BE with BOM", "\xFE\xFF" + Encode(kJapanese, "UTF-16BE"), "", kJapanese},
        {"CP1251 guessed", Encode(kRussian, "CP1251"), "", kRussian},
        {"Shift-JIS guessed", Encode(kJapanese, "SHIFT_JIS"), "", kJapanese},
        {"CP1252 guessed", Encode(kFrench, "CP1252"), "", kFrench},
        // A title too short for a guess: the user names the set.
        {"CP1251 named", Encode("TITLE \"Цой\"\n", "CP1251"), "CP1251", "TITLE \"Цой\"\n"},
        // Valid UTF-8 is never read as anything else.
        {"UTF-8 with a charset named", kRussian, "CP1251", kRussian},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::string strReason;
        // The optional holds the text on success; on failure strReason explains, and ASSERT_TRUE
        // prints it.
        const std::optional<std::string> text = CueTextToUtf8(c.strBytes, c.strCharset, strReason);
        ASSERT_TRUE(text) << strReason;
        EXPECT_EQ(*text, c.strExpected);
    }
}

// After a UTF-8 BOM, invalid bytes are an error and do not lead to a guess. After a UTF-16 BOM, an
// odd number of bytes is left. The last case names a set that cannot convert the bytes given.
TEST(CueTextTest, TextThatCannotBeReadGivesAReason)
{
    const struct
    {
        const char* pszName;
        std::string strBytes;
        std::string strCharset;
    } kCases[] = {
        {"UTF-8 BOM over bad bytes", "\xEF\xBB\xBFTITLE \"\xC3\x28\"", ""},
        {"odd UTF-16", "\xFF\xFET\0I\0T", ""},
        {"bytes Shift-JIS cannot hold", "TITLE \"\x81\x7F\x81\"", "SHIFT_JIS"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::string strReason;
        EXPECT_FALSE(CueTextToUtf8(c.strBytes, c.strCharset, strReason));
        // A failure must come with a reason, not only an empty result.
        EXPECT_FALSE(strReason.empty());
    }
}

TEST(CueTextTest, Utf8ValidityFollowsTheStandard)
{
    // Two-, three- and four-byte sequences all pass.
    EXPECT_TRUE(IsValidUtf8("plain, Ünïcödé, 日本, \xF0\x9F\x8E\xB5"));
    // Each rejected string breaks one UTF-8 rule: overlong forms, a surrogate, a value beyond
    // U+10FFFF, a sequence cut short and a lone continuation byte.
    for (const char* pszBad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97", "\x80"})
        EXPECT_FALSE(IsValidUtf8(pszBad)) << pszBad;
}

TEST(CueTextTest, OnlyCharsetsIconvKnowsAreAccepted)
{
    EXPECT_TRUE(IsKnownCharset("CP1251"));
    // Names match regardless of case, and an empty name is no set.
    EXPECT_TRUE(IsKnownCharset("shift_jis"));
    EXPECT_FALSE(IsKnownCharset("NO-SUCH-SET"));
    EXPECT_FALSE(IsKnownCharset(""));
}

}  // namespace
