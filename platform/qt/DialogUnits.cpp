// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>

namespace {

// The base units the designed pixel sizes assume: 6 pixels per average character width and 13 per
// line height; DesignedPixelsToPixels scales by the ratio of the current units to these.
const QSizeF kDesignedBaseUnits(6.0, 13.0);

}  // namespace

QFont DialogFont(const DialogTemplate&)
{
    // The application font follows the desktop's font setting, as Qt's own
    // dialogs do; the template's face and size are those of another system.
    return QGuiApplication::font();
}

QSizeF DialogBaseUnits(const QFont& font)
{
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    // The width is the average advance over all 52 letters and the height is the font's line
    // height.
    return QSizeF(metrics.horizontalAdvance(kAlphabet) / 52.0, metrics.height());
}

int DialogUnitsToPixelsX(int nUnits, const QSizeF& baseUnits)
{
    // A horizontal dialog unit is a quarter of the base width: with a base width of 7, 40 units
    // give 40 * 7 / 4 = 70 pixels.
    return static_cast<int>(std::lround(nUnits * baseUnits.width() / 4.0));
}

int DialogUnitsToPixelsY(int nUnits, const QSizeF& baseUnits)
{
    // A vertical dialog unit is an eighth of the base height: with a height of 16, 12 units give
    // 24 pixels.
    return static_cast<int>(std::lround(nUnits * baseUnits.height() / 8.0));
}

int DesignedPixelsToPixelsX(int nPixels, const QSizeF& baseUnits)
{
    // With a current base width of 7.5, 16 designed pixels give 16 * 7.5 / 6 = 20 pixels.
    return static_cast<int>(std::lround(nPixels * baseUnits.width() / kDesignedBaseUnits.width()));
}

int DesignedPixelsToPixelsY(int nPixels, const QSizeF& baseUnits)
{
    return static_cast<int>(std::lround(nPixels * baseUnits.height() / kDesignedBaseUnits.height()));
}

QRect MapDialogRect(const DialogRect& rect, const QSizeF& baseUnits)
{
    // Position and size are rounded separately, so the right edge may differ by a pixel from
    // converting x + cx directly.
    return QRect(DialogUnitsToPixelsX(rect.x, baseUnits), DialogUnitsToPixelsY(rect.y, baseUnits),
                 DialogUnitsToPixelsX(rect.cx, baseUnits), DialogUnitsToPixelsY(rect.cy, baseUnits));
}
