// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt/Icons.h"
#include "platform/qt/ResourceText.h"

namespace {

QLabel* CreateLabel(const DialogControl& control, QWidget* pParent)
{
    auto* pLabel = new QLabel(ResourceText(control.pszText), pParent);
    // Plain text format shows a text such as "<b>" literally instead of rendering it.
    pLabel->setTextFormat(Qt::PlainText);
    // Texts are always top-aligned, so a text of several lines starts at the top of its rectangle
    // whatever its height.
    pLabel->setAlignment(((control.nStyle & CS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    return pLabel;
}

QLabel* CreateIcon(const DialogControl& control, QWidget* pParent, const QSize& size)
{
    auto* pLabel = new QLabel(pParent);
    // The icon is drawn square on the smaller side, so a 32 by 40 pixel control shows a 32 by 32
    // icon without stretching.
    const int nSide = std::min(size.width(), size.height());
    pLabel->setPixmap(LoadIconResource(control.nIconId).pixmap(nSide, nSide));
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return pLabel;
}

QPushButton* CreateButton(const DialogControl& control, QWidget* pParent)
{
    auto* pButton = new QPushButton(ResourceText(control.pszText), pParent);
    // Only DefaultButton becomes the button that Enter presses; plain buttons are explicitly not
    // default.
    pButton->setDefault(control.kind == ControlKind::DefaultButton);
    return pButton;
}

QLineEdit* CreateEdit(const DialogControl& control, QWidget* pParent)
{
    auto* pEdit = new QLineEdit(ResourceText(control.pszText), pParent);
    pEdit->setReadOnly((control.nStyle & CS_READONLY) != 0);
    // A line edit shows a frame only with CS_BORDER, so read-only value fields without it read
    // like labels.
    pEdit->setFrame((control.nStyle & CS_BORDER) != 0);
    return pEdit;
}

QProgressBar* CreateProgressBar(QWidget* pParent)
{
    auto* pBar = new QProgressBar(pParent);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    // The percentage text is hidden; only the bar shows progress.
    pBar->setTextVisible(false);
    return pBar;
}

QTreeWidget* CreateReportList(const DialogControl& control, QWidget* pParent)
{
    auto* pList = new QTreeWidget(pParent);
    // Rows are flat, so no expand decoration is drawn in front of them.
    pList->setRootIsDecorated(false);
    // Uniform row heights let the view skip measuring each row, which matters for long lists.
    pList->setUniformRowHeights(true);
    pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // CS_MULTISELECT allows ranges and extra rows with the keyboard modifiers; otherwise one row
    // at a time.
    pList->setSelectionMode((control.nStyle & CS_MULTISELECT) ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection);
    // CS_BORDER picks the styled panel frame; without it the list has no frame.
    pList->setFrameShape((control.nStyle & CS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    return pList;
}

QWidget* CreateByKind(const DialogControl& control, QWidget* pParent, const QSize& pixelSize)
{
    switch (control.kind) {
    case ControlKind::Static:
    // A hyperlink is created as the same plain label as a static text; its link behaviour, if any,
    // is not set up here.
    case ControlKind::Hyperlink: return CreateLabel(control, pParent);
    case ControlKind::Icon: return CreateIcon(control, pParent, pixelSize);
    // Group boxes and check boxes take their text directly and need no further setup.
    case ControlKind::GroupBox: return new QGroupBox(ResourceText(control.pszText), pParent);
    case ControlKind::Button:
    case ControlKind::DefaultButton: return CreateButton(control, pParent);
    case ControlKind::CheckBox: return new QCheckBox(ResourceText(control.pszText), pParent);
    case ControlKind::Edit: return CreateEdit(control, pParent);
    // A combo box starts empty; the control's text is not used as an item.
    case ControlKind::ComboBox: return new QComboBox(pParent);
    case ControlKind::ProgressBar: return CreateProgressBar(pParent);
    case ControlKind::ReportList: return CreateReportList(control, pParent);
    }
    return nullptr;
}

}  // namespace

QWidget* CreateDialogControl(const DialogControl& control, const QSize& pixelSize, QWidget* pParent)
{
    QWidget* pWidget = CreateByKind(control, pParent, pixelSize);
    // Disabling and focus are applied after the per-kind creators, to every kind alike; widgets
    // whose policy has no tab focus, such as plain labels, keep their policy even without
    // CS_TABSTOP.
    if (control.nStyle & CS_DISABLED)
        pWidget->setEnabled(false);
    // Controls outside the tab order still take the focus when clicked.
    if (!(control.nStyle & CS_TABSTOP) && (pWidget->focusPolicy() & Qt::TabFocus))
        pWidget->setFocusPolicy(Qt::ClickFocus);
    return pWidget;
}
