// SPDX-License-Identifier: GPL-3.0-or-later
// Window placements in the profile: the 44-byte record, the shared show mode,
// and what a stored placement does to a window.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "platform/qt/ProfileStore.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/controls/WindowPlacementStore.h"

namespace {

// The profile section and binary key that hold the record; every test in this file uses the same
// pair.
constexpr char kSection[] = "Position";
constexpr char kKey[] = "{08498238-9FCE-4F3C-861C-BE77C5E25FD5}";
// Name of the show mode value that all placements in the section share.
constexpr char kShowMode[] = "ShowMode";

// Reads the whole file into one string; a file that cannot be opened yields an empty string.
std::string ReadText(const std::string& strPath)
{
    std::ifstream file(strPath);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class PlacementStoreTest : public testing::Test
{
protected:
    // Each test works under this profile name, so the values written here are kept apart from
    // other profiles.
    PlacementStoreTest() { ProfileStore::SetProfileName("placement_test"); }

    static void Show(QWidget& window, const QRect& geometry)
    {
        window.setGeometry(geometry);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Writes the serialised record as a binary value under kKey, replacing whatever was stored
    // there.
    static void StoreRecord(const WindowPlacement& wp)
    {
        const auto bytes = wp.ToBytes();
        ASSERT_TRUE(ProfileStore::WriteBinary(kSection, kKey, bytes.data(), bytes.size()));
    }

    // The normal rectangle is stored with exclusive right and bottom edges (left + width and top +
    // height), not QRect::right and bottom, which are one less. So QRect(10, 20, 200, 150) becomes
    // 10, 20, 210, 170. The minimised and maximised positions keep their defaults.
    static WindowPlacement Record(uint32_t showCmd, uint32_t flags, const QRect& r)
    {
        WindowPlacement wp;
        wp.length = 44;
        wp.flags = flags;
        wp.showCmd = showCmd;
        wp.normalLeft = r.left();
        wp.normalTop = r.top();
        wp.normalRight = r.left() + r.width();
        wp.normalBottom = r.top() + r.height();
        return wp;
    }

    CTempHome m_home;
};

// Eleven 32-bit fields of four bytes each make up the 44 bytes, lowest byte first. Negative values
// are in two's complement, so -1 is FF FF FF FF and -300 (0xFFFFFED4) becomes D4 FE FF FF.
TEST_F(PlacementStoreTest, RecordIsLittleEndianInPlatformFieldOrder)
{
    WindowPlacement wp;
    wp.length = 44;
    wp.flags = 2;
    wp.showCmd = 3;
    wp.minX = -1;
    wp.minY = -2;
    wp.maxX = 0x01020304;
    wp.maxY = 5;
    wp.normalLeft = 10;
    wp.normalTop = 20;
    wp.normalRight = 0x1234;
    wp.normalBottom = -300;
    const auto bytes = wp.ToBytes();
    const std::array<uint8_t, 44> expected = {
        44,   0,    0,    0,    2,    0,    0,    0,    3,    0,    0, 0,  // length, flags, show command
        0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,                    // minimised position
        4,    3,    2,    1,    5,    0,    0,    0,                       // maximised position
        10,   0,    0,    0,    20,   0,    0,    0,    0x34, 0x12, 0, 0, 0xD4, 0xFE, 0xFF, 0xFF};  // normal rectangle
    EXPECT_EQ(bytes, expected);
    // Reading the bytes back must give an equal record, so the two directions agree field by
    // field.
    EXPECT_EQ(WindowPlacement::FromBytes(bytes), wp);
}

TEST_F(PlacementStoreTest, SavedPlacementRestoresGeometryAndState)
{
    const QRect normal(60, 70, 320, 240);
    {
        // The first window lives only in this block, so the restore below works from the profile
        // alone.
        QWidget window;
        Show(window, normal);
        // The record is saved while the window is maximised, yet it must still carry the normal
        // rectangle from before, which the restore puts under the maximised state.
        window.showMaximized();
        ASSERT_TRUE(PumpEventsUntil([&] { return window.isMaximized(); }));
        WindowPlacementStore store;
        ASSERT_TRUE(store.Save(&window, kKey, kSection));
        EXPECT_EQ(store.Current().showCmd, WindowPlacement::kShowMaximized);
    }
    QWidget window;
    window.setGeometry(5, 5, 100, 100);
    WindowPlacementStore store;
    ASSERT_TRUE(store.Restore(&window, kKey, kSection));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // Clearing the state reveals the normal geometry that was restored underneath.
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(window.geometry(), normal);
}

struct MinimisedCase
{
    const char* name;
    bool bMaximisedBefore;
    Qt::WindowStates expected;
};

class MinimisedPlacementTest : public PlacementStoreTest, public testing::WithParamInterface<MinimisedCase>
{
};

TEST_P(MinimisedPlacementTest, ReopensInStateBeforeMinimising)
{
    const MinimisedCase& c = GetParam();
    {
        QWidget window;
        Show(window, QRect(50, 50, 300, 200));
        if (c.bMaximisedBefore) {
            window.showMaximized();
            ASSERT_TRUE(PumpEventsUntil([&] { return window.isMaximized(); }));
        }
        // Minimising is added to the current state, so a maximised window keeps its maximised bit
        // while minimised.
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(PumpEventsUntil([&] { return window.isMinimized(); }));
        WindowPlacementStore store;
        ASSERT_TRUE(store.Save(&window, kKey, kSection));
        // The record says minimised, yet the restore below must open the window in the state it
        // had before minimising, never minimised.
        EXPECT_EQ(store.Current().showCmd, WindowPlacement::kShowMinimized);
    }
    QWidget window;
    WindowPlacementStore store;
    ASSERT_TRUE(store.Restore(&window, kKey, kSection));
    // The restore target is a fresh window that has not been shown, so only the stored record
    // decides its state.
    EXPECT_EQ(window.windowState(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Placement, MinimisedPlacementTest,
                         testing::Values(MinimisedCase{"was_normal", false, Qt::WindowNoState},
                                         MinimisedCase{"was_maximised", true, Qt::WindowMaximized}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlacementStoreTest, SharedShowModeOverridesStoredShowCommand)
{
    struct Case
    {
        int nShowMode;
        uint32_t storedCmd;
        uint32_t storedFlags;
        Qt::WindowStates expected;
    };
    // Show modes 1 to 4 decide the state whatever command is stored: 1 and 4 give minimised, 2
    // gives normal and 3 gives maximised. With 0 the stored command applies, and a minimised
    // record with the restore-to-maximised flag opens maximised.
    const Case cases[] = {
        {1, WindowPlacement::kShowMinimized, 0, Qt::WindowMinimized},
        {2, WindowPlacement::kShowMaximized, 0, Qt::WindowNoState},
        {3, WindowPlacement::kShowNormal, 0, Qt::WindowMaximized},
        {4, WindowPlacement::kShowNormal, 0, Qt::WindowMinimized},
        {0, WindowPlacement::kShowMinimized, WindowPlacement::kRestoreToMaximized, Qt::WindowMaximized},
        // Flag bits other than "restore to maximised" do not make a show command.
        {7, WindowPlacement::kShowMinimized, 1, Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        // Each pass rewrites both the show mode and the record, so one case does not leak into the
        // next.
        ASSERT_TRUE(ProfileStore::WriteInt(kSection, kShowMode, c.nShowMode));
        StoreRecord(Record(c.storedCmd, c.storedFlags, QRect(10, 20, 200, 150)));
        QWidget window;
        WindowPlacementStore store;
        ASSERT_TRUE(store.Restore(&window, kKey, kSection));
        EXPECT_EQ(window.windowState(), c.expected) << "show mode " << c.nShowMode;
        // ShowMode reports the value read from the profile, even where it overrode the record.
        EXPECT_EQ(store.ShowMode(), c.nShowMode);
    }
}

TEST_F(PlacementStoreTest, SaveWritesBackTheShowModeItRead)
{
    ASSERT_TRUE(ProfileStore::WriteInt(kSection, kShowMode, 3));
    QWidget window;
    Show(window, QRect(30, 30, 200, 100));
    WindowPlacementStore store;
    // The restore fails for lack of a record but still reads the show mode, 3.
    EXPECT_FALSE(store.Restore(&window, "{no such key}", kSection));
    ASSERT_TRUE(ProfileStore::WriteInt(kSection, kShowMode, 0));
    // The profile's show mode is set to 0 before saving; finding 3 afterwards shows that the save
    // writes back the value the store read, not the current one.
    ASSERT_TRUE(store.Save(&window, kKey, kSection));
    EXPECT_EQ(ProfileStore::GetInt(kSection, kShowMode, -1), 3);
}

// The show mode is a value of the placements' own section. Profiles of
// earlier versions hold it as a top-level value named "Position": it is read
// from there until the next save moves it, leaving the section's other values.
TEST_F(PlacementStoreTest, ShowModeLivesInThePositionSectionAndMovesThereFromItsOldPlace)
{
    const std::string strProfile = ProfileStore::ProfileFilePath();
    std::filesystem::create_directories(std::filesystem::path(strProfile).parent_path());
    // Qt's INI format keeps top-level values in a [General] group, so this text is a profile with
    // the show mode at its old top-level place and one unrelated value in the section.
    std::ofstream(strProfile) << "[General]\nPosition=3\n\n[Position]\nOther=7\n";
    QWidget window;
    Show(window, QRect(30, 30, 200, 100));
    WindowPlacementStore store;
    // No record exists yet, so the restore fails, but the show mode is already found at its old
    // place.
    EXPECT_FALSE(store.Restore(&window, kKey, kSection));
    EXPECT_EQ(store.ShowMode(), 3);
    ASSERT_TRUE(store.Save(&window, kKey, kSection));

    const std::string strText = ReadText(strProfile);
    // The moved value was the group's only one, so the whole [General] group disappears from the
    // file.
    EXPECT_EQ(strText.find("[General]"), std::string::npos) << strText;
    const size_t nSection = strText.find("[Position]");
    ASSERT_NE(nSection, std::string::npos) << strText;
    // Both values must come after the section header, because the search starts at the header's
    // position.
    for (const char* pszValue : {"\nShowMode=3\n", "\nOther=7\n"})
        EXPECT_NE(strText.find(pszValue, nSection), std::string::npos) << pszValue << " in\n" << strText;

    // Read again, it comes from its new place.
    WindowPlacementStore next;
    // The save also wrote the record, so this restore succeeds.
    EXPECT_TRUE(next.Restore(&window, kKey, kSection));
    EXPECT_EQ(next.ShowMode(), 3);
}

TEST_F(PlacementStoreTest, MissingOrMalformedRecordCountsAsAbsent)
{
    const QRect geometry(40, 45, 260, 180);
    WindowPlacement wrongLength = Record(WindowPlacement::kShowMaximized, 0, QRect(0, 0, 10, 10));
    wrongLength.length = 40;
    const auto good = Record(WindowPlacement::kShowMaximized, 0, QRect(0, 0, 10, 10)).ToBytes();
    // Three malformed records: one byte short, one byte too long, and the right size with a length
    // field of 40.
    const std::vector<std::vector<uint8_t>> records = {
        std::vector<uint8_t>(good.begin(), good.end() - 1),  // one byte short
        [&] {
            std::vector<uint8_t> v(good.begin(), good.end());
            v.push_back(0);
            return v;
        }(),  // one too many
        [&] {
            const auto b = wrongLength.ToBytes();
            return std::vector<uint8_t>(b.begin(), b.end());
        }(),
    };
    // The loop runs one extra pass, with nothing written and an absent key, for the missing-record
    // case.
    for (size_t i = 0; i <= records.size(); ++i) {
        if (i < records.size()) {
            ASSERT_TRUE(ProfileStore::WriteBinary(kSection, kKey, records[i].data(), records[i].size()));
        }
        QWidget window;
        Show(window, geometry);
        WindowPlacementStore store;
        // In every pass the restore fails, the shown window's geometry and state stay as they
        // were, and the current placement falls back to the default.
        EXPECT_FALSE(store.Restore(&window, i < records.size() ? kKey : "{absent}", kSection)) << i;
        EXPECT_EQ(window.geometry(), geometry) << i;
        EXPECT_EQ(window.windowState(), Qt::WindowNoState) << i;
        EXPECT_EQ(store.Current(), store.Default()) << i;
    }
}

TEST_F(PlacementStoreTest, RestoredRectangleIsFittedIntoTheScreenItLandsOn)
{
    // Rectangles saved on a larger screen, or at another scale: each window
    // comes back whole inside the available area, shrunk only when larger.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* name;
        QRect stored;
        QSize minimum;
        bool bKeepsStored;
    };
    // bKeepsStored marks the only case that is already inside the area. The others must be moved,
    // and also shrunk where they are larger than the area. The extreme case has the largest width
    // Qt allows and a height of 0.
    const Case cases[] = {
        {"fits", QRect(area.left() + 60, area.top() + 70, 320, 240), QSize(), true},
        {"from a 1600x1000 screen", QRect(area.left() + 100, area.top() + 100, 1600, 1000), QSize(), false},
        {"beyond the right and bottom", QRect(area.right() - 50, area.bottom() - 40, 300, 200), QSize(), false},
        {"above and left of the screen", QRect(area.left() - 500, area.top() - 300, 300, 200), QSize(), false},
        {"extreme values", QRect(-QWIDGETSIZE_MAX, -5, QWIDGETSIZE_MAX, 0), QSize(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecord(Record(WindowPlacement::kShowNormal, 0, c.stored));
        QWidget window;
        WindowPlacementStore store;
        ASSERT_TRUE(store.Restore(&window, kKey, kSection));
        const QRect restored = window.geometry();
        // contains requires the whole rectangle to lie inside the available area, not just to
        // overlap it.
        EXPECT_TRUE(area.contains(restored))
            << restored.x() << "," << restored.y() << " " << restored.width() << "x" << restored.height();
        // Room for the title bar above the client area.
        EXPECT_GT(restored.top(), area.top());
        if (c.bKeepsStored) {
            EXPECT_EQ(restored, c.stored);
        } else if (c.stored.width() <= area.width() / 2) {
            EXPECT_EQ(restored.size(), c.stored.size());
        }
    }

    // A window that cannot be smaller than its minimum keeps it, from the
    // area's top left corner.
    StoreRecord(Record(WindowPlacement::kShowNormal, 0, QRect(area.left() + 10, area.top() + 10, 200, 100)));
    QWidget window;
    // The minimum width exceeds the area, so the containment check used above would fail and is
    // not made here; the stored height of 100 is still honoured.
    window.setMinimumSize(area.width() + 100, 50);
    WindowPlacementStore store;
    ASSERT_TRUE(store.Restore(&window, kKey, kSection));
    EXPECT_EQ(window.width(), area.width() + 100);
    EXPECT_EQ(window.height(), 100);
}

TEST_F(PlacementStoreTest, DefaultIsFirstPlacementCentredOnScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QWidget window;
    Show(window, QRect(10, 10, 301, 201));
    WindowPlacementStore store;
    // Before any restore there is no default to apply.
    store.ApplyDefault(&window);
    EXPECT_EQ(window.geometry(), QRect(10, 10, 301, 201));

    EXPECT_FALSE(store.Restore(&window, kKey, kSection));
    const WindowPlacement& wp = store.Default();
    // The default centres the window's current size on the whole screen, not the available area,
    // halving with integer division. On a 1920 x 1080 screen the 301 x 201 window gives left 809,
    // right 1110, top 439 and bottom 640, so the size survives the rounding.
    EXPECT_EQ(wp.normalLeft, (screen.width() - 301) / 2);
    EXPECT_EQ(wp.normalRight, (301 + screen.width()) / 2);
    EXPECT_EQ(wp.normalTop, (screen.height() - 201) / 2);
    EXPECT_EQ(wp.normalBottom, (201 + screen.height()) / 2);

    // A later restore keeps the first default.
    window.setGeometry(0, 0, 100, 100);
    // This restore sees a 100 x 100 window, yet the default keeps the size worked out the first
    // time.
    EXPECT_FALSE(store.Restore(&window, kKey, kSection));
    EXPECT_EQ(store.Default(), wp);

    store.ApplyDefault(&window);
    // The default's exclusive right and bottom edges turn back into a width and height by
    // subtraction.
    EXPECT_EQ(window.geometry(),
              QRect(wp.normalLeft, wp.normalTop, wp.normalRight - wp.normalLeft, wp.normalBottom - wp.normalTop));
}

}  // namespace
