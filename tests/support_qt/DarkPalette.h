// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPalette>

// A dark theme's palette for the application while it lives, as a desktop
// with a dark colour scheme hands it to Qt; the former palette comes back
// afterwards. Widgets made while it lives take it.
class CDarkPalette
{
public:
    CDarkPalette();
    ~CDarkPalette();
    CDarkPalette(const CDarkPalette&) = delete;
    CDarkPalette& operator=(const CDarkPalette&) = delete;

    static QPalette Palette();

private:
    QPalette m_previous;
};
