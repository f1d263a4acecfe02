// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "batch/PauseClock.h"

namespace {

// One action on the clock at tick dwNow. For a read, dwExpected is the value Tick must return.
struct Step
{
    enum Kind
    {
        kPause,
        kResume,
        kRead
    } kind;
    uint32_t dwNow;
    uint32_t dwExpected = 0;  // for kRead
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

TEST(PauseClockTest, PausedSpellsAreLeftOut)
{
    // 0x100 below 2^32, so adding 0x200 wraps to 0x100 in uint32_t arithmetic.
    const uint32_t kNearWrap = 0xFFFFFF00u;
    // Each read returns now minus the time spent paused. One pause: 5000 − (4000 − 1000) = 2000.
    // Two pauses: 1000 − 100 − 300 = 600. A repeated pause or resume is ignored: 1000 − (200 −
    // 100) = 900. Near the wrap: W+0x300 − 0x200 = W+0x100.
    const Case cases[] = {
        {"never paused", {{Step::kRead, 1000, 1000}}},
        {"one pause", {{Step::kPause, 1000}, {Step::kResume, 4000}, {Step::kRead, 5000, 2000}}},
        {"stands still while paused", {{Step::kPause, 1000}, {Step::kRead, 1500, 1000}, {Step::kRead, 9000, 1000}}},
        {"pauses add up",
         {{Step::kPause, 100},
          {Step::kResume, 200},
          {Step::kPause, 300},
          {Step::kResume, 600},
          {Step::kRead, 1000, 600}}},
        {"repeated pause and resume count once",
         {{Step::kPause, 100},
          {Step::kPause, 150},
          {Step::kResume, 200},
          {Step::kResume, 900},
          {Step::kRead, 1000, 900}}},
        {"across the tick count's wrap",
         {{Step::kPause, kNearWrap},
          {Step::kResume, kNearWrap + 0x200},
          {Step::kRead, kNearWrap + 0x300, kNearWrap + 0x100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock per case, so no paused time carries over.
        CPauseClock clock;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::kPause: clock.Pause(step.dwNow); break;
            case Step::kResume: clock.Resume(step.dwNow); break;
            case Step::kRead: EXPECT_EQ(clock.Tick(step.dwNow), step.dwExpected) << step.dwNow; break;
            }
        }
    }
}

}  // namespace
