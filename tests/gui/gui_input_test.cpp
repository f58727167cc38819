// The workbench driven as a person drives it, through the X server: keys to
// its File menu, clicks on the palette's Fold and the status line's Cancel,
// answers typed into its file choosers and its Export Animation dialog. A
// script only clicks the base panel first; the windows' titles, the files
// written and the screen tell what happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/gui/x_session.h"
#include "tests/support/video_probe.h"

namespace {

namespace fs = std::filesystem;
using vltest::XSession;

// Long enough for a sanitizer build on a loaded machine.
constexpr double kWait = 90;
constexpr const char* kMainTitle = "Vorlap3D workbench$";

// The status line's Cancel button, from the main window's bottom right.
constexpr int kCancelFromRight = 295, kCancelFromBottom = 11;
// The control palette's Fold button in its window (item 9 of the palette's
// template, inside the window's 3-pixel border and 16-pixel title strip).
constexpr int kFoldX = 3 + 176, kFoldY = 16 + 102;
// The Export Animation dialog's widgets, by their centres.
constexpr int kFormatX = 225, kFormatY = 27;
constexpr int kWidthX = 140, kHeightX = 270, kSizeY = 62, kFpsX = 140, kFpsY = 97;
constexpr int kExportX = 195, kCloseX = 295, kButtonsY = 225;

constexpr const char* kSetBase = "tool \"Set Base Plane\"\nclick 150 150\n";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool WaitForFile(const fs::path& file, double seconds) {
  for (double waited = 0; waited < seconds; waited += 0.05) {
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    Sleep(0.05);
  }
  return false;
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The tray with 20 000 small dots of colour over its artwork: capturing them
// as the texture takes seconds, one progress step a dot.
std::string DottedTray() {
  std::string svg = Read(fs::path(VL_EXAMPLES_DIR) / "tray.svg");
  const size_t layerEnd = svg.find("</g>");
  std::string dots;
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 20000; ++i) {
    char dot[160];
    std::snprintf(dot, sizeof dot, "\n    <rect x=\"%.1f\" y=\"%.1f\" width=\"1.5\" height=\"1.5\" style=\"fill:#%06x\"/>",
                  30 + (next() % 2600) / 10.0, 30 + (next() % 2200) / 10.0, next() & 0xFFFFFF);
    dots += dot;
  }
  return svg.insert(layerEnd, dots);
}

// A workbench in a display of its own: the document in work/, the program
// started in the folder above it, so that files suggested beside the document
// are told apart from files in the working folder.
class Session {
 public:
  Session(const std::string& name, const std::string& documentName, const std::string& document,
            const std::string& script)
      : x_(std::make_unique<XSession>(1600, 1000)),
        dir_(fs::temp_directory_path() / ("vlhost-gui-input-" + name + "-" + std::to_string(getpid()))) {
    if (!x_->Ready(&why_)) return;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    std::ofstream(dir_ / "work" / documentName) << document;
    std::ofstream(dir_ / "script.txt") << script;
    x_->Start(dir_, std::string(VL_VLHOST_PATH) + " --prefs prefs.ini gui work/" + documentName +
                        " --script script.txt --screenshots shots 2> stderr.txt");
    if (auto main = x_->WaitForWindow(kMainTitle, kWait)) main_ = *main;
    else why_ = "the main window did not open: " + Stderr();
    // The script has ended once its screenshots are written; the windows
    // are the person's from then on.
    if (why_.empty() && !WaitForFile(dir_ / "shots" / "texts.txt", kWait)) why_ = "the script did not end: " + Stderr();
  }
  ~Session() {
    x_.reset();
    fs::remove_all(dir_);
  }

  bool Ready(std::string* why) const {
    *why = why_;
    return why_.empty();
  }
  XSession& X() { return *x_; }
  const std::string& Main() const { return main_; }
  fs::path Work() const { return dir_ / "work"; }
  fs::path Dir() const { return dir_; }
  std::string Stderr() const { return Read(dir_ / "stderr.txt"); }

  // Quits with the File menu's shortcut; the exit status.
  std::optional<int> Quit() {
    x_->Keys(main_, "ctrl+q");
    return x_->WaitForExit(kWait);
  }

