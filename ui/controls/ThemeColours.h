// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>
#include <initializer_list>

// Colours worked out from the desktop's palette, so that the lists stay
// readable under light and dark themes alike.

// The contrast WCAG 2 level AA asks of normal text.
inline constexpr double kReadableContrast = 4.5;

// WCAG 2 contrast ratio of two opaque colours, from 1 (equal) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The colour of the same hue, darkened or lightened as little as needed to
// reach dMinRatio against every background; black or white, whichever
// contrasts better, when no shade of it does.
QColor ReadableOn(const QColor& colour, std::initializer_list<QColor> backgrounds,
                  double dMinRatio = kReadableContrast);

// base with dAmount (0..1) of over mixed in, in whole 8-bit channels.
QColor Blend(const QColor& base, const QColor& over, double dAmount);
