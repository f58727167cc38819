// The verbs of the event script: one row of the table each, with its argument
// check and what it does. A new verb is a new row.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "host/cli/recording_options.h"
#include "host/cli/script_mouse_verbs.h"
#include "host/cli/text_numbers.h"
#include "host/cli/script_palette_verbs.h"
#include "host/cli/script_runner.h"
#include "host/cli/viewer_picture.h"
#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"
#include "host/doc/rasterizer.h"
#include "host/doc/svg_writer.h"
#include "host/platform/platform.h"
#include "host/sort/dieline_heal.h"
#include "host/sort/dieline_sort.h"
#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

// The plug-in's Board Caliper command and the item of its dialog that
// takes the value.
constexpr const char* kCaliperMenuItem = "Board Caliper...";
constexpr const char* kCaliperDialog = "Board Caliper";
constexpr int32_t kCaliperValueItem = 4;

// Longest `run MS`: a day of clock time.
constexpr double kMaxRunMs = 24.0 * 3600 * 1000;


std::string CheckNumbers(const std::vector<std::string>& args) {
  double v;
  for (const auto& a : args)
    if (!ParseReal(a, &v)) return "\"" + a + "\" is not a number";
  return {};
}

std::string CheckRun(const std::vector<std::string>& args) {
  double ms;
  if (args[0] == "idle") return {};
  if (!ParseReal(args[0], &ms) || ms < 0 || ms > kMaxRunMs || ms != std::floor(ms))
    return "run takes \"idle\" or a whole number of milliseconds up to a day, not \"" + args[0] + "\"";
  return {};
}

std::string CheckPath(const std::vector<std::string>& args) {
  return args[0].empty() ? "the file name is empty" : std::string();
}

// The current document, for verbs that need one.
Document* Current(ScriptRunner& runner) { return runner.Bench().App().CurrentDocument(); }
const char* const kNoDocument = "no document is open";

ScriptStep Open(ScriptRunner& runner, const ScriptCommand& command) {
  std::string error;
  std::vector<std::string> warnings;
  Document* doc = runner.Bench().App().OpenDocument(runner.Resolve(command.args[0]), &error, &warnings);
  for (const auto& w : warnings) std::cerr << "vlhost: " << w << "\n";
  if (!doc) return ScriptStep::Fail(error);
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

ScriptStep Save(ScriptRunner& runner, const ScriptCommand& command) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  std::string path = runner.Resolve(command.args[0]).string(), error;
  if (!SaveSvg(*doc, path, &error)) return ScriptStep::Fail(error);
  doc->SetFilePath(path);
  return ScriptStep::Ok();
}

ScriptStep Close(ScriptRunner& runner, const ScriptCommand&) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  runner.Bench().App().CloseDocument(doc);
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

// Selecting art selects what it holds, as a click on a group does.
void SelectWithMembers(Document& doc, Art* a) {
  doc.SetUserAttrs(a, kArtSelected, kArtSelected);
  for (Art* child = a->FirstChild(); child; child = child->Above()) SelectWithMembers(doc, child);
}

ScriptStep Select(ScriptRunner& runner, const ScriptCommand& command) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  std::vector<Art*> chosen(command.args.size(), nullptr);
  std::vector<Art*> selected;
  doc->ForEachArtBottomUp([&](Art* a) {
    if (a->UserAttrs() & kArtSelected) selected.push_back(a);
    for (size_t i = 0; i < command.args.size(); ++i)
      if (!a->OwnerLayer() && a->Id() == command.args[i]) chosen[i] = a;
  });
  for (size_t i = 0; i < chosen.size(); ++i)
    if (!chosen[i]) return ScriptStep::Fail("no art with id \"" + command.args[i] + "\"");
  for (Art* a : selected) doc->SetUserAttrs(a, kArtSelected, 0);
  for (Art* a : chosen) SelectWithMembers(*doc, a);
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

