// SPDX-License-Identifier: GPL-3.0-or-later
// The resizable dialog on real widgets: controls follow size changes, the
// grip sits in the corner, the placement is saved when the dialog closes.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "platform/MessageBox.h"
#include "platform/qt/ProfileStore.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/controls/ResizeDlg.h"

namespace {

// Control ids that key m_controls and are passed to AddAnchor; 4711, used in the registration
// test, is deliberately none of them.
enum
{
    IDC_LIST = 1001,
    IDC_OK = 1002,
    IDC_TITLE = 1003
};

// A dialog built the way template dialogs are: controls made with ids and
// placed at fixed positions, found again by id.
class CTestDialog : public QDialog, public CResizeDlg
{
public:
    // Every control is sized and placed, and the dialog set to 400x300, before
    // CResizeDlg::OnInitDialog runs; anchors are registered only after it. All expected rectangles
    // in the tests are offsets from these starting rectangles.
    CTestDialog()
    {
        resize(400, 300);
        m_controls[IDC_LIST] = MakeControl(new QLabel("list", this), QRect(10, 10, 380, 240));
        m_controls[IDC_OK] = MakeControl(new QPushButton("OK", this), QRect(310, 260, 80, 30));
        m_controls[IDC_TITLE] = MakeControl(new QLabel("title", this), QRect(150, 260, 100, 20));
        CResizeDlg::OnInitDialog(this);
        // Right and bottom edges both stretch, so growing the dialog by 100x60 turns the 380x240
        // list into 480x300.
        AddAnchor(IDC_LIST, ANCHOR_NONE, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_STRETCH);
        // Both edges move, so the button keeps its 80x30 size: growing by 100x60 takes it from
        // (310,260) to (410,320).
        AddAnchor(IDC_OK, ANCHOR_NONE, ANCHOR_MOVE, ANCHOR_NONE, ANCHOR_MOVE);
        // Repainted at once when it moves.
        AddAnchor(IDC_TITLE, ANCHOR_NONE, ANCHOR_CENTER, ANCHOR_NONE, ANCHOR_MOVE, 2);
    }

    // at() throws std::out_of_range for an unknown id, whereas FindAnchorControl returns nullptr.
    QWidget* Item(int nId) const { return m_controls.at(nId); }

protected:
    // CResizeDlg resolves the ids given to AddAnchor through this override. Returning nullptr for
    // an id with no control makes AddAnchor(4711, ...) report false.
    QWidget* FindAnchorControl(int nCtrlId) const override
    {
        auto it = m_controls.find(nCtrlId);
        return it != m_controls.end() ? it->second : nullptr;
    }

private:
    // Returns its argument so the constructor can place a control and store it in one expression.
    // The widget's Qt parent is the dialog, which owns it.
    static QWidget* MakeControl(QWidget* pControl, const QRect& rect)
    {
        pControl->setGeometry(rect);
        return pControl;
    }

    // Non-owning pointers: the widgets are children of the dialog and are deleted with it.
    std::map<int, QWidget*> m_controls;
};

// m_home is declared before m_dlg, so it is built first and destroyed last. Everything the dialog
// saves therefore goes under the temporary home.
class ResizeDlgTest : public testing::Test
{
protected:
    // After exposure, the 20 ms wait lets queued events run before anything is measured. An ASSERT
    // failing in this helper returns only from the helper, not from the calling test.
    void ShowDialog()
    {
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
        QTest::qWait(20);
    }

    CTempHome m_home;
    CTestDialog m_dlg;
};

// Resizing a shown window completes through the event loop, so each check first waits for the
// requested size.
TEST_F(ResizeDlgTest, ControlsFollowTheirAnchors)
{
    ShowDialog();
    m_dlg.resize(500, 360);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == QSize(500, 360); }));
    EXPECT_EQ(m_dlg.Item(IDC_LIST)->geometry(), QRect(10, 10, 480, 300));
    EXPECT_EQ(m_dlg.Item(IDC_OK)->geometry(), QRect(410, 320, 80, 30));
    // The title keeps its centre at the same fraction (200 / 400) of the width.
    EXPECT_EQ(m_dlg.Item(IDC_TITLE)->geometry(), QRect(200, 320, 100, 20));

    // Shrinking back must restore the exact starting rectangles, so positions cannot drift over
    // repeated resizes.
    m_dlg.resize(400, 300);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == QSize(400, 300); }));
    EXPECT_EQ(m_dlg.Item(IDC_OK)->geometry(), QRect(310, 260, 80, 30));
}

