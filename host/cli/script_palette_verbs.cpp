// The palette verbs of the event script; see script_palette_verbs.h. Each
// acts through the dialog manager's front-end actions, as a person would:
// an action the dialog manager refuses (hidden palette, disabled item) fails
// the command with the reason.
#include "host/cli/script_palette_verbs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "host/cli/script_runner.h"
#include "host/cli/text_numbers.h"
#include "host/cli/viewer_picture.h"
#include "host/platform/platform.h"
#include "host/video/frame_folder.h"
#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

// A `wait` gives up after this much clock time (the animation of the largest
// design takes well under it).
constexpr uint64_t kWaitLimitMs = 10 * 60 * 1000;



std::string CheckItemId(const std::string& text) {
  long id = 0;
  if (!ParseWhole(text, &id) || id < 1 || id > INT32_MAX) return "\"" + text + "\" is not an item id";
  return {};
}

bool ParseYesNo(const std::string& text, bool* value) {
  if (text == "yes" || text == "true" || text == "on") *value = true;
  else if (text == "no" || text == "false" || text == "off") *value = false;
  else return false;
  return true;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The item of the command's dialog and id, or the failure that names what is missing.
struct Target {
  ADMDialogRef dialog = nullptr;
  ADMItemRef item = nullptr;
  std::string failure;
};

Target FindTarget(ScriptRunner& runner, const ScriptCommand& command) {
  DialogManager& dialogs = runner.Bench().Dialogs();
  Target target;
  target.dialog = dialogs.FindDialog(command.args[0]);
  if (!target.dialog) {
    target.failure = "no dialog " + Quoted(command.args[0]);
    return target;
  }
  long id = 0;
  ParseWhole(command.args[1], &id);
  target.item = dialogs.FindItem(target.dialog, (int32_t)id);
  if (!target.item) target.failure = Quoted(command.args[0]) + " has no item " + command.args[1];
  return target;
}

ScriptStep Outcome(const ScriptCommand& command, const ActionResult& result) {
  if (result) return ScriptStep::Ok();
  return ScriptStep::Fail(Quoted(command.args[0]) + ": " + result.refusal);
}

// Runs one front-end action on the command's item.
template <typename Act>
ScriptStep ActOnItem(ScriptRunner& runner, const ScriptCommand& command, Act act) {
  Target target = FindTarget(runner, command);
  if (!target.item) return ScriptStep::Fail(target.failure);
  return Outcome(command, act(runner.Bench().Dialogs(), target.item));
}

// ---- answer -----------------------------------------------------------------------

std::string ModalAnswerText(const std::vector<std::string>& args) {
  std::string text = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    long id = 0;
    std::string step = args[i];
    if (ParseWhole(step, &id)) step = i + 1 == args.size() ? "press " + step : step + "=on";
    text += (i == 1 ? ": " : "; ") + step;
  }
  return text;
}

// ---- expect -----------------------------------------------------------------------

enum class Property { Text, Value, Enabled, Visible, Picture };
struct PropertyName {
  const char* name;
  Property property;
};
const PropertyName kProperties[] = {{"text", Property::Text},       {"value", Property::Value},
                                    {"enabled", Property::Enabled}, {"visible", Property::Visible},
                                    {"picture", Property::Picture}};

const PropertyName* FindProperty(const std::string& name) {
  for (const PropertyName& p : kProperties)
    if (name == p.name) return &p;
  return nullptr;
}

// What the item shows of the property, and whether that is the expected value.
bool Matches(const ItemState& state, Property property, const std::string& expected, std::string* seen) {
  bool flag = false;
  double number = 0;
  switch (property) {
    case Property::Text:
      *seen = Quoted(state.text);
      return state.text == expected;
    case Property::Value:
      *seen = FormatNumber(state.value);
      ParseReal(expected, &number);
      return std::fabs(state.value - number) <= 1e-6 * std::max(1.0, std::fabs(number));
    case Property::Enabled:
    case Property::Visible: {
      bool actual = property == Property::Enabled ? state.enabled : state.visible;
      *seen = actual ? "yes" : "no";
      ParseYesNo(expected, &flag);
      return actual == flag;
    }
    case Property::Picture:
      *seen = std::to_string(state.picture);
      return std::to_string(state.picture) == expected;
  }
  return false;
}

// ---- frames -----------------------------------------------------------------------

// Saves every picture the viewer presents as DIR/frame-NNNN.png, from 0000
// up. A present that shows the same pixels as the one saved before it (a
// repaint of an unchanged frame) is not saved again. The first failure to
// write ends the recording and is reported when it stops.
class FrameRecorder {
 public:
  FrameRecorder(Workbench& bench, PlatWindow window) : bench_(bench), window_(window) {}
  ~FrameRecorder() { Unhook(); }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // Records every new picture the viewer presents, as --frames does: into a
  // folder beside `dir` that only a complete recording moves in.
  bool Start(const std::filesystem::path& dir, std::string* error) {
    dir_ = dir;
    if (!folder_->Open(dir, error)) return false;
    PlatSetPresentProc(window_, OnPresent, this);
    active_ = this;
    return true;
  }

