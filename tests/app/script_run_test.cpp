// `vlhost script` end to end: the built program replays scripts against the
// plug-in and the probe module, with their files relative to the script.
#include <gtest/gtest.h>

#include <fstream>

#include "host/doc/svg_reader.h"
#include "host/sort/dieline_lines.h"
#include "tests/app/probe_bench.h"
#include "tests/support/command_run.h"

namespace vltest {
namespace {

CommandRun RunVlhost(const std::string& arguments) {
  return RunCommand(std::string(VL_VLHOST_PATH) + " " + arguments);
}

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestTempDir("script");
    prefs_ = "--prefs " + (dir_ / "prefs.ini").string() + " ";
  }
  std::filesystem::path Script(const std::string& text) {
    auto file = dir_ / "script.txt";
    std::ofstream(file) << text;
    return file;
  }
  std::filesystem::path dir_;
  std::string prefs_;
};

TEST_F(ScriptRun, OpensSelectsAndDrawsAnExampleWithThePlugin) {
  std::filesystem::copy_file(std::filesystem::path(VL_EXAMPLES_DIR) / "cube-net.svg", dir_ / "cube-net.svg");
  std::filesystem::create_directories(dir_ / "out");
  auto script = Script(
      "# open an example and look at it\n"
      "open cube-net.svg\n"
      "select panel-top \"dot-top-0\"\n"
      "run idle\n"
      "document-png out/page.png\n"
      "save out/saved.svg\n"
      "select\n"
      "close\n");
  // Run from elsewhere: the paths are the script's folder's.
  CommandRun run = RunVlhost(prefs_ + "script " + script.string());
  ASSERT_EQ(run.status, 0) << run.out;
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(dir_ / "out" / "page.png", &w, &h));
  // 170 x 220 mm at 72 dpi.
  EXPECT_NEAR(w, 170 / 25.4 * 72, 1);
  EXPECT_NEAR(h, 220 / 25.4 * 72, 1);
  auto saved = vlhost::OpenSvg((dir_ / "out" / "saved.svg").string());
  auto original = vlhost::OpenSvg((dir_ / "cube-net.svg").string());
  ASSERT_TRUE(saved.doc) << saved.error;
  ASSERT_TRUE(original.doc) << original.error;
  EXPECT_EQ(saved.doc->LayerCount(), original.doc->LayerCount());
}

TEST_F(ScriptRun, SortsAnUnlayeredDielineIntoLayers) {
  std::filesystem::copy_file(std::filesystem::path(VL_REAL_DIELINES) / "diecut_tray.svg", dir_ / "tray.svg");
  std::ofstream(dir_ / "rules.txt") << "ignore class=cut2  # the separate base insert\nbuiltin\n";
  auto script = Script(
      "open tray.svg\n"
      "sort rules.txt\n"
      "save sorted.svg\n");
  CommandRun run = RunVlhost(prefs_ + "script " + script.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Cut: 52 paths"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Crease: 21 paths"), std::string::npos) << run.out;
  auto sorted = vlhost::OpenSvg((dir_ / "sorted.svg").string());
  ASSERT_TRUE(sorted.doc) << sorted.error;
  EXPECT_NE(sorted.doc->FindLayer("Cut"), nullptr);
  EXPECT_NE(sorted.doc->FindLayer("Crease"), nullptr);

  // A bad rules file stops the script and names the file and line.
  std::ofstream(dir_ / "bad.txt") << "crease stroke=nocolour\n";
  auto bad = Script("open tray.svg\nsort bad.txt\n");
  CommandRun refused = RunVlhost(prefs_ + "script " + bad.string());
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("bad.txt:1"), std::string::npos) << refused.out;
}

// The script verb heals as vlhost heal does: the window drawn closed under its
// flap's crease opens there, and the saved drawing has no crease along a cut.
TEST_F(ScriptRun, HealsAWindowDrawnClosedUnderItsFlapsCrease) {
  std::filesystem::copy_file(std::filesystem::path(VL_FOLD_FIXTURES) / "window-flap-drawn-closed.svg",
                             dir_ / "flap.svg");
  CommandRun run = RunVlhost(prefs_ + "script " + Script("open flap.svg\nheal\nsave healed.svg\n").string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("healed: 0 shared edges creased, 0 duplicates removed, 1 cut opened under a crease,"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("along a cut"), std::string::npos) << run.out;
  auto healed = vlhost::OpenSvg((dir_ / "healed.svg").string());
  ASSERT_TRUE(healed.doc) << healed.error;
  EXPECT_TRUE(vlhost::DielineLines(*healed.doc).CreasesOnCuts().empty());
  EXPECT_EQ(vlhost::RolePaths(*healed.doc, vlhost::LayerRoleCode::Cut).size(), 3u);
}

TEST_F(ScriptRun, HealsABoxDrawnAsClosedOutlines) {
  std::filesystem::copy_file(std::filesystem::path(VL_REAL_DIELINES) / "inkscape-foldable-box.svg", dir_ / "box.svg");
  auto script = Script("open box.svg\nsort\nheal\nsave healed.svg\n");
  CommandRun run = RunVlhost(prefs_ + "script " + script.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("healed: 12 shared edges creased"), std::string::npos) << run.out;
  auto healed = vlhost::OpenSvg((dir_ / "healed.svg").string());
  ASSERT_TRUE(healed.doc) << healed.error;
  const vlhost::Layer* creases = healed.doc->FindLayer("Crease");
  ASSERT_NE(creases, nullptr);
  EXPECT_EQ(healed.doc->LayerArtSet(creases).size(), 12u);

  CommandRun refused = RunVlhost(prefs_ + "script " + Script("open box.svg\nheal wide\n").string());
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("\"wide\" is not a gap in millimetres"), std::string::npos) << refused.out;
}

