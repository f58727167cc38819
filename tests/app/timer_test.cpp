// Host timers on the virtual clock: ticks at their periods, none while
// inactive or before start-up, window timers run as entries, and the loop's
// idle test with its bound.
#include <gtest/gtest.h>

#include "host/platform/plat_timer.h"
#include "host/suites/timer_suite.h"
#include "tests/app/probe_bench.h"

namespace vltest {
namespace {

TEST(HostTimers, TicksBecomeMilliseconds) {
  const struct {
    int32_t ticks;
    uint64_t ms;
  } cases[] = {{1, 17}, {3, 50}, {6, 100}, {12, 200}, {60, 1000}, {61, 1017}};
  for (const auto& c : cases) EXPECT_EQ(vlhost::TimerSuite::PeriodMs(c.ticks), c.ms) << c.ticks;
}

TEST(HostTimers, ActiveTimersFireAtTheirPeriodsAndInactiveOnesNot) {
  ProbeBench bench;
  ASSERT_EQ(PlatGetClockMode(), PLAT_CLOCK_VIRTUAL);
  ASSERT_EQ(bench->Start(), kNoErr);
  bench.TakeLines();
  const uint64_t start = PlatPeekClock();
  auto outcome = bench->Loop().RunFor(1000);
  EXPECT_EQ(PlatPeekClock(), start + 1000);
  EXPECT_EQ(outcome.fired, 10);
  EXPECT_EQ(bench.Count("timer ProbeFast"), 10);  // 6 ticks: every 100 ms
  EXPECT_EQ(bench.Count("timer ProbeSlow"), 0);   // inactive

  // Switched on through the suite, the slow one ticks every 200 ms from then;
  // the fast one switched off stops at once.
  auto* suite = bench.Table<HostTimerSuite>("AI Timer Suite");
  HostTimer* slow = bench->Timers().FindTimer("ProbeSlow");
  HostTimer* fast = bench->Timers().FindTimer("ProbeFast");
  ASSERT_EQ(suite->SetTimerActive(slow, 1), kNoErr);
  ASSERT_EQ(suite->SetTimerActive(fast, 0), kNoErr);
  bench.TakeLines();
  bench->Loop().RunFor(1000);
  EXPECT_EQ(bench.Count("timer ProbeSlow"), 5);
  EXPECT_EQ(bench.Count("timer ProbeFast"), 0);
  // The probe pushed and popped a context around every tick.
  EXPECT_EQ(bench->Contexts().Report(), "");
}

TEST(HostTimers, NothingRunsBeforeStartUpOrAfterShutDown) {
  ProbeBench bench;
  auto* suite = bench.Table<HostTimerSuite>("AI Timer Suite");
  HostTimerRef timer = nullptr;
  ASSERT_EQ(suite->AddTimer(bench->Host().Self(), "Early", 1, &timer), kNoErr);
  EXPECT_EQ(bench->Loop().RunFor(500).fired, 0);
  ASSERT_EQ(bench->Start(), kNoErr);
  ASSERT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->Loop().RunFor(500).fired, 0);
  EXPECT_FALSE(bench->Loop().NextDue());
}

TEST(HostTimers, TheSuiteRefusesBadPeriodsAndNames) {
  ProbeBench bench;
  auto* suite = bench.Table<HostTimerSuite>("AI Timer Suite");
  PluginRef self = bench->Host().Self();
  HostTimerRef timer = nullptr;
  EXPECT_EQ(suite->AddTimer(self, "Zero", 0, &timer), kBadParameterErr);
  ASSERT_EQ(suite->AddTimer(self, "T", 6, &timer), kNoErr);
  EXPECT_EQ(suite->AddTimer(self, "T", 6, &timer), kBadParameterErr);
  EXPECT_EQ(suite->SetTimerPeriod(timer, -1), kBadParameterErr);
  int32_t period = 0;
  ASSERT_EQ(suite->GetTimerPeriod(timer, &period), kNoErr);
  EXPECT_EQ(period, 6);
}

TEST(EventLoop, WindowTimersRunAsOneEntryIntoThePlugin) {
  ProbeBench bench;
  static vlhost::PluginHost* host;
  static std::vector<int> depths;
  host = &bench->Host();
  depths.clear();
  ASSERT_TRUE(PlatSetTimer(nullptr, 4711, 50, [](PlatWindow, uint32_t) { depths.push_back(host->Depth()); }));
  bench->Loop().RunFor(200);
  PlatKillTimer(nullptr, 4711);
  EXPECT_EQ(depths, (std::vector<int>{1, 1, 1, 1}));
}

TEST(EventLoop, IdleWhenNothingIsDueAndGivesUpOnTimersThatKeepFiring) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  auto busy = bench->Loop().RunUntilIdle(1000, 5000);
  EXPECT_FALSE(busy.idle);
  EXPECT_GE(busy.elapsedMs, 5000u);
  EXPECT_EQ(busy.fired, bench.Count("timer ProbeFast"));

  bench->Timers().SetActive(bench->Timers().FindTimer("ProbeFast"), false);
  // A one-shot chain as the export runs it: a timer that stops itself.
  static int shots;
  shots = 0;
  ASSERT_TRUE(PlatSetTimer(nullptr, 99, 200, [](PlatWindow, uint32_t id) {
    if (++shots == 3) PlatKillTimer(nullptr, id);
  }));
  auto idle = bench->Loop().RunUntilIdle();
  EXPECT_TRUE(idle.idle);
  EXPECT_EQ(shots, 3);
  EXPECT_EQ(idle.elapsedMs, 600u);
}

}  // namespace
}  // namespace vltest
