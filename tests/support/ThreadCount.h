// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

// The threads this process has now, as the kernel lists them.
size_t ThreadCount();

// Waits until the process is down to nThreads threads; false after
// nMilliseconds. A thread that has finished its work may take a moment to exit.
bool WaitForThreadCount(size_t nThreads, unsigned nMilliseconds);

// The count once it has held still for a moment: threads the tests before
// joined may still be listed.
size_t SettledThreadCount();