// No state signals when minimise and restore are done, so fixed waits are used. The geometry must
// then match what it was at 450x320.
TEST_F(ResizeDlgTest, MinimiseAndRestoreMoveNothing)
{
    ShowDialog();
    m_dlg.resize(450, 320);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == QSize(450, 320); }));
    const QRect okBefore = m_dlg.Item(IDC_OK)->geometry();
    const QRect listBefore = m_dlg.Item(IDC_LIST)->geometry();

    m_dlg.setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    m_dlg.setWindowState(Qt::WindowNoState);
    QTest::qWait(50);
    EXPECT_EQ(m_dlg.Item(IDC_OK)->geometry(), okBefore);
    EXPECT_EQ(m_dlg.Item(IDC_LIST)->geometry(), listBefore);
}

// QRect::bottomRight is (width-1, height-1), so at 420x330 the grip's corner is expected at
// (419,329).
TEST_F(ResizeDlgTest, GripSitsInCornerAndHidesWhileMaximised)
{
    ShowDialog();
    CSizeGripExt* pGrip = m_dlg.SizeGrip();
    ASSERT_NE(pGrip, nullptr);
    EXPECT_TRUE(pGrip->isVisible());
    EXPECT_EQ(pGrip->geometry().bottomRight(), m_dlg.rect().bottomRight());

    m_dlg.showMaximized();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.isMaximized(); }));
    // Hiding the grip follows the maximised state change asynchronously, so its visibility is
    // polled.
    ASSERT_TRUE(PumpEventsUntil([&] { return !pGrip->isVisible(); }));

    m_dlg.showNormal();
    m_dlg.resize(420, 330);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == QSize(420, 330); }));
    ASSERT_TRUE(PumpEventsUntil([&] { return pGrip->isVisible(); }));
    EXPECT_EQ(pGrip->geometry().bottomRight(), QPoint(419, 329));

    // ShowSizeGrip(false) is checked immediately, without pumping events.
    m_dlg.ShowSizeGrip(false);
    EXPECT_FALSE(pGrip->isVisible());
}

// One pixel inside each corner is probed: the lower-right pixel must hit the grip, while the
// upper-left must hit another widget.
TEST_F(ResizeDlgTest, GripIsClippedToItsLowerRightTriangle)
{
    ShowDialog();
    CSizeGripExt* pGrip = m_dlg.SizeGrip();
    const QRect r = pGrip->geometry();
    ASSERT_GT(r.width(), 4);
    // Lower-right corner hits the grip, upper-left corner what lies behind it.
    EXPECT_EQ(m_dlg.childAt(r.bottomRight() - QPoint(1, 1)), pGrip);
    EXPECT_NE(m_dlg.childAt(r.topLeft() + QPoint(1, 1)), pGrip);

    // Dragging the grip resizes the dialog.
    const QSize before = m_dlg.size();
    // The grab point is in grip-local coordinates, two pixels in from the lower-right corner so it
    // lies in the clickable triangle. Dragging by (30,20) grows the dialog by that much and moves
    // OK from (310,260) to (340,280).
    const QPoint grab = r.bottomRight() - QPoint(2, 2) - r.topLeft();
    QTest::mousePress(pGrip, Qt::LeftButton, {}, grab);
    QTest::mouseMove(pGrip, grab + QPoint(30, 20));
    QTest::mouseRelease(pGrip, Qt::LeftButton, {}, grab + QPoint(30, 20));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == before + QSize(30, 20); }));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.Item(IDC_OK)->geometry() == QRect(340, 280, 80, 30); }));
}

