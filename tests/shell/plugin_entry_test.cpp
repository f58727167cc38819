// The entry point as the host sees it: routing, the suite bracket, start-up
// and shut-down with failures, unload and reload.
#include <gtest/gtest.h>

#include <cstring>

#include "app_suites.h"
#include "tests/support/workbench_fixture.h"

namespace {

using vltest::RecordingWorkbench;

constexpr int kSuiteCount = 43;

struct RouteCase {
  const char* caller;
  const char* selector;
  bool acquires;  // whether the entry opens the suite bracket
};

class RoutingTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RoutingTest, AnswersZeroAndBracketsAsRouted) {
  const RouteCase& c = GetParam();
  RecordingWorkbench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  int before = bench->Host().Suites().AcquireCount("SP Blocks Suite");

  HostNotifierMessage message{};  // the largest record any of these callers reads
  EXPECT_EQ(bench->Host().Send(c.caller, c.selector, &message.d), kNoErr);

  int acquired = bench->Host().Suites().AcquireCount("SP Blocks Suite") - before;
  EXPECT_EQ(acquired, c.acquires ? 1 : 0);
  EXPECT_EQ(bench->Host().Suites().HeldCount(), 0) << "every suite is released on the way out";
  EXPECT_TRUE(bench.Shown().empty());
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
}

INSTANTIATE_TEST_SUITE_P(Routes, RoutingTest,
                         ::testing::Values(RouteCase{"SP Access", "Something", false},
                                           RouteCase{"SP Interface", "Something", true},
                                           RouteCase{"AI Menu", "AI Update", true},
                                           RouteCase{"AI Menu", "AI Go", true},
                                           RouteCase{"AI Tool", "AI Deselect", true},
                                           RouteCase{"AI Timer", "AI Go", true},
                                           RouteCase{"AI Notifier", "Unknown", true},
                                           RouteCase{"Some Caller", "Anything", true}));

TEST(PluginEntry, StartupAndShutdownAcquireEverySuiteAndGiveEverythingBack) {
  RecordingWorkbench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  // Two outermost entries: start-up, then the application-started notification.
  EXPECT_EQ(bench->Host().Suites().AcquireCount("ADM Entry Suite"), 2);
  EXPECT_GT(bench->Host().Blocks().LiveBlocks(), 0u);
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
  EXPECT_TRUE(bench.Shown().empty());
}

TEST(PluginEntry, AHostWithoutOneSuiteRefusesEveryMessageButUnloadAndReload) {
  RecordingWorkbench bench;
  bench->Host().Suites().Withhold("ADM Entry Suite");
  EXPECT_EQ(bench->Start(), kSuiteNotFoundErr);
  EXPECT_EQ(bench->ShowAbout(), kSuiteNotFoundErr);
  HostMenuMessage menu{};
  EXPECT_EQ(bench->Host().Send("AI Menu", "AI Update", &menu.d), kSuiteNotFoundErr);
  HostAccessMessage access{};
  EXPECT_EQ(bench->Host().Send("SP Access", "Unload", &access.d), kNoErr);
  EXPECT_EQ(bench->Host().Send("SP Access", "Reload", &access.d), kNoErr);
  // "S!Fd" is never shown to the user.
  EXPECT_TRUE(bench.Shown().empty());
  EXPECT_EQ(bench->Host().Suites().HeldCount(), 0) << "suites acquired before the missing one are released";
  EXPECT_EQ(bench->Host().Blocks().LiveBlocks(), 0u) << "start-up never ran";
}

TEST(PluginEntry, ANestedEntryUsesTheSuitesOfTheOutermostOne) {
  // The error dialog's init procedure is a nested entry: it runs inside the
  // start-up message that failed.
  RecordingWorkbench bench;
  int heldWhileUp = -1, acquiredWhileUp = -1;
  bench.whileDialogUp = [&] {
    heldWhileUp = bench->Host().Suites().HeldCount();
    acquiredWhileUp = bench->Host().Suites().AcquireCount("SP Blocks Suite");
  };
  bench->Host().Blocks().FailAllocationAfter(1);
  EXPECT_EQ(bench->Start(), kOutOfMemoryErr);
  ASSERT_EQ(bench.Shown().size(), 1u);
  EXPECT_EQ(heldWhileUp, kSuiteCount) << "the outermost entry still holds every suite";
  EXPECT_EQ(acquiredWhileUp, 1) << "the nested entry acquired nothing again";
  EXPECT_EQ(bench->Host().Suites().HeldCount(), 0) << "released when the outermost entry left";
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
}

