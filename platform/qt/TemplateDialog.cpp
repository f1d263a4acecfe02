// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/TemplateDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/MessageBox.h"
#include "platform/qt/DialogControls.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/LabelBuddies.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/ResourceModule.h"
#include "platform/qt/ResourceText.h"
#include "platform/qt/WindowManagerHints.h"

namespace {

// A missing template throws std::invalid_argument, which leaves the CTemplateDialog constructor,
// so no dialog is built without its template.
const DialogTemplate& TemplateById(int nId)
{
    const DialogTemplate* pTemplate = FindDialogResource(nId);
    if (!pTemplate)
        throw std::invalid_argument("no dialog template " + std::to_string(nId));
    return *pTemplate;
}

// Labels, buttons, edits and the program's own text controls; not a progress
// bar, whose "text" is its computed percentage.
bool HasEditableText(const QWidget* pWidget)
{
    if (!pWidget)
        return false;
    const QMetaObject* pMeta = pWidget->metaObject();
    // Any widget class with a writable "text" property qualifies, including the program's own
    // controls, so no list of types is needed; QProgressBar's text property is read-only.
    const int nIndex = pMeta->indexOfProperty("text");
    return nIndex >= 0 && pMeta->property(nIndex).isWritable();
}

// The layouts were made for the English texts. A longer translation widens
// its label to the left, into the room the layouts leave before a label, so
// the text still ends where the English one did, beside its value.
QRect FitLabelText(const DialogControl& control, const QWidget& widget, QRect rect)
{
    const auto* pLabel = qobject_cast<const QLabel*>(&widget);
    // Only Static controls shown as non-empty QLabels are widened, and all other controls keep
    // their template rectangle.
    if (control.kind != ControlKind::Static || !pLabel || pLabel->text().isEmpty())
        return rect;
    const int nNeeded = pLabel->fontMetrics().horizontalAdvance(pLabel->text());
    // The right end stays fixed: with left 100 and width 50 (right 149), text needing 70 pixels
    // moves left to 80. The clamp at 0 keeps the label inside the dialog, where its text may still
    // be cut.
    if (nNeeded > rect.width())
        rect.setLeft(std::max(0, rect.right() + 1 - nNeeded));
    return rect;
}

bool IsEscapeOrEnter(const QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    return nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
}

}  // namespace

CTemplateDialog::CTemplateDialog(int nTemplateId, QWidget* pParent, const ControlFactory& fnFactory)
    : QDialog(pParent), m_template(TemplateById(nTemplateId))
{
    // The font must be set before the base units are measured, because ApplyFrame and
    // CreateControls size everything from m_baseUnits.
    setFont(DialogFont(m_template));
    m_baseUnits = DialogBaseUnits(font());
    setWindowTitle(ResourceText(m_template.pszCaption));
    ApplyFrame();
    CreateControls(fnFactory);
}

CTemplateDialog::~CTemplateDialog() = default;

