// One session of `vlhost gui` under Xvfb, replaying a script in the windows:
// set the base, fold the tray, change the effect, turn the model in the
// viewer, export, record the fold; then the screenshots and the server's window list tell what
// a person would have seen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = R"(# a person folding the tray
tool "Set Base Plane"
click 150 150
press "3D Parameter Setting" 9
run idle
choose "VL3D Display Control" 17 2
run idle
viewer-png before-drag.png
drag "Vorlap 3D Viewer" 150 150 260 200
run idle
answer "Select Export Format" 3 1
file exported.png
press "VL3D Display Control" 31
run idle
record fold.gif hold 0
menu "Verify Data..."
menu "Layer Mapping..."
run 100
)";

// The viewer's drawing area inside its palette frame (3-pixel borders, a
// title strip of 16).
constexpr int kFrameLeft = 3, kFrameTop = 16, kViewerSide = 400;

class GuiSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("vlhost-gui-test-" + std::to_string(getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    std::ofstream(*dir_ / "session.txt") << kScript;
    const std::string command = std::string("xvfb-run -a -s \"-screen 0 1600x1000x24\" ") + VL_VLHOST_PATH +
                                " --prefs " + (*dir_ / "prefs.ini").string() + " gui " + VL_EXAMPLES_DIR +
                                "/tray.svg --script " + (*dir_ / "session.txt").string() +
                                " --quit-after-script --screenshots " + (*dir_ / "shots").string() + " 2> " +
                                (*dir_ / "stderr.txt").string();
    const int rc = std::system(command.c_str());
    status_ = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  }

  static std::string Stderr() { return Read(*dir_ / "stderr.txt"); }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static vlhost::Image Png(const fs::path& file) {
    std::string bytes, error;
    vlhost::Image image;
    EXPECT_TRUE(vlhost::ReadWholeFile(file.string(), 64 << 20, &bytes, &error)) << error;
    EXPECT_TRUE(vlhost::DecodeImage({(const uint8_t*)bytes.data(), bytes.size()}, &image, &error)) << error;
    return image;
  }
  static uint32_t Pixel(const vlhost::Image& image, int x, int y) {
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * image.channels];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  // Pixels of the viewer's drawing area that differ from its corner (the
  // background colour), in the square [from, to) of the area.
  static int ModelPixels(const vlhost::Image& image, int x0, int y0, int from, int to) {
    const uint32_t background = Pixel(image, x0 + 2, y0 + 2);
    int n = 0;
    for (int y = from; y < to; y++)
      for (int x = from; x < to; x++) n += Pixel(image, x0 + x, y0 + y) != background;
    return n;
  }

  static fs::path* dir_;
  static int status_;
};

fs::path* GuiSession::dir_ = nullptr;
int GuiSession::status_ = -1;

TEST_F(GuiSession, TheScriptRunsToItsEndAndTheWorkbenchQuits) {
  EXPECT_EQ(status_, 0) << Stderr();
}

TEST_F(GuiSession, ThePalettesAreWindowsWithTheirTitles) {
  const std::string windows = Read(*dir_ / "shots" / "windows.txt");
  for (const char* title : {"Vorlap3D workbench", "Vorlap 3D Viewer", "Folding", "Display Controls"})
    EXPECT_NE(windows.find(title), std::string::npos) << title << " is missing from\n" << windows;
  // The control and display palettes share one tab group by default.
  EXPECT_NE(windows.find("Folding | Display Controls"), std::string::npos) << windows;
}

TEST_F(GuiSession, TheViewerWindowShowsTheFoldedCarton) {
  const vlhost::Image shot = Png(*dir_ / "shots" / "vorlap-3d-viewer.png");
  ASSERT_EQ(shot.width, 406);
  ASSERT_EQ(shot.height, 419);
  // The model stands in the middle of the drawing area; its rim is background.
  const int middle = ModelPixels(shot, kFrameLeft, kFrameTop, 150, 250);
  EXPECT_GT(middle, 100 * 100 * 9 / 10) << "the middle of the viewer is mostly background";
  EXPECT_EQ(ModelPixels(shot, kFrameLeft, kFrameTop, 0, 10), 0);
}

TEST_F(GuiSession, TheDragTurnedTheModelOnScreen) {
  const vlhost::Image before = Png(*dir_ / "before-drag.png");
  const vlhost::Image after = Png(*dir_ / "shots" / "vorlap-3d-viewer.png");
  ASSERT_EQ(before.width, kViewerSide);
  int differing = 0;
  for (int y = 0; y < kViewerSide; y++)
    for (int x = 0; x < kViewerSide; x++) differing += Pixel(before, x, y) != Pixel(after, kFrameLeft + x, kFrameTop + y);
  EXPECT_GT(differing, 1000);
}