// The constructor registered three controls, and pExtra makes a fourth. Re-registering pExtra
// replaces its entry, so IDC_OK stays at index 1 and pExtra at index 3. IDC_OK's new rules also
// replace its constructor rules: growing to 440x330 moves it down 30 but not right. pExtra's right
// edge stretches by 40, giving a width of 90.
TEST_F(ResizeDlgTest, RegistrationByIdAndPointer)
{
    EXPECT_FALSE(m_dlg.AddAnchor(4711, ANCHOR_NONE, ANCHOR_MOVE, ANCHOR_NONE, ANCHOR_NONE));

    auto* pExtra = new QLabel("extra", &m_dlg);
    pExtra->setGeometry(20, 200, 50, 20);
    ASSERT_TRUE(m_dlg.AddAnchor(pExtra, ANCHOR_NONE, ANCHOR_MOVE, ANCHOR_NONE, ANCHOR_NONE));
    // Again with other rules: still one item, at the same place in the list.
    ASSERT_TRUE(m_dlg.AddAnchor(pExtra, ANCHOR_NONE, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_NONE, 1));
    ASSERT_TRUE(m_dlg.AddAnchor(IDC_OK, ANCHOR_NONE, ANCHOR_NONE, ANCHOR_NONE, ANCHOR_MOVE));
    ASSERT_EQ(m_dlg.Anchors().size(), 4u);
    EXPECT_EQ(m_dlg.Anchors()[1].ctrlId, IDC_OK);
    EXPECT_EQ(m_dlg.Anchors()[3].RightMode(), unsigned(ANCHOR_STRETCH));
    // A control that asks to be left out of the dialog's background paints its own.
    EXPECT_TRUE(pExtra->autoFillBackground());

    ShowDialog();
    m_dlg.resize(440, 330);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_dlg.size() == QSize(440, 330); }));
    EXPECT_EQ(pExtra->geometry(), QRect(20, 200, 90, 20));
    EXPECT_EQ(m_dlg.Item(IDC_OK)->geometry(), QRect(310, 290, 80, 30));
}

// The size is checked straight after resize() with no event pumping, so the limits apply
// synchronously.
TEST_F(ResizeDlgTest, TrackLimitsBoundTheSize)
{
    m_dlg.SetTrackLimits(QSize(300, 200), true, false);
    ShowDialog();
    m_dlg.resize(100, 100);
    EXPECT_EQ(m_dlg.size(), QSize(300, 200));
    // The height is fixed at the minimum; the width is free.
    m_dlg.resize(500, 400);
    EXPECT_EQ(m_dlg.size(), QSize(500, 200));
}

// The key is set before the dialog closes; accept() then stores the placement under "Position" as
// 44 bytes. Its normal rectangle holds right and bottom edges, which the check turns back into
// width and height.
TEST_F(ResizeDlgTest, PlacementSavedWhenClosedWithKey)
{
    ProfileStore::SetProfileName("resize_dlg_test");
    m_dlg.m_strPlacementKey = "{08498238-9FCE-4F3C-861C-BE77C5E25FD5}";
    ShowDialog();
    m_dlg.setGeometry(40, 50, 430, 310);
    QTest::qWait(20);
    m_dlg.accept();

    std::vector<uint8_t> data;
    ASSERT_TRUE(ProfileStore::GetBinary("Position", m_dlg.m_strPlacementKey, data));
    ASSERT_EQ(data.size(), 44u);
    const WindowPlacement wp =
        WindowPlacement::FromBytes(*reinterpret_cast<const std::array<uint8_t, 44>*>(data.data()));
    EXPECT_EQ(wp.showCmd, WindowPlacement::kShowNormal);
    EXPECT_EQ(QRect(wp.normalLeft, wp.normalTop, wp.normalRight - wp.normalLeft, wp.normalBottom - wp.normalTop),
              m_dlg.geometry());
}

// A plain file occupies the path where the profile's folder would be created, so the save on
// reject() must fail. The failure is reported through the message-box handler.
TEST_F(ResizeDlgTest, FailedSaveIsReported)
{
    // The profile's folder cannot be made: a file stands in its way.
    std::ofstream(m_home.Path() / ".config" / "Dovanic Corporation") << "x";
    ProfileStore::SetProfileName("resize_dlg_test");
    std::vector<std::string> texts;
    // The lambda captures texts by reference and answers IDOK. It is swapped back out before texts
    // goes out of scope.
    MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& strText, const std::string&, unsigned) {
        texts.push_back(strText);
        return IDOK;
    });
    m_dlg.m_strPlacementKey = "{104A7F6F-FFA3-4293-B808-9578D46FEC55}";
    ShowDialog();
    m_dlg.reject();
    SetMessageBoxHandler(previous);
    EXPECT_EQ(texts, std::vector<std::string>{"Fail to Save!"});
}

// With no placement key, closing creates no profile file at all.
TEST_F(ResizeDlgTest, NothingSavedWithoutKey)
{
    ProfileStore::SetProfileName("resize_dlg_test");
    ShowDialog();
    m_dlg.reject();
    EXPECT_FALSE(std::filesystem::exists(ProfileStore::ProfileFilePath()));
}

}  // namespace
