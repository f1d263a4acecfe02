// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Gives each label of the window whose text ends with ':' the edit field or
// combo box it names as its buddy: the nearest one on its row to its right,
// else the nearest one right below it. Screen readers then name the field by
// its label rather than by its value. Each field gets one label.
// The buddy is what assistive technologies read as the field's "labelled by"
// relation, with the label's current text.
void AssignLabelBuddies(QWidget* pWindow);
