// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/qt/DialogTemplate.h"

// Dialog units: a quarter of the dialog font's average character width
// horizontally, an eighth of its height vertically, so templates keep their
// proportions with any font.

// The template's font on this system: the application font, which the
// desktop sets, so that a larger desktop font makes every dialog larger (the
// designed face and size are Windows ones).
QFont DialogFont(const DialogTemplate& dlg);

// Average character width (over A-Z and a-z) and height in pixels. The width
// keeps its fraction: rounded, a 9-point desktop font's 7.4 would become 7
// and cut every control's text by a twentieth.
QSizeF DialogBaseUnits(const QFont& font);

// Dialog units to pixels, rounding to the nearest pixel.
int DialogUnitsToPixelsX(int nUnits, const QSizeF& baseUnits);
int DialogUnitsToPixelsY(int nUnits, const QSizeF& baseUnits);
QRect MapDialogRect(const DialogRect& rect, const QSizeF& baseUnits);

// Sizes the windows give in pixels (lists' column widths, a bar's height)
// were chosen for the designed font, whose base units are 6 x 13 pixels;
// scaled to these base units they keep their proportion to the text.
int DesignedPixelsToPixelsX(int nPixels, const QSizeF& baseUnits);
int DesignedPixelsToPixelsY(int nPixels, const QSizeF& baseUnits);