ScriptStep Menu(ScriptRunner& runner, const ScriptCommand& command) {
  MenuSuite& menus = runner.Bench().Menus();
  HostMenuItem* item = menus.FindCommand(command.args[0]);
  if (!item) return ScriptStep::Fail("no menu item \"" + command.args[0] + "\"");
  if (!item->enabled) return ScriptStep::Fail("menu item \"" + command.args[0] + "\" is disabled");
  menus.Choose(item);
  return ScriptStep::Ok();
}

std::string CheckCaliper(const std::vector<std::string>& args) {
  double mm;
  return ParseCaliperMm(args[0], &mm) ? std::string() : CaliperError(args[0]);
}

// Chooses the plug-in's "Board Caliper..." and types the value into its dialog.
ScriptStep Caliper(ScriptRunner& runner, const ScriptCommand& command) {
  MenuSuite& menus = runner.Bench().Menus();
  HostMenuItem* item = menus.FindCommand(kCaliperMenuItem);
  if (!item) return ScriptStep::Fail(std::string("the plug-in has no menu item \"") + kCaliperMenuItem + "\"");
  ModalAnswer answer;
  answer.dialog = kCaliperDialog;
  ModalStep typed;
  typed.item = kCaliperValueItem;
  typed.action = ModalStep::Action::EnterText;
  typed.text = command.args[0];
  answer.steps.push_back(typed);
  runner.Bench().Dialogs().QueueModalAnswer(std::move(answer));
  menus.Choose(item);
  return ScriptStep::Ok();
}

ScriptStep Tool(ScriptRunner& runner, const ScriptCommand& command) {
  ToolSuite& tools = runner.Bench().Tools();
  HostTool* tool = tools.FindTool(command.args[0]);
  if (!tool) return ScriptStep::Fail("no tool \"" + command.args[0] + "\"");
  tools.Select(tool);
  return ScriptStep::Ok();
}

ScriptStep Click(ScriptRunner& runner, const ScriptCommand& command) {
  ToolSuite& tools = runner.Bench().Tools();
  if (!tools.Selected()->owner) return ScriptStep::Fail("click needs a plug-in tool; choose one with \"tool\"");
  double x = 0, y = 0;
  ParseReal(command.args[0], &x);
  ParseReal(command.args[1], &y);
  // A click beyond the canvas lands on its edge, as the pointer would stop there.
  auto onCanvas = [](double v) {
    return static_cast<float>(std::clamp(v, -ToolSuite::kCanvasReach, ToolSuite::kCanvasReach));
  };
  tools.Click({onCanvas(x), onCanvas(y)});
  return ScriptStep::Ok();
}

ScriptStep Run(ScriptRunner& runner, const ScriptCommand& command) {
  if (command.args[0] != "idle") {
    double ms = 0;
    ParseReal(command.args[0], &ms);
    runner.PassTime(static_cast<uint64_t>(ms));
    return ScriptStep::Ok();
  }
  EventLoop::Outcome outcome = runner.PassTime(std::nullopt);
  if (!outcome.idle)
    return ScriptStep::PluginFail("timers still due after " + std::to_string(outcome.elapsedMs) +
                                  " ms of running; given up");
  return ScriptStep::Ok();
}

ScriptStep DocumentPng(ScriptRunner& runner, const ScriptCommand& command) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  std::string error;
  if (!RenderDocumentPng(*doc, runner.Resolve(command.args[0]).string(), 72, &error))
    return ScriptStep::Fail(error);
  return ScriptStep::Ok();
}

// Sorts the current document's lines into Cut, Crease and Artwork layers, by
// the built-in rules or those of a rules file.
ScriptStep Sort(ScriptRunner& runner, const ScriptCommand& command) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  SortRules rules = BuiltinSortRules();
  std::string error;
  if (!command.args.empty() && !LoadSortRules(runner.Resolve(command.args[0]).string(), &rules, &error))
    return ScriptStep::Fail(error);
  SortReport report = SortDocument(*doc, rules);
  for (const auto& line : DescribeSort(report)) std::cout << line << "\n";
  for (const auto& line : SortWarnings(report)) std::cerr << "vlhost: " << line << "\n";
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

