// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <set>

#include "platform/MessageBox.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/TemplateDialog.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"

namespace {

// The dialog templates that the building test walks one by one.
const int kTemplateIds[] = {IDD_ABOUTBOX, IDD_MAIN, IDD_PROCESSING, IDD_PROGRESS, IDD_OPTIONS};

// Maps each control kind to the widget class it must be built as: Static, Hyperlink and Icon are
// all labels, and Button and DefaultButton are push buttons told apart by isDefault.
bool HasKind(QWidget* pWidget, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static:
    case ControlKind::Hyperlink:
    case ControlKind::Icon: return qobject_cast<QLabel*>(pWidget) != nullptr;
    case ControlKind::GroupBox: return qobject_cast<QGroupBox*>(pWidget) != nullptr;
    case ControlKind::Button:
        return qobject_cast<QPushButton*>(pWidget) && !qobject_cast<QPushButton*>(pWidget)->isDefault();
    case ControlKind::DefaultButton:
        return qobject_cast<QPushButton*>(pWidget) && qobject_cast<QPushButton*>(pWidget)->isDefault();
    case ControlKind::CheckBox: return qobject_cast<QCheckBox*>(pWidget) != nullptr;
    case ControlKind::Edit: return qobject_cast<QLineEdit*>(pWidget) != nullptr;
    case ControlKind::ComboBox: return qobject_cast<QComboBox*>(pWidget) != nullptr;
    case ControlKind::ProgressBar: return qobject_cast<QProgressBar*>(pWidget) != nullptr;
    case ControlKind::ReportList: return qobject_cast<QTreeWidget*>(pWidget) != nullptr;
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

TEST(DialogUnits, ConvertWithRoundingToTheNearestPixel)
{
    struct Case
    {
        DialogRect rect;
        QSizeF base;
        QRect expected;
    };
    // Units scale by base width over 4 across and base height over 8 down, then round: x 7*6/4 =
    // 10.5 gives 11 and y 4*13/8 = 6.5 gives 7, so {0, 0, 4, 8} is one full base cell, 6 by 13.
    const Case cases[] = {
        {{0, 0, 4, 8}, {6, 13}, {0, 0, 6, 13}},
        {{7, 4, 354, 48}, {6, 13}, {11, 7, 531, 78}},    // 10.5 -> 11, 6.5 -> 7
        {{1, 1, 3, 5}, {7, 16}, {2, 2, 5, 10}},          // 1.75 -> 2, 2 -> 2, 5.25 -> 5, 10
        {{601, 388, 1, 3}, {8, 17}, {1202, 825, 2, 6}},  // 824.5 -> 825, 6.375 -> 6
        // A fractional average width is kept: 190 units at 7.5 take 356 pixels, not 7's 333.
        {{0, 0, 190, 12}, {7.5, 14}, {0, 0, 356, 21}},  // 356.25 -> 356, 21
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapDialogRect(c.rect, c.base), c.expected) << c.rect.x << "," << c.rect.y;
}

TEST(DialogUnits, BaseUnitsComeFromTheAlphabetsAverageWidthAndTheFontHeight)
{
    TestApplication();
    // The options template's dialog font equals the application font.
    QFont font = DialogFont(*FindDialogTemplate(IDD_OPTIONS));
    EXPECT_EQ(font, QGuiApplication::font());
    for (const int nPoints : {8, 11, 20}) {
        font.setPointSize(nPoints);
        const QFontMetrics metrics(font);
        // The base width is the advance of the 52 letters divided by 52, kept fractional to within
        // 1e-9; the base height is the font's line height.
        const QSizeF base = DialogBaseUnits(font);
        const int nWidth52 = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        EXPECT_NEAR(base.width() * 52, nWidth52, 1e-9) << nPoints;
        EXPECT_EQ(base.height(), metrics.height()) << nPoints;
    }
}

TEST(TemplateDialog, BuildsEveryControlOfEveryTemplateAtItsPlace)
{
    TestApplication();
    for (const int nTemplateId : kTemplateIds) {
        SCOPED_TRACE(nTemplateId);
        // Each control's widget, place, enabled state and text are compared with its template
        // entry.
        CTemplateDialog dlg(nTemplateId);
        const DialogTemplate& tpl = dlg.Template();
        EXPECT_EQ(tpl.nId, nTemplateId);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(tpl.pszCaption));
        // The base units come from the dialog's own font.
        EXPECT_EQ(dlg.BaseUnits(), DialogBaseUnits(dlg.font()));
        // The dialog's size is the template's cx by cy mapped through the same base units.
        EXPECT_EQ(dlg.size(), MapDialogRect({0, 0, tpl.cx, tpl.cy}, dlg.BaseUnits()).size());

        // ControlIds lists every template control in template order, IDC_STATIC ones included,
        // though those are not looked up since several may share that id.
        ASSERT_EQ(dlg.ControlIds().size(), tpl.controls.size());
        std::set<int> seenIds;
        for (size_t i = 0; i < tpl.controls.size(); ++i) {
            const DialogControl& control = tpl.controls[i];
            EXPECT_EQ(dlg.ControlIds()[i], control.nId);
            if (control.nId == IDC_STATIC)
                continue;
            // Every other id must be unique within its template, or GetDlgItem could reach only
            // one of the controls.
            EXPECT_TRUE(seenIds.insert(control.nId).second) << "duplicate id " << control.nId;
            QWidget* pWidget = dlg.GetDlgItem(control.nId);
            ASSERT_NE(pWidget, nullptr) << control.nId;
            EXPECT_EQ(pWidget->parentWidget(), &dlg);
            EXPECT_TRUE(HasKind(pWidget, control.kind)) << control.nId;
            // A label whose text is wider than its place grows to the left, ending where it did.
            QRect expected = MapDialogRect(control.rect, dlg.BaseUnits());
            // The right edge is kept and the left edge moves out by what the text needs, never
            // below 0: a place from 100 to 149 with text needing 80 pixels expects a left edge of
            // 70.
            if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
                const int nNeeded = pLabel->fontMetrics().horizontalAdvance(pLabel->text());
                if (nNeeded > expected.width())
                    expected.setLeft(std::max(0, expected.right() + 1 - nNeeded));
            }
            EXPECT_EQ(pWidget->geometry(), expected) << control.nId;
            // CS_DISABLED in the template style makes the widget start disabled.
            EXPECT_EQ(pWidget->isEnabled(), !(control.nStyle & CS_DISABLED)) << control.nId;
            if (control.kind != ControlKind::Icon) {
                EXPECT_EQ(dlg.GetDlgItemText(control.nId), QString::fromUtf8(control.pszText)) << control.nId;
            }
        }
        // An id with no control gives null.
        EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    }
}

