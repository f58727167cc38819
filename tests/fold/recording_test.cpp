// The fold recorded as a video and as a folder of frames, read back as a
// player reads it (ffprobe, ffmpeg): as many frames and as long as the
// player's frames at the chosen speed and frame rate, the size and pixel
// format asked, the flat layout first and the folded carton last, the GIF
// looping; and a recording that fails or is cancelled writes nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <functional>
#include <fstream>
#include <map>

#include "host/cli/fold_command.h"
#include "host/cli/script_runner.h"
#include "host/core/progress_report.h"
#include "host/doc/file_io.h"
#include "host/video/frame_folder.h"
#include "host/video/recording.h"
#include "host/video/video_writer.h"
#include "host/workbench/workbench.h"
#include "tests/fold/fold_fixture.h"
#include "tests/support/command_run.h"
#include "tests/support/script_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_probe.h"
#include "tests/support/workbench_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace vltest;

const fs::path kTray = fs::path(VL_EXAMPLES_DIR) / "tray.svg";
const fs::path kTuckEndBox = fs::path(VL_EXAMPLES_DIR) / "tuck-end-box.svg";
constexpr int kTraySteps = 2, kTuckEndBoxSteps = 4;

// The first video stream's fields, and the file's duration, as ffprobe reads them.
std::map<std::string, std::string> Probe(const fs::path& file) {
  CommandRun run = ProbeVideo(VL_FFPROBE, file);
  EXPECT_EQ(run.status, 0) << run.out;
  return ProbedFields(run.out);
}

// Decoded frame `n` of a video as a picture.
vlhost::Image DecodedFrame(const fs::path& video, int n, const fs::path& png) {
  CommandRun run = RunCommand(std::string(VL_FFMPEG) + " -v error -y -i '" + video.string() +
                              "' -vf 'select=eq(n\\," + std::to_string(n) + ")' -vframes 1 -pix_fmt rgb24 '" +
                              png.string() + "'");
  EXPECT_EQ(run.status, 0) << run.out;
  return ReadPicture(png);
}

// Of the pixels inside flat areas of the carton in `reference` (the 5 x 5
// pixels around them of one colour, not the background's), the share that
// `decoded` shows more than 12 levels off: lossy coding keeps flat areas
// close, a wrong colour matrix or range moves the carton's colours further.
constexpr int kOff = 12;
double FlatAreasOff(const vlhost::Image& decoded, const vlhost::Image& reference) {
  if (decoded.width != reference.width || decoded.height != reference.height || decoded.pixels.empty()) return 1;
  auto same = [&](int x, int y, int u, int v) {
    return std::equal(Pixel(reference, x, y), Pixel(reference, x, y) + 3, Pixel(reference, u, v));
  };
  int flat = 0, off = 0;
  for (int y = 2; y + 2 < reference.height; ++y)
    for (int x = 2; x + 2 < reference.width; ++x) {
      bool uniform = true;
      for (int v = y - 2; uniform && v <= y + 2; ++v)
        for (int u = x - 2; uniform && u <= x + 2; ++u) uniform = same(x, y, u, v);
      if (!uniform || same(x, y, 0, 0)) continue;
      ++flat;
      for (int c = 0; c < 3; ++c)
        if (std::abs(Pixel(decoded, x, y)[c] - Pixel(reference, x, y)[c]) > kOff) {
          ++off;
          break;
        }
    }
  return flat ? (double)off / flat : 1;
}

// The loop count of a GIF89a's Netscape extension; -1 without one.
int GifLoopCount(const fs::path& gif) {
  std::ifstream in(gif, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.rfind("GIF89a", 0) != 0) return -1;  // extensions need the 89a version
  size_t at = bytes.find("NETSCAPE2.0");
  if (at == std::string::npos || at + 15 > bytes.size() || bytes[at + 11] != 3 || bytes[at + 12] != 1) return -1;
  return (uint8_t)bytes[at + 13] | (uint8_t)bytes[at + 14] << 8;
}

struct VideoCase {
  const char* file;
  int askedWidth, askedHeight;
  int width, height;  // odd sizes are rounded down to even for 4:2:0
  int fps;
  double hold;
  bool bothWays;
};

