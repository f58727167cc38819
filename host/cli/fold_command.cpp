// The `vlhost fold` command; see fold_command.h. The steps are script
// commands run by a ScriptRunner, chosen from what the palettes show after
// start-up (which palettes are open, their popups' entries), in parts so that
// each part's outcome decides the next.
#include "host/cli/fold_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>

#include "host/cli/command_arguments.h"
#include "host/cli/recording_options.h"
#include "host/cli/error_dialog.h"
#include "host/cli/precision_slider.h"
#include "host/cli/script_palette_verbs.h"
#include "host/cli/script_runner.h"
#include "host/cli/text_numbers.h"
#include "host/cli/viewer_picture.h"
#include "host/core/progress_report.h"
#include "host/doc/file_io.h"
#include "host/video/frame_folder.h"
#include "host/video/video_writer.h"
#include "host/workbench/palette_export.h"
#include "host/workbench/workbench.h"

namespace vlhost {

const char* const kFoldUsage =
    "usage: vlhost fold DOC.svg [--base X,Y|largest] [--precision P] [--effect NAME] [--orientation NAME]\n"
    "                   [--frame N|last] [--antialias 0|4|8] [--background NAME]\n"
    "                   [--resolution 64|128|256|512|1024] [--viewer-png FILE]\n"
    "                   [--export FILE.png|.jpg|.svg|.glb|.gltf|.obj|.html] [--speed slow|medium|fast]\n"
    "                   [--video FILE.gif|FILE.webm|FILE.mp4] [--frames DIR]\n"
    "                   [--fps N] [--hold SECONDS] [--size WxH] [--both-ways]\n"
    "                   [--model-texture 2048|4096] [--caliper MM] [--sort] [--sort-rules FILE] [--heal]\n"
    "                   [--angle DEG]\n"
    "--base X,Y is a point from the page's top-left corner, y down, in the document's user units\n"
    "(as Inkscape shows them) or with a unit (55mm,120mm; pt, px, in); --base largest clicks\n"
    "inside the largest panel, as fold does when no panel holds the layout's centre.\n"
    "Effect, orientation and background NAMEs are the display palette's, in any case,\n"
    "with hyphens for blanks (preview, wire-frame, front-right, ...); a wrong one lists them.\n"
    "The orientation is front-right unless given.\n"
    "--video and --frames record the whole fold, each frame drawn at rest with the\n"
    "--antialias passes: --frames DIR as DIR/frame-NNNN.png, the video at --fps frames a\n"
    "second (default 20, one player tick a frame) with the last frame held --hold seconds\n"
    "(default 1); --size sets the viewer's picture size, --both-ways plays the fold and back.\n"
    "--model-texture gives an exported 3D model an artwork texture of that side instead of the viewer's.\n";

namespace {

constexpr const char* kWho = "vlhost fold";
constexpr const char* kDefaultOrientation = "Front-right";

// The palettes by their dialog names, and the items of their templates that
// a person uses here (the display palette's Export and frame slider in
// palette_export.h).
constexpr const char* kControlDialog = "3D Parameter Setting";
enum : int32_t {
  kSetBaseButton = 7,
  kFoldButton = 9,
  kPlayButton = 5,
  kOrientationPopup = 16,
  kEffectsPopup = 17,
  kResolutionPopup = 18,
  kBackgroundPopup = 34,
  kAntialiasPicture = 35,
  kSpeedPicture = 11,
  kModelTexturePopup = 7,  // of the format dialog
};
// The antialiasing picture shows 0, 4 or 8 passes; each click moves it on.
// A clickable picture that moves on through its states, one a click.
struct PictureState {
  int value;
  int32_t picture;
};
constexpr PictureState kAntialiasPictures[] = {{0, 16716}, {4, 16717}, {8, 16718}};
// The speed picture: playSpeed 1 (fast) → 5 (slow) → 3 (medium) → 1.
constexpr PictureState kSpeedPictures[] = {{1, 16713}, {5, 16711}, {3, 16712}};
struct SpeedName {
  const char* name;
  int playSpeed;
};
constexpr SpeedName kSpeeds[] = {{"slow", 5}, {"medium", 3}, {"fast", 1}};
constexpr int kResolutions[] = {64, 128, 256, 512, 1024};
// The model texture popup's entries after its first, the viewer's texture.
constexpr int kModelTextures[] = {2048, 4096};



std::string Lower(std::string text) {
  for (char& c : text) c = (char)std::tolower((unsigned char)c);
  return text;
}

// An entry's name on the command line: lower case, hyphens for blanks.
std::string EntryKey(const std::string& text) {
  std::string key = Lower(text);
  std::replace(key.begin(), key.end(), ' ', '-');
  return key;
}

std::string Extension(const std::string& file) { return Lower(std::filesystem::path(file).extension().string()); }

bool IsModelExport(const std::string& ext) { return ext == ".glb" || ext == ".gltf" || ext == ".obj" || ext == ".html"; }

// The Select Export Format choice a file's extension asks for; nullopt for one
// that --export does not write.
std::optional<ExportFormat> ExportFormatOf(const std::string& file) {
  const std::string ext = Extension(file);
  if (ext == ".svg") return ExportFormat::kDocument;
  if (IsModelExport(ext)) return ExportFormat::kModel;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return ExportFormat::kPicture;
  return std::nullopt;
}

// Whether --fps, --hold and --size were given (their values have defaults).
struct Given {
  bool fps = false, hold = false, size = false;
};

// Reads option args[*i] (and its value, moving *i on); false for an option that
// fold does not know, or with `error` set.
bool ParseOption(const std::vector<std::string>& args, size_t* i, FoldArguments* a, Given* given, std::string* error) {
  const std::string& arg = args[*i];
  std::string v;
  if (arg == "--sort" || arg == "--heal") {
    (arg == "--sort" ? a->sort : a->heal) = true;
    return true;
  }
  if (arg == "--both-ways") {
    a->recording.bothWays = true;
    return true;
  }
  if (!TakeOptionValue(args, i, &v, error)) return false;
  if (arg == "--sort-rules") {
    a->sort = true;
    a->sortRules = v;
    return true;
  }
  auto once = [&](bool given) {
    if (given) *error = arg + " given twice";
    return !given;
  };
  long whole = 0;
  if (arg == "--angle") {
    double angle = 0;
    if (!once(a->angle.has_value())) return false;
    if (!ParseReal(v, &angle) || angle < 0 || angle > 180) {
      *error = "--angle takes a fold angle from 0 to 180 degrees, not \"" + v + "\"";
      return false;
    }
    a->angle = angle;
  } else if (arg == "--base") {
    if (!once(a->base.has_value())) return false;
    BaseOption base;
    if (!ParseBaseOption(v, &base, error)) return false;
    a->base = base;
  } else if (arg == "--precision") {
    double p = 0;
    if (!once(a->precision.has_value())) return false;
    if (!ParseReal(v, &p) || !(p > 0)) {
      *error = "--precision takes a positive number of points, not \"" + v + "\"";
      return false;
    }
    a->precision = p;
  } else if (arg == "--effect" || arg == "--orientation" || arg == "--background") {
    std::string& slot = arg == "--effect" ? a->effect : arg == "--orientation" ? a->orientation : a->background;
    if (!once(!slot.empty())) return false;
    slot = v;
  } else if (arg == "--frame") {
    if (!once(a->frame.has_value())) return false;
    if (v == "last") a->frame = -1;
    else if (ParseWhole(v, &whole) && whole >= 0 && whole <= 1000000) a->frame = (int)whole;
    else {
      *error = "--frame takes a frame number or \"last\", not \"" + v + "\"";
      return false;
    }
  } else if (arg == "--antialias") {
    if (!once(a->antialias.has_value())) return false;
    if (!ParseWhole(v, &whole) || (whole != 0 && whole != 4 && whole != 8)) {
      *error = "--antialias takes 0, 4 or 8 passes, not \"" + v + "\"";
      return false;
    }
    a->antialias = (int)whole;
  } else if (arg == "--resolution" || arg == "--model-texture") {
    // Texture sides, each one of its popup's.
    const bool viewer = arg == "--resolution";
    std::optional<int>& slot = viewer ? a->resolution : a->modelTexture;
    const std::span<const int> sides = viewer ? std::span<const int>(kResolutions) : std::span<const int>(kModelTextures);
    if (!once(slot.has_value())) return false;
    if (!ParseWhole(v, &whole) || std::find(sides.begin(), sides.end(), whole) == sides.end()) {
      *error = arg + (viewer ? " takes 64, 128, 256, 512 or 1024" : " takes 2048 or 4096") + ", not \"" + v + "\"";
      return false;
    }
    slot = (int)whole;
  } else if (arg == "--speed") {
    if (!once(a->speed.has_value())) return false;
    for (const SpeedName& s : kSpeeds)
      if (Lower(v) == s.name) a->speed = s.playSpeed;
    if (!a->speed) {
      *error = "--speed is slow, medium or fast, not \"" + v + "\"";
      return false;
    }
  } else if (arg == "--video" || arg == "--frames") {
    std::filesystem::path& slot = arg == "--video" ? a->recording.video : a->recording.framesDir;
    if (!once(!slot.empty())) return false;
    slot = v;
    if (arg == "--video" && !VideoFormatOf(v)) {
      *error = "--video writes .gif, .webm or .mp4 files, not \"" + v + "\"";
      return false;
    }
  } else if (arg == "--fps" || arg == "--hold" || arg == "--size") {
    bool& seen = arg == "--fps" ? given->fps : arg == "--hold" ? given->hold : given->size;
    if (!once(seen)) return false;
    seen = true;
    return ReadRecordingSetting(arg.substr(2), arg, v, &a->recording, error);
  } else if (arg == "--caliper") {
    double mm = 0;
    if (!once(a->caliperMm.has_value())) return false;
    if (!ParseCaliperMm(v, &mm)) {
      *error = "--caliper: " + CaliperError(v);
      return false;
    }
    a->caliperMm = mm;
  } else if (arg == "--viewer-png" || arg == "--export") {
    std::string& slot = arg == "--viewer-png" ? a->viewerPng : a->exportFile;
    if (!once(!slot.empty())) return false;
    slot = v;
    if (arg == "--export") {
      if (!ExportFormatOf(v)) {
        *error = "--export writes .png, .jpg, .svg, .glb, .gltf, .obj or .html files, not \"" + v + "\"";
        return false;
      }
    }
  } else {
    return false;
  }
  return true;
}

// ---- The run ------------------------------------------------------------------------

// Builds the commands of one part, numbered on for the runner's messages.
class Steps {
 public:
  explicit Steps(int* line) : line_(line) {}
  void Add(const std::string& verb, std::vector<std::string> args) {
    for (const ScriptVerb& v : ScriptVerbs())
      if (verb == v.name) {
        commands_.push_back({++*line_, &v, std::move(args)});
        return;
      }
    throw std::logic_error("the event script has no verb " + verb);
  }
  const std::vector<ScriptCommand>& Commands() const { return commands_; }

