// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainStatusBar.h"

#include <QLabel>
#include <algorithm>

// The background is filled so the 2-pixel gaps between panes show the palette's window colour. The
// panes have no layout: only PlacePanes positions them.
CMainStatusBar::CMainStatusBar(QWidget* pParent) : QFrame(pParent)
{
    setAutoFillBackground(true);
    for (QLabel*& pPane : m_panes) {
        pPane = new QLabel(this);
        pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pPane->setTextFormat(Qt::PlainText);
        pPane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        pPane->setIndent(2);
        // Long texts are cut at the pane's edge rather than widening it.
        pPane->setMinimumWidth(0);
        pPane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
}

// An out-of-range pane index is ignored here, and the getters below return an empty string for
// one.
void CMainStatusBar::SetPaneText(int nPane, const QString& strText)
{
    if (nPane >= 0 && nPane < kPaneCount)
        m_panes[nPane]->setText(strText);
}

void CMainStatusBar::SetPaneTip(int nPane, const QString& strTip)
{
    if (nPane >= 0 && nPane < kPaneCount)
        m_panes[nPane]->setToolTip(strTip);
}

void CMainStatusBar::SetPaneTextAndTip(int nPane, const QString& strText)
{
    SetPaneText(nPane, strText);
    SetPaneTip(nPane, strText);
}

QString CMainStatusBar::PaneText(int nPane) const
{
    return nPane >= 0 && nPane < kPaneCount ? m_panes[nPane]->text() : QString();
}

QString CMainStatusBar::PaneTip(int nPane) const
{
    return nPane >= 0 && nPane < kPaneCount ? m_panes[nPane]->toolTip() : QString();
}

void CMainStatusBar::SetPaneEdges(int nFirstRight, int nSecondRight)
{
    m_nFirstRight = nFirstRight;
    m_nSecondRight = nSecondRight;
    PlacePanes();
}

void CMainStatusBar::resizeEvent(QResizeEvent* pEvent)
{
    QFrame::resizeEvent(pEvent);
    PlacePanes();
}

// Edges are clamped to the bar, and the second is never left of the first. For width 800 with
// edges 200 and 400, the panes start at 0, 200 and 400 with widths 198, 198 and 400, each 2 pixels
// below the top. An edge past the width squeezes the panes after it to zero width.
void CMainStatusBar::PlacePanes()
{
    const int nWidth = width();
    const int nHeight = height();
    const int nFirst = std::clamp(m_nFirstRight, 0, nWidth);
    const int nSecond = std::clamp(m_nSecondRight, nFirst, nWidth);
    const int nGap = 2;
    m_panes[0]->setGeometry(0, nGap, std::max(nFirst - nGap, 0), nHeight - nGap);
    m_panes[1]->setGeometry(nFirst, nGap, std::max(nSecond - nFirst - nGap, 0), nHeight - nGap);
    m_panes[2]->setGeometry(nSecond, nGap, std::max(nWidth - nSecond, 0), nHeight - nGap);
}
