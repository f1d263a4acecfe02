// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support_qt/ClippedTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QToolButton>

namespace {

QString MnemonicFree(QString strText)
{
    // The lookahead drops an ampersand unless another follows it, so "Save &As" becomes "Save As"
    // and "A && B" becomes "A & B", the text the button draws.
    return strText.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

QString Describe(const QWidget& widget, const QString& strText)
{
    // Reads the dynamic property "controlId"; a widget without it gives an empty id, as in QLabel
    // # "text".
    return QStringLiteral("%1 #%2 \"%3\"")
        .arg(QLatin1String(widget.metaObject()->className()), widget.property("controlId").toString(), strText);
}

// Whether each line of a label's text fits its contents.
bool LabelFits(const QLabel& label)
{
    const QFontMetrics metrics = label.fontMetrics();
    // Follows QLabel's indent rule: a negative indent means half the width of an 'x' when the
    // label has a frame, and none otherwise.
    const int nIndent = label.indent() >= 0      ? label.indent()
                        : label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2
                                                 : 0;
    // The margin comes off both sides, the indent only once.
    const int nWidth = label.contentsRect().width() - 2 * label.margin() - nIndent;
    const QStringList lines = label.text().split(QLatin1Char('\n'));
    for (const QString& strLine : lines)
        if (metrics.horizontalAdvance(strLine) > nWidth)
            return false;
    // The lines split at explicit newlines must each fit the width and together fit the height at
    // one font height each; three lines at 16 pixels need 48.
    return static_cast<int>(lines.size()) * metrics.height() <= label.contentsRect().height();
}

bool ButtonFits(const QAbstractButton& button)
{
    const QString strText = MnemonicFree(button.text());
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = strText;
    // Check boxes place their text beside the indicator and use the check box contents rect; every
    // other button, radio and tool buttons included, is measured against the push-button contents
    // rect.
    const bool bCheckBox = qobject_cast<const QCheckBox*>(&button) != nullptr;
    const QRect contents = button.style()->subElementRect(
        bCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, &button);
    // Only the width is compared.
    return button.fontMetrics().horizontalAdvance(strText) <= contents.width();
}

QStringList ClippedComboItems(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // Every item, not just the current one, is measured against the edit field the style gives the
    // combo box.
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    QStringList clipped;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.fontMetrics().horizontalAdvance(combo.itemText(i)) > field.width())
            clipped << Describe(combo, combo.itemText(i));
    return clipped;
}

// Column titles their columns' default widths cut off: the label's room as
// the style lays it out, less the icon drawn before the text.
QStringList ClippedHeaderTitles(const QHeaderView& header)
{
    QStringList clipped;
    const QAbstractItemModel& model = *header.model();
    for (int nSection = 0; nSection < header.count(); ++nSection) {
        // Hidden and zero-width sections draw no title, so they are skipped.
        if (header.isSectionHidden(nSection) || header.sectionSize(nSection) == 0)
            continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        // A rect of the section's current width at the origin is enough for the style to place the
        // label.
        option.rect = QRect(0, 0, header.sectionSize(nSection), header.height());
        option.text = model.headerData(nSection, header.orientation()).toString();
        option.icon = model.headerData(nSection, header.orientation(), Qt::DecorationRole).value<QIcon>();
        int nRoom = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header).width();
        if (!option.icon.isNull())
            nRoom -= header.style()->pixelMetric(QStyle::PM_SmallIconSize, &option, &header) + 2;
        if (header.fontMetrics().horizontalAdvance(option.text) > nRoom)
            clipped << Describe(header, option.text);
    }
    return clipped;
}

}  // namespace

QStringList ClippedTexts(const QWidget& window)
{
    QStringList clipped;
    // findChildren searches all descendants, so controls nested in group boxes and other
    // containers are checked too; isVisibleTo skips those hidden themselves or by an ancestor.
    for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
        if (!pWidget->isVisibleTo(&window))
            continue;
        if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
            // A status bar pane may cut its text: its tooltip holds all of it.
            const bool bMayCut = pLabel->toolTip() == pLabel->text();
            if (!pLabel->text().isEmpty() && !bMayCut && !LabelFits(*pLabel))
                clipped << Describe(*pLabel, pLabel->text());
        } else if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
            // A tool button showing only its icon keeps its text for the tooltip.
            const auto* pTool = qobject_cast<const QToolButton*>(pButton);
            // A button that is not a tool button always counts as showing its text.
            const bool bShowsText = !pTool || pTool->toolButtonStyle() != Qt::ToolButtonIconOnly;
            if (bShowsText && !pButton->text().isEmpty() && !ButtonFits(*pButton))
                clipped << Describe(*pButton, pButton->text());
        } else if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget)) {
            const QFontMetrics metrics = pGroup->fontMetrics();
            // The title must fit the box's whole width with an average character's width of slack
            // on each side.
            if (metrics.horizontalAdvance(pGroup->title()) + 2 * metrics.averageCharWidth() > pGroup->width())
                clipped << Describe(*pGroup, pGroup->title());
        } else if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
            // Combo boxes and headers can add several entries each, one per cut item or column
            // title.
            clipped << ClippedComboItems(*pCombo);
        } else if (const auto* pHeader = qobject_cast<const QHeaderView*>(pWidget)) {
            clipped << ClippedHeaderTitles(*pHeader);
        }
    }
    return clipped;
}
