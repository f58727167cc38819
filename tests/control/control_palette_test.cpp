// The control palette, its menu command and the notifiers, driven through
// event scripts as a person uses them; the checks read what a person sees:
// the palette's fields, the menu's check marks, the viewer's picture and the
// tags saved with the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/cli/script_runner.h"
#include "host/doc/image_codec.h"
#include "host/workbench/workbench.h"
#include "tests/support/script_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/workbench_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = VL_CONTROL_FIXTURES;
const fs::path kExamples = VL_EXAMPLES_DIR;

// A started plug-in and a script runner whose relative paths resolve in a
// folder of the test's own, where the fixtures are copied.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vltest::TestTempDir("control");
    fs::copy_file(kFixtures / "creases.svg", dir_ / "creases.svg");
    fs::copy_file(kExamples / "tray.svg", dir_ / "tray.svg");
    StartBench();
  }

  void TearDown() override {
    if (bench_) StopBench();
  }

  void StartBench() {
    vlhost::WorkbenchOptions options;
    options.host.hostVersion = 10;
    options.modulePath = vltest::ModulePath(10);
    options.prefsPath = dir_ / "preferences.ini";
    bench_ = std::make_unique<vlhost::Workbench>(options);
    runner_ = std::make_unique<vlhost::ScriptRunner>(*bench_, dir_ / "test.vls");
    ASSERT_EQ(bench_->Start(), kNoErr);
  }

  void StopBench() {
    EXPECT_EQ(runner_->Finish(0), 0);
    runner_.reset();
    EXPECT_EQ(bench_->Stop(), kNoErr);
    EXPECT_EQ(bench_->LeakReport(), "");
    bench_.reset();
  }

  // Runs script lines; the runner's exit status.
  int Run(const std::string& text) { return vltest::RunScriptText(*runner_, "test.vls", text); }

  // The tag of the art with this id in the current document; "-" when it has none.
  std::string Tag(const std::string& id, const std::string& key) {
    vlhost::Document* doc = bench_->App().CurrentDocument();
    std::string value = "-";
    doc->ForEachArtBottomUp([&](vlhost::Art* a) {
      if (a->Id() == id) doc->GetTag(a, key, &value);
    });
    return value;
  }

  HostMenuItem* Menu(const char* text) { return bench_->Menus().FindCommand(text); }

  vlhost::Image ViewerPicture(const std::string& name) {
    EXPECT_EQ(Run("viewer-png " + name), 0);
    std::ifstream in(dir_ / name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    vlhost::Image image;
    std::string error;
    EXPECT_TRUE(vlhost::DecodeImage(bytes, &image, &error)) << error;
    return image;
  }

  fs::path dir_;
  std::unique_ptr<vlhost::Workbench> bench_;
  std::unique_ptr<vlhost::ScriptRunner> runner_;
};

TEST_F(ControlTest, TwoCreasesWithDifferentAnglesShowVariousAndTakeATypedAngle) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select crease-left crease-top\n"
                "expect \"Folding\" 16 text \"2 \"\n"
                "expect \"Folding\" 12 text \"Various\"\n"
                "expect \"Folding\" 12 enabled yes\n"
                "set \"Folding\" 12 45\n"
                "expect \"Folding\" 12 value 45\n"),
            0);
  EXPECT_EQ(Tag("crease-left", "VL3D_Angle"), "45.000000");
  EXPECT_EQ(Tag("crease-top", "VL3D_Angle"), "45.000000");
  // Both now agree: the field shows the value, not "Various".
  EXPECT_EQ(Run("select crease-top crease-left\n"
                "expect \"Folding\" 12 value 45\n"),
            0);
}

TEST_F(ControlTest, AnAngleIsWrittenAsTheNumberTyped) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select crease-left\n"
                "set \"Folding\" 12 33.3\n"
                "choose \"Folding\" 12 0\n"),  // the "45" preset
            0);
  EXPECT_EQ(Tag("crease-left", "VL3D_Angle"), "45.000000");
  ASSERT_EQ(Run("set \"Folding\" 12 33.3\n"), 0);
  EXPECT_EQ(Tag("crease-left", "VL3D_Angle"), "33.300000");
}