TEST(TemplateDialog, FramesFollowTheTemplate)
{
    TestApplication();
    CTemplateDialog options(IDD_OPTIONS);
    // Equal minimum and maximum sizes make the options dialog fixed-size, and it has no maximize
    // button.
    EXPECT_EQ(options.minimumSize(), options.maximumSize());
    EXPECT_FALSE(options.windowFlags() & Qt::WindowMaximizeButtonHint);

    CTemplateDialog progress(IDD_PROGRESS);
    // The progress dialog can be resized and has minimize and maximize buttons while still being a
    // dialog.
    EXPECT_NE(progress.minimumSize(), progress.maximumSize());
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(progress.windowType(), Qt::Dialog);

    CTemplateDialog main(IDD_MAIN);
    // The main template builds a plain window, not a dialog.
    EXPECT_EQ(main.windowType(), Qt::Window);
}

TEST(TemplateDialog, ControlStylesAreApplied)
{
    TestApplication();
    CTemplateDialog progress(IDD_PROGRESS);
    EXPECT_TRUE(progress.GetDlgItemAs<QLabel>(IDC_CURRENT_DONE)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(progress.GetDlgItemAs<QLabel>(IDC_CURRENT_DONE_LABEL)->alignment() & Qt::AlignLeft);
    // A path is shown as it is, never as markup.
    EXPECT_EQ(progress.GetDlgItemAs<QLabel>(IDC_SOURCE)->textFormat(), Qt::PlainText);
    // The progress bar runs from 0 to 100.
    auto* pBar = progress.GetDlgItemAs<QProgressBar>(IDC_CURRENT_BAR);
    EXPECT_EQ(pBar->minimum(), 0);
    EXPECT_EQ(pBar->maximum(), 100);
    EXPECT_EQ(progress.GetDlgItemAs<QTreeWidget>(IDC_LOG)->selectionMode(), QAbstractItemView::SingleSelection);

    CTemplateDialog main(IDD_MAIN);
    EXPECT_EQ(main.GetDlgItemAs<QTreeWidget>(IDC_FILELIST)->selectionMode(), QAbstractItemView::ExtendedSelection);

    CTemplateDialog options(IDD_OPTIONS);
    EXPECT_FALSE(options.GetDlgItem(IDC_OUTPUT_FOLDER)->isEnabled());
    EXPECT_TRUE(options.GetDlgItemAs<QPushButton>(IDC_OK)->isDefault());
    EXPECT_FALSE(options.GetDlgItemAs<QPushButton>(IDC_RESET)->isDefault());
    EXPECT_EQ(options.GetDlgItemText(IDC_BITRATE_NOTE), "NOTE: The Bitrate is Estimated  for Stereo 44100 Hz.");

    CTemplateDialog about(IDD_ABOUTBOX);
    QLabel* pIcon = nullptr;
    // The icon is the label holding a pixmap; if several did, the last one found would be kept.
    for (QLabel* pLabel : about.findChildren<QLabel*>())
        if (!pLabel->pixmap().isNull())
            pIcon = pLabel;
    ASSERT_NE(pIcon, nullptr);
    // The pixmap is a square whose side is the shorter side of its mapped place of 21 by 20 units.
    const QSize iconRect = about.MapDialogRect({6, 2, 21, 20}).size();
    const int nSide = std::min(iconRect.width(), iconRect.height());
    EXPECT_EQ(pIcon->pixmap().size(), QSize(nSide, nSide));
}

TEST(TemplateDialog, TextsOfEveryKindRoundTrip)
{
    TestApplication();
    CTemplateDialog options(IDD_OPTIONS);
    for (const int nId : {IDC_SECOND_LABEL, IDC_OUTPUT_FOLDER, IDC_BROWSE, IDC_OK}) {
        // Markup and an ampersand must come back unchanged from a label, an edit and buttons
        // alike.
        options.SetDlgItemText(nId, "a <b>path</b> & more");
        EXPECT_EQ(options.GetDlgItemText(nId), "a <b>path</b> & more") << nId;
    }
    CTemplateDialog progress(IDD_PROGRESS);
    // For a group box the control text is its title.
    progress.SetDlgItemText(IDC_OVERALL_GROUP, "Overall");
    EXPECT_EQ(progress.GetDlgItemAs<QGroupBox>(IDC_OVERALL_GROUP)->title(), "Overall");
    // Text set on a progress bar or an unknown id is ignored, and reading it gives an empty
    // string.
    progress.SetDlgItemText(IDC_CURRENT_BAR, "not a text control");
    EXPECT_TRUE(progress.GetDlgItemText(IDC_CURRENT_BAR).isEmpty());
    progress.SetDlgItemText(4242, "nobody");
    EXPECT_TRUE(progress.GetDlgItemText(4242).isEmpty());
}

TEST(TemplateDialog, FactoryReplacesTheControlsItClaims)
{
    TestApplication();
    QWidget* pMade = nullptr;
    // The factory is offered each control: null lets the dialog build its usual widget, anything
    // else replaces it; here only IDC_LOG becomes a line edit on the dialog.
    CTemplateDialog dlg(IDD_PROGRESS, nullptr, [&](const DialogControl& control, QWidget* pParent) -> QWidget* {
        if (control.nId != IDC_LOG)
            return nullptr;
        pMade = new QLineEdit(pParent);
        return pMade;
    });
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDC_LOG), pMade);
    // The factory's widget still gets the template's place for that control.
    EXPECT_EQ(pMade->geometry(), dlg.MapDialogRect({3, 144, 362, 105}));
    // Controls the factory declined are built as usual.
    EXPECT_NE(dlg.GetDlgItemAs<QProgressBar>(IDC_CURRENT_BAR), nullptr);
}