// The caliper verb works the plug-in's Board Caliper command: the value
// lands on the Cut layer, is saved with the document and is what the dialog
// offers next time; a value out of range is refused before anything runs.
TEST_F(ScriptRun, TheBoardCaliperIsKeptOnTheCutLayer) {
  std::filesystem::copy_file(std::filesystem::path(VL_EXAMPLES_DIR) / "tray.svg", dir_ / "tray.svg");
  CommandRun run = RunVlhost(prefs_ + "script " + Script("open tray.svg\ncaliper 2.5\nsave thick.svg\n").string());
  ASSERT_EQ(run.status, 0) << run.out;
  auto saved = vlhost::OpenSvg((dir_ / "thick.svg").string());
  ASSERT_TRUE(saved.doc) << saved.error;
  std::string tag;
  ASSERT_EQ(saved.doc->GetTag(saved.doc->FindLayer("Cut")->Group(), "VL3D_Caliper", &tag), 0);
  EXPECT_EQ(tag, "2.500000");
  // Pressing OK at once keeps what the dialog shows: the stored value.
  run = RunVlhost(prefs_ + "script " +
                  Script("open thick.svg\nanswer \"Board Caliper\"\nmenu \"Board Caliper...\"\nsave again.svg\n").string());
  ASSERT_EQ(run.status, 0) << run.out;
  auto again = vlhost::OpenSvg((dir_ / "again.svg").string());
  ASSERT_TRUE(again.doc) << again.error;
  ASSERT_EQ(again.doc->GetTag(again.doc->FindLayer("Cut")->Group(), "VL3D_Caliper", &tag), 0);
  EXPECT_EQ(tag, "2.500000");

  // Typed into the dialog, a value that is no caliper is refused with the
  // plug-in's message.
  run = RunVlhost(prefs_ + "script " +
                  Script("open tray.svg\nanswer \"Board Caliper\" \"4=\\\"thick\\\"\"\nmenu \"Board Caliper...\"\n").string());
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("The board caliper must be a number of millimetres from 0 to 10."), std::string::npos)
      << run.out;

  CommandRun refused = RunVlhost(prefs_ + "script " + Script("open tray.svg\ncaliper 12\n").string());
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("the board caliper is a number of millimetres from 0 to 10, not \"12\""),
            std::string::npos)
      << refused.out;
}

TEST_F(ScriptRun, DrivesMenusToolsTimersAndFileDialogsOfTheProbe) {
  WriteFixtureSvg(dir_);
  auto script = Script(
      "open fixture.svg\n"
      "menu \"Probe Toggle\"\n"
      "tool \"Probe Tool\"\n"
      "click 12.5 40\n"
      "run 200\n"
      "file export.png\n"
      "menu \"Probe Export\"\n"
      "file cancel\n"
      "menu \"Probe Save\"\n"
      "select box\n");
  CommandRun run = RunVlhost(prefs_ + "--module " VL_APP_PROBE " script " + script.string());
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* line : {"probe: menu Probe Toggle", "probe: tool AI Mouse Down VL Probe Tool 12.50 40.00",
                           "probe: timer ProbeFast", "probe: adobe_exportDocument 0",
                           "probe: adobe_saveDocumentAs STOP", "probe: notify AI Art Selection Changed Notifier"})
    EXPECT_NE(run.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "export.png"));
}

TEST_F(ScriptRun, ExitStatusTellsWhoFailed) {
  WriteFixtureSvg(dir_);
  const struct {
    const char* script;
    int status;
    const char* says;
  } cases[] = {
      {"open fixture.svg\nfrob\n", 2, "script.txt:2: unknown verb \"frob\""},
      {"open missing.svg\n", 2, "script.txt:1: "},
      {"open fixture.svg\nselect nobody\n", 2, "script.txt:2: no art with id \"nobody\""},
      {"menu \"No Such Item\"\n", 2, "script.txt:1: no menu item \"No Such Item\""},
      {"menu \"Probe Disabled\"\n", 2, "script.txt:1: menu item \"Probe Disabled\" is disabled"},
      {"click 1 2\n", 2, "script.txt:1: click needs a plug-in tool"},
      {"save out.svg\n", 2, "script.txt:1: no document is open"},
      {"menu \"Probe Fail\"\nmenu \"Probe Toggle\"\n", 1, "script.txt:1: the plug-in reported an error"},
      {"menu \"Probe Fail\"\nmenu \"Probe Toggle\"\n", 1, "probe: menu Probe Toggle"},  // and goes on
      {"run idle\n", 1, "script.txt:1: timers still due after"},
      {"file a.png\n", 0, "script.txt:1: no file dialog took this answer"},
  };
  for (const auto& c : cases) {
    CommandRun run = RunVlhost(prefs_ + "--module " VL_APP_PROBE " script " + Script(c.script).string());
    EXPECT_EQ(run.status, c.status) << c.script << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.script << run.out;
  }
  // A bad script starts nothing.
  CommandRun bad = RunVlhost(prefs_ + "--module " VL_APP_PROBE " script " + Script("frob\n").string());
  EXPECT_EQ(bad.out.find("probe: startup"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace vltest
