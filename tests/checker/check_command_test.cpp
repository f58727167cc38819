// `vlhost check`: its arguments, the picture it saves of each view and show
// mode, and what it leaves behind when the document cannot be read.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/cli/check_command.h"
#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"
#include "host/doc/svg_reader.h"
#include "host/sort/dieline_lines.h"
#include "tests/checker/plugin_fixture.h"

namespace {

// Drives the check command in process: ParseCheckArguments turns the options into settings,
// RunCheckCommand runs them on a fresh RecordingWorkbench, and the outcome is read from the
// status, the captured output and the saved PNG. The fixture hands out temporary file names,
// writes the drawings and counts pixels near a colour, which is how a test tells whether a kind of
// line was drawn. Bad usage is tested without a workbench, since parsing alone decides it.
TEST(CheckArguments, BadUsageIsRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{}, "no document given"},
      {{"a.svg"}, "no output file given (-o FILE.png)"},
      {{"a.svg", "-o"}, "-o needs a value"},
      {{"a.svg", "-o", "x.png", "--view", "panels"}, "--view takes vertices, segments or planes, not \"panels\""},
      {{"a.svg", "-o", "x.png", "--show", "some"}, "--show takes valid or all, not \"some\""},
      {{"a.svg", "-o", "x.png", "--precision", "0"}, "--precision takes a positive number of points, not \"0\""},
      {{"a.svg", "-o", "x.png", "--precision", "nan"}, "--precision takes a positive number of points, not \"nan\""},
      {{"a.svg", "b.svg", "-o", "x.png"}, "one document only (\"b.svg\")"},
      {{"a.svg", "-o", "x.png", "--frame", "3"}, "unknown option \"--frame\""},
      {{"a.svg", "-o", "x.png", "--view", "planes", "--view", "planes"}, "--view given twice"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a reason cannot be left over from the case before.
    std::string error;
    EXPECT_FALSE(vlhost::ParseCheckArguments(c.args, &error));
    EXPECT_EQ(error, c.reason);
  }
  std::string error;
  auto a = vlhost::ParseCheckArguments({"d.svg", "--view", "planes", "--show", "valid", "--precision", "0.1",
                                        "--sort", "-o", "p.png"},
                                       &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->view, 2);
  EXPECT_FALSE(a->showAll);
  // An exact comparison works because the text 0.1 and the literal round to the same double.
  EXPECT_EQ(a->precision, 0.1);
  EXPECT_TRUE(a->sort);
}

// Keeps the path of each file a test may create and removes them in TearDown, which also runs
// after a failed assertion has ended the test early.
class CheckCommandTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A missing file makes remove return false and not throw, so names that were never written to
    // do no harm here.
    for (const std::string& f : files_) std::filesystem::remove(f);
  }
  // Makes up a name without creating the file. The process id keeps parallel runs apart and the
  // count of names so far keeps calls apart: the first run in a test gets a document ending in
  // -0.svg and a picture ending in -1.png.
  std::string Temp(const std::string& suffix) {
    files_.push_back((std::filesystem::temp_directory_path() /
                      ("vl3d-check-" + std::to_string(getpid()) + "-" + std::to_string(files_.size()) + suffix))
                         .string());
    return files_.back();
  }
  // Runs the command on the card with a dangling cut (the same card as the
  // palette tests, here unlayered when `unlayered`).
  int Run(std::vector<std::string> options, std::string* png, bool unlayered = false) {
    // The card is 120 by 60 points. The crease crosses it from edge to edge, while the dangling
    // cut starts on the top edge at y 70 and ends free at y 90.
    std::string cut = "M 20,70 H 140 V 130 H 20 Z", dangling = "M 110,70 V 90", crease = "M 60,70 V 130";
    // Without layers only the stroke tells the kinds apart: solid red for cuts, dashed green for
    // the crease.
    if (unlayered)
      return RunOn(SvgDocument(
                       "<path d=\"" + cut + "\" style=\"fill:none;stroke:#ff0000;stroke-width:0.25\"/>\n"
                       "<path d=\"" + dangling + "\" style=\"fill:none;stroke:#ff0000;stroke-width:0.25\"/>\n"
                       "<path d=\"" + crease +
                       "\" style=\"fill:none;stroke:#00a000;stroke-width:0.25;stroke-dasharray:2,1\"/>\n"),
                   options, png);
    return RunOn(SvgDocument(SvgLayer("Cut", PathD(cut) + PathD(dangling)) + SvgLayer("Crease", PathD(crease))),
                 options, png);
  }
  // Runs the command on the given document.
  int RunOn(const std::string& svg, std::vector<std::string> options, std::string* png) {
    std::string doc = Temp(".svg");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(doc) << svg;
    *png = Temp(".png");
    // The document goes in front and the output option at the end, so callers pass only the
    // options they are testing.
    options.insert(options.begin(), doc);
    options.push_back("-o");
    options.push_back(*png);
    std::string error;
    auto args = vlhost::ParseCheckArguments(options, &error);
    EXPECT_TRUE(args) << error;
    vltest::RecordingWorkbench bench;
    int status = vlhost::RunCheckCommand(*bench, *args);
    // Checked whatever the status, so each test that runs through here also fails on anything the
    // host has left over.
    EXPECT_EQ(bench->LeakReport(), "");
    return status;
  }
  // Pixels of the PNG within 3 of the colour per channel; -1 when unreadable.
  static int Pixels(const std::string& png, int r, int g, int b) {
    std::string bytes, error;
    vlhost::Image image;
    if (!vlhost::ReadWholeFile(png, 1 << 26, &bytes, &error) ||
        !vlhost::DecodeImage({(const uint8_t*)bytes.data(), bytes.size()}, &image, &error))
      return -1;
    int n = 0;
    // Stepping by the channel count handles images with or without alpha, and the i + 2 bound
    // keeps the three colour reads inside the buffer.
    for (size_t i = 0; i + 2 < image.pixels.size(); i += image.channels) {
      const uint8_t* p = &image.pixels[i];
      // The condition adds 0 or 1. For a wanted value of 179, channel values from 176 to 182
      // match.
      n += std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    }
    return n;
  }
  std::vector<std::string> files_;
};

