// `vlhost fold` end to end on a shipped carton: the pictures it writes show
// what a person would see (the folded carton with its artwork, the whole
// animation frame by frame), and bad usage or a failed fold leaves no output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "host/cli/fold_command.h"
#include "host/cli/viewer_picture.h"
#include "host/doc/image_codec.h"
#include "host/doc/svg_reader.h"
#include "host/sort/dieline_lines.h"
#include "host/workbench/workbench.h"
#include "tests/fold/fold_fixture.h"
#include "tests/support/workbench_fixture.h"

namespace {

namespace fs = std::filesystem;
using vltest::CoveredPixels;
using vltest::FoldTest;
using vltest::Frames;
using vltest::Pixel;
using vltest::ReadPicture;

const fs::path kTray = fs::path(VL_EXAMPLES_DIR) / "tray.svg";

// Pixels of the red disc printed on the tray's base (lit or shaded): far
// more red than green and blue.
int ArtworkPixels(const vlhost::Image& image) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = Pixel(image, x, y);
      if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++n;
    }
  return n;
}

// Pixels close to white: the lines of a wire frame.
int WhitePixels(const vlhost::Image& image) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = Pixel(image, x, y);
      if (p[0] > 150 && p[1] > 150 && p[2] > 150) ++n;
    }
  return n;
}

TEST_F(FoldTest, TheFoldedCartonIsPicturedWithItsArtwork) {
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "bottom", "--frame", "0", "--viewer-png", Out("flat.png")}), 0);
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "bottom", "--viewer-png", Out("folded.png")}), 0);
  vlhost::Image flat = ReadPicture(Out("flat.png"));
  vlhost::Image folded = ReadPicture(Out("folded.png"));
  ASSERT_GT(folded.width, 0);
  // On the black background, face-on from the printed side: the walls stand
  // up out of the picture, so the folded tray covers much less than the flat
  // one, and the print on its base shows.
  EXPECT_LT(Pixel(folded, 0, 0)[0] + Pixel(folded, 0, 0)[1] + Pixel(folded, 0, 0)[2], 30);
  EXPECT_GT(CoveredPixels(folded), 1000);
  EXPECT_GT(CoveredPixels(flat), CoveredPixels(folded) * 13 / 10);
  EXPECT_GT(ArtworkPixels(folded), 500);
}

TEST_F(FoldTest, ATabCutIntoAWallShowsItsPrintOnceTurnedOutOfIt) {
  const std::string tab = (fs::path(VL_FOLD_FIXTURES) / "cut-tab.svg").string();
  for (const char* frame : {"0", "last"})
    ASSERT_EQ(Fold({tab, "--base", "60,60", "--orientation", "back-left", "--frame", frame, "--viewer-png",
                    Out(std::string(frame) + ".png")}),
              0);
  // Seen from behind, flat, the sheet shows only its unprinted back. Folded,
  // the wall stands up and the tab, turned out of it on its own crease,
  // faces the camera with its red print.
  vlhost::Image flat = ReadPicture(Out("0.png")), folded = ReadPicture(Out("last.png"));
  EXPECT_GT(CoveredPixels(flat), 1000);
  EXPECT_EQ(ArtworkPixels(flat), 0);
  EXPECT_GT(ArtworkPixels(folded), 500);
}

// The camera frames the carton as it ends folded, whichever panel it folds
// around: its picture lies in the middle of the viewer and fills it.
TEST_F(FoldTest, TheFoldedCartonIsCentredAndFillsTheViewer) {
  const fs::path tuck = fs::path(VL_EXAMPLES_DIR) / "tuck-end-box.svg";
  const struct {
    fs::path document;
    const char* base;  // none: the layout's centre
  } cases[] = {
      {tuck, nullptr},
      {tuck, "50pt,340pt"},  // the glue flap at the end of the sheet
      {kTray, "265,140"},    // an end wall
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document.filename().string() + " " + (c.base ? c.base : "-"));
    std::vector<std::string> args = {c.document.string(), "--viewer-png", Out("framed.png")};
    if (c.base) args.insert(args.end(), {"--base", c.base});
    ASSERT_EQ(Fold(args), 0);
    vlhost::Image picture = ReadPicture(Out("framed.png"));
    ASSERT_GT(picture.width, 0);
    const uint8_t* background = Pixel(picture, 0, 0);
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const uint8_t* p = Pixel(picture, x, y);
        if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) <= 24)
          continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    EXPECT_NEAR((left + right) / 2.0, picture.width / 2.0, picture.width / 10.0);
    EXPECT_NEAR((top + bottom) / 2.0, picture.height / 2.0, picture.height / 10.0);
    EXPECT_GE(right - left + 1, picture.width / 3);
  }
}