// One window as the X server lists it.
struct ListedWindow {
  int x = 0, y = 0, w = 0, h = 0;
  std::string title;
};

std::vector<ListedWindow> ReadWindows(const fs::path& listing) {
  std::vector<ListedWindow> windows;
  std::ifstream in(listing);
  for (ListedWindow w; in >> w.x >> w.y >> w.w >> w.h && std::getline(in >> std::ws, w.title);) windows.push_back(w);
  return windows;
}

bool Overlap(const ListedWindow& a, const ListedWindow& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(GuiSession, TheMainWindowTakesMostOfTheScreenAndNoPaletteCoversIt) {
  const auto windows = ReadWindows(*dir_ / "shots" / "windows.txt");
  ASSERT_GE(windows.size(), 3u);
  const ListedWindow& main = windows.front();
  ASSERT_NE(main.title.find("workbench"), std::string::npos) << main.title;
  EXPECT_GT(main.w * main.h, 1600 * 1000 / 2) << main.w << " x " << main.h;
  for (const ListedWindow& w : windows) {
    if (&w == &main) continue;
    EXPECT_FALSE(Overlap(w, main)) << w.title << " at " << w.x << "," << w.y << " covers the main window";
    EXPECT_LE(w.x + w.w, 1600) << w.title;
    EXPECT_LE(w.y + w.h, 1000) << w.title;
  }
}

// Every text of every palette's items, measured in the fonts the windows
// draw with: none is wider (or, wrapped, taller) than its item.
TEST_F(GuiSession, EveryPaletteTextShowsWhole) {
  std::ifstream in(*dir_ / "shots" / "texts.txt");
  std::set<std::string> dialogs;
  int texts = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string dialog, needed, room, text;
    ASSERT_TRUE(std::getline(fields, dialog, '\t') && std::getline(fields, needed, '\t') &&
                std::getline(fields, room, '\t') && std::getline(fields, text))
        << line;
    dialogs.insert(dialog);
    ++texts;
    EXPECT_LE(std::stoi(needed), std::stoi(room)) << dialog << ": \"" << text << "\" is cut off";
  }
  for (const char* dialog : {"3D Parameter Setting", "VL3D Display Control", "Data Checker", "Layer Mapping"})
    EXPECT_TRUE(dialogs.count(dialog)) << dialog << " has no texts listed";
  EXPECT_GT(texts, 40);
}

TEST_F(GuiSession, TheExportWroteThePicture) {
  const fs::path exported = *dir_ / "exported.png";
  ASSERT_TRUE(fs::exists(exported)) << Stderr();
  const vlhost::Image image = Png(exported);
  EXPECT_GT(image.width, 0);
}