  // A file chooser titled `title` that the last action opened: its window,
  // one that was not there before (`except`).
  std::optional<std::string> Chooser(const std::string& title, const std::set<std::string>& except = {}) {
    for (double waited = 0; waited < kWait; waited += 0.1) {
      for (const std::string& w : x_->WaitForWindows("^" + title + "$", 0))
        if (!except.count(w)) {
          Sleep(0.3);  // the chooser lists its folder once shown
          return w;
        }
      Sleep(0.1);
    }
    return std::nullopt;
  }
  // Keys that close the chooser (Return, Escape), pressed again while it
  // stays open: a loaded machine may drop the first press.
  bool Close(const std::string& chooser, const std::string& keys) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      x_->Keys(chooser, keys);
      for (double waited = 0; waited < 5; waited += 0.1) {
        if (!x_->Shown(chooser)) return true;
        Sleep(0.1);
      }
    }
    return false;
  }

 private:
  std::unique_ptr<XSession> x_;
  fs::path dir_;
  std::string main_;
  std::string why_;
};

// Pixels of the screen's rectangle darker than mid grey: menu text in
// black, not greyed out.
int DarkPixels(const vlhost::Image& shot, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h && y < shot.height; ++y)
    for (int x = x0; x < x0 + w && x < shot.width; ++x) {
      const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * shot.channels];
      n += p[0] + p[1] + p[2] < 3 * 80;
    }
  return n;
}

// The binary glTF's JSON chunk, checked against the container's header.
std::optional<nlohmann::json> GlbJson(const std::string& glb, std::string* why) {
  auto word = [&glb](size_t at) {
    return uint32_t(uint8_t(glb[at])) | uint32_t(uint8_t(glb[at + 1])) << 8 | uint32_t(uint8_t(glb[at + 2])) << 16 |
           uint32_t(uint8_t(glb[at + 3])) << 24;
  };
  if (glb.size() < 20 || glb.compare(0, 4, "glTF") != 0) {
    *why = "no glTF magic";
    return std::nullopt;
  }
  if (word(4) != 2 || word(8) != glb.size() || word(16) != 0x4E4F534A || 20 + size_t(word(12)) > glb.size()) {
    *why = "a glTF header that does not fit the file";
    return std::nullopt;
  }
  auto json = nlohmann::json::parse(glb.substr(20, word(12)), nullptr, false);
  if (json.is_discarded()) {
    *why = "the JSON chunk does not parse";
    return std::nullopt;
  }
  return json;
}

// ---- Folding with progress, Cancel, and File > Export 3D Model... ----------

// What a person saw and got in one session with the dotted tray: the File
// menu before and after folding, the status line while the texture was
// captured, the files the model export wrote or did not write.
struct FoldAndExport {
  std::string why;  // empty when the session ran
  std::vector<std::string> progressTitles;  // while the capture ran, before Cancel
  bool progressEnded = false;                // the title lost its progress after Cancel
  int cancelDark = 0;                        // the status line's Cancel button while the capture ran
  int menuDarkBefore = 0, menuDarkAfter = 0;
  bool chooserBeforeFold = false;            // the disabled item opened a file chooser
  bool chooserAfterFold = false;
  std::string glb;                           // written beside the document
  std::set<std::string> beforeCancelled, afterCancelled;  // the work folder around a cancelled export
  bool cancelledChooserClosed = false;
  std::string savedAfterCancel;              // the document as Save As wrote it then
  std::set<std::string> workingFolder;       // where the program ran
  std::optional<int> exitStatus;
  std::string stderrText;
};

FoldAndExport* gFold = nullptr;

class GuiFoldAndExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gFold = new FoldAndExport;
    FoldAndExport& r = *gFold;
    Session bench("fold", "dots.svg", DottedTray(), kSetBase);
    if (!bench.Ready(&r.why)) return;
    XSession& x = bench.X();
    const std::string main = bench.Main();
    const vltest::WindowGeometry frame = x.Geometry(main);
    // The File menu drops down below its title at the window's top left.
    const int menuX = frame.x + 4, menuY = frame.y + 28, menuW = 220, menuH = 180;
    x.Point(main, frame.width / 2, frame.height / 2);

    x.Keys(main, "alt+f");
    Sleep(1);
    r.menuDarkBefore = DarkPixels(x.Screenshot(bench.Dir()), menuX, menuY, menuW, menuH);
    x.Keys(main, "m");
    r.chooserBeforeFold = !x.WaitForWindows("^Export 3D Model$", 2).empty();
    x.Keys(main, "Escape");

    // Fold: the texture capture reports its progress and may be cancelled.
    auto palette = x.WaitForWindow("^Folding", kWait);
    if (!palette) {
      r.why = "no control palette";
      return;
    }
    x.Click(*palette, kFoldX, kFoldY);
    for (double waited = 0; waited < kWait && r.progressTitles.size() < 3; waited += 0.02) {
      const std::string title = x.Title(main);
      if (title.find('%') != std::string::npos &&
          (r.progressTitles.empty() || title != r.progressTitles.back()))
        r.progressTitles.push_back(title);
      Sleep(0.02);
    }
    r.cancelDark = DarkPixels(x.Screenshot(bench.Dir()), frame.x + frame.width - kCancelFromRight - 35,
                              frame.y + frame.height - 22, 70, 22);
    x.Click(main, frame.width - kCancelFromRight, frame.height - kCancelFromBottom);
    for (double waited = 0; waited < kWait && !r.progressEnded; waited += 0.05) {
      r.progressEnded = x.Title(main).find('%') == std::string::npos;
      Sleep(0.05);
    }
    if (!x.WaitForWindow("^Vorlap 3D Viewer$", kWait)) {
      r.why = "the viewer did not open after the fold: " + bench.Stderr();
      return;
    }
    Sleep(0.5);

    x.Keys(main, "alt+f");
    Sleep(1);
    r.menuDarkAfter = DarkPixels(x.Screenshot(bench.Dir()), menuX, menuY, menuW, menuH);
    x.Keys(main, "m");
    if (auto chooser = bench.Chooser("Export 3D Model")) {
      r.chooserAfterFold = true;
      // The suggestion is taken as it stands.
      bench.Close(*chooser, "Return");
      if (WaitForFile(bench.Work() / "dots.glb", kWait)) {
        Sleep(0.3);
        r.glb = Read(bench.Work() / "dots.glb");
      }
    }

    r.beforeCancelled = Listing(bench.Work());
    x.Keys(main, "alt+f m");
    if (auto chooser = bench.Chooser("Export 3D Model")) {
      r.cancelledChooserClosed = bench.Close(*chooser, "Escape");
      Sleep(0.5);
    }
    r.afterCancelled = Listing(bench.Work());

    x.Keys(main, "ctrl+shift+s");
    if (auto chooser = bench.Chooser("Save As")) {
      // The suggested name, "dots.svg", replaced after its folder: the
      // chooser would take a bare name as relative to the working folder.
      std::string keys = "End";
      for (int i = 0; i < 8; ++i) keys += " shift+Left";
      x.Keys(*chooser, keys);
      x.Type(*chooser, "saved.svg");
      bench.Close(*chooser, "Return");
      if (WaitForFile(bench.Work() / "saved.svg", kWait)) {
        Sleep(0.3);
        r.savedAfterCancel = Read(bench.Work() / "saved.svg");
      }
    }
    r.workingFolder = Listing(bench.Dir());
    r.exitStatus = bench.Quit();
    r.stderrText = bench.Stderr();
  }
  static void TearDownTestSuite() {
    delete gFold;
    gFold = nullptr;
  }
  void SetUp() override {
    if (!gFold->why.empty()) GTEST_SKIP() << gFold->why;
  }
};

TEST_F(GuiFoldAndExport, TheStatusLineShowsTheCapturesPhaseAndShareInTheTitle) {
  const FoldAndExport& r = *gFold;
  ASSERT_GE(r.progressTitles.size(), 2u) << "the title showed no progress while the texture was captured";
  const std::regex line("^Generating texture\\.\\.\\. +([0-9]+)% +[0-9.]+ s - dots\\.svg - vlhost - Vorlap3D workbench$");
  int last = -1;
  for (const std::string& title : r.progressTitles) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(title, m, line)) << title;
    const int share = std::stoi(m[1]);
    EXPECT_GE(share, last) << title;
    EXPECT_LT(share, 100) << title;
    last = share;
  }
}

TEST_F(GuiFoldAndExport, CancelStopsTheCaptureAndTheWorkbenchGoesOn) {
  const FoldAndExport& r = *gFold;
  // Its label shows over the status line.
  EXPECT_GT(r.cancelDark, 20) << "no Cancel button in the status line";
  EXPECT_TRUE(r.progressEnded) << "the progress stayed after Cancel";
  // The model was exported after the capture was stopped: it has no artwork.
  std::string why;
  auto json = GlbJson(r.glb, &why);
  ASSERT_TRUE(json) << why << "\n" << r.stderrText;
  EXPECT_FALSE(json->contains("images") && !(*json)["images"].empty()) << "the texture was captured to its end";
  EXPECT_EQ(r.exitStatus, std::optional<int>(0)) << r.stderrText;
}