  // Ends the recording: its frames replace those of an earlier recording in
  // the folder, unless it failed or recorded nothing (then the folder stays
  // as it was).
  ScriptStep Stop() {
    if (!Unhook()) return ScriptStep::Ok();
    std::unique_ptr<FrameFolder> folder = std::move(folder_);
    if (!error_.empty()) return ScriptStep::Fail("frames: " + error_);
    if (folder->Count() == 0)
      return ScriptStep::PluginFail("frames: the viewer presented no picture for " + dir_.string());
    if (!folder->Commit(&error_)) return ScriptStep::Fail("frames: " + error_);
    std::cout << DescribeWrittenFrames(folder->Count(), dir_) << "\n";
    return ScriptStep::Ok();
  }

  // Drops the recording of a script that failed: the folder stays as it was.
  void Discard() {
    Unhook();
    folder_.reset();
  }

  // The recording that `frames off` and a new `frames` end.
  static FrameRecorder* active_;

 private:
  // False when it was not recording.
  bool Unhook() {
    if (active_ != this) return false;
    active_ = nullptr;
    if (PlatIsWindow(window_)) PlatSetPresentProc(window_, nullptr, nullptr);
    return true;
  }

  static void OnPresent(PlatWindow window, void* user) {
    FrameRecorder* self = static_cast<FrameRecorder*>(user);
    if (!self->error_.empty()) return;
    PlatImage image{};
    if (!PlatGetVisibleImage(window, &image) || !image.pixels) return;
    const uint8_t* begin = image.pixels;
    const uint8_t* end = begin + (size_t)image.stride * image.height;
    if (image.width == self->lastWidth_ && std::equal(begin, end, self->last_.begin(), self->last_.end())) return;
    Image picture;
    if (!ReadViewerPicture(self->bench_, &picture, &self->error_) || !self->folder_->Add(picture, &self->error_))
      return;
    self->last_.assign(begin, end);
    self->lastWidth_ = image.width;
  }

  Workbench& bench_;
  PlatWindow window_;
  std::filesystem::path dir_;
  std::unique_ptr<FrameFolder> folder_ = std::make_unique<FrameFolder>();
  std::vector<uint8_t> last_;
  int32_t lastWidth_ = 0;
  std::string error_;
};

FrameRecorder* FrameRecorder::active_ = nullptr;

}  // namespace

std::string CheckItemCommand(const std::vector<std::string>& args) { return CheckItemId(args[1]); }

std::string CheckItemNumber(const std::vector<std::string>& args) {
  std::string why = CheckItemId(args[1]);
  double value = 0;
  if (why.empty() && !ParseReal(args[2], &value)) why = Quoted(args[2]) + " is not a number";
  return why;
}

std::string CheckChoose(const std::vector<std::string>& args) {
  std::string why = CheckItemId(args[1]);
  if (why.empty() && args[2].empty()) why = "choose needs an entry's position or text";
  return why;
}

std::string CheckAnswer(const std::vector<std::string>& args) {
  std::string error;
  if (!ParseModalAnswer(ModalAnswerText(args), &error)) return error;
  return {};
}

std::string CheckExpect(const std::vector<std::string>& args) {
  std::string why = CheckItemId(args[1]);
  if (!why.empty()) return why;
  const PropertyName* p = FindProperty(args[2]);
  if (!p) return Quoted(args[2]) + " is not text, value, enabled, visible or picture";
  bool flag = false;
  double number = 0;
  long whole = 0;
  switch (p->property) {
    case Property::Text:
      return {};
    case Property::Value:
      return ParseReal(args[3], &number) ? std::string() : Quoted(args[3]) + " is not a number";
    case Property::Enabled:
    case Property::Visible:
      return ParseYesNo(args[3], &flag) ? std::string() : Quoted(args[3]) + " is not yes or no";
    case Property::Picture:
      return ParseWhole(args[3], &whole) ? std::string() : Quoted(args[3]) + " is not a picture id";
  }
  return {};
}

std::string CheckFrames(const std::vector<std::string>& args) {
  return args[0].empty() ? "frames needs a folder, or off" : std::string();
}

ScriptStep PressItem(ScriptRunner& runner, const ScriptCommand& command) {
  return ActOnItem(runner, command, [](DialogManager& dm, ADMItemRef item) { return dm.Press(item); });
}