// The recording runs in the GUI's windows as it does headless.
TEST_F(GuiSession, TheRecordingWroteALoopingGif) {
  std::ifstream in(*dir_ / "fold.gif", std::ios::binary);
  const std::string gif((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(gif.size(), 1000u) << Stderr();
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_NE(gif.find("NETSCAPE2.0"), std::string::npos);
}

// A short session of its own: the workbench with `prefs` as the preferences
// file's text (none: no file), the tray open and `script` replayed; the
// windows on the screen when the script ends.
std::vector<ListedWindow> WindowsAfter(const std::string& prefs, const std::string& script, const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("vlhost-gui-" + std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!prefs.empty()) std::ofstream(dir / "prefs.ini") << prefs;
  std::ofstream(dir / "script.txt") << script;
  const std::string command = "cd " + dir.string() + " && timeout 120 xvfb-run -a -s \"-screen 0 1600x1000x24\" " +
                              VL_VLHOST_PATH + " --prefs prefs.ini gui " + VL_EXAMPLES_DIR +
                              "/tray.svg --script script.txt --quit-after-script --screenshots shots 2> stderr.txt";
  const int rc = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << name;
  auto windows = ReadWindows(dir / "shots" / "windows.txt");
  fs::remove_all(dir);
  return windows;
}

const ListedWindow* Titled(const std::vector<ListedWindow>& windows, const std::string& title) {
  for (const ListedWindow& w : windows)
    if (w.title == title) return &w;
  return nullptr;
}

// The data checker palette shown at start-up with a saved place off the
// screen, or one that a headless check saved: it opens on the screen,
// beside the main window.
TEST(GuiPalettePlaces, APlaceOffTheScreenGivesTheDefaultPlace) {
  if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string shown = "[KESTAN-Vorlap3D]\nDebuggerDlgDockCode=328194\nDebuggerDlgDockGroup=KESTAN-VORLAP3D DLGS\n";
  struct Case {
    const char* name;
    std::string prefs;
  } cases[] = {
      {"far", shown + "DebuggerDlgLocation=5000,5000\n"},
      {"above", shown + "DebuggerDlgLocation=300,-400\n"},
      {"unset", shown},
  };
  for (const Case& c : cases) {
    const auto windows = WindowsAfter(c.prefs, "run 100\n", c.name);
    const ListedWindow* checker = Titled(windows, "Verify Data");
    ASSERT_TRUE(checker) << c.name;
    ASSERT_FALSE(windows.empty());
    EXPECT_GE(checker->x, 0) << c.name;
    EXPECT_GE(checker->y, 0) << c.name;
    EXPECT_LE(checker->x + checker->w, 1600) << c.name;
    EXPECT_LE(checker->y + checker->h, 1000) << c.name;
    EXPECT_FALSE(Overlap(*checker, windows.front())) << c.name << ": at " << checker->x << "," << checker->y;
  }
}

TEST(GuiPalettePlaces, AHeadlessCheckKeepsThePlacesOfTheWorkbench) {
  if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("vlhost-gui-check-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string prefs =
      "[KESTAN-Vorlap3D]\nDebuggerDlgDockCode=328194\nDebuggerDlgDockGroup=KESTAN-VORLAP3D DLGS\n"
      "DebuggerDlgLocation=1370,20\n";
  std::ofstream(dir / "prefs.ini") << prefs;
  const std::string check = "cd " + dir.string() + " && " + VL_VLHOST_PATH + " --prefs prefs.ini check " +
                            VL_EXAMPLES_DIR + "/tray.svg -o check.png > /dev/null 2>&1";
  ASSERT_EQ(std::system(check.c_str()), 0);
  std::ifstream in(dir / "prefs.ini");
  const std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(after.find("DebuggerDlgLocation=1370,20\n"), std::string::npos) << after;
  fs::remove_all(dir);
}

// "Display Controls..." on the display palette shown behind the control
// palette's tab brings it to the front (the window takes its size) instead
// of hiding it.
TEST(GuiPalettePlaces, ThePaletteMenuBringsATabToTheFront) {
  if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const auto before = WindowsAfter("", "run 100\n", "tabs-before");
  const auto after = WindowsAfter("", "run 100\nmenu \"Display Controls...\"\nrun 100\n", "tabs-after");
  const ListedWindow* tabs = Titled(before, "Folding | Display Controls");
  const ListedWindow* raised = Titled(after, "Folding | Display Controls");
  ASSERT_TRUE(tabs);
  ASSERT_TRUE(raised) << "the menu hid the display palette";
  EXPECT_NE(tabs->h, raised->h) << "the control palette is still in front";
}

// Documents that cannot be opened, with a script: the alert is printed and
// answered, the script still runs and the workbench quits with status 2,
// where it used to wait for ever on a modal alert. `timeout` ends a hang.
TEST(GuiScriptedOpen, DocumentsThatCannotBeOpenedFailTheRunWithoutWaiting) {
  if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("vlhost-gui-open-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "a-folder");
  std::ofstream(dir / "empty.svg").flush();
  std::ofstream(dir / "script.txt") << "document-png shot.png\n";
  struct Case {
    std::string documents;
    const char* says;
    bool shot;  // a document was open for the script's picture
  } cases[] = {
      {"missing.svg", "missing.svg: No such file", false},
      {"empty.svg", "empty.svg: malformed XML", false},
      {"a-folder", "a-folder: is a folder", false},
      {std::string(VL_EXAMPLES_DIR) + "/tray.svg missing.svg", "missing.svg: No such file", true},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "shot.png");
    const std::string command = "cd " + dir.string() + " && timeout 120 xvfb-run -a -s \"-screen 0 1600x1000x24\" " +
                                VL_VLHOST_PATH + " --prefs prefs.ini gui " + c.documents +
                                " --script script.txt --quit-after-script 2> stderr.txt";
    const int rc = std::system(command.c_str());
    std::ifstream in(dir / "stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << c.documents << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.documents << ": " << err;
    EXPECT_EQ(fs::exists(dir / "shot.png"), c.shot) << c.documents << ": " << err;
  }
  fs::remove_all(dir);
}

}  // namespace
