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

// Average character width (over A-Z and a-z, rounded) and height in pixels.
QSize DialogBaseUnits(const QFont& font);

// Dialog units to pixels, rounding to the nearest pixel.
int DialogUnitsToPixelsX(int nUnits, const QSize& baseUnits);
int DialogUnitsToPixelsY(int nUnits, const QSize& baseUnits);
QRect MapDialogRect(const DialogRect& rect, const QSize& baseUnits);