// Records the handlers the base class routes to.
class CRecordingDialog : public CTemplateDialog
{
public:
    using CTemplateDialog::CTemplateDialog;

    // Run from OnInitDialog, letting a test queue actions once the dialog is set up.
    std::function<void()> fnInit;
    std::vector<int> commands;
    int nInitCount = 0;
    int nCancelCount = 0;
    // When set, OnCancel counts the request but skips the base call, so the dialog stays open.
    bool bRefuseCancel = false;

protected:
    void OnInitDialog() override
    {
        ++nInitCount;
        if (fnInit)
            fnInit();
    }
    void OnCommand(int nId) override
    {
        commands.push_back(nId);
        // IDC_RESET ends the dialog with 42; other ids go to the base class, which ends the run
        // with IDOK or IDCANCEL for those buttons.
        if (nId == IDC_RESET)
            EndDialog(42);
        else
            CTemplateDialog::OnCommand(nId);
    }
    void OnCancel() override
    {
        ++nCancelCount;
        if (!bRefuseCancel)
            CTemplateDialog::OnCancel();
    }
};

TEST(TemplateDialog, ButtonsRouteToOnCommandAndEndTheModalRun)
{
    TestApplication();
    struct Case
    {
        int nButton;
        int nResult;
    };
    for (const Case c : {Case{IDC_OK, IDOK}, Case{IDC_CANCEL, IDCANCEL}, Case{IDC_RESET, 42}}) {
        CRecordingDialog dlg(IDD_OPTIONS);
        // The click is queued by a zero timer from OnInitDialog, so it runs inside DoModal's event
        // loop after the dialog is up.
        dlg.fnInit = [&] { QTimer::singleShot(0, &dlg, [&] { dlg.GetDlgItemAs<QPushButton>(c.nButton)->click(); }); };
        EXPECT_EQ(dlg.DoModal(), c.nResult) << c.nButton;
        // Each click reaches OnCommand exactly once, with its own id.
        EXPECT_EQ(dlg.commands, std::vector<int>{c.nButton});
        EXPECT_EQ(dlg.nInitCount, 1);
    }
}