ScriptStep SetItem(ScriptRunner& runner, const ScriptCommand& command) {
  const std::string& text = command.args[2];
  return ActOnItem(runner, command, [&text](DialogManager& dm, ADMItemRef item) { return dm.EnterText(item, text); });
}

ScriptStep ChooseItem(ScriptRunner& runner, const ScriptCommand& command) {
  const std::string& entry = command.args[2];
  long position = 0;
  bool byPosition = ParseWhole(entry, &position) && position >= 0 && position <= INT32_MAX;
  return ActOnItem(runner, command, [&](DialogManager& dm, ADMItemRef item) {
    return byPosition ? dm.ChooseEntry(item, (int32_t)position) : dm.ChooseEntry(item, std::string_view(entry));
  });
}

ScriptStep ToggleItem(ScriptRunner& runner, const ScriptCommand& command) {
  return ActOnItem(runner, command, [](DialogManager& dm, ADMItemRef item) { return dm.Toggle(item); });
}

ScriptStep DragSlider(ScriptRunner& runner, const ScriptCommand& command) {
  double value = 0;
  ParseReal(command.args[2], &value);
  return ActOnItem(runner, command, [value](DialogManager& dm, ADMItemRef item) -> ActionResult {
    const ADMItem* slider = dm.Item(item);
    if (slider && slider->spec.kind != rsrc::ItemKind::Slider)
      return {"item " + std::to_string(slider->spec.id) + " is not a slider"};
    return dm.SetValue(item, value);
  });
}

ScriptStep AnswerDialog(ScriptRunner& runner, const ScriptCommand& command) {
  std::string error;
  auto answer = ParseModalAnswer(ModalAnswerText(command.args), &error);
  if (!answer) return ScriptStep::Fail(error);
  runner.Bench().Dialogs().QueueModalAnswer(std::move(*answer));
  return ScriptStep::Ok();
}

ScriptStep ExpectItem(ScriptRunner& runner, const ScriptCommand& command) {
  Target target = FindTarget(runner, command);
  if (!target.item) return ScriptStep::Fail(target.failure);
  auto state = runner.Bench().Dialogs().Inspect(target.item);
  if (!state) return ScriptStep::Fail(Quoted(command.args[0]) + " is gone");
  const std::string& property = command.args[2];
  const std::string& expected = command.args[3];
  std::string seen;
  if (Matches(*state, FindProperty(property)->property, expected, &seen)) return ScriptStep::Ok();
  const std::string shown = property == "text" ? Quoted(expected) : expected;
  return ScriptStep::PluginFail("expected item " + command.args[1] + " of " + Quoted(command.args[0]) + " to have " +
                                property + " " + shown + ", it has " + seen);
}

ScriptStep WaitForItem(ScriptRunner& runner, const ScriptCommand& command) {
  Target target = FindTarget(runner, command);
  if (!target.item) return ScriptStep::Fail(target.failure);
  double wanted = 0;
  ParseReal(command.args[2], &wanted);
  DialogManager& dialogs = runner.Bench().Dialogs();
  EventLoop& loop = runner.Bench().Loop();
  const uint64_t start = PlatPeekClock();
  for (;;) {
    auto value = dialogs.ItemValue(target.item);
    if (!value) return ScriptStep::Fail(Quoted(command.args[0]) + " is gone");
    if (*value == wanted) return ScriptStep::Ok();
    auto due = loop.NextDue();
    const uint64_t now = PlatPeekClock();
    if (!due || now - start > kWaitLimitMs)
      return ScriptStep::PluginFail("item " + command.args[1] + " of " + Quoted(command.args[0]) + " stopped at " +
                                    FormatNumber(*value) + " without reaching " + command.args[2]);
    runner.PassTime(*due > now ? *due - now : 0);
  }
}

ScriptStep RecordFrames(ScriptRunner& runner, const ScriptCommand& command) {
  ScriptStep ended = FrameRecorder::active_ ? FrameRecorder::active_->Stop() : ScriptStep::Ok();
  if (command.args[0] == "off" || ended.exitStatus) return ended;
  DialogManager& dialogs = runner.Bench().Dialogs();
  const ADMDialog* viewer = dialogs.Dialog(dialogs.FindDialog(kViewerDialogName));
  if (!viewer || !viewer->window) return ScriptStep::Fail("the plug-in has no viewer palette");
  auto recorder = std::make_shared<FrameRecorder>(runner.Bench(), viewer->window);
  std::string error;
  if (!recorder->Start(runner.Resolve(command.args[0]), &error)) return ScriptStep::Fail("frames: " + error);
  runner.AtEnd([recorder](int status) {
    if (!status) return recorder->Stop();
    recorder->Discard();
    return ScriptStep::Ok();
  });
  return ScriptStep::Ok();
}

}  // namespace vlhost
