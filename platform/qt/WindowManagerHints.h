// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// For a window with a title bar and none of the minimise, maximise and close
// buttons, Qt's X11 backend states only the window's functions and leaves its
// decorations to the window manager; those window managers that take the
// buttons from the decorations (Openbox, for one) then show minimise and
// maximise. This states both: title bar and border, moving (and resizing,
// with its handle, when the size can change), and no buttons.
//
// Call it once the window exists natively, before it is mapped (from a show
// event). Does nothing on other platforms and for windows with a button.
void HintTitleBarWithoutButtons(QWidget& window);
