// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "platform/qt/ResourceModule.h"

// The SVG text comes from the installed resource module, and an empty view stands for an unknown
// id or a missing module.
QIcon LoadIconResource(int nId)
{
    const std::string_view svg = FindIconResource(nId);
    if (svg.empty())
        return {};
    QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    QIcon icon;
    // Each size gets its own transparent pixmap with the whole SVG scaled into it, so QIcon picks
    // a sharp image rather than scaling one bitmap.
    for (const int nSize : {16, 24, 32, 48}) {
        QPixmap pixmap(nSize, nSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