TEST_F(ControlTest, MixedDirectionsShowVariousAndTheChoiceWritesBoth) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select crease-top crease-right\n"
                "expect \"Folding\" 11 value 2\n"  // the "Various" entry
                "expect \"Folding\" 13 text \"Various\"\n"
                "choose \"Folding\" 11 1\n"),
            0);
  EXPECT_EQ(Tag("crease-top", "VL3D_Dir"), "outside");
  EXPECT_EQ(Tag("crease-right", "VL3D_Dir"), "outside");
  // "Various" is shown, never chosen.
  EXPECT_EQ(Run("choose \"Folding\" 11 2\n"), 2);
}

TEST_F(ControlTest, TheRecommendButtonNumbersCreasesOneAfterAnother) {
  ASSERT_EQ(Run("open creases.svg\n"
                "expect \"Folding\" 20 value 1\n"
                "select crease-left\n"
                "press \"Folding\" 18\n"
                "select crease-top\n"
                "press \"Folding\" 18\n"
                "select crease-bottom\n"
                "press \"Folding\" 18\n"
                "expect \"Folding\" 20 value 4\n"
                "expect \"Folding\" 13 value 3\n"),
            0);
  EXPECT_EQ(Tag("crease-left", "VL3D_Order"), "1");
  EXPECT_EQ(Tag("crease-top", "VL3D_Order"), "2");
  EXPECT_EQ(Tag("crease-bottom", "VL3D_Order"), "3");
  EXPECT_EQ(Tag("crease-right", "VL3D_Order"), "3");  // untouched
}

TEST_F(ControlTest, TheOrderFieldAdvancesTheRecommendationAndKeepsItInRange) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select crease-left\n"
                "set \"Folding\" 20 5\n"
                "press \"Folding\" 18\n"
                "expect \"Folding\" 20 value 6\n"
                "set \"Folding\" 13 200\n"
                "expect \"Folding\" 13 value 128\n"
                "expect \"Folding\" 20 value 128\n"),
            0);
  EXPECT_EQ(Tag("crease-left", "VL3D_Order"), "128");
}

TEST_F(ControlTest, CutPathsArtworkAndTheRoleMarkerAreNeitherCountedNorWritten) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select cut-outline marker art-panel crease-bottom\n"
                "expect \"Folding\" 16 text \"1 \"\n"
                "set \"Folding\" 12 60\n"
                "choose \"Folding\" 11 1\n"
                "set \"Folding\" 13 7\n"),
            0);
  EXPECT_EQ(Tag("crease-bottom", "VL3D_Angle"), "60.000000");
  EXPECT_EQ(Tag("crease-bottom", "VL3D_Dir"), "outside");
  EXPECT_EQ(Tag("crease-bottom", "VL3D_Order"), "7");
  EXPECT_EQ(Tag("cut-outline", "VL3D_Angle"), "30.000000");
  EXPECT_EQ(Tag("cut-outline", "VL3D_Dir"), "-");
  for (const char* key : {"VL3D_Angle", "VL3D_Dir", "VL3D_Order"}) {
    EXPECT_EQ(Tag("marker", key), "-") << key;
    EXPECT_EQ(Tag("art-panel", key), "-") << key;
  }
  EXPECT_EQ(Tag("marker", "VL3D_LayerMapping_Type"), "1");
}

TEST_F(ControlTest, WithoutSelectedCreasesTheFieldsAreDisabled) {
  ASSERT_EQ(Run("open creases.svg\n"
                "select crease-left\n"
                "expect \"Folding\" 13 enabled yes\n"
                "select cut-outline\n"
                "expect \"Folding\" 16 text \"0 \"\n"
                "expect \"Folding\" 11 enabled no\n"
                "expect \"Folding\" 12 enabled no\n"
                "expect \"Folding\" 13 enabled no\n"
                "expect \"Folding\" 18 enabled no\n"),
            0);
}

TEST_F(ControlTest, AFailedExpectEndsTheScriptSayingWhatItSaw) {
  testing::internal::CaptureStderr();
  int status = Run("open creases.svg\n"
                   "expect \"Folding\" 16 text \"5 \"\n"
                   "select crease-left\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("test.vls:2: expected item 16 of \"Folding\" to have text \"5 \", it has \"0 \""),
            std::string::npos)
      << err;
}

