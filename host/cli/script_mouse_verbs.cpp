// The mouse, list and layer verbs of the event script; see script_mouse_verbs.h.
// A drag is what the tracker sees of a person's drag: a press, a first move
// at the start point (which only begins the gesture), N moves to the end
// point and a release, all with the same modifiers.
#include "host/cli/script_mouse_verbs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/cli/script_runner.h"
#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

constexpr int kDefaultDragSteps = 10;
constexpr int kMaxDragSteps = 10000;
// Pixel coordinates beyond any window, but well inside 32 bits.
constexpr double kMaxCoordinate = 1 << 20;

bool ParseCoordinate(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (errno || *end || v != std::floor(v) || std::fabs(v) > kMaxCoordinate) return false;
  *value = (int32_t)v;
  return true;
}

std::string CheckCoordinates(const std::vector<std::string>& args, size_t first, size_t count) {
  int32_t v;
  for (size_t i = first; i < first + count; i++)
    if (!ParseCoordinate(args[i], &v)) return "\"" + args[i] + "\" is not a whole number of pixels";
  return {};
}

// The modifier word: 0x80 zoom, 0x20 pan; -1 for a word that is neither.
int32_t ModifierOf(const std::string& word) {
  if (word == "zoom") return kADMZoomModifier;
  if (word == "pan") return kADMPanModifier;
  return -1;
}

struct DragOptions {
  int32_t modifiers = 0;
  int steps = kDefaultDragSteps;
};

// The words after the points: [zoom|pan] [steps N].
std::string ParseDragOptions(const std::vector<std::string>& args, size_t first, bool allowSteps,
                             DragOptions* options) {
  size_t i = first;
  if (i < args.size() && ModifierOf(args[i]) >= 0) options->modifiers = ModifierOf(args[i++]);
  if (allowSteps && i < args.size() && args[i] == "steps") {
    int32_t n = 0;
    if (i + 1 >= args.size() || !ParseCoordinate(args[i + 1], &n) || n < 1 || n > kMaxDragSteps)
      return "steps takes a whole number from 1 to " + std::to_string(kMaxDragSteps);
    options->steps = n;
    i += 2;
  }
  if (i < args.size())
    return "\"" + args[i] + "\" is not " + (allowSteps ? "zoom, pan or steps N" : "zoom or pan");
  return {};
}

ADMDialogRef FindDialogOrFail(ScriptRunner& runner, const std::string& name, std::string* error) {
  ADMDialogRef dialog = runner.Bench().Dialogs().FindDialog(name);
  if (!dialog) *error = "no dialog \"" + name + "\"";
  return dialog;
}

std::string Track(ScriptRunner& runner, ADMDialogRef dialog, int32_t action, ADMPoint p, int32_t modifiers) {
  ActionResult r = runner.Bench().Dialogs().Track(dialog, action, p, modifiers);
  return r ? std::string() : r.refusal;
}

ScriptStep Finish(ScriptRunner& runner, const std::string& refusal) {
  runner.Bench().Dialogs().PaintInvalid();
  return refusal.empty() ? ScriptStep::Ok() : ScriptStep::Fail(refusal);
}

}  // namespace

std::string CheckDrag(const std::vector<std::string>& args) {
  std::string why = CheckCoordinates(args, 1, 4);
  DragOptions options;
  return why.empty() ? ParseDragOptions(args, 5, true, &options) : why;
}

ScriptStep Drag(ScriptRunner& runner, const ScriptCommand& command) {
  const auto& a = command.args;
  std::string error;
  ADMDialogRef dialog = FindDialogOrFail(runner, a[0], &error);
  if (!dialog) return ScriptStep::Fail(error);
  ADMPoint from{}, to{};
  ParseCoordinate(a[1], &from.h);
  ParseCoordinate(a[2], &from.v);
  ParseCoordinate(a[3], &to.h);
  ParseCoordinate(a[4], &to.v);
  DragOptions options;
  ParseDragOptions(a, 5, true, &options);
  std::string refusal = Track(runner, dialog, kADMButtonDownAction, from, options.modifiers);
  for (int k = 0; k <= options.steps && refusal.empty(); k++) {
    double t = (double)k / options.steps;
    ADMPoint p{(int32_t)std::lround(from.h + (to.h - from.h) * t),
               (int32_t)std::lround(from.v + (to.v - from.v) * t)};
    refusal = Track(runner, dialog, kADMMouseMovedDownAction, p, options.modifiers);
  }
  if (refusal.empty()) refusal = Track(runner, dialog, kADMButtonUpAction, to, options.modifiers);
  return Finish(runner, refusal);
}

