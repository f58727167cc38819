// Failure injection over a whole session: start-up, a fold (model build and
// texture capture) and an export of the tray, with the Nth block allocation,
// or the Nth call into the art, layer, raster or rasterize suite, failing,
// for N = 1, 2, ... until a run completes without reaching N. Every run must
// end without a crash, either report the failure (the command exits with the
// plug-in's error, shown in the error dialog) or go on without what the call
// was for and still write both pictures (a texture capture that fails leaves
// the panels plain), leave the user's document as it was, and give back
// every block at shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "host/cli/fold_command.h"
#include "host/doc/svg_reader.h"
#include "host/doc/svg_writer.h"
#include "tests/support/workbench_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTray = fs::path(VL_EXAMPLES_DIR) / "tray.svg";

// One kind of failure: how to arm it for the nth event, and whether the nth
// event was reached.
struct Injection {
  const char* what;
  std::function<void(vlhost::Workbench&, int n)> arm;
  std::function<bool(vlhost::Workbench&, int n)> reached;
};

struct SessionOutcome {
  int status = 0;  // of the fold command; 1 when the plug-in reported an error
  bool injected = false;
  bool errorShown = false;
  std::string messages;  // what the command printed on stderr
  bool wrotePictures = false;
  bool documentSame = true;  // the tray reads as it did when it was opened
  std::string leaks;
};

// `vlhost fold tray.svg --export DIR/tray.png` with event `failAt` failing.
SessionOutcome RunSession(const Injection& injection, int failAt, const fs::path& dir, const std::string& original) {
  SessionOutcome outcome;
  fs::remove(dir / "viewer.png");
  fs::remove(dir / "tray.png");
  vltest::RecordingWorkbench bench;
  injection.arm(*bench, failAt);
  std::string error;
  auto arguments = vlhost::ParseFoldArguments(
      {kTray.string(), "--viewer-png", (dir / "viewer.png").string(), "--export", (dir / "tray.png").string()},
      &error);
  EXPECT_TRUE(arguments) << error;
  // The command presents the plug-in's error dialog headless, on stderr.
  ::testing::internal::CaptureStderr();
  if (arguments) outcome.status = vlhost::RunFoldCommand(*bench, *arguments);
  outcome.messages = ::testing::internal::GetCapturedStderr();
  outcome.errorShown = outcome.messages.find("VorLAP! 3D Error: ") != std::string::npos;
  // The export document is closed again; the tray is the one left open.
  for (size_t i = 0; i < bench->App().DocumentCount(); i++) {
    const vlhost::Document* doc = bench->App().DocumentAt(i);
    if (doc->FilePath() == kTray.string()) outcome.documentSame = vlhost::WriteSvg(*doc) == original;
  }
  outcome.injected = injection.reached(*bench, failAt);
  outcome.wrotePictures = fs::exists(dir / "viewer.png") && fs::exists(dir / "tray.png");
  bench->Stop();
  outcome.leaks = bench->LeakReport();
  return outcome;
}

void PrintTo(const Injection& injection, std::ostream* os) { *os << injection.what; }

class FailureInjection : public ::testing::TestWithParam<Injection> {};

TEST_P(FailureInjection, EveryFailureOfASessionEndsCleanly) {
  const Injection& injection = GetParam();
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("vl_failures_" + std::to_string(::getpid()) + "_" + std::to_string(size_t(&injection)));
  fs::create_directories(dir);
  auto opened = vlhost::OpenSvg(kTray.string());
  ASSERT_TRUE(opened.doc) << opened.error;
  const std::string original = vlhost::WriteSvg(*opened.doc);
  int runs = 0, wentOn = 0;
  for (int n = 1;; n++) {
    SessionOutcome outcome = RunSession(injection, n, dir, original);
    SCOPED_TRACE(std::string(injection.what) + " " + std::to_string(n) + " fails; the command said:\n" +
                 outcome.messages);
    EXPECT_EQ(outcome.leaks, "");
    EXPECT_TRUE(outcome.documentSame) << "the user's document changed";
    if (!outcome.injected) {  // the whole session ran without reaching N
      EXPECT_EQ(outcome.status, 0);
      break;
    }
    if (outcome.status == 0) {
      EXPECT_TRUE(outcome.wrotePictures) << "a failure reported as success";
      ++wentOn;
    } else {
      EXPECT_EQ(outcome.status, 1) << "the plug-in's error is the command's";
      EXPECT_TRUE(outcome.errorShown) << "a failure nobody was told of";
      EXPECT_FALSE(fs::exists(dir / "tray.png")) << "no export after a failure";
    }
    ASSERT_LT(++runs, 20000) << "a session that never ends";
  }
  EXPECT_GT(runs, 10) << "the session reaches the failing point";
  EXPECT_LT(wentOn, runs) << "some failures must end the session";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    , FailureInjection,
    ::testing::Values(
        Injection{"allocation", [](vlhost::Workbench& b, int n) { b.Host().Blocks().FailAllocationAfter(n); },
                  [](vlhost::Workbench& b, int n) { return b.Host().Blocks().AllocationCount() >= size_t(n); }},
        Injection{"art, layer or raster call",
                  [](vlhost::Workbench& b, int n) { b.Failures().FailCallAfter(n, kOutOfMemoryErr); },
                  [](vlhost::Workbench& b, int n) { return b.Failures().CallCount() >= size_t(n); }}),
    [](const ::testing::TestParamInfo<Injection>& info) {
      return info.index == 0 ? std::string("Allocations") : std::string("ArtLayerAndRasterCalls");
    });

}  // namespace