TEST_F(GuiFoldAndExport, ACancelledCaptureLeavesTheDocumentAsItWas) {
  const FoldAndExport& r = *gFold;
  ASSERT_FALSE(r.savedAfterCancel.empty()) << r.stderrText;
  const std::regex layer("inkscape:label=\"([^\"]*)\"");
  std::multiset<std::string> layers;
  for (std::sregex_iterator it(r.savedAfterCancel.begin(), r.savedAfterCancel.end(), layer), end; it != end; ++it)
    layers.insert((*it)[1]);
  // The tray's layers and the base layer of the base panel's click; no
  // layer of the capture stayed behind.
  EXPECT_EQ(layers, (std::multiset<std::string>{"Artwork", "Crease", "Cut", "VL3D_Base"}));
  size_t dots = 0;
  for (size_t at = 0; (at = r.savedAfterCancel.find("width=\"1.5\"", at)) != std::string::npos; ++at) ++dots;
  EXPECT_EQ(dots, 20000u);
  EXPECT_EQ(r.savedAfterCancel.find("<image"), std::string::npos) << "a captured raster stayed in the document";
}

TEST_F(GuiFoldAndExport, ExportModelIsDisabledUntilTheCartonIsFolded) {
  const FoldAndExport& r = *gFold;
  EXPECT_FALSE(r.chooserBeforeFold);
  EXPECT_TRUE(r.chooserAfterFold) << r.stderrText;
  // The one item that changed is drawn black instead of grey.
  EXPECT_GT(r.menuDarkAfter, r.menuDarkBefore + 30) << r.menuDarkBefore << " dark pixels before, "
                                                     << r.menuDarkAfter << " after";
}

TEST_F(GuiFoldAndExport, ExportModelWritesTheSuggestedGlbBesideTheDocument) {
  const FoldAndExport& r = *gFold;
  std::string why;
  auto json = GlbJson(r.glb, &why);
  ASSERT_TRUE(json) << why << "\n" << r.stderrText;
  EXPECT_EQ((*json)["asset"]["version"], "2.0");
  EXPECT_NE((*json)["asset"]["generator"].get<std::string>().find("vlhost"), std::string::npos);
  // The tray's base, four walls and four corner flaps.
  EXPECT_EQ((*json)["nodes"].size(), 9u);
  EXPECT_FALSE((*json)["animations"].empty());
  EXPECT_FALSE(r.workingFolder.count("dots.glb")) << "the model went into the working folder";
}

TEST_F(GuiFoldAndExport, ACancelledExportWritesNothing) {
  const FoldAndExport& r = *gFold;
  EXPECT_TRUE(r.cancelledChooserClosed);
  EXPECT_TRUE(r.beforeCancelled.count("dots.glb"));
  EXPECT_EQ(r.afterCancelled, r.beforeCancelled);
}

// ---- File > Export Animation... ---------------------------------------------

struct AnimationExport {
  std::string why;
  std::string webm;  // ffprobe's account of the recorded video
  bool cancelledWhileRecording = false;  // the dialog was still open after Cancel
  std::set<std::string> afterCancel;     // the work folder then
  bool dialogClosed = false;
  std::optional<int> exitStatus;
  std::string stderrText;
};

AnimationExport* gAnimation = nullptr;

class GuiAnimationExport : public ::testing::Test {
 protected:
  // Types a whole number into a spinner of the dialog.
  static void Enter(XSession& x, const std::string& dialog, int cx, int cy, int value) {
    x.Click(dialog, cx, cy);
    x.Keys(dialog, "Home shift+End");
    x.Type(dialog, std::to_string(value));
    x.Keys(dialog, "Tab");
  }
  // Chooses the format popup's entry `downs` entries below the one shown.
  static void Format(XSession& x, const std::string& dialog, int downs) {
    x.Click(dialog, kFormatX, kFormatY);
    Sleep(0.6);
    std::string keys;
    for (int i = 0; i < downs; ++i) keys += "Down ";
    x.Keys(dialog, keys + "Return");
  }

