// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The _MOTIF_WM_HINTS property of an X11 window, as window managers read it.
// In both sets, bit 0 ("all") means every item except the bits given.
struct MotifWmHints
{
    uint32_t flags = 0;  // which of the sets below are given
    uint32_t functions = 0;
    uint32_t decorations = 0;
    int32_t inputMode = 0;
    uint32_t status = 0;
};

constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmHintsDecorations = 1u << 1;

constexpr uint32_t kMwmFuncResize = 1u << 1;
constexpr uint32_t kMwmFuncMove = 1u << 2;
constexpr uint32_t kMwmFuncMinimize = 1u << 3;
constexpr uint32_t kMwmFuncMaximize = 1u << 4;
constexpr uint32_t kMwmFuncClose = 1u << 5;

constexpr uint32_t kMwmDecorBorder = 1u << 1;
constexpr uint32_t kMwmDecorResizeHandle = 1u << 2;
constexpr uint32_t kMwmDecorTitle = 1u << 3;
constexpr uint32_t kMwmDecorMenu = 1u << 4;
constexpr uint32_t kMwmDecorMinimize = 1u << 5;
constexpr uint32_t kMwmDecorMaximize = 1u << 6;