 private:
  int* line_;
  std::vector<ScriptCommand> commands_;
};

// The palette, its item's state as a person sees it.
std::optional<ItemState> Look(Workbench& bench, const char* dialog, int32_t item) {
  DialogManager& dm = bench.Dialogs();
  return dm.Inspect(dm.FindItem(dm.FindDialog(dialog), item));
}

bool Shown(Workbench& bench, const char* dialog) {
  const ADMDialog* d = bench.Dialogs().Dialog(bench.Dialogs().FindDialog(dialog));
  return d && d->visible;
}

// The position of the popup entry a command-line name stands for; none with
// `error` listing the names there are.
std::optional<int> EntryPosition(Workbench& bench, int32_t item, const std::string& option, const std::string& name,
                                 std::string* error) {
  auto state = Look(bench, kDisplayDialog, item);
  if (!state) {
    *error = "the plug-in has no display control palette";
    return std::nullopt;
  }
  std::string names;
  for (size_t i = 0; i < state->entries.size(); ++i) {
    if (EntryKey(state->entries[i]) == EntryKey(name)) return (int)i;
    names += (names.empty() ? "" : ", ") + EntryKey(state->entries[i]);
  }
  *error = option + " \"" + name + "\" is not one of " + names;
  return std::nullopt;
}

std::optional<int> ResolutionPosition(Workbench& bench, int resolution) {
  auto state = Look(bench, kDisplayDialog, kResolutionPopup);
  const std::string prefix = std::to_string(resolution) + " ";
  for (size_t i = 0; state && i < state->entries.size(); ++i)
    if (state->entries[i].rfind(prefix, 0) == 0) return (int)i;
  return std::nullopt;
}

// How many clicks take a clickable picture from what it shows to `value`.
template <size_t n>
std::optional<int> Clicks(Workbench& bench, int32_t item, const PictureState (&states)[n], int value) {
  auto state = Look(bench, kDisplayDialog, item);
  for (size_t from = 0; state && from < n; ++from) {
    if (states[from].picture != state->picture) continue;
    for (size_t clicks = 0; clicks < n; ++clicks)
      if (states[(from + clicks) % n].value == value) return (int)clicks;
  }
  return std::nullopt;
}

// Records the whole fold as --video and --frames ask.
int Record(Workbench& bench, const RecordingRequest& request) {
  RecordingSummary summary;
  std::string error;
  if (!RecordAnimation(bench, request, &summary, &error)) {
    std::cerr << kWho << ": recording the fold failed: " << error << "\n";
    return kExitPluginError;
  }
  if (!request.framesDir.empty()) std::cout << DescribeWrittenFrames(summary.frames, request.framesDir) << "\n";
  if (!request.video.empty()) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", (double)summary.videoFrames / request.fps);
    std::cout << "the fold is " << request.video.string() << ": " << summary.videoFrames << " frames at "
              << request.fps << " a second (" << seconds << " s), " << summary.width << "x" << summary.height << "\n";
  }
  return 0;
}

struct Choices {
  std::optional<int> effect, orientation, background, resolution, antialiasClicks, speedClicks;
};

// Reads what the palettes offer for the choices asked; false with `error`
// for a name that none of their entries has.
bool ReadChoices(Workbench& bench, const FoldArguments& a, Choices* c, std::string* error) {
  if (!a.effect.empty() && !(c->effect = EntryPosition(bench, kEffectsPopup, "--effect", a.effect, error))) return false;
  // A carton is seen at its best from the front and to the right; the
  // plug-in's own start view looks at the base from below.
  const std::string orientation = a.orientation.empty() ? kDefaultOrientation : a.orientation;
  if (!(c->orientation = EntryPosition(bench, kOrientationPopup, "--orientation", orientation, error))) return false;
  if (!a.background.empty() &&
      !(c->background = EntryPosition(bench, kBackgroundPopup, "--background", a.background, error)))
    return false;
  if (a.resolution && !(c->resolution = ResolutionPosition(bench, *a.resolution))) {
    *error = "the display control palette has no texture resolution " + std::to_string(*a.resolution);
    return false;
  }
  if (a.antialias && !(c->antialiasClicks = Clicks(bench, kAntialiasPicture, kAntialiasPictures, *a.antialias))) {
    *error = "the display control palette's antialiasing picture shows no pass count";
    return false;
  }
  if (a.speed && !(c->speedClicks = Clicks(bench, kSpeedPicture, kSpeedPictures, *a.speed))) {
    *error = "the display control palette's speed picture shows no speed";
    return false;
  }
  return true;
}

// The Set Base tool's click at a document point.
void AddBaseClick(Point p, Steps* steps) {
  char x[64], y[64];
  std::snprintf(x, sizeof x, "%.10g", p.x);
  std::snprintf(y, sizeof y, "%.10g", p.y);
  steps->Add("press", {kControlDialog, std::to_string(kSetBaseButton)});
  steps->Add("click", {x, y});
}

// The steps up to and with the Fold button: the display choices first, so
// that every frame of the animation shows them, then the precision and the
// base point.
void AddFoldSteps(Workbench& bench, const FoldArguments& a, const Choices& c, std::optional<Point> base,
                  Steps* steps) {
  if (!Shown(bench, kDisplayDialog)) steps->Add("menu", {"Display Controls..."});
  // The resolution popup is usable only with a textured effect: it goes first.
  if (c.resolution) steps->Add("choose", {kDisplayDialog, std::to_string(kResolutionPopup), std::to_string(*c.resolution)});
  if (c.effect) steps->Add("choose", {kDisplayDialog, std::to_string(kEffectsPopup), std::to_string(*c.effect)});
  if (c.orientation)
    steps->Add("choose", {kDisplayDialog, std::to_string(kOrientationPopup), std::to_string(*c.orientation)});
  if (c.background)
    steps->Add("choose", {kDisplayDialog, std::to_string(kBackgroundPopup), std::to_string(*c.background)});
  for (int i = 0; c.antialiasClicks && i < *c.antialiasClicks; ++i)
    steps->Add("press", {kDisplayDialog, std::to_string(kAntialiasPicture)});
  for (int i = 0; c.speedClicks && i < *c.speedClicks; ++i)
    steps->Add("press", {kDisplayDialog, std::to_string(kSpeedPicture)});
  if (a.precision) {
    if (!Shown(bench, kCheckerDialogName)) steps->Add("menu", {"Verify Data..."});
    steps->Add("drag-slider", {kCheckerDialogName, std::to_string(kPrecisionSlider),
                       std::to_string(SliderPosition(*a.precision))});
  }
  if (!Shown(bench, kControlDialog)) steps->Add("menu", {"Folding..."});
  if (a.caliperMm) {
    char mm[64];
    std::snprintf(mm, sizeof mm, "%.10g", *a.caliperMm);
    steps->Add("caliper", {mm});
  }
  if (base) AddBaseClick(*base, steps);
  steps->Add("press", {kControlDialog, std::to_string(kFoldButton)});
}

std::string DefaultPicture(const std::string& document) {
  return std::filesystem::path(document).stem().string() + "-folded.png";
}

// The file's modification time, or none when it does not exist.
std::optional<std::filesystem::file_time_type> WriteTime(const std::string& file) {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return time;
}

// One fold against a started plug-in; the status of fold_command.h.
int Fold(Workbench& bench, ScriptRunner& runner, const FoldArguments& a) {
  std::string error;
  if (int status = OpenDocumentForRun(bench, a.document, {a.sort, a.sortRules, a.heal, a.angle}, kWho))
    return status;
  const Document* doc = bench.App().CurrentDocument();
  if (!doc) return kExitUsage;
  Choices choices;
  if (!ReadChoices(bench, a, &choices, &error)) {
    std::cerr << kWho << ": " << error << "\n" << kFoldUsage;
    return kExitUsage;
  }
  std::optional<Point> base;
  if (a.base && !(base = ChooseBasePoint(*doc, *a.base, kWho, &error))) {
    std::cerr << kWho << ": " << error << "\n";
    return a.base->largest ? kExitPluginError : kExitUsage;
  }
  if (a.precision) {
    std::string note = PrecisionNote(*a.precision);
    if (!note.empty()) std::cerr << kWho << ": " << note << "\n";
  }

  int line = 0;
  Steps fold(&line);
  AddFoldSteps(bench, a, choices, base, &fold);
  // Without --base, a centre in no panel (a sheet of pieces) moves the base
  // into the largest one; the plug-in's rejection is not the user's error then.
  std::optional<Point> fallback;
  if (!a.base)
    runner.SetErrorDialogFilter([&](const ADMDialog& dialog) {
      if (fallback || !IsBaseRejection(bench.Dialogs(), dialog)) return false;
      fallback = LargestPanelPoint(*doc, kWho, "no panel holds the layout's centre");
      return fallback.has_value();
    });
  int status;
  {
    ProgressStep step("building the model and folding");
    status = runner.Run(fold.Commands());
    if (!status && fallback) {
      Steps again(&line);
      AddBaseClick(*fallback, &again);
      again.Add("press", {kControlDialog, std::to_string(kFoldButton)});
      status = runner.Run(again.Commands());
    }
  }
  runner.SetErrorDialogFilter(nullptr);
  if (status) return status;

  // The animation's length is known once the model is built.
  auto slider = Look(bench, kDisplayDialog, kFrameSlider);
  const int lastFrame = slider ? (int)slider->maximum : 0;
  int frame = a.frame && *a.frame >= 0 ? *a.frame : lastFrame;
  if (frame > lastFrame) {
    std::cerr << kWho << ": the animation ends at frame " << lastFrame << "; showing that instead of frame " << frame
              << "\n";
    frame = lastFrame;
  }
  Steps play(&line);
  if (frame < lastFrame) {
    play.Add("wait", {kDisplayDialog, std::to_string(kFrameSlider), std::to_string(frame)});
    play.Add("press", {kDisplayDialog, std::to_string(kPlayButton)});  // pause
  } else {
    play.Add("run", {"idle"});
  }
  {
    ProgressStep step("playing the animation");
    status = runner.Run(play.Commands());
  }
  if (status) return status;

  const std::string picture = a.viewerPng.empty() ? DefaultPicture(a.document) : a.viewerPng;
  Steps save(&line);
  save.Add("viewer-png", {picture});
  status = runner.Run(save.Commands());
  if (status) return status;
  std::cout << a.document << " folded: the viewer's picture of frame " << frame << " of " << lastFrame << " is "
            << picture << "\n";

  if (!a.exportFile.empty()) {
    auto before = WriteTime(a.exportFile);
    const ExportFormat format = ExportFormatOf(a.exportFile).value_or(ExportFormat::kPicture);
    const int32_t radio = static_cast<int32_t>(format);
    Steps exporting(&line);
    std::vector<std::string> answer = {kExportFormatDialog, std::to_string(radio)};
    if (format == ExportFormat::kModel) {
      // Entry 0 is the viewer's texture, then the sides in order.
      auto size = std::find(std::begin(kModelTextures), std::end(kModelTextures), a.modelTexture.value_or(0));
      int entry = size == std::end(kModelTextures) ? 0 : 1 + (int)(size - std::begin(kModelTextures));
      answer.push_back(std::to_string(kModelTexturePopup) + "=#" + std::to_string(entry));
    }
    answer.push_back(std::to_string(kExportOkButton));
    exporting.Add("answer", answer);
    exporting.Add("file", {a.exportFile});
    exporting.Add("press", {kDisplayDialog, std::to_string(kExportButton)});
    exporting.Add("run", {"idle"});
    {
      ProgressStep step("exporting " + std::filesystem::path(a.exportFile).filename().string());
      status = runner.Run(exporting.Commands());
    }
    if (status) return status;
    auto after = WriteTime(a.exportFile);
    // The host could not write the file (a full disk, a size limit): said already.
    if (!bench.Actions().WriteFailure().empty()) return kExitUsage;
    if (!after || after == before) {
      std::cerr << kWho << ": the plug-in's Export did not write " << a.exportFile << "\n";
      return kExitPluginError;
    }
    std::cout << "exported to " << a.exportFile << "\n";
  }
  if (!a.recording.video.empty() || !a.recording.framesDir.empty()) return Record(bench, a.recording);
  return 0;
}

}  // namespace

