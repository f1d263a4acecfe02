// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Has assistive technologies see the main window as an application window:
// it is built as a dialog, which they would otherwise announce as one. Once
// per process; later calls do nothing.
void InstallMainWindowRole();