class VideoTest : public FoldTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoTest, TheVideoPlaysThePlayersFramesAtTheFrameRate) {
  const VideoCase& c = GetParam();
  const fs::path video = dir_ / c.file, frames = dir_ / "frames";
  // Face-on from the printed side, the flat layout shows its panels in flat colours.
  std::vector<std::string> args = {kTray.string(), "--orientation", "bottom", "--antialias", "4", "--video", video.string(), "--frames",
                                   frames.string(), "--size",
                                   std::to_string(c.askedWidth) + "x" + std::to_string(c.askedHeight), "--fps",
                                   std::to_string(c.fps), "--hold", std::to_string(c.hold), "--viewer-png",
                                   Out("still.png")};
  if (c.bothWays) args.push_back("--both-ways");
  testing::internal::CaptureStdout();
  ASSERT_EQ(Fold(args), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("the fold is " + video.string()), std::string::npos) << said;

  // Folding: frames 0 to 61, one a tick; back: 62 down to 0.
  const int oneWay = 30 * kTraySteps + 2;
  const int played = c.bothWays ? oneWay + oneWay + 1 : oneWay;
  const int held = (int)std::lround(c.hold * c.fps) * (c.bothWays ? 2 : 1);
  ASSERT_EQ((int)Frames(frames).size(), played);

  auto probe = Probe(video);
  EXPECT_EQ(probe["width"], std::to_string(c.width));
  EXPECT_EQ(probe["height"], std::to_string(c.height));
  EXPECT_NEAR(std::stod(probe["duration"]), (double)(played + held) / c.fps, 0.011);
  const bool gif = fs::path(c.file).extension() == ".gif";
  if (gif) {
    EXPECT_EQ(probe["codec_name"], "gif");
    EXPECT_EQ(GifLoopCount(video), 0) << "loops for ever";
    // Repeats are merged into the frame before: the flat layout's frames 0 and 1, the last two, the hold.
    EXPECT_LT(std::stoi(probe["nb_read_frames"]), played);
  } else {
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(played + held));
    EXPECT_EQ(probe["pix_fmt"], "yuv420p");
    EXPECT_EQ(probe["r_frame_rate"], std::to_string(c.fps) + "/1");
    EXPECT_EQ(probe["color_range"], "tv");
    EXPECT_EQ(probe["color_space"], "bt709");
  }

  // The video shows the frames of the folder: the flat layout first, and
  // last the folded carton (or, both ways, the flat layout again).
  const int last = std::stoi(probe["nb_read_frames"]) - 1;
  vlhost::Image first = DecodedFrame(video, 0, dir_ / "first.png");
  vlhost::Image end = DecodedFrame(video, last, dir_ / "last.png");
  vlhost::Image firstFrame = ReadPicture(Frames(frames).front()), lastFrame = ReadPicture(Frames(frames).back());
  // Small pictures code coarsely; a wrong matrix puts about a third of the
  // carton's flat pixels off, a wrong range the background.
  EXPECT_LT(FlatAreasOff(first, firstFrame), 0.15);
  EXPECT_LT(FlatAreasOff(end, lastFrame), 0.15);
  for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(Pixel(first, 0, 0)[ch], Pixel(firstFrame, 0, 0)[ch], 4) << "background";
  if (c.bothWays) EXPECT_NEAR(CoveredPixels(end), CoveredPixels(first), CoveredPixels(first) / 20);
  else EXPECT_GT(CoveredPixels(first), CoveredPixels(end) * 13 / 10);
  EXPECT_GT(CoveredPixels(end), c.width * c.height / 20);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoTest,
                         ::testing::Values(VideoCase{"fold.gif", 96, 72, 96, 72, 20, 1.0, false},
                                           VideoCase{"fold.webm", 161, 121, 160, 120, 25, 0.4, false},
                                           VideoCase{"fold.mp4", 160, 120, 160, 120, 20, 0.5, true},
                                           VideoCase{"both.gif", 81, 64, 81, 64, 30, 0.5, true}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

struct SpeedCase {
  const char* speed;
  int framesPerStep;
  const fs::path* document;
  int steps;
};

class FramesTest : public FoldTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FramesTest, EveryFrameOfThePlayIsWrittenNumberedWithoutGaps) {
  const SpeedCase& c = GetParam();
  const fs::path frames = dir_ / "frames";
  ASSERT_EQ(Fold({c.document->string(), "--speed", c.speed, "--size", "64x64", "--frames", frames.string(),
                  "--viewer-png", Out("still.png")}),
            0);
  const int expected = c.framesPerStep * c.steps + 2;
  std::vector<fs::path> saved = Frames(frames);
  ASSERT_EQ((int)saved.size(), expected);
  for (int i = 0; i < expected; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", i);
    EXPECT_EQ(saved[i].filename(), name);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, FramesTest,
                         ::testing::Values(SpeedCase{"fast", 10, &kTray, kTraySteps},
                                           SpeedCase{"slow", 50, &kTray, kTraySteps},
                                           SpeedCase{"medium", 30, &kTuckEndBox, kTuckEndBoxSteps}),
                         [](const auto& info) { return std::string(info.param.speed); });

// What is in a folder, names and contents.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// A video that cannot be written (here its name is a folder's) fails the
// command, and neither it nor the frames asked with it are written.
TEST_F(FoldTest, AVideoThatCannotBeWrittenLeavesEverythingAsItWas) {
  fs::create_directories(dir_ / "taken.mp4");
  fs::create_directories(dir_ / "frames");
  std::ofstream(dir_ / "frames" / "frame-0000.png") << "earlier";
  const auto before = Contents(dir_);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Fold({kTray.string(), "--size", "64x64", "--video", Out("taken.mp4"), "--frames", Out("frames"),
                  "--viewer-png", Out("still.png")}),
            1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("recording the fold failed: " + Out("taken.mp4")), std::string::npos) << err;
  auto after = Contents(dir_);
  after.erase("still.png");
  after.erase("preferences.ini");
  auto expected = before;
  expected.erase("preferences.ini");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Contents(dir_ / "frames"), (std::map<std::string, std::string>{{"frame-0000.png", "earlier"}}));
}