TEST_F(FoldTest, WithoutAnOrientationTheCartonIsSeenFromTheFrontRight) {
  ASSERT_EQ(Fold({kTray.string(), "--viewer-png", Out("default.png")}), 0);
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "front-right", "--viewer-png", Out("front-right.png")}), 0);
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "bottom", "--viewer-png", Out("bottom.png")}), 0);
  vlhost::Image seen = ReadPicture(Out("default.png"));
  EXPECT_EQ(seen.pixels, ReadPicture(Out("front-right.png")).pixels);
  EXPECT_NE(seen.pixels, ReadPicture(Out("bottom.png")).pixels);
}

TEST_F(FoldTest, TheDisplayChoicesAreThePalettesOwnEntries) {
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "front-right", "--background", "Navy Blue", "--effect",
                  "wire-frame", "--antialias", "4", "--viewer-png", Out("wire.png")}),
            0);
  vlhost::Image wire = ReadPicture(Out("wire.png"));
  ASSERT_GT(wire.width, 0);
  const uint8_t* corner = Pixel(wire, 0, 0);
  EXPECT_GT(corner[2], corner[0] + 40);  // navy blue
  EXPECT_EQ(ArtworkPixels(wire), 0) << "a wire frame shows no artwork";
  EXPECT_GT(WhitePixels(wire), 300);
}

TEST_F(FoldTest, FramesHoldTheWholeAnimation) {
  const fs::path frames = dir_ / "frames";
  fs::create_directories(frames);
  std::ofstream(frames / "frame-0900.png") << "left by an earlier, longer run";
  std::ofstream(frames / "notes.txt") << "not ours";
  ASSERT_EQ(Fold({kTray.string(), "--orientation", "bottom", "--frames", frames.string(), "--viewer-png",
                  Out("folded.png")}),
            0);
  std::vector<fs::path> saved = Frames(frames);
  // The tray folds in two steps at 30 frames a step: 62 frames, repeats included.
  ASSERT_EQ(saved.size(), 62u);
  EXPECT_EQ(saved.front().filename(), "frame-0000.png");
  EXPECT_EQ(saved.back().filename(), "frame-0061.png");
  EXPECT_FALSE(fs::exists(frames / "frame-0900.png"));
  EXPECT_TRUE(fs::exists(frames / "notes.txt"));
  vlhost::Image first = ReadPicture(saved.front()), last = ReadPicture(saved.back());
  EXPECT_GT(CoveredPixels(first), CoveredPixels(last) * 13 / 10);
  // The last frame is the picture the viewer ends with.
  vlhost::Image end = ReadPicture(Out("folded.png"));
  EXPECT_EQ(last.pixels, end.pixels);
}

// Pixels of `smooth` whose colour `single` has nowhere: the blends that only
// averaged passes make.
int BlendedPixels(const vlhost::Image& single, const vlhost::Image& smooth) {
  std::set<std::array<uint8_t, 3>> colours;
  for (int y = 0; y < single.height; ++y)
    for (int x = 0; x < single.width; ++x) {
      const uint8_t* p = Pixel(single, x, y);
      colours.insert({p[0], p[1], p[2]});
    }
  int n = 0;
  for (int y = 0; y < smooth.height; ++y)
    for (int x = 0; x < smooth.width; ++x) {
      const uint8_t* p = Pixel(smooth, x, y);
      n += !colours.count({p[0], p[1], p[2]});
    }
  return n;
}

TEST_F(FoldTest, ThePictureAtTheEndOrAtTheChosenFrameIsSmoothed) {
  for (const char* frame : {"40", "last"}) {
    SCOPED_TRACE(frame);
    for (const char* passes : {"0", "8"})
      ASSERT_EQ(Fold({kTray.string(), "--orientation", "front-right", "--effect", "white-paper", "--frame", frame,
                      "--antialias", passes, "--viewer-png", Out(std::string("aa") + passes + ".png")}),
                0);
    // White paper draws flat colours, so a single pass has few of them and
    // every blend of the edges is new.
    EXPECT_GT(BlendedPixels(ReadPicture(Out("aa0.png")), ReadPicture(Out("aa8.png"))), 300);
  }
}

