// SPDX-License-Identifier: GPL-3.0-or-later
// Core texts shown by a window: translated through the installed translator,
// English without one, and never with a translation that would break the
// format's arguments.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/CoreText.h"
#include "platform/Format.h"

namespace {

struct ConversionCase
{
    const char* pszFormat;
    const char* pszOther;
    bool bSame;
};

const ConversionCase kConversionCases[] = {
    {"%d file(s)   %.2f MB   ", "Файлов: %d   %.2f МБ   ", true},
    {"100%% of %s", "%s: 100%%", true},
    {"no conversions", "keine", true},
    {"%d/%d", "%d von %d", true},
    {"%d file(s)", "%s Dateien", false},       // another type
    {"%d file(s)", "Dateien", false},          // an argument dropped
    {"%s", "%s %s", false},                    // one argument more
    {"%d, %.2f MB", "%.2f MB, %d", false},     // reordered: printf cannot
    {"CBR %3d kbps", "CBR %d kbit/s", false},  // another width
    {"100%%", "100%", false},                  // a lone % would start a conversion
};

TEST(CoreTextTest, ConversionsCompareByTypeWidthAndOrder)
{
    for (const ConversionCase& c : kConversionCases)
        EXPECT_EQ(SameConversions(c.pszFormat, c.pszOther), c.bSame) << c.pszFormat << " | " << c.pszOther;
}

class CoreTextTranslatorTest : public ::testing::Test
{
protected:
    void TearDown() override { SetCoreTextTranslator({}); }
};

TEST_F(CoreTextTranslatorTest, TranslatesWhereATranslationFitsAndKeepsTheSourceOtherwise)
{
    const char* pszTotals = "%d file(s)   %.2f MB   ";
    const char* pszName = "Name";
    EXPECT_EQ(CoreText("Kestrune::FileList", pszTotals), pszTotals);

    std::vector<std::string> asked;
    SetCoreTextTranslator([&asked](const char* pszContext, const char* pszSource) -> std::string {
        asked.push_back(std::string(pszContext) + "|" + pszSource);
        if (std::string(pszSource) == "Name")
            return "Имя";
        if (std::string(pszSource) == "Converting %d/%d")
            return "Konvertiere %s";  // a faulty catalogue entry
        return {};                    // untranslated
    });

    EXPECT_STREQ(CoreText("Kestrune::FileList", pszName), "Имя");
    // Looked up once, then kept: the same text for later callers.
    const char* pszFirst = CoreText("Kestrune::FileList", pszName);
    EXPECT_EQ(CoreText("Kestrune::FileList", pszName), pszFirst);
    EXPECT_EQ(StringFormat(CoreText("Kestrune::Batch", "Converting %d/%d"), 2, 5), "Converting 2/5");
    EXPECT_EQ(CoreText("Kestrune::FileList", pszTotals), pszTotals);
    EXPECT_EQ(asked.size(), 3u);

    // A new translator is asked afresh; texts handed out earlier stay valid.
    SetCoreTextTranslator([](const char*, const char*) { return std::string("Name (neu)"); });
    EXPECT_STREQ(CoreText("Kestrune::FileList", pszName), "Name (neu)");
    EXPECT_STREQ(pszFirst, "Имя");
}

TEST_F(CoreTextTranslatorTest, WorkerThreadsShareOneTranslation)
{
    SetCoreTextTranslator([](const char*, const char* pszSource) { return std::string("T:") + pszSource; });
    std::vector<const char*> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = CoreText("Kestrune::FileList", "Unknown"); });
    for (std::thread& thread : threads)
        thread.join();
    for (const char* pszResult : results) {
        EXPECT_STREQ(pszResult, "T:Unknown");
        EXPECT_EQ(pszResult, results[0]);
    }
}

}  // namespace