// RecordAnimation on a plug-in started in a test: a tray folded through the
// palettes, or nothing folded.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestTempDir("recording");
    ASSERT_EQ(bench_->Start(), kNoErr);
  }
  void TearDown() override {
    EXPECT_EQ(runner_.Finish(0), 0);
    bench_->Stop();
  }
  void FoldTray() {
    vlhost::DialogManager& dm = bench_->Dialogs();
    dm.ShowDialog(dm.FindDialog("3D Parameter Setting"), true);
    ASSERT_EQ(RunScriptText(runner_, "fold.vls",
                            "open \"" + kTray.string() + "\"\npress \"3D Parameter Setting\" 9\nrun idle\n"), 0);
  }

  fs::path dir_;
  RecordingWorkbench bench_;
  vlhost::ScriptRunner runner_{*bench_, "test"};
};

TEST_F(RecordingTest, NothingFoldedIsNothingToRecord) {
  vlhost::RecordingRequest request;
  request.video = dir_ / "fold.gif";
  vlhost::RecordingSummary summary;
  std::string error;
  EXPECT_FALSE(vlhost::RecordAnimation(*bench_, request, &summary, &error));
  EXPECT_NE(error.find("fold the carton first"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(RecordingTest, ACancelledRecordingWritesNothing) {
  FoldTray();
  fs::create_directories(dir_ / "frames");
  std::ofstream(dir_ / "frames" / "frame-0000.png") << "earlier";
  vlhost::RecordingRequest request;
  request.video = dir_ / "fold.mp4";
  request.framesDir = dir_ / "frames";
  // A person watching the progress, who asks to stop at the tenth report.
  struct Watcher : vlhost::ProgressObserver {
    void Phase(const std::string& name) override { phases.push_back(name); }
    void Advance(long done, long total) override {
      EXPECT_GT(done, lastDone);
      EXPECT_EQ(total, 62 + 20);  // the frames and one second held at 20 a second
      lastDone = done;
      ++reports;
    }
    void Finish() override {}
    bool CancelRequested() override { return reports >= 10; }
    std::vector<std::string> phases;
    long lastDone = -1;
    int reports = 0;
  } watcher;
  vlhost::ProgressObserver* before = vlhost::SetProgressObserver(&watcher);
  vlhost::RecordingSummary summary;
  std::string error;
  EXPECT_FALSE(vlhost::RecordAnimation(*bench_, request, &summary, &error));
  vlhost::SetProgressObserver(before);
  EXPECT_EQ(error, "cancelled");
  EXPECT_EQ(watcher.reports, 10);
  EXPECT_EQ(watcher.phases, std::vector<std::string>{"making and encoding 62 frames"});
  EXPECT_EQ(Contents(dir_), (std::map<std::string, std::string>{{"frames", "<folder>"}}));
  EXPECT_EQ(Contents(dir_ / "frames"), (std::map<std::string, std::string>{{"frame-0000.png", "earlier"}}));
}

// `frames DIR` writes nothing into DIR while it records: the frames go in
// when the script ends well, replacing an earlier recording's and no other file.
TEST_F(RecordingTest, TheFramesVerbMovesItsFramesInWhenTheScriptEnds) {
  const fs::path frames = dir_ / "frames";
  fs::create_directories(frames);
  std::ofstream(frames / "frame-0900.png") << "left by an earlier, longer recording";
  std::ofstream(frames / "notes.txt") << "not ours";
  const auto before = Contents(frames);
  vlhost::DialogManager& dm = bench_->Dialogs();
  dm.ShowDialog(dm.FindDialog("3D Parameter Setting"), true);
  ASSERT_EQ(RunScriptText(runner_, "frames.vls",
                          "open \"" + kTray.string() + "\"\nframes \"" + frames.string() +
                              "\"\npress \"3D Parameter Setting\" 9\nrun idle\n"),
            0);
  EXPECT_EQ(Contents(frames), before) << "written into the folder before the recording ended";
  testing::internal::CaptureStdout();
  ASSERT_EQ(runner_.Finish(0), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  auto after = Contents(frames);
  EXPECT_EQ(after.erase("notes.txt"), 1u);
  ASSERT_GT(after.size(), 2u) << "the fold's frames";
  EXPECT_EQ(said, "wrote " + std::to_string(after.size()) + " frames, frame-0000.png to " +
                      after.rbegin()->first + ", into " + frames.string() + "\n");
  int number = 0;
  for (const auto& [name, bytes] : after) {
    EXPECT_EQ(name, vlhost::FrameFileName(number++));
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
  }
  EXPECT_EQ(Contents(dir_), (std::map<std::string, std::string>{{"frames", "<folder>"}}));
}

// A recording that ends in failure, or in a script that fails, leaves DIR as
// it was and nothing beside it.
TEST_F(RecordingTest, AFailedFramesRecordingLeavesTheFolderAsItWas) {
  const fs::path frames = dir_ / "frames";
  const std::string open = "open \"" + kTray.string() + "\"\n", record = "frames \"" + frames.string() + "\"\n";
  const struct {
    const char* name;
    std::string script;
    bool failsAtItsEnd;  // the run succeeds and its end fails, or the run fails
  } cases[] = {
      {"the viewer presented nothing", open + record + "frames off\n", false},
      {"the script failed after a fold", open + record + "press \"3D Parameter Setting\" 9\nrun idle\n"
                                                          "press \"No Such Palette\" 1\n", false},
      {"nothing presented by the script's end", open + record, true},
  };
  vlhost::DialogManager& dm = bench_->Dialogs();
  dm.ShowDialog(dm.FindDialog("3D Parameter Setting"), true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(frames);
    std::ofstream(frames / "frame-0000.png") << "earlier";
    vlhost::ScriptRunner runner{*bench_, "test"};
    std::string error;
    int status = RunScriptText(runner, "frames.vls", c.script, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(status == 0, c.failsAtItsEnd);
    EXPECT_NE(runner.Finish(status), 0);
    EXPECT_EQ(Contents(frames), (std::map<std::string, std::string>{{"frame-0000.png", "earlier"}}));
    EXPECT_EQ(Contents(dir_), (std::map<std::string, std::string>{{"frames", "<folder>"}}));
  }
}

// The script verb records as the fold command does, with its settings.
TEST_F(RecordingTest, TheScriptVerbRecordsWithItsSettings) {
  FoldTray();
  ASSERT_EQ(RunScriptText(runner_, "record.vls",
                          "record \"" + (dir_ / "fold.webm").string() + "\" fps 10 size 80x64 both-ways\n"),
            0);
  auto probe = Probe(dir_ / "fold.webm");
  EXPECT_EQ(probe["width"], "80");
  EXPECT_EQ(probe["height"], "64");
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(62 + 63 + 2 * 10));  // held 1 s at both ends
  std::string error;
  for (const char* bad : {"record a.gif fps 0\n", "record a.gif size 3\n", "record a.avi\n", "record a.gif loud\n",
                          "record a.gif hold\n"}) {
    EXPECT_EQ(RunScriptText(runner_, "bad.vls", bad, &error), -1) << bad;
    EXPECT_NE(error.find("bad.vls:1:"), std::string::npos) << error;
  }
}

// Runs `record` in a child process on a plug-in that has folded the tray,
// with the commands' signal handling; the child's wait status.
int RecordInChild(const std::function<void(vlhost::Workbench&)>& record) {
  pid_t pid = ::fork();
  if (pid == 0) {
    vlhost::InstallOutputSignalHandlers();
    RecordingWorkbench bench;
    vlhost::ScriptRunner runner(*bench, "test");
    vlhost::DialogManager& dm = bench->Dialogs();
    if (bench->Start()) ::_exit(1);
    dm.ShowDialog(dm.FindDialog("3D Parameter Setting"), true);
    if (RunScriptText(runner, "fold.vls", "open \"" + kTray.string() + "\"\npress \"3D Parameter Setting\" 9\nrun idle\n"))
      ::_exit(1);
    record(*bench);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Interrupted (SIGINT while the frames are made), or past the file size
// limit (as on a full disk), a recording leaves the video and the frames
// folder as an earlier recording left them, and nothing beside them.
TEST(RecordingInChild, InterruptedOrOutOfSpaceEverythingStaysAsItWas) {
  const fs::path dir = TempDir("recording_in_child");
  fs::create_directories(dir / "frames");
  std::ofstream(dir / "frames" / "frame-0000.png") << "earlier";
  std::ofstream(dir / "fold.gif") << "earlier";
  const auto before = Contents(dir);
  vlhost::RecordingRequest request;
  request.video = dir / "fold.gif";
  request.framesDir = dir / "frames";
  request.size = std::make_pair(96, 72);  // a GIF of about 40 KB

  int status = RecordInChild([&](vlhost::Workbench& bench) {
    struct Interrupter : vlhost::ProgressObserver {
      void Phase(const std::string&) override {}
      void Advance(long done, long) override {
        if (done == 10) ::raise(SIGINT);
      }
      void Finish() override {}
    } interrupter;
    vlhost::SetProgressObserver(&interrupter);
    vlhost::RecordingSummary summary;
    std::string error;
    vlhost::RecordAnimation(bench, request, &summary, &error);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_EQ(Contents(dir), before);
  EXPECT_EQ(Contents(dir / "frames"), (std::map<std::string, std::string>{{"frame-0000.png", "earlier"}}));

  status = RecordInChild([&](vlhost::Workbench& bench) {
    struct rlimit limit = {16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    vlhost::RecordingSummary summary;
    std::string error;
    bool recorded = vlhost::RecordAnimation(bench, request, &summary, &error);
    ::_exit(!recorded && error.find("too large") != std::string::npos ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(Contents(dir), before);
  EXPECT_EQ(Contents(dir / "frames"), (std::map<std::string, std::string>{{"frame-0000.png", "earlier"}}));
  fs::remove_all(dir);
}

// The GIF writer merges a frame that repeats the one before into it and
// keeps the running time exact however the frame period rounds.
TEST(GifWriter, RepeatsLengthenTheDelayAndTheDelaysSumToTheRunningTime) {
  const fs::path gif = vltest::TempDir("gif_writer") / "repeats.gif";
  std::string error;
  auto writer = vlhost::MakeGifWriter({8, 6, 30}, &error);
  ASSERT_TRUE(writer) << error;
  auto picture = [](uint8_t grey) {
    vlhost::Image image;
    image.width = 8;
    image.height = 6;
    image.pixels.assign(8 * 6 * 3, grey);
    return image;
  };
  for (uint8_t grey : {10, 10, 90, 170, 170, 170, 250}) ASSERT_TRUE(writer->Add(picture(grey), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(writer->Finish(&bytes, &error, nullptr)) << error;
  std::ofstream(gif, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
  auto probe = Probe(gif);
  EXPECT_EQ(probe["nb_read_frames"], "4");
  // 7 frames at 30 a second: 0.2333 s, which the centiseconds of GIF hold as 0.23.
  EXPECT_NEAR(std::stod(probe["duration"]), 0.23, 1e-6);
}

TEST(VideoWriters, FourTwoZeroFormatsRefuseAnOddSize) {
  std::string error;
  EXPECT_TRUE(vlhost::MakeGifWriter({9, 7, 20}, &error));
  for (auto make : {vlhost::MakeWebmWriter, vlhost::MakeMp4Writer}) {
    error.clear();
    EXPECT_FALSE(make({9, 8, 20}, &error));
    EXPECT_NE(error.find("even"), std::string::npos) << error;
    EXPECT_TRUE(make({10, 8, 20}, &error)) << error;
  }
}

}  // namespace