// A failed fold leaves the frames folder as an earlier recording left it.
TEST_F(FoldTest, AFailedFoldLeavesNoPictureAndTheFramesAsTheyWere) {
  const fs::path frames = dir_ / "frames";
  fs::create_directories(frames);
  std::ofstream(frames / "frame-0000.png") << "an earlier good run";
  std::ofstream(frames / "frame-0001.png") << "an earlier good run";
  testing::internal::CaptureStderr();
  int status = Fold({kTray.string(), "--base", "5000,5000", "--frames", frames.string(), "--viewer-png",
                     Out("folded.png")});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("invalid or undefined base"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Out("folded.png")));
  EXPECT_EQ(Frames(frames).size(), 2u);
  std::ifstream kept(frames / "frame-0001.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier good run");
  // Nothing of the recording is left beside the folder either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "frames and preferences";
}

// A dieline drawn without layers, as most are, folds once sorted; without
// the sort the plug-in finds nothing, and the command says what would help.
TEST_F(FoldTest, AnUnlayeredDielineFoldsWhenSortedAndOtherwiseSaysSo) {
  const std::string real = std::string(VL_REAL_DIELINES) + "/diecut_tray.svg";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({real, "--viewer-png", Out("unsorted.png")}), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("has no Cut or Crease layer; --sort puts"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Out("unsorted.png")));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({real, "--sort", "--viewer-png", Out("sorted.png")}), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("has no Cut or Crease layer"), std::string::npos) << err;
  EXPECT_GT(CoveredPixels(ReadPicture(Out("sorted.png"))), 2000);
}

// A window drawn closed with its flap's crease on top of its lower edge: the
// fold cuts there and says so, where, and that --heal mends it; healed, the
// warning is gone and the change is named.
TEST_F(FoldTest, ACreaseOnACutIsWarnedOfUnlessHealed) {
  const std::string drawn = (fs::path(VL_FOLD_FIXTURES) / "window-flap-drawn-closed.svg").string();
  vlhost::OpenResult opened = vlhost::OpenSvg(drawn);
  ASSERT_TRUE(opened.doc) << opened.error;
  // The crease runs from (145, 85) to (175, 85) as drawn on the 120 pt page.
  const std::string place = vlhost::PagePosition(*opened.doc, {160, 120 - 85});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({drawn, "--base", "60,60", "--viewer-png", Out("drawn.png")}), 0);
  std::string err = testing::internal::GetCapturedStderr(), out = testing::internal::GetCapturedStdout();
  EXPECT_NE(err.find("vlhost fold: warning: 1 crease runs along a cut; the fold cuts there and does not fold on it: "
                     "at " + place + "; run with --heal to take the cut out under it\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(fs::exists(Out("drawn.png")));

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({drawn, "--base", "60,60", "--heal", "--viewer-png", Out("healed.png")}), 0);
  err = testing::internal::GetCapturedStderr();
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err.find("along a cut"), std::string::npos) << err;
  EXPECT_NE(out.find("vlhost fold: cut under a crease taken out (10.58 mm long), the crease hinges there at " + place),
            std::string::npos)
      << out;
}

// Groups nested as deep as a file may nest them: reading, sorting, building
// and drawing all walk the art without running out of stack.
TEST_F(FoldTest, ADielineNestedToTheDeepestGroupsFolds) {
  std::string open, close;
  for (size_t i = 0; i < vlhost::kMaxGroupNesting; ++i) open += "<g>", close += "</g>";
  const std::string file = Out("deep.svg");
  std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='200pt' height='200pt'>" << open
                      << "<path d='M10 10 H100 V100 H10 Z' style='stroke:#ff0000;fill:none'/>"
                         "<path d='M50 10 V100' style='stroke:#0000ff;stroke-dasharray:3,3;fill:none'/>"
                      << close << "</svg>";
  testing::internal::CaptureStdout();
  EXPECT_EQ(Fold({file, "--sort", "--base", "40,66", "--viewer-png", Out("deep.png")}), 0);  // user px
  testing::internal::GetCapturedStdout();
  EXPECT_GT(CoveredPixels(ReadPicture(Out("deep.png"))), 2000);
}