std::optional<FoldArguments> ParseFoldArguments(const std::vector<std::string>& args, std::string* error) {
  FoldArguments a;
  Given given;
  auto readOption = [&](const std::vector<std::string>& args, size_t* i) {
    return ParseOption(args, i, &a, &given, error);
  };
  if (!ReadDocumentArguments(args, &a.document, readOption, error)) return std::nullopt;
  const RecordingRequest& r = a.recording;
  if ((given.fps || given.hold) && r.video.empty()) {
    *error = "--fps and --hold time a video: they want --video FILE";
    return std::nullopt;
  }
  if ((r.size || r.bothWays) && r.video.empty() && r.framesDir.empty()) {
    *error = "--size and --both-ways shape a recording: they want --video FILE or --frames DIR";
    return std::nullopt;
  }
  if (a.modelTexture && !IsModelExport(Extension(a.exportFile))) {
    *error = "--model-texture sizes a 3D model's artwork: it wants --export FILE.glb|.gltf|.obj|.html";
    return std::nullopt;
  }
  if (std::string why = CheckRecording(r); !why.empty()) {
    *error = why;
    return std::nullopt;
  }
  return a;
}

int RunFoldCommand(Workbench& bench, const FoldArguments& arguments) {
  const std::string picture = arguments.viewerPng.empty() ? DefaultPicture(arguments.document) : arguments.viewerPng;
  const std::string clash =
      OutputOverInput({arguments.document, arguments.sortRules},
                      {picture, arguments.exportFile, arguments.recording.video.string()});
  if (!clash.empty()) {
    std::cerr << kWho << ": " << clash << "\n";
    return kExitUsage;
  }
  ScriptRunner runner(bench, kWho, false);
  int status = kExitPluginError;
  if (bench.Start() == kNoErr) status = runner.Finish(Fold(bench, runner, arguments));
  VLErr stopRc = bench.Stop();
  return status ? status : stopRc ? kExitPluginError : 0;
}

}  // namespace vlhost