TEST_F(CheckCommandTest, TheShowModeDecidesWhetherThePrunedCutIsDrawn) {
  std::string png;
  ASSERT_EQ(Run({"--view", "segments", "--show", "all"}, &png), 0);
  EXPECT_GT(Pixels(png, 179, 179, 179), 5);
  EXPECT_GT(Pixels(png, 0, 230, 0), 20) << "the crease";
  ASSERT_EQ(Run({"--view", "segments", "--show", "valid"}, &png), 0);
  // Asking for exactly 0 also rules out an unreadable picture, which Pixels reports as -1.
  EXPECT_EQ(Pixels(png, 179, 179, 179), 0);
  EXPECT_GT(Pixels(png, 0, 230, 0), 20);
}

// The place is the dangling end as the drawing gives it: from the page's
// top-left corner in its user units, here points.
TEST_F(CheckCommandTest, ADanglingCutIsNamedWithItsPlace) {
  std::string png;
  testing::internal::CaptureStderr();
  ASSERT_EQ(Run({"--view", "segments"}, &png), 0);
  std::string err = testing::internal::GetCapturedStderr();
  // Only the end at 110,90 is counted; the cut's other end, 110,70, lies on the card's top edge.
  EXPECT_NE(err.find("vlhost check: warning: 1 line end (1 cut, 0 crease) touches no other line; the fold leaves "
                     "out such dangling lines: at 110,90 pt\n"),
            std::string::npos)
      << err;
}

// A card with a tab drawn closed on the cut layer and creased on top of its
// upper edge: check names the place, and after --heal there is nothing to say.
TEST_F(CheckCommandTest, ACreaseOnACutIsNamedWithItsPlaceUnlessHealed) {
  const std::string card = SvgDocument(SvgLayer("Cut", PathD("M 20,70 H 140 V 130 H 20 Z") +
                                                           PathD("M 80,90 H 120 V 110 H 80 Z")) +
                                       SvgLayer("Crease", PathD("M 60,70 V 130") + PathD("M 80,90 H 120")));
  // Read here only so that PagePosition can word the place as the warning does; the command reads
  // the card from its own file.
  vlhost::OpenResult opened = vlhost::ReadSvg(card, "card.svg", ".");
  ASSERT_TRUE(opened.doc) << opened.error;
  // The place is the middle of the crease: x is (80 + 120) / 2 = 100, and y 90 is taken from 200
  // because the document's y axis runs opposite to the drawing's.
  const std::string warning = "vlhost check: warning: 1 crease runs along a cut; the fold cuts there and does not "
                              "fold on it: at " + vlhost::PagePosition(*opened.doc, {100, 200 - 90}) +
                              "; run with --heal to take the cut out under it\n";
  std::string png;
  testing::internal::CaptureStderr();
  // This card's crease only meets the cut at its two ends, which must not count as running along
  // it.
  ASSERT_EQ(Run({}, &png), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("along a cut"), std::string::npos) << "the plain card";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunOn(card, {"--view", "segments"}, &png), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(warning), std::string::npos) << err;
  // Both streams are needed: the report of the healed cut goes to standard output, the warnings to
  // standard error.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunOn(card, {"--view", "segments", "--heal"}, &png), 0);
  err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err.find("along a cut"), std::string::npos) << err;
  // The crease is 120 - 80 = 40 points long, and 40 / 72 * 25.4 gives 14.11 mm.
  EXPECT_NE(out.find("vlhost check: cut under a crease taken out (14.11 mm long)"), std::string::npos) << out;
}

