// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/LabelBuddies.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <vector>

namespace {

bool OverlapVertically(const QRect& a, const QRect& b)
{
    // The comparisons are strict, so rectangles that share only an edge row do not count as
    // overlapping.
    return a.top() < b.bottom() && b.top() < a.bottom();
}

bool OverlapHorizontally(const QRect& a, const QRect& b)
{
    return a.left() < b.right() && b.left() < a.right();
}

// How far the field lies from the label: on its row first, then below it;
// -1 when it is neither.
int Distance(const QRect& label, const QRect& field)
{
    // A field on the label's row scores its pixel gap, so a field 10 pixels to the right scores
    // 10.
    if (OverlapVertically(label, field) && field.left() >= label.right() - 1)
        return field.left() - label.right();
    // The 1 << 16 offset ranks any field below after every field on the row: a field 4 pixels
    // below scores 65540.
    if (OverlapHorizontally(label, field) && field.top() >= label.bottom() - 1)
        return (1 << 16) + field.top() - label.bottom();
    return -1;
}

}  // namespace

void AssignLabelBuddies(QWidget* pWindow)
{
    std::vector<QWidget*> fields;
    // Only direct children are searched, so fields inside group boxes or other containers get no
    // buddy here.
    for (QWidget* pChild : pWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(pChild) || qobject_cast<QComboBox*>(pChild))
            fields.push_back(pChild);
    }
    for (QLabel* pLabel : pWindow->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // The text is trimmed, so a label ending in ": " still counts.
        if (!pLabel->text().trimmed().endsWith(QLatin1Char(':')))
            continue;
        QWidget* pNearest = nullptr;
        int nNearest = std::numeric_limits<int>::max();
        for (QWidget* pField : fields) {
            const int nDistance = Distance(pLabel->geometry(), pField->geometry());
            // The strict comparison keeps the first field found when two are equally near.
            if (nDistance >= 0 && nDistance < nNearest) {
                nNearest = nDistance;
                pNearest = pField;
            }
        }
        if (pNearest) {
            pLabel->setBuddy(pNearest);
            // Erasing the chosen field keeps later labels from claiming it, so the label that
            // comes first in child order wins a field that both labels are near.
            std::erase(fields, pNearest);
        }
    }
}