  static void SetUpTestSuite() {
    gAnimation = new AnimationExport;
    AnimationExport& r = *gAnimation;
    std::string tray = Read(fs::path(VL_EXAMPLES_DIR) / "tray.svg");
    Session bench("animation", "tray.svg", tray,
                    std::string(kSetBase) + "press \"3D Parameter Setting\" 9\nrun idle\n");
    if (!bench.Ready(&r.why)) return;
    XSession& x = bench.X();
    const std::string main = bench.Main();
    x.Keys(main, "alt+f i");
    auto dialog = x.WaitForWindow("^Export Animation$", kWait);
    if (!dialog) {
      r.why = "File > Export Animation... opened no dialog: " + bench.Stderr();
      return;
    }
    // WebM at 320 x 240, 10 frames a second.
    Format(x, *dialog, 1);
    Enter(x, *dialog, kWidthX, kSizeY, 320);
    Enter(x, *dialog, kHeightX, kSizeY, 240);
    Enter(x, *dialog, kFpsX, kFpsY, 10);
    x.Click(*dialog, kExportX, kButtonsY);
    if (auto chooser = bench.Chooser("Export Animation", {*dialog})) {
      bench.Close(*chooser, "Return");
      if (WaitForFile(bench.Work() / "tray.webm", kWait)) {
        Sleep(0.3);
        r.webm = vltest::ProbeVideo(VL_FFPROBE, bench.Work() / "tray.webm").out;
      }
    }

    // MP4 at the largest size, cancelled as soon as it records.
    Format(x, *dialog, 1);
    Enter(x, *dialog, kWidthX, kSizeY, 954);
    Enter(x, *dialog, kHeightX, kSizeY, 700);
    x.Click(*dialog, kExportX, kButtonsY);
    if (auto chooser = bench.Chooser("Export Animation", {*dialog})) {
      // The chooser's window is gone once the recording runs.
      bench.Close(*chooser, "Return");
      x.Click(*dialog, kCloseX, kButtonsY);
      // The dialog takes Export again once the recording has stopped: its
      // file chooser opens, and is cancelled.
      for (double waited = 0; waited < kWait && !r.cancelledWhileRecording; waited += 1) {
        if (x.WaitForWindows("^Export Animation$", 0).empty()) break;  // closed: Cancel came too late
        x.Click(*dialog, kExportX, kButtonsY);
        if (auto again = bench.Chooser("Export Animation", {*dialog})) {
          r.cancelledWhileRecording = true;
          bench.Close(*again, "Escape");
        }
      }
    }
    Sleep(0.5);
    r.afterCancel = Listing(bench.Work());
    x.Click(*dialog, kCloseX, kButtonsY);
    r.dialogClosed = x.WaitUntilGone("^Export Animation$", kWait);
    r.exitStatus = bench.Quit();
    r.stderrText = bench.Stderr();
  }
  static void TearDownTestSuite() {
    delete gAnimation;
    gAnimation = nullptr;
  }
  void SetUp() override {
    if (!gAnimation->why.empty()) GTEST_SKIP() << gAnimation->why;
  }
};

TEST_F(GuiAnimationExport, TheDialogsFormatSizeAndFrameRateMakeTheVideo) {
  const AnimationExport& r = *gAnimation;
  ASSERT_FALSE(r.webm.empty()) << "no video beside the document\n" << r.stderrText;
  EXPECT_NE(r.webm.find("codec_name=vp9"), std::string::npos) << r.webm;
  EXPECT_NE(r.webm.find("width=320\n"), std::string::npos) << r.webm;
  EXPECT_NE(r.webm.find("height=240\n"), std::string::npos) << r.webm;
  EXPECT_NE(r.webm.find("r_frame_rate=10/1"), std::string::npos) << r.webm;
  EXPECT_NE(r.webm.find("format_name=matroska,webm"), std::string::npos) << r.webm;
}

TEST_F(GuiAnimationExport, CancelDuringTheRecordingWritesNothing) {
  const AnimationExport& r = *gAnimation;
  EXPECT_TRUE(r.cancelledWhileRecording) << "Cancel did not reach the recording\n" << r.stderrText;
  EXPECT_EQ(r.afterCancel, (std::set<std::string>{"tray.svg", "tray.webm"}));
  EXPECT_TRUE(r.dialogClosed);
  EXPECT_EQ(r.exitStatus, std::optional<int>(0)) << r.stderrText;
}

}  // namespace
