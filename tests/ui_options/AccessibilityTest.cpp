// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns through QAccessible: every focusable control
// and every field has a name, not its value; fields are named by their labels
// (on Linux through the "labelled by" relation, as Qt's combo boxes give
// their value as their own name there); the main window is a window.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/AboutDlg.h"
#include "ui/ConvProg.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"

namespace {

QString ValueOf(QWidget* pWidget)
{
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        return pCombo->currentText();
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        return pEdit->text();
    return {};
}

// Checks every control of the window; returns the names by control for the
// caller's own checks.
std::map<QWidget*, QString> ExpectNamedControls(QWidget& window)
{
    std::map<QWidget*, QString> names;
    for (QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool bField = qobject_cast<QComboBox*>(pChild) || qobject_cast<QLineEdit*>(pChild);
        const bool bFocusable = pChild->isEnabled() && (pChild->focusPolicy() & Qt::TabFocus);
        if (!bField && !bFocusable)
            continue;
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pChild);
        if (!pAccessible) {
            ADD_FAILURE() << "no accessible interface";
            continue;
        }
        const auto labels = pAccessible->relations(QAccessible::Label);
        const QString strName =
            labels.isEmpty() ? pAccessible->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
        const QString strValue = ValueOf(pChild);
        SCOPED_TRACE(window.windowTitle().toStdString() + ": control " +
                     std::to_string(pChild->property("controlId").toInt()));
        EXPECT_FALSE(strName.trimmed().isEmpty());
        if (!strValue.isEmpty()) {
            EXPECT_NE(strName.toStdString(), strValue.toStdString());
        }
        names[pChild] = strName;
    }
    return names;
}

class AccessibilityTest : public testing::Test
{
protected:
    AccessibilityTest()
    {
        TestApplication();
        g_settings = ConversionSettings{};
        InitSettingsStore();
    }
    CTempHome m_home;
};

TEST_F(AccessibilityTest, OptionsFieldsAreNamedByTheirLabels)
{
    COption dlg;
    std::map<QWidget*, QString> names;
    WhenModalShown<COption>([&](COption& shown) {
        names = ExpectNamedControls(shown);
        static_cast<QDialog&>(shown).reject();
    });
    dlg.DoModal();
    // Each label on the field's row names it, also after the labels' texts
    // were set when the dialog opened.
    const std::pair<int, const char*> expected[] = {{IDC_OUTPUT_FOLDER, "Output Folder:"},
                                                    {IDC_FREQUENCY, "Sampling Frequency:"},
                                                    {IDC_CHANNEL_MODE, "Channel Mode:"},
                                                    {IDC_BITRATE, "Bits per Second:"},
                                                    {IDC_BROWSE, "Choose the output folder"}};
    for (const auto& [nId, pszName] : expected) {
        EXPECT_EQ(names[dlg.GetDlgItem(nId)].toStdString(), pszName) << nId;
        if (nId != IDC_BROWSE) {
            bool bHasBuddy = false;
            for (QLabel* pLabel : dlg.findChildren<QLabel*>())
                bHasBuddy |= pLabel->buddy() == dlg.GetDlgItem(nId);
            EXPECT_TRUE(bHasBuddy) << nId;
        }
    }
}

TEST_F(AccessibilityTest, ListsAndButtonsOfTheOtherWindowsAreNamed)
{
    CAboutDlg about;
    ExpectNamedControls(about);

    CConvProg progress;
    EXPECT_EQ(ExpectNamedControls(progress)[progress.GetDlgItem(IDC_LOG)].toStdString(), "Conversion log");

    CVESKDlg main;
    EXPECT_EQ(ExpectNamedControls(main)[main.GetDlgItem(IDC_FILELIST)].toStdString(), "Files");
}

TEST_F(AccessibilityTest, TheMainWindowIsAWindowAndTheOthersAreDialogs)
{
    CVESKDlg main;
    COption options;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&main)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&options)->role(), QAccessible::Dialog);
}

}  // namespace
