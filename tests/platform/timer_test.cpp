// Window timers on the virtual clock, and the clock itself.
#include <gtest/gtest.h>

#include <vector>

#include "host/platform/platform.h"

namespace {

// Runs window timers on the virtual clock, where a test moves time forward itself instead of
// sleeping. The callbacks log each firing in the shared gFired, with its time counted from gStart,
// while RunUntil steps the clock from one due time to the next and runs what is due. The fixture
// resets the log and the start before a test and afterwards checks that no timer is left. The last
// three tests exercise the clock alone, including the switch between virtual and real time.
struct Fired {
  uint32_t id;
  uint64_t at;  // milliseconds after the test's start
  bool operator==(const Fired& o) const { return id == o.id && at == o.at; }
};

std::vector<Fired> gFired;
uint64_t gStart = 0;

// Peeks at the clock, since a read would advance virtual time by a millisecond and shift the times
// logged after it.
void Record(PlatWindow, uint32_t id) { gFired.push_back({id, PlatPeekClock() - gStart}); }

// Drives the timers as the host's headless loop does, up to `untilMs` after the start.
void RunUntil(uint64_t untilMs) {
  uint64_t due;
  // The limit is inclusive: RunUntil(50) fires a timer due at exactly 50.
  while (PlatNextTimerDue(&due) && due <= gStart + untilMs) {
    PlatWaitUntil(due);
    PlatRunDueTimers();
  }
  // Ends at the requested time even when no timer is due then, so a timer set next counts its
  // period from there.
  PlatWaitUntil(gStart + untilMs);
}

class Timers : public testing::Test {
 protected:
  void SetUp() override {
    PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
    gFired.clear();
    gStart = PlatPeekClock();
    window = PlatCreateWindow(nullptr, 10, 10);
    parent = PlatCreateWindow(nullptr, 10, 10);
  }
  void TearDown() override {
    PlatDestroyWindow(window);
    PlatDestroyWindow(parent);
    // This timer belongs to no window, so destroying the windows does not remove it.
    PlatKillTimer(nullptr, 7);
    EXPECT_FALSE(PlatNextTimerDue(nullptr)) << "a test left a timer running";
  }
  PlatWindow window = nullptr;
  PlatWindow parent = nullptr;
};

TEST_F(Timers, FireInDueOrderWithTiesInTheOrderTheyWereSet) {
  ASSERT_TRUE(PlatSetTimer(parent, 111, 50, Record));
  ASSERT_TRUE(PlatSetTimer(window, 112, 20, Record));
  ASSERT_TRUE(PlatSetTimer(nullptr, 7, 30, Record));
  RunUntil(100);
  // At 60 timer 112 precedes 7, and at 100 timer 111 precedes 112: ties follow the order of the
  // PlatSetTimer calls, not the ids.
  std::vector<Fired> expected = {{112, 20}, {7, 30},  {112, 40}, {111, 50}, {112, 60}, {7, 60},
                                 {112, 80}, {7, 90}, {111, 100}, {112, 100}};
  EXPECT_EQ(gFired, expected);
}

TEST_F(Timers, TheSameIdOnAnotherWindowIsAnotherTimer) {
  PlatSetTimer(window, 111, 50, Record);
  PlatSetTimer(parent, 111, 50, Record);
  RunUntil(50);
  EXPECT_EQ(gFired.size(), 2u);
}

TEST_F(Timers, KillingStopsATimerAndKillingTwiceFails) {
  PlatSetTimer(window, 111, 50, Record);
  RunUntil(120);
  EXPECT_TRUE(PlatKillTimer(window, 111));
  EXPECT_FALSE(PlatKillTimer(window, 111));
  RunUntil(400);
  // The firing due at 150 is missing because the timer was killed at 120.
  EXPECT_EQ(gFired, (std::vector<Fired>{{111, 50}, {111, 100}}));
}

void KillSelfOnThird(PlatWindow window, uint32_t id) {
  Record(window, id);
  if (gFired.size() == 3) PlatKillTimer(window, id);
}

TEST_F(Timers, ACallbackMayKillItsOwnTimer) {
  PlatSetTimer(window, 111, 50, KillSelfOnThird);
  RunUntil(1000);
  // Left running, a period of 50 would have fired 20 times by 1000.
  EXPECT_EQ(gFired.size(), 3u);
  EXPECT_FALSE(PlatNextTimerDue(nullptr));
}

void KillOther(PlatWindow window, uint32_t id) {
  Record(window, id);
  PlatKillTimer(window, 112);
}

TEST_F(Timers, ATimerKilledByAnEarlierCallbackOfTheSameRunDoesNotFire) {
  PlatSetTimer(window, 111, 50, KillOther);
  PlatSetTimer(window, 112, 50, Record);
  RunUntil(50);
  // Both are due at 50, but 111 was set first, so its callback removes 112 before its turn.
  EXPECT_EQ(gFired, (std::vector<Fired>{{111, 50}}));
  PlatKillTimer(window, 111);
}

TEST_F(Timers, SettingAgainReplacesAndRestartsThePeriod) {
  PlatSetTimer(window, 111, 50, Record);
  RunUntil(30);
  PlatSetTimer(window, 111, 50, Record);
  RunUntil(100);
  // Set again at 30, the timer is due at 30 + 50 = 80, not at 50; the next firing, at 130, is past
  // the end.
  EXPECT_EQ(gFired, (std::vector<Fired>{{111, 80}}));
  PlatKillTimer(window, 111);
}

TEST_F(Timers, DestroyingTheWindowKillsItsTimersOnly) {
  PlatSetTimer(window, 112, 20, Record);
  PlatSetTimer(window, 113, 200, Record);
  PlatSetTimer(parent, 111, 50, Record);
  PlatDestroyWindow(window);
  window = nullptr;
  uint64_t due = 0;
  ASSERT_TRUE(PlatNextTimerDue(&due));
  // The destroyed window's timer would have been due first, at 20.
  EXPECT_EQ(due, gStart + 50);
  // Neither a handle that is no window nor a null callback is accepted.
  EXPECT_FALSE(PlatSetTimer(reinterpret_cast<PlatWindow>(99999999), 1, 10, Record));
  EXPECT_FALSE(PlatSetTimer(parent, 1, 10, nullptr));
  PlatKillTimer(parent, 111);
}

void NestedLoop(PlatWindow window, uint32_t id) {
  Record(window, id);
  PlatRunDueTimers();  // a modal loop inside the callback
}

TEST_F(Timers, ANestedLoopFiresNeitherTheRunningTimerNorOneFiredAlready) {
  PlatSetTimer(window, 111, 50, NestedLoop);
  PlatSetTimer(window, 112, 50, Record);
  RunUntil(50);
  // The inner run, made from the callback of 111, fires 112; the outer run must then not fire it a
  // second time.
  EXPECT_EQ(gFired, (std::vector<Fired>{{111, 50}, {112, 50}}));
  PlatKillTimer(window, 111);
  PlatKillTimer(window, 112);
}

TEST_F(Timers, ShortPeriodsAreRaisedToTheMinimum) {
  PlatSetTimer(window, 1, 0, Record);
  uint64_t due = 0;
  ASSERT_TRUE(PlatNextTimerDue(&due));
  EXPECT_EQ(due, gStart + PLAT_MIN_TIMER_PERIOD);
  PlatKillTimer(window, 1);
}

TEST(VirtualClock, EveryReadAdvancesOneMillisecondAndPeeksDoNot) {
  PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
  uint64_t first = PlatReadClock();
  // A read returns the time before its own advance, so after two reads the clock stands at first +
  // 2.
  EXPECT_EQ(PlatReadClock(), first + 1);
  EXPECT_EQ(PlatPeekClock(), first + 2);
  EXPECT_EQ(PlatPeekClock(), first + 2);
  // A busy wait of 200 ms, as the checker's progressive drawing makes it.
  uint64_t start = PlatReadClock();
  int reads = 0;
  while (PlatReadClock() < start + 200) reads++;
  // The reads give start + 1 to start + 199 inside the loop; the one that gives start + 200 ends
  // it.
  EXPECT_EQ(reads, 199);
}

TEST(VirtualClock, WaitingJumpsForwardButNeverBack) {
  PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
  uint64_t now = PlatPeekClock();
  PlatWaitUntil(now + 5000);
  EXPECT_EQ(PlatPeekClock(), now + 5000);
  PlatWaitUntil(now);
  EXPECT_EQ(PlatPeekClock(), now + 5000);
}

TEST(Clock, SwitchingModesKeepsTheReadingsMonotonic) {
  PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
  PlatWaitUntil(PlatPeekClock() + 1000000);  // far ahead of the real clock
  uint64_t virtualNow = PlatPeekClock();
  PlatSetClockMode(PLAT_CLOCK_REAL);
  EXPECT_EQ(PlatGetClockMode(), PLAT_CLOCK_REAL);
  uint64_t realNow = PlatReadClock();
  EXPECT_GE(realNow, virtualNow);
  EXPECT_LT(realNow, virtualNow + 60000) << "the real clock went on from the virtual reading";
  PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
  EXPECT_GE(PlatPeekClock(), realNow);
}

}  // namespace