// The base panel's outer edges also belong to the outside contour, so both counts pass only if
// each outline keeps a visible stretch of its own.
TEST_F(CheckCommandTest, ThePlanesViewOutlinesTheBasePlaneAndTheOutside) {
  std::string png;
  ASSERT_EQ(Run({"--view", "planes", "--precision", "0.01"}, &png), 0);
  EXPECT_GT(Pixels(png, 51, 153, 204), 50) << "the base plane";
  EXPECT_GT(Pixels(png, 230, 179, 77), 50) << "the outside contour";
}

TEST_F(CheckCommandTest, SortPutsAnUnlayeredDielineIntoLayersFirst) {
  std::string png;
  ASSERT_EQ(Run({"--view", "segments", "--sort"}, &png, true), 0);
  // The drawing's own green, 0,160,0, is too far from this colour to be counted, so a match comes
  // from the view's crease colour.
  EXPECT_GT(Pixels(png, 0, 230, 0), 20) << "the crease, read from the sorted Crease layer";
}

TEST_F(CheckCommandTest, AnUnreadableDocumentLeavesNoPicture) {
  // Temp only reserves the name, so a file found there afterwards could only have been written by
  // the command.
  std::string png = Temp(".png"), error;
  auto args = vlhost::ParseCheckArguments({"/nonexistent/none.svg", "-o", png}, &error);
  ASSERT_TRUE(args);
  vltest::RecordingWorkbench bench;
  EXPECT_EQ(vlhost::RunCheckCommand(*bench, *args), 2);
  EXPECT_FALSE(std::filesystem::exists(png));
}

// Two cards side by side, the layout's centre (100, 100) between them: the
// checker folds around the larger card's panel unless told where, as fold does.
TEST_F(CheckCommandTest, ASheetOfPiecesIsCheckedAroundItsLargestPanelOrTheGivenBase) {
  std::string doc = Temp(".svg"), png = Temp(".png");
  // Each half of the left card is 40 by 120 points, against 30 by 40 on the right, so the largest
  // panel is on the left. The centre falls in the gap between x 90 and 130.
  std::ofstream(doc) << SvgDocument(SvgLayer("Cut", PathD("M 10,40 H 90 V 160 H 10 Z") + PathD("M 130,80 H 190 V 120 H 130 Z")) +
                                    SvgLayer("Crease", PathD("M 50,40 V 160") + PathD("M 160,80 V 120")));
  for (const char* base : {"", "160,100"}) {
    std::vector<std::string> options = {doc, "-o", png};
    // The first pass gives no base and expects the fallback notice. The second gives 160,100, the
    // middle of the small card's crease from 160,80 to 160,120, and expects the warning about it.
    if (*base) options.insert(options.end(), {"--base", base});
    std::string error;
    auto args = vlhost::ParseCheckArguments(options, &error);
    ASSERT_TRUE(args) << error;
    vltest::RecordingWorkbench bench;
    testing::internal::CaptureStderr();
    int status = vlhost::RunCheckCommand(*bench, *args);
    std::string err = testing::internal::GetCapturedStderr();
    // Neither choice of base is an error: the command only warns and still returns 0.
    EXPECT_EQ(status, 0) << err;
    if (*base)
      EXPECT_NE(err.find("warning: the base point 160,100 lies on a crease"), std::string::npos) << err;
    else
      EXPECT_NE(err.find("no panel holds the layout's centre; the base is the largest panel"), std::string::npos)
          << err;
  }
}

}  // namespace
