// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CpuCount.h"

#include <sched.h>

int UsableCpuCount()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // A failed affinity query, or an empty mask, still reports one CPU, so callers never divide
    // work among zero.
    if (sched_getaffinity(0, sizeof(cpus), &cpus) != 0)
        return 1;
    const int nCount = CPU_COUNT(&cpus);
    return nCount > 0 ? nCount : 1;
}
