// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>

#include <lame/lame.h>

struct LameCloser
{
    // Makes LamePtr end its libmp3lame context with lame_close when it goes out of scope.
    void operator()(lame_t pLame) const { lame_close(pLame); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameCloser>;
