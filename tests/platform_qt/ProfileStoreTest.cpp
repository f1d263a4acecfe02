// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/qt/ProfileStore.h"
#include "tests/support/TempHome.h"

namespace {

class ProfileStoreTest : public ::testing::Test
{
protected:
    // The profile file is named after this profile name; TearDown sets an empty name so later
    // tests do not inherit it.
    void SetUp() override { ProfileStore::SetProfileName("kestrune-test"); }
    void TearDown() override { ProfileStore::SetProfileName(""); }

    // The expected path below is built from m_home.Path(), so the store must place its file under
    // that folder.
    CTempHome m_home;
};

TEST_F(ProfileStoreTest, LivesUnderTheConfigHomeInTheCompanysFolder)
{
    // The file lies under .config in the home folder, then a company folder and an application
    // folder, named after the profile with a .conf extension.
    EXPECT_EQ(std::filesystem::path(ProfileStore::ProfileFilePath()),
              m_home.Path() / ".config" / "Dovanic Corporation" / "Kestrune" / "kestrune-test.conf");
}

TEST_F(ProfileStoreTest, BinaryValuesRoundTripByteForByte)
{
    // All 256 byte values, so any byte the storage might escape, drop or alter is covered.
    std::vector<uint8_t> record;
    for (int i = 0; i < 256; ++i)
        record.push_back(static_cast<uint8_t>(i));
    ASSERT_TRUE(ProfileStore::WriteBinary("FileList", "Column", record.data(), record.size()));
    // A null pointer with zero length writes an empty record, which later reads back as present
    // but empty.
    ASSERT_TRUE(ProfileStore::WriteBinary("FileList", "SortEx", nullptr, 0));

    // read starts non-empty so the test sees GetBinary replace its contents rather than append to
    // them.
    std::vector<uint8_t> read{1, 2, 3};
    ASSERT_TRUE(ProfileStore::GetBinary("FileList", "Column", read));
    EXPECT_EQ(read, record);
    ASSERT_TRUE(ProfileStore::GetBinary("FileList", "SortEx", read));
    EXPECT_TRUE(read.empty());
    // A missing key returns false.
    EXPECT_FALSE(ProfileStore::GetBinary("FileList", "Missing", read));
    EXPECT_TRUE(std::filesystem::exists(ProfileStore::ProfileFilePath()));
}

TEST_F(ProfileStoreTest, IntegersAndStringsRoundTripAndMissingOnesGiveTheDefault)
{
    ASSERT_TRUE(ProfileStore::WriteInt("Position", "ShowCmd", -3));
    // 2147483647 is the largest 32-bit int, checked to come back without overflow.
    ASSERT_TRUE(ProfileStore::WriteInt("Position", "Max", 2147483647));
    // The value mixes separators, quotes, a backslash and non-ASCII characters that a settings
    // file may need to escape.
    const std::string strOdd = "{08498238-9FCE} = ; \"quoted\" ä日本 \\ back";
    ASSERT_TRUE(ProfileStore::WriteString("Position", "{08498238-9FCE-4F3C-861C-BE77C5E25FD5}", strOdd));

    EXPECT_EQ(ProfileStore::GetInt("Position", "ShowCmd", 7), -3);
    EXPECT_EQ(ProfileStore::GetInt("Position", "Max", 7), 2147483647);
    EXPECT_EQ(ProfileStore::GetInt("Position", "Missing", 7), 7);
    EXPECT_EQ(ProfileStore::GetString("Position", "{08498238-9FCE-4F3C-861C-BE77C5E25FD5}", ""), strOdd);
    EXPECT_EQ(ProfileStore::GetString("Position", "Missing", "dflt"), "dflt");
    // Sections keep equal names apart.
    ASSERT_TRUE(ProfileStore::WriteInt("FileList", "ShowCmd", 5));
    // Still -3 after writing 5 to the same key in another section.
    EXPECT_EQ(ProfileStore::GetInt("Position", "ShowCmd", 7), -3);
}

}  // namespace