std::string CheckDoubleClick(const std::vector<std::string>& args) {
  std::string why = CheckCoordinates(args, 1, 2);
  DragOptions options;
  return why.empty() ? ParseDragOptions(args, 3, false, &options) : why;
}

ScriptStep DoubleClick(ScriptRunner& runner, const ScriptCommand& command) {
  const auto& a = command.args;
  std::string error;
  ADMDialogRef dialog = FindDialogOrFail(runner, a[0], &error);
  if (!dialog) return ScriptStep::Fail(error);
  ADMPoint p{};
  ParseCoordinate(a[1], &p.h);
  ParseCoordinate(a[2], &p.v);
  DragOptions options;
  ParseDragOptions(a, 3, false, &options);
  // The second release carries the double-click flag.
  std::string refusal = Track(runner, dialog, kADMButtonDownAction, p, options.modifiers);
  if (refusal.empty()) refusal = Track(runner, dialog, kADMButtonUpAction, p, options.modifiers);
  if (refusal.empty()) refusal = Track(runner, dialog, kADMButtonDownAction, p, options.modifiers);
  if (refusal.empty())
    refusal = Track(runner, dialog, kADMButtonUpAction, p, options.modifiers | kADMDoubleClickModifier);
  return Finish(runner, refusal);
}

std::string CheckChooseList(const std::vector<std::string>& args) {
  int32_t id;
  if (!ParseCoordinate(args[1], &id) || id < 0) return "\"" + args[1] + "\" is not an item number";
  return {};
}

ScriptStep ChooseList(ScriptRunner& runner, const ScriptCommand& command) {
  const auto& a = command.args;
  std::string error;
  ADMDialogRef dialog = FindDialogOrFail(runner, a[0], &error);
  if (!dialog) return ScriptStep::Fail(error);
  int32_t id = 0;
  ParseCoordinate(a[1], &id);
  DialogManager& dm = runner.Bench().Dialogs();
  ADMItemRef item = dm.FindItem(dialog, id);
  if (!item) return ScriptStep::Fail("dialog \"" + a[0] + "\" has no item " + a[1]);
  ActionResult r = dm.ChooseEntry(item, std::string_view(a[2]));
  return Finish(runner, r ? std::string() : "item " + a[1] + ": " + r.refusal);
}

std::string CheckLayer(const std::vector<std::string>& args) {
  const std::string& what = args[1];
  if (what == "rename") {
    if (args.size() != 3 || args[2].empty()) return "rename takes the new title";
    return {};
  }
  if (what != "visible" && what != "hidden" && what != "locked" && what != "unlocked")
    return "layer takes visible, hidden, locked, unlocked or rename \"NEW\", not \"" + what + "\"";
  if (args.size() != 2) return "\"" + args[2] + "\" after " + what;
  return {};
}

ScriptStep LayerVerb(ScriptRunner& runner, const ScriptCommand& command) {
  const auto& a = command.args;
  Document* doc = runner.Bench().App().CurrentDocument();
  if (!doc) return ScriptStep::Fail("no document is open");
  Layer* layer = doc->FindLayer(a[0]);
  if (!layer) return ScriptStep::Fail("no layer \"" + a[0] + "\"");
  const std::string& what = a[1];
  VLErr rc = what == "visible"    ? doc->SetLayerVisible(layer, true)
             : what == "hidden"   ? doc->SetLayerVisible(layer, false)
             : what == "locked"   ? doc->SetLayerEditable(layer, false)
             : what == "unlocked" ? doc->SetLayerEditable(layer, true)
                                  : doc->SetLayerTitle(layer, a[2]);
  if (rc) return ScriptStep::Fail("the layer \"" + a[0] + "\" cannot be changed so");
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

}  // namespace vlhost