void CTemplateDialog::ApplyFrame()
{
    const unsigned nFrame = m_template.nFrame;
    // DF_APPWINDOW makes the dialog a top-level window rather than a dialog-type window.
    Qt::WindowFlags flags = (nFrame & DF_APPWINDOW) ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint turns off Qt's default title-bar buttons, so only the hints added below
    // appear.
    flags |= Qt::CustomizeWindowHint;
    if (nFrame & DF_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (nFrame & DF_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (nFrame & DF_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (nFrame & DF_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);

    // The template's cx and cy are client-area dialog units: with 6 x 13 base units, 200 units
    // across become 300 pixels.
    const QSize clientSize = MapDialogRect({0, 0, m_template.cx, m_template.cy}).size();
    if (nFrame & DF_RESIZABLE)
        resize(clientSize);
    else
        setFixedSize(clientSize);
}

void CTemplateDialog::CreateControls(const ControlFactory& fnFactory)
{
    for (const DialogControl& control : m_template.controls) {
        const QRect rect = MapDialogRect(control.rect);
        // The factory may return nullptr for controls it does not make, and those fall back to the
        // standard control.
        QWidget* pWidget = fnFactory ? fnFactory(control, this) : nullptr;
        if (!pWidget)
            pWidget = CreateDialogControl(control, rect.size(), this);
        // The label fit needs the widget's own font metrics, so geometry is set only after the
        // widget exists.
        pWidget->setGeometry(FitLabelText(control, *pWidget, rect));
        pWidget->setProperty("controlId", control.nId);
        // m_controls keeps template order, so GetDlgItem returns the first of any duplicate ids.
        m_controls.push_back({control.nId, pWidget});
        // Every button kind sends its id to OnCommand when clicked, so the template's IDOK button
        // ends the dialog through OnOK.
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
            const int nId = control.nId;
            connect(pButton, &QAbstractButton::clicked, this, [this, nId] { OnCommand(nId); });
        }
    }
    // Buddies are matched by sibling geometry, so this must run after every control is placed.
    AssignLabelBuddies(this);
}

QRect CTemplateDialog::MapDialogRect(const DialogRect& rect) const
{
    return ::MapDialogRect(rect, m_baseUnits);
}

void CTemplateDialog::InitOnce()
{
    // The flag makes OnInitDialog run once, even after Create followed by DoModal or repeated
    // DoModal calls.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    OnInitDialog();
}

int CTemplateDialog::DoModal()
{
    InitOnce();
    // exec() runs a local event loop until done() ends it and returns the value passed to
    // EndDialog.
    return exec();
}

void CTemplateDialog::Create()
{
    // Create only initialises the dialog and does not show it.
    InitOnce();
}

void CTemplateDialog::EndDialog(int nResult)
{
    done(nResult);
}

QWidget* CTemplateDialog::GetDlgItem(int nId) const
{
    for (const ControlEntry& entry : m_controls)
        if (entry.nId == nId)
            return entry.pWidget;
    return nullptr;
}

std::vector<int> CTemplateDialog::ControlIds() const
{
    std::vector<int> ids;
    ids.reserve(m_controls.size());
    for (const ControlEntry& entry : m_controls)
        ids.push_back(entry.nId);
    return ids;
}

void CTemplateDialog::SetDlgItemText(int nId, const QString& strText)
{
    QWidget* pWidget = GetDlgItem(nId);
    // A group box shows its text as its title, not through a text property.
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        pGroup->setTitle(strText);
    else if (HasEditableText(pWidget))
        pWidget->setProperty("text", strText);
}

QString CTemplateDialog::GetDlgItemText(int nId) const
{
    QWidget* pWidget = GetDlgItem(nId);
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        return pGroup->title();
    // An unknown id, or a widget without writable text, gives an empty string.
    return HasEditableText(pWidget) ? pWidget->property("text").toString() : QString();
}

void CTemplateDialog::LoadAccelerators(int nTableId)
{
    const AcceleratorTable* pTable = FindAcceleratorResource(nTableId);
    if (!pTable)
        return;
    for (const Accelerator& accel : pTable->keys) {
        auto* pShortcut = new QShortcut(QKeySequence::fromString(QString::fromUtf8(accel.pszKeys)), this);
        // WindowShortcut fires only while this dialog's window is active.
        pShortcut->setContext(Qt::WindowShortcut);
        const int nCommand = accel.nCommand;
        // A key routes to OnCommand exactly as a button click with the same id would.
        connect(pShortcut, &QShortcut::activated, this, [this, nCommand] { OnCommand(nCommand); });
    }
}

void CTemplateDialog::SwallowEscapeAndEnter()
{
    m_bSwallowEscapeAndEnter = true;
    // Only push buttons that exist now are changed, because clearing autoDefault stops QDialog
    // from making the focused button act on Enter.
    for (QPushButton* pButton : findChildren<QPushButton*>()) {
        pButton->setAutoDefault(false);
        pButton->setDefault(false);
    }
}

void CTemplateDialog::TrackPopupMenu(int nMenuId, int nPopup, const QPoint& globalPos)
{
    QMenu* pMenu = CreatePopupMenu(nMenuId, nPopup, this);
    if (!pMenu)
        return;
    const int nCommand = CommandOf(pMenu->exec(globalPos));
    // deleteLater is used because the menu's own exec has only just returned.
    pMenu->deleteLater();
    if (nCommand != 0)
        OnCommand(nCommand);
}

void CTemplateDialog::OnCommand(int nId)
{
    // Ids other than IDOK and IDCANCEL are ignored here.
    if (nId == IDOK)
        OnOK();
    else if (nId == IDCANCEL)
        OnCancel();
}

void CTemplateDialog::OnOK()
{
    EndDialog(IDOK);
}

void CTemplateDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CTemplateDialog::OnClose()
{
    OnCancel();
}

void CTemplateDialog::accept()
{
    // Qt's accept() and reject(), for example from Escape, pass through OnOK and OnCancel, so
    // those handlers see every way the dialog ends.
    OnOK();
}

void CTemplateDialog::reject()
{
    OnCancel();
}

void CTemplateDialog::closeEvent(QCloseEvent* pEvent)
{
    // The window stays unless the handler ends or hides it.
    pEvent->ignore();
    // The default OnClose goes through OnCancel and ends the dialog with IDCANCEL.
    OnClose();
}

void CTemplateDialog::showEvent(QShowEvent* pEvent)
{
    // This runs after the base handler on every show, not only the first.
    QDialog::showEvent(pEvent);
    // The title bar offers only the buttons the frame asks for, also where
    // it asks for none.
    HintTitleBarWithoutButtons(*this);
}

void CTemplateDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Escape and Enter are accepted and dropped before QDialog::keyPressEvent, which would
    // otherwise reject the dialog or press a default button.
    if (m_bSwallowEscapeAndEnter && IsEscapeOrEnter(pEvent)) {
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}