// How many blocks a successful start-up allocates.
size_t StartupAllocations() {
  RecordingWorkbench bench;
  EXPECT_EQ(bench->Start(), kNoErr);
  size_t n = bench->Host().Blocks().AllocationCount();
  bench->Stop();
  return n;
}

TEST(PluginEntry, AFailedAllocationAtAnyStepOfStartupIsReportedAndShutdownFreesTheRest) {
  size_t total = StartupAllocations();
  ASSERT_GE(total, 7u) << "globals and the six parameter blocks at least";
  for (size_t n = 1; n <= total; n++) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    RecordingWorkbench bench;
    bench->Host().Blocks().FailAllocationAfter((int)n);
    EXPECT_EQ(bench->Start(), kOutOfMemoryErr);
    EXPECT_EQ(bench->Host().Blocks().LiveBlocks(), n - 1) << "blocks made before the failure stay";
    ASSERT_EQ(bench.Shown().size(), 1u);
    EXPECT_EQ(bench.Shown()[0].title, "VorLAP! 3D Error");
    EXPECT_NE(bench.Shown()[0].texts.at(1).find("enough memory"), std::string::npos);
    EXPECT_EQ(bench->Stop(), kNoErr);
    EXPECT_EQ(bench->LeakReport(), "");
  }
}

TEST(PluginEntry, AFailureAtTheDisplayControlsKeepsTheModelAndViewBlocks) {
  RecordingWorkbench bench;
  bench->Host().Blocks().FailAllocationAfter(4);  // globals, modelpara, viewenvpara, then dispctrlpara
  EXPECT_EQ(bench->Start(), kOutOfMemoryErr);
  auto live = bench->Host().Blocks().LiveBlocksByName();
  EXPECT_EQ(live.count("modelpara"), 1u);
  EXPECT_EQ(live.count("viewenvpara"), 1u);
  EXPECT_EQ(live.count("dispctrlpara"), 0u);
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
}

// Bytes of every live block, by debug name.
std::multimap<std::string, std::string> BlockContents(vlhost::BlockMemory& blocks) {
  std::multimap<std::string, std::string> contents;
  blocks.ForEachBlock([&](const void* p, size_t size, const std::string& name) {
    contents.emplace(name, std::string((const char*)p, size));
  });
  return contents;
}

TEST(PluginEntry, TheHostKeepsTheModuleLoadedWhileThePluginHoldsItsAccess) {
  // The viewer palette holds the access reference from start-up on, so the
  // unload-between-messages option leaves the module where it is.
  RecordingWorkbench bench(10, /*reloadBetweenMessages=*/true);
  ASSERT_EQ(bench->Start(), kNoErr);
  EXPECT_GT(bench->Host().AccessHeld(), 0);
  auto before = BlockContents(bench->Host().Blocks());
  HostMenuMessage menu{};
  EXPECT_EQ(bench->Host().Send("AI Menu", "AI Update", &menu.d), kNoErr);
  EXPECT_FALSE(bench->Host().Module()->LastReloadUnloaded());
  EXPECT_EQ(BlockContents(bench->Host().Blocks()), before);
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
}

TEST(PluginEntry, ReloadWithAnEmptyGlobalsSlotDoesNothing) {
  RecordingWorkbench bench;
  HostAccessMessage reload{};
  EXPECT_EQ(bench->Host().Send("SP Access", "Reload", &reload.d), kNoErr);
  EXPECT_EQ(bench->Host().Blocks().AllocationCount(), 0u);
  ASSERT_EQ(bench->Start(), kNoErr) << "the bracket starts from zero after the reload";
  EXPECT_EQ(bench->Stop(), kNoErr);
  EXPECT_EQ(bench->LeakReport(), "");
}

}  // namespace
