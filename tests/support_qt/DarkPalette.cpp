// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support_qt/DarkPalette.h"

#include <QApplication>

// The application's palette is saved in the initializer, before the constructor body replaces it.
CDarkPalette::CDarkPalette() : m_previous(QApplication::palette())
{
    QApplication::setPalette(Palette());
}

CDarkPalette::~CDarkPalette()
{
    // Restores the saved palette, which also undoes any setPalette made while this object lived.
    QApplication::setPalette(m_previous);
}

QPalette CDarkPalette::Palette()
{
    // Breeze Dark's colours.
    QPalette pal(QColor(49, 54, 59));
    // QPalette built from one colour derives every role from it; the roles set here replace the
    // derived ones with the scheme's own colours.
    pal.setColor(QPalette::Window, QColor(49, 54, 59));
    pal.setColor(QPalette::WindowText, QColor(252, 252, 252));
    pal.setColor(QPalette::Base, QColor(27, 30, 32));
    pal.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    pal.setColor(QPalette::Text, QColor(252, 252, 252));
    pal.setColor(QPalette::Button, QColor(49, 54, 59));
    pal.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    pal.setColor(QPalette::Highlight, QColor(61, 174, 233));
    pal.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    pal.setColor(QPalette::Link, QColor(29, 153, 243));
    pal.setColor(QPalette::LinkVisited, QColor(155, 89, 182));
    return pal;
}