// Inkscape's Foldable Box draws every panel as its own closed outline: the
// sort puts them on the Cut layer, the healing makes the shared edges creases.
TEST_F(FoldTest, ABoxOfClosedOutlinesFoldsOnceHealed) {
  const std::string box = std::string(VL_REAL_DIELINES) + "/inkscape-foldable-box.svg";
  testing::internal::CaptureStdout();
  int status = Fold({box, "--sort", "--viewer-png", Out("box.png")});
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("vlhost fold: healed: 12 shared edges creased"), std::string::npos) << out;
  EXPECT_NE(out.find("vlhost fold: edge shared by two outlines made a crease (90.00 mm long) at 58.5,117 mm"),
            std::string::npos)
      << out;
  EXPECT_GT(CoveredPixels(ReadPicture(Out("box.png"))), 2000);
}

// --angle gives every crease that has no angle of its own that angle; a
// crease that says its angle keeps it.
TEST_F(FoldTest, AnAngleForEveryCreaseThatGivesNone) {
  const std::string card = Out("card.svg");
  std::ofstream(card)
      << "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'"
         " xmlns:tag='urn:vlhost:tags' width='200pt' height='200pt' viewBox='0 0 200 200'>"
         "<g inkscape:groupmode='layer' inkscape:label='Cut'><path d='M 20,20 H 120 V 80 H 20 Z' stroke='red'/></g>"
         "<g inkscape:groupmode='layer' inkscape:label='Crease'><path id='free' d='M 50,20 V 80' stroke='blue'/>"
         "<path id='own' d='M 90,20 V 80' stroke='blue' tag:VL3D_Angle='45'/></g></svg>";
  vlhost::WorkbenchOptions options;
  options.modulePath = vltest::ModulePath(10);
  options.prefsPath = dir_ / "preferences.ini";
  vlhost::Workbench bench(options);
  vlhost::RunPreparation prep;
  prep.creaseAngle = 109.47;
  ASSERT_EQ(vlhost::OpenDocumentForRun(bench, card, prep, "vlhost fold"), 0);
  const vlhost::Document* doc = bench.App().CurrentDocument();
  ASSERT_NE(doc, nullptr);
  std::map<std::string, std::string> angles;
  for (const vlhost::Art* a : doc->LayerArtSet(doc->FindLayer("Crease"))) doc->GetTag(a, "VL3D_Angle", &angles[a->Id()]);
  EXPECT_EQ(angles["free"], "109.470000");
  EXPECT_EQ(angles["own"], "45");
}

// One solid style and no shared edges: nothing reads as a crease, and the
// command says what would help instead of the plug-in's base plane error.
TEST_F(FoldTest, ADrawingWithoutCreasesSaysWhatToDo) {
  const std::string card = Out("card.svg");
  std::ofstream(card) << "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 100 100'>"
                         "<path d='M 10,10 H 90 V 90 H 10 Z M 50,10 V 90' stroke='black' fill='none'/></svg>";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({card, "--sort", "--viewer-png", Out("card.png")}), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("vlhost fold: no crease lines found in " + card + ": draw the creases dashed or on a layer named"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("base"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Out("card.png")));
}

// Seen from the top, the tray's walls show their cut edges as white bands
// along the rim, wider for a thicker board; caliper 0 draws thin surfaces
// without them (nothing else in the picture is pure white).
TEST_F(FoldTest, TheCaliperShowsAsTheWallsCutEdges) {
  int white[3];
  const char* calipers[3] = {"0", "0.4", "3"};
  for (int i = 0; i < 3; ++i) {
    const std::string picture = Out(std::string("tray-") + calipers[i] + ".png");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Fold({kTray.string(), "--orientation", "top", "--caliper", calipers[i], "--viewer-png", picture}), 0);
    testing::internal::GetCapturedStdout();
    vlhost::Image image = ReadPicture(picture);
    white[i] = 0;
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = Pixel(image, x, image.height / 2);
      white[i] += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
    }
  }
  EXPECT_EQ(white[0], 0);
  EXPECT_GE(white[1], 2);  // a pixel or more on either side
  EXPECT_GT(white[2], white[1] + 8);
}

TEST_F(FoldTest, NamesAndDocumentsThatDoNotExistAreBadUsage) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({kTray.string(), "--effect", "sepia", "--viewer-png", Out("a.png")}), 2);
  EXPECT_EQ(Fold({Out("missing.svg"), "--viewer-png", Out("b.png")}), 2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--effect \"sepia\" is not one of preview, transparent-preview"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Out("a.png")));
  EXPECT_FALSE(fs::exists(Out("b.png")));
}