// Mends the current document's cut and crease lines; an optional gap in mm.
ScriptStep Heal(ScriptRunner& runner, const ScriptCommand& command) {
  Document* doc = Current(runner);
  if (!doc) return ScriptStep::Fail(kNoDocument);
  HealOptions options;
  double mm = 0;
  if (!command.args.empty() && ParseReal(command.args[0], &mm)) options.gap = mm * kPointsPerMm;
  HealReport report = HealDocument(*doc, options);
  for (const auto& line : DescribeHeal(*doc, report)) std::cout << line << "\n";
  DielineLines lines(*doc);
  for (const auto& line : DielineWarnings(*doc, lines, report.openEnds)) std::cerr << "vlhost: " << line << "\n";
  runner.AfterHostAction();
  return ScriptStep::Ok();
}

// `record FILE [fps N] [hold SECONDS] [size WxH] [both-ways]`: the settings
// of the fold's recording; false with `error` for a bad one.
bool ReadRecording(const std::vector<std::string>& args, RecordingRequest* request, std::string* error) {
  request->video = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "both-ways") {
      request->bothWays = true;
    } else if (i + 1 < args.size() && ReadRecordingSetting(args[i], args[i], args[i + 1], request, error)) {
      ++i;
    } else {
      if (error->empty()) *error = "\"" + args[i] + "\" is not fps N, hold SECONDS, size WxH or both-ways";
      return false;
    }
  }
  *error = CheckRecording(*request);
  return error->empty();
}

std::string CheckRecord(const std::vector<std::string>& args) {
  RecordingRequest request;
  std::string error;
  ReadRecording(args, &request, &error);
  return error;
}

// Records the fold the viewer shows as a video, as File > Export Animation...
// does, and says what it wrote.
ScriptStep Record(ScriptRunner& runner, const ScriptCommand& command) {
  RecordingRequest request;
  std::string error;
  ReadRecording(command.args, &request, &error);
  request.video = runner.Resolve(command.args[0]);
  RecordingSummary summary;
  if (!RecordAnimation(runner.Bench(), request, &summary, &error))
    return ScriptStep::PluginFail("record: " + error);
  std::cout << "recorded " << request.video.string() << ": " << summary.videoFrames << " frames, " << summary.width
            << "x" << summary.height << "\n";
  return ScriptStep::Ok();
}

std::string CheckGap(const std::vector<std::string>& args) {
  double mm;
  if (!args.empty() && !(ParseReal(args[0], &mm) && mm >= 0 && mm <= 100))
    return "\"" + args[0] + "\" is not a gap in millimetres (0 to 100)";
  return {};
}

ScriptStep File(ScriptRunner& runner, const ScriptCommand& command) {
  if (command.args[0] == "cancel")
    runner.QueueFileAnswer(std::nullopt, command.line);
  else
    runner.QueueFileAnswer(runner.Resolve(command.args[0]), command.line);
  return ScriptStep::Ok();
}

// The viewer palette's visible image, as last presented, as an opaque PNG.
ScriptStep ViewerPng(ScriptRunner& runner, const ScriptCommand& command) {
  std::string error;
  if (!SaveViewerPicture(runner.Bench(), runner.Resolve(command.args[0]), &error))
    return ScriptStep::Fail(error);
  return ScriptStep::Ok();
}

std::string CheckWholePixels(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    double v;
    if (!ParseReal(args[i], &v) || v < 0 || v > PLAT_MAX_WINDOW_SIDE || v != std::floor(v))
      return "\"" + args[i] + "\" is not a size in whole pixels";
  }
  return {};
}

