// The toolbox (selecting tools, clicks with cursor tracking, the cursor from
// the module's resources) and the application context's balance check.
#include <gtest/gtest.h>

#include "host/platform/plat_cursor.h"
#include "tests/app/probe_bench.h"

namespace vltest {
namespace {

// Exercises the tool and context suites through the function tables a plug-in calls, then reads
// the host's own objects to confirm the effect. Each test builds its own ProbeBench. Tests that
// need the probe's tool call Start first; the others run on a bench that was not started, where
// the host's selection tool is the only one. TakeLines empties the record, so a comparison after
// an action sees just the calls that action caused.
TEST(Tools, TheProbeToolFollowsTheHostsSelectionTool) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  auto* suite = bench.Table<HostToolSuite>("AI Tool Suite");
  int32_t count = 0;
  ASSERT_EQ(suite->CountTools(&count), kNoErr);
  ASSERT_EQ(count, 2);
  HostToolRef tool = nullptr;
  const char* name = nullptr;
  ASSERT_EQ(suite->GetNthTool(1, &tool), kNoErr);
  ASSERT_EQ(suite->GetToolName(tool, &name), kNoErr);
  EXPECT_STREQ(name, "VL Probe Tool");
  EXPECT_EQ(bench->Tools().FindTool("Probe Tool"), tool);
  EXPECT_NE(tool->group, bench->Tools().Tools()[0]->group);
  // Indexes run from 0, so with two tools 0 and 1 are valid and 2 is the first one refused.
  EXPECT_EQ(suite->GetNthTool(2, &tool), kBadParameterErr);
  ASSERT_EQ(suite->GetSelectedTool(&tool), kNoErr);
  EXPECT_EQ(tool->name, vlhost::ToolSuite::kSelectionToolName);
}

TEST(Tools, AClickTracksTheCursorThenSendsTheMouseDown) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  vlhost::ToolSuite& tools = bench->Tools();
  EXPECT_EQ(tools.Click({1, 2}), kBadParameterErr) << "the host's tool has no clicks";
  bench.TakeLines();
  ASSERT_EQ(tools.Select(tools.FindTool("Probe Tool")), kNoErr);
  // Both coordinates are exact in binary, so the two decimals in the recorded line involve no
  // rounding.
  ASSERT_EQ(tools.Click({100.5f, -20.25f}), kNoErr);
  EXPECT_EQ(bench.TakeLines(), (std::vector<std::string>{"tool AI Select VL Probe Tool",
                                                         "tool AI Track Cursor VL Probe Tool",
                                                         "tool AI Mouse Down VL Probe Tool 100.50 -20.25"}));
  EXPECT_EQ(tools.CursorShown(), 16500);
  ASSERT_EQ(tools.Select(tools.FindTool(vlhost::ToolSuite::kSelectionToolName)), kNoErr);
  EXPECT_EQ(bench.TakeLines(), (std::vector<std::string>{"tool AI Deselect VL Probe Tool"}));
}

TEST(Tools, AMissingCursorOrIconIsRefusedAndChangesNothing) {
  ProbeBench bench;
  auto* suite = bench.Table<HostToolSuite>("AI Tool Suite");
  // Cleared first, so that the null check below shows the refused call set no cursor.
  PlatSetCursor(nullptr);
  EXPECT_EQ(suite->SetToolCursor(bench->Host().Self(), 1), kNotFoundErr);
  EXPECT_EQ(PlatGetCursor(), nullptr);
  HostAddToolData data = {"T", "T", 1, nullptr, nullptr};
  HostToolRef tool = nullptr;
  EXPECT_EQ(suite->AddTool(bench->Host().Self(), "No Icon", &data, 0, &tool), kNotFoundErr);
  // Still just the selection tool: the refused AddTool left no half-made entry behind.
  EXPECT_EQ(bench->Tools().Tools().size(), 1u);
}

TEST(AppContext, PushesAndPopsPairUpWithinAnEntry) {
  ProbeBench bench;
  auto* suite = bench.Table<HostContextSuite>("AI Context Suite");
  PluginRef self = bench->Host().Self();
  HostAppContextRef outer = nullptr, inner = nullptr;
  bench->Host().EnterPlugin();
  ASSERT_EQ(suite->PushAppContext(self, &outer), kNoErr);
  ASSERT_EQ(suite->PushAppContext(self, &inner), kNoErr);
  EXPECT_EQ(suite->PopAppContext(outer), kBadParameterErr) << "not the innermost";
  EXPECT_EQ(suite->PopAppContext(inner), kNoErr);
  EXPECT_EQ(suite->PopAppContext(outer), kNoErr);
  EXPECT_EQ(suite->PopAppContext(outer), kBadParameterErr) << "nothing pushed";
  ASSERT_EQ(suite->PushAppContext(self, &outer), kNoErr);
  // Leaving the entry drops the context still pushed and counts it, which is why the depth is 0
  // and one is reported as left.
  bench->Host().LeavePlugin();
  EXPECT_EQ(bench->Contexts().Depth(), 0u);
  EXPECT_EQ(bench->Contexts().LeftPushed(), 1);
  // The two refused pops above: outer while inner was on top, and outer again with nothing pushed.
  EXPECT_EQ(bench->Contexts().BadPops(), 2);
  EXPECT_NE(bench->LeakReport().find("application contexts left pushed: 1"), std::string::npos);
}

}  // namespace
}  // namespace vltest