TEST(TemplateDialog, OnInitDialogRunsOnceForModelessAndModalUse)
{
    TestApplication();
    CRecordingDialog dlg(IDD_PROCESSING);
    // A second Create does not run OnInitDialog again, and Create does not show the dialog.
    dlg.Create();
    dlg.Create();
    EXPECT_EQ(dlg.nInitCount, 1);
    EXPECT_FALSE(dlg.isVisible());
    QTimer::singleShot(0, &dlg, [&] { dlg.EndDialog(7); });
    // DoModal on an already created dialog skips OnInitDialog, and the queued EndDialog(7) becomes
    // its result.
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.nInitCount, 1);
}

TEST(TemplateDialog, EscapeAndTheCloseBoxGoToOnCancel)
{
    TestApplication();
    CRecordingDialog dlg(IDD_OPTIONS);
    dlg.bRefuseCancel = true;
    dlg.fnInit = [&] {
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClick(&dlg, Qt::Key_Escape);
            dlg.close();
            // Both were refused: the dialog is still up.
            EXPECT_TRUE(dlg.isVisible());
            dlg.bRefuseCancel = false;
            dlg.close();
        });
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Three requests: Escape and the first close were refused, the second close was accepted and
    // ended the run with IDCANCEL.
    EXPECT_EQ(dlg.nCancelCount, 3);
}

TEST(TemplateDialog, SwallowedEscapeAndEnterNeitherCloseNorPress)
{
    TestApplication();
    CRecordingDialog dlg(IDD_PROGRESS);
    // After this call Escape, Return and Enter are ignored both on a focused button and on the
    // dialog itself.
    dlg.SwallowEscapeAndEnter();
    dlg.show();
    dlg.GetDlgItem(IDC_PAUSE)->setFocus();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dlg.GetDlgItem(IDC_PAUSE), key);
        QTest::keyClick(&dlg, key);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.nCancelCount, 0);
    EXPECT_TRUE(dlg.commands.empty());
    // Space still presses the focused button, so only the three swallowed keys are blocked.
    QTest::keyClick(dlg.GetDlgItem(IDC_PAUSE), Qt::Key_Space);
    EXPECT_EQ(dlg.commands, std::vector<int>{IDC_PAUSE});
}

TEST(TemplateDialog, AcceleratorsCallOnCommand)
{
    TestApplication();
    CRecordingDialog dlg(IDD_MAIN);
    // With the main table loaded, each key reaches OnCommand with its command id even while the
    // file list has the focus.
    dlg.LoadAccelerators(IDR_MAIN_ACCELERATORS);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.GetDlgItem(IDC_FILELIST)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(IDC_FILELIST), Qt::Key_F6);
    QTest::keyClick(dlg.GetDlgItem(IDC_FILELIST), Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(dlg.GetDlgItem(IDC_FILELIST), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dlg.commands, (std::vector<int>{ID_ADD_FILES, ID_CONVERT_SELECTED, ID_OPTIONS}));
}

TEST(TemplateDialog, TheFirstControlThatTakesTheFocusGetsItWhenShown)
{
    TestApplication();
    CTemplateDialog options(IDD_OPTIONS);
    options.show();
    options.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    // IDC_OK is the first control in the options template's order that takes the focus.
    EXPECT_EQ(options.focusWidget(), options.GetDlgItem(IDC_OK));
    // Tab follows the template's order, skipping the disabled edit.
    QTest::keyClick(options.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(options.focusWidget(), options.GetDlgItem(IDC_BROWSE));
}

TEST(TemplateDialog, UnknownTemplateIsRefused)
{
    TestApplication();
    // An id with no template makes the constructor throw invalid_argument.
    EXPECT_THROW(CTemplateDialog dlg(4242), std::invalid_argument);
}

}  // namespace
