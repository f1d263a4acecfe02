// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/PathLabel.h"

#include <QFontMetrics>

CPathLabel::CPathLabel(QWidget* pParent) : QLabel(pParent)
{
    // The label never asks for the room the whole path would take.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void CPathLabel::SetPath(const QString& strPath)
{
    m_strPath = strPath;
    setToolTip(strPath);
    Elide();
}

void CPathLabel::resizeEvent(QResizeEvent* pEvent)
{
    QLabel::resizeEvent(pEvent);
    Elide();
}

void CPathLabel::Elide()
{
    const int nRoom = contentsRect().width();
    QLabel::setText(fontMetrics().elidedText(m_strPath, Qt::ElideMiddle, nRoom));
}
