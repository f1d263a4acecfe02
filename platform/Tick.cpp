// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Tick.h"

#include <chrono>
#include <thread>

uint32_t GetTickCount()
{
    using namespace std::chrono;
    // Cutting the milliseconds to 32 bits makes the count wrap after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double SecondsSince(uint32_t dwStart, uint32_t dwNow)
{
    // The unsigned subtraction crosses a wrap: start 0xFFFFFF00 and now 0x100 give 0x200, that is
    // 512 ms or 0.512 seconds.
    return static_cast<uint32_t>(dwNow - dwStart) / 1000.0;
}

void SleepMs(uint32_t nMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
}