// The user resizing a palette by its frame to W x H (its bounds), or moving it
// by its title to X, Y (its top left on the screen).
template <ActionResult (DialogManager::*Place)(ADMDialogRef, int32_t, int32_t)>
ScriptStep PlaceDialog(ScriptRunner& runner, const ScriptCommand& command) {
  DialogManager& dialogs = runner.Bench().Dialogs();
  ADMDialogRef dialog = dialogs.FindDialog(command.args[0]);
  if (!dialog) return ScriptStep::Fail("no dialog \"" + command.args[0] + "\"");
  double first = 0, second = 0;
  ParseReal(command.args[1], &first);
  ParseReal(command.args[2], &second);
  ActionResult result = (dialogs.*Place)(dialog, (int32_t)first, (int32_t)second);
  if (!result) return ScriptStep::Fail(result.refusal);
  return ScriptStep::Ok();
}

const ScriptVerb kVerbs[] = {
    {"open", "open PATH", 1, 1, CheckPath, Open},
    {"save", "save PATH", 1, 1, CheckPath, Save},
    {"close", "close", 0, 0, nullptr, Close},
    {"select", "select [ID...]", 0, -1, nullptr, Select},
    {"menu", "menu \"ITEM TEXT\"", 1, 1, nullptr, Menu},
    {"caliper", "caliper MM", 1, 1, CheckCaliper, Caliper},
    {"tool", "tool \"TOOL NAME\"", 1, 1, nullptr, Tool},
    {"click", "click X Y", 2, 2, CheckNumbers, Click},
    {"run", "run idle|MS", 1, 1, CheckRun, Run},
    {"document-png", "document-png PATH", 1, 1, CheckPath, DocumentPng},
    {"file", "file PATH|cancel", 1, 1, CheckPath, File},
    {"sort", "sort [RULES-FILE]", 0, 1, nullptr, Sort},
    {"heal", "heal [GAP-MM]", 0, 1, CheckGap, Heal},
    {"drag", "drag \"DIALOG\" X1 Y1 X2 Y2 [zoom|pan] [steps N]", 5, 8, CheckDrag, Drag},
    {"double-click", "double-click \"DIALOG\" X Y [zoom|pan]", 3, 4, CheckDoubleClick, DoubleClick},
    {"choose-list", "choose-list \"DIALOG\" ITEM \"TEXT\"", 3, 3, CheckChooseList, ChooseList},
    {"layer", "layer \"TITLE\" visible|hidden|locked|unlocked|rename \"NEW\"", 2, 3, CheckLayer, LayerVerb},
    {"viewer-png", "viewer-png PATH", 1, 1, CheckPath, ViewerPng},
    {"resize", "resize \"DIALOG\" W H", 3, 3, CheckWholePixels, PlaceDialog<&DialogManager::Resize>},
    {"move", "move \"DIALOG\" X Y", 3, 3, CheckWholePixels, PlaceDialog<&DialogManager::Move>},
    {"press", "press \"DIALOG\" ITEM", 2, 2, CheckItemCommand, PressItem},
    {"set", "set \"DIALOG\" ITEM VALUE", 3, 3, CheckItemCommand, SetItem},
    {"choose", "choose \"DIALOG\" ITEM POSITION", 3, 3, CheckChoose, ChooseItem},
    {"toggle", "toggle \"DIALOG\" ITEM", 2, 2, CheckItemCommand, ToggleItem},
    {"drag-slider", "drag-slider \"DIALOG\" ITEM VALUE", 3, 3, CheckItemNumber, DragSlider},
    {"answer", "answer \"DIALOG\" [ITEM|STEP...]", 1, -1, CheckAnswer, AnswerDialog},
    {"expect", "expect \"DIALOG\" ITEM text|value|enabled|visible|picture VALUE", 4, 4, CheckExpect, ExpectItem},
    {"wait", "wait \"DIALOG\" ITEM VALUE", 3, 3, CheckItemNumber, WaitForItem},
    {"frames", "frames DIR|off", 1, 1, CheckFrames, RecordFrames},
    {"record", "record FILE.gif|.webm|.mp4 [fps N] [hold SECONDS] [size WxH] [both-ways]", 1, 8, CheckRecord,
     Record},
};

}  // namespace

std::span<const ScriptVerb> ScriptVerbs() { return kVerbs; }

}  // namespace vlhost
