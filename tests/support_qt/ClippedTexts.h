// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

class QWidget;

// The texts of a window's visible controls that their controls cut off
// (labels, buttons, group titles, combo box items, column titles), each as
// its control's class, id and text.
QStringList ClippedTexts(const QWidget& window);