TEST_F(ControlTest, FoldPlaysFromTheStartAndThePlayerAnswersTheScriptVerbs) {
  ASSERT_EQ(Run("open tray.svg\n"
                "press \"Folding\" 9\n"
                "expect \"Display Controls\" 2 value 0\n"
                "expect \"Display Controls\" 5 picture 16704\n"  // playing: pause
                "wait \"Display Controls\" 2 10\n"
                "press \"Display Controls\" 5\n"
                "expect \"Display Controls\" 5 picture 16702\n"  // ready: play
                "expect \"Display Controls\" 2 value 10\n"
                "drag-slider \"Display Controls\" 2 3\n"
                "expect \"Display Controls\" 2 value 3\n"
                "press \"Folding\" 9\n"
                "expect \"Display Controls\" 2 value 0\n"),
            0);
  // The slider is the only item that can be dragged; a stopped player never
  // reaches a frame.
  EXPECT_EQ(Run("drag-slider \"Folding\" 13 5\n"), 2);
  EXPECT_EQ(Run("press \"Display Controls\" 8\n"
                "wait \"Display Controls\" 2 20\n"),
            1);
}

TEST_F(ControlTest, FoldingTogglesThePaletteAndItsCheckMark) {
  HostMenuItem* item = Menu("Folding...");
  ASSERT_TRUE(item);
  ASSERT_EQ(Run("expect \"Folding\" 9 visible yes\n"), 0);
  EXPECT_TRUE(item->checked);  // the default dock code counts as open
  ASSERT_EQ(Run("menu \"Folding...\"\n"), 0);
  EXPECT_FALSE(item->checked);
  EXPECT_EQ(Run("press \"Folding\" 9\n"), 2);  // a hidden palette's button cannot be pressed
  ASSERT_EQ(Run("menu \"Folding...\"\n"), 0);
  EXPECT_TRUE(item->checked);
  EXPECT_EQ(Run("expect \"Folding\" 6 enabled yes\n"), 0);
}

TEST_F(ControlTest, ADocumentChangeResetsTheRecommendedOrder) {
  ASSERT_EQ(Run("open creases.svg\n"
                "set \"Folding\" 20 9\n"
                "expect \"Folding\" 20 value 9\n"
                "open tray.svg\n"
                "expect \"Folding\" 20 value 1\n"),
            0);
}

TEST_F(ControlTest, AFailedBuildReportsItsMessageAndShowsTheSegments) {
  ASSERT_EQ(Run("open tray.svg\n"
                "press \"Folding\" 9\n"
                "run idle\n"),
            0);
  vlhost::Image model = ViewerPicture("model.png");
  ASSERT_GT(model.width, 0);
  // The model is seen on the black background.
  EXPECT_LT(model.pixels[0] + model.pixels[1] + model.pixels[2], 30);

  testing::internal::CaptureStderr();
  int status = Run("press \"Folding\" 7\n"   // Set Base
                   "click 5000 5000\n"       // far outside the carton
                   "press \"Folding\" 6\n"   // Refresh
                   "run idle\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("invalid or undefined base"), std::string::npos) << err;
  vlhost::Image segments = ViewerPicture("segments.png");
  ASSERT_GT(segments.width, 0);
  // The flat segments view has a light background.
  EXPECT_GT(segments.pixels[0] + segments.pixels[1] + segments.pixels[2], 3 * 200);
}

TEST_F(ControlTest, PreferencesWrittenAtShutDownAreReadAtTheNextStart) {
  vlhost::DialogManager& dm = bench_->Dialogs();
  ADMDialogRef palette = dm.FindDialog("Folding");
  ASSERT_TRUE(palette);
  ASSERT_TRUE(dm.Move(palette, 40, 70));
  ASSERT_TRUE(dm.ShowDialog(palette, false));
  StopBench();

  StartBench();
  const ADMDialog* again = bench_->Dialogs().Dialog(bench_->Dialogs().FindDialog("Folding"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bounds.left, 40);
  EXPECT_EQ(again->bounds.top, 70);
  EXPECT_FALSE(again->visible);
  EXPECT_FALSE(Menu("Folding...")->checked);
  EXPECT_EQ(bench_->Preferences().Get("KESTAN-Vorlap3D", "ControlDlgDockGroup").value_or(""),
            "KESTAN-VORLAP3D DLGS");
}

}  // namespace