TEST(FoldArguments, BadUsageIsRefusedBeforeAnythingRuns) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a.svg", "b.svg"},
      {"a.svg", "--antialias", "3"},
      {"a.svg", "--frame", "-1"},
      {"a.svg", "--frame", "2", "--frame", "3"},
      {"a.svg", "--resolution", "100"},
      {"a.svg", "--base", "12"},
      {"a.svg", "--base", "1,y"},
      {"a.svg", "--export", "a.gif"},
      {"a.svg", "--effect"},
      {"a.svg", "--viewer-png", ""},
      {"a.svg", "--bogus"},
      {"a.svg", "--angle", "181"},
      {"a.svg", "--angle", "ninety"},
      {"a.svg", "--angle", "90", "--angle", "90"},
      {"a.svg", "--video", "a.avi"},
      {"a.svg", "--video", "a.gif", "--fps", "0"},
      {"a.svg", "--video", "a.gif", "--fps", "51"},
      {"a.svg", "--video", "a.gif", "--hold", "-1"},
      {"a.svg", "--video", "a.gif", "--hold", "nan"},
      {"a.svg", "--video", "a.gif", "--size", "400"},
      {"a.svg", "--video", "a.gif", "--size", "40x400"},
      {"a.svg", "--video", "a.gif", "--size", "400x702"},
      {"a.svg", "--fps", "20"},
      {"a.svg", "--frames", "f", "--hold", "2"},
      {"a.svg", "--both-ways"},
      {"a.svg", "--speed", "turbo"},
      {"a.svg", "--caliper", "-0.1"},
      {"a.svg", "--caliper", "10.5"},
      {"a.svg", "--caliper", "thick"},
      {"a.svg", "--caliper", "1", "--caliper", "2"},
      {"a.svg", "--export", "a.glb", "--model-texture", "1024"},
      {"a.svg", "--export", "a.glb", "--model-texture", "big"},
      {"a.svg", "--export", "a.glb", "--model-texture", "2048", "--model-texture", "4096"},
      {"a.svg", "--export", "a.png", "--model-texture", "2048"},
      {"a.svg", "--model-texture", "2048"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(vlhost::ParseFoldArguments(args, &error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  auto good = vlhost::ParseFoldArguments({"a.svg", "--base", "10.5,-3", "--frame", "last", "--antialias", "8",
                                          "--resolution", "512", "--export", "x.JPG", "--sort", "--heal", "--angle",
                                          "109.47", "--video", "f.WebM", "--fps", "25", "--hold", "0.5", "--size",
                                          "320x240", "--both-ways", "--speed", "Slow", "--caliper", "1.5"},
                                         &error);
  ASSERT_TRUE(good) << error;
  EXPECT_TRUE(good->heal);
  EXPECT_EQ(good->angle, 109.47);
  EXPECT_EQ(good->recording.video, "f.WebM");
  EXPECT_EQ(good->recording.fps, 25);
  EXPECT_EQ(good->recording.holdSeconds, 0.5);
  EXPECT_EQ(good->recording.size, std::make_pair(320, 240));
  EXPECT_TRUE(good->recording.bothWays);
  EXPECT_EQ(good->speed, 5);
  EXPECT_EQ(good->caliperMm, 1.5);
  ASSERT_TRUE(good->base);
  EXPECT_EQ(good->base->point.x, 10.5);
  EXPECT_EQ(good->base->point.y, -3.0);
  EXPECT_EQ(good->resolution, 512);
  EXPECT_TRUE(good->sort);
  EXPECT_FALSE(good->modelTexture);
  auto model = vlhost::ParseFoldArguments({"a.svg", "--export", "m.OBJ", "--model-texture", "4096"}, &error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->modelTexture, 4096);
}

// Small dielines in points (viewBox in pt, y down as drawn) for the base and
// precision cases.
std::string Dieline(const std::string& cuts, const std::string& creases, int width, int height) {
  auto paths = [](const std::string& ds) {
    std::string out;
    for (size_t at = 0; at < ds.size();) {
      size_t end = ds.find('|', at);
      if (end == std::string::npos) end = ds.size();
      out += "<path d=\"" + ds.substr(at, end - at) + "\" style=\"fill:none;stroke:#000\"/>\n";
      at = end + 1;
    }
    return out;
  };
  std::string w = std::to_string(width), h = std::to_string(height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
         "width=\"" + w + "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + " " + h + "\">\n"
         "<g inkscape:groupmode=\"layer\" inkscape:label=\"Cut\">\n" + paths(cuts) + "</g>\n"
         "<g inkscape:groupmode=\"layer\" inkscape:label=\"Crease\">\n" + paths(creases) + "</g>\n</svg>\n";
}

// Two cartons side by side with the layout's centre (200, 100) in the gap:
// the larger (x 10..170, three panels) and the smaller (x 250..390, two).
const std::string kSheet = Dieline("M 10,40 H 170 V 160 H 10 Z|M 250,70 H 390 V 130 H 250 Z",
                                   "M 60,40 V 160|M 120,40 V 160|M 320,70 V 130", 400, 200);

class FoldBaseTest : public FoldTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  // Folds with the arguments; what the command printed on each stream.
  int FoldPrinting(std::vector<std::string> args, std::string* out, std::string* err) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = Fold(std::move(args));
    *err = testing::internal::GetCapturedStderr();
    *out = testing::internal::GetCapturedStdout();
    return status;
  }
};

// The x of the point that "clicked at X,Y" names, or NaN.
double ClickedX(const std::string& err) {
  size_t at = err.find("clicked at ");
  return at == std::string::npos ? NAN : std::atof(err.c_str() + at + 11);
}

TEST_F(FoldBaseTest, ASheetOfTwoCartonsFoldsAroundTheLargestPanel) {
  std::string sheet = Write("sheet.svg", kSheet), out, err;
  for (std::vector<std::string> base : {std::vector<std::string>{}, {"--base", "largest"}}) {
    std::vector<std::string> args = {sheet, "--viewer-png", Out("sheet.png")};
    args.insert(args.end(), base.begin(), base.end());
    ASSERT_EQ(FoldPrinting(args, &out, &err), 0) << err;
    EXPECT_NE(err.find("the base is the largest panel"), std::string::npos) << err;
    double x = ClickedX(err);
    EXPECT_TRUE(x > 60 && x < 120) << "the middle panel of the larger carton: " << err;
  }
  EXPECT_NE(err.find("--base largest"), std::string::npos) << err;
}

TEST_F(FoldBaseTest, ABasePointOnACreaseOrOutsideEveryPanelIsWarnedOf) {
  std::string sheet = Write("sheet.svg", kSheet), out, err;
  ASSERT_EQ(FoldPrinting({sheet, "--base", "60,100", "--viewer-png", Out("a.png")}, &out, &err), 0) << err;
  EXPECT_NE(err.find("warning: the base point 60,100 lies on a crease"), std::string::npos) << err;
  ASSERT_EQ(FoldPrinting({sheet, "--base", "200,100", "--viewer-png", Out("b.png")}, &out, &err), 1) << err;
  EXPECT_NE(err.find("warning: the base point 200,100 lies outside every panel"), std::string::npos) << err;
  // In the smaller carton, given in millimetres from the page's corner: no warning.
  ASSERT_EQ(FoldPrinting({sheet, "--base", "100mm,35mm", "--viewer-png", Out("c.png")}, &out, &err), 0) << err;
  EXPECT_EQ(err.find("warning"), std::string::npos) << err;
}

// A crease that stops 0.0005 short of both edges meets them only within the
// precision 0.1, not at the default 0.02: then the panel has a hinge to fold.
TEST_F(FoldBaseTest, ThePrecisionDecidesWhetherANearlyMeetingCreaseHinges) {
  std::string doc = Write("gap.svg", Dieline("M 0,0 H 100 V 60 H 0 Z", "M 50,0.0005 V 59.9995", 100, 60));
  std::string out, err;
  ASSERT_EQ(FoldPrinting({doc, "--viewer-png", Out("a.png")}, &out, &err), 0) << err;
  EXPECT_NE(out.find("frame 2 of 2"), std::string::npos) << out;
  ASSERT_EQ(FoldPrinting({doc, "--precision", "0.1", "--viewer-png", Out("b.png")}, &out, &err), 0) << err;
  EXPECT_EQ(out.find("frame 2 of 2"), std::string::npos) << out;
}

// Two collinear cuts 0.0005 apart overlap between x = 15 and 20: the build
// ends in an internal error, and the command says where in user units.
TEST_F(FoldBaseTest, AFailedBuildSaysWhereInTheUsersCoordinates) {
  std::string doc = Write("overlap.svg", Dieline("M 0,0 H 100 V 60 H 0 Z|M 10,30 H 20|M 15,29.9995 H 25",
                                                 "M 50,0 V 60", 100, 60));
  std::string out, err;
  EXPECT_EQ(FoldPrinting({doc, "--viewer-png", Out("a.png")}, &out, &err), 1);
  EXPECT_NE(err.find("the build failed near 17.5,30 "), std::string::npos) << err;
}

}  // namespace
