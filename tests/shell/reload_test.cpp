// Unload and reload as the module's statics see them: everything the module
// held in statics is gone after an unload, and the reload must find every
// parameter block again through the globals slot. Run in-process against the
// static plug-in library, whose statics the test can wipe as an unload does
// (the real module stays loaded while its viewer holds the access reference).
#include <gtest/gtest.h>

#include <cstring>

#include "app_suites.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_main.h"
#include "shell/suite_bracket.h"
#include "tests/support/module_statics.h"
#include "tests/support/workbench_fixture.h"

namespace {

struct BlockPointers {
  void* blocks[6];
  bool operator==(const BlockPointers& o) const { return std::memcmp(blocks, o.blocks, sizeof blocks) == 0; }
};

BlockPointers CurrentPointers() {
  return {{gModelState, gViewEnvironment, gDisplayControls, gCheckerSettings, gDocumentData, gViewObject}};
}

// What an unload takes from the module: its statics.
void ForgetModuleStatics() {
  vltest::ForgetBlockPointers();
  ResetSuiteBracket();
}

TEST(Reload, FindsEveryBlockWithItsContentsThroughTheGlobals) {
  vltest::RecordingWorkbench bench;  // suites, resources and dialogs for the in-process plug-in
  HostInterfaceMessage start{};
  start.d.basic = vlhost::PluginHost::BasicSuite();
  start.d.self = bench->Host().Self();
  ASSERT_EQ(PluginMain(kCallerInterface, kSelectorStartup, &start), kNoErr);

  gDocumentData->tolerance = 0.125;  // a value no initialiser sets
  gDisplayControls->currentFrame = 17;
  BlockPointers before = CurrentPointers();
  size_t allocations = bench->Host().Blocks().AllocationCount();

  HostAccessMessage access{};
  access.d = start.d;
  ASSERT_EQ(PluginMain(kCallerAccess, kSelectorUnload, &access), kNoErr);
  ASSERT_NE(access.d.globals, nullptr) << "the globals go to the host's slot";
  ForgetModuleStatics();
  ASSERT_EQ(PluginMain(kCallerAccess, kSelectorReload, &access), kNoErr);

  EXPECT_TRUE(CurrentPointers() == before);
  EXPECT_EQ(gDocumentData->tolerance, 0.125);
  EXPECT_EQ(gDisplayControls->currentFrame, 17);
  EXPECT_EQ(bench->Host().Blocks().AllocationCount(), allocations) << "no block is allocated again";

  HostMenuMessage menu{};
  menu.d = access.d;
  EXPECT_EQ(PluginMain(kCallerMenu, kSelectorUpdate, &menu), kNoErr) << "the bracket works after the reload";

  HostInterfaceMessage stop{};
  stop.d = access.d;
  EXPECT_EQ(PluginMain(kCallerInterface, kSelectorShutdown, &stop), kNoErr);
  EXPECT_EQ(stop.d.globals, nullptr);
  EXPECT_EQ(bench->Host().Blocks().LiveBlocks(), 0u) << bench->Host().Blocks().LeakReport();
}

}  // namespace
