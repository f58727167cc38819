// The `vlhost check` command; see check_command.h.
#include "host/cli/check_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "host/cli/command_arguments.h"
#include "host/cli/error_dialog.h"
#include "host/cli/precision_slider.h"
#include "host/cli/text_numbers.h"
#include "host/cli/viewer_picture.h"
#include "host/doc/file_io.h"
#include "host/workbench/workbench.h"

namespace vlhost {

const char* const kCheckUsage =
    "usage: vlhost check DOC.svg [--view vertices|segments|planes] [--show valid|all]\n"
    "                    [--precision P] [--base X,Y|largest] [--sort] [--sort-rules FILE] [--heal]\n"
    "                    -o FILE.png\n"
    "--base X,Y is a point from the page's top-left corner, y down, in the document's user units\n"
    "(as Inkscape shows them) or with a unit (55mm,120mm; pt, px, in); --base largest clicks\n"
    "inside the largest panel, as check does when no panel holds the layout's centre.\n";

namespace {

constexpr const char* kWho = "vlhost check";
constexpr const char* kBaseTool = "Set Base Plane";

// The data checker's items of each view: its show-mode popup and show button.
struct ViewItems {
  const char* name;
  int32_t showModePopup;
  int32_t showButton;
};
const ViewItems kViews[] = {{"vertices", 10, 17}, {"segments", 12, 20}, {"planes", 14, 23}};

bool ParsePositive(const std::string& text, double* value) { return ParseReal(text, value) && *value > 0; }

}  // namespace

std::optional<CheckArguments> ParseCheckArguments(const std::vector<std::string>& args, std::string* error) {
  CheckArguments a;
  bool viewGiven = false, showGiven = false;
  auto readOption = [&](const std::vector<std::string>& args, size_t* i) {
    const std::string& arg = args[*i];
    std::string value;
    if (arg == "--view") {
      if (viewGiven) *error = "--view given twice";
      else if (TakeOptionValue(args, i, &value, error)) {
        viewGiven = true;
        auto view = std::find_if(std::begin(kViews), std::end(kViews),
                                 [&](const ViewItems& v) { return value == v.name; });
        if (view == std::end(kViews)) *error = "--view takes vertices, segments or planes, not \"" + value + "\"";
        else a.view = (int)(view - std::begin(kViews));
      }
    } else if (arg == "--show") {
      if (showGiven) *error = "--show given twice";
      else if (TakeOptionValue(args, i, &value, error)) {
        showGiven = true;
        if (value == "valid" || value == "all") a.showAll = value == "all";
        else *error = "--show takes valid or all, not \"" + value + "\"";
      }
    } else if (arg == "--precision") {
      double p = 0;
      if (a.precision) *error = "--precision given twice";
      else if (TakeOptionValue(args, i, &value, error)) {
        if (ParsePositive(value, &p)) a.precision = p;
        else *error = "--precision takes a positive number of points, not \"" + value + "\"";
      }
    } else if (arg == "--base") {
      if (a.base) *error = "--base given twice";
      else if (TakeOptionValue(args, i, &value, error)) {
        BaseOption base;
        if (ParseBaseOption(value, &base, error)) a.base = base;
      }
    } else if (arg == "--sort" || arg == "--heal") {
      (arg == "--sort" ? a.sort : a.heal) = true;
    } else if (arg == "--sort-rules") {
      if (TakeOptionValue(args, i, &value, error)) {
        a.sort = true;
        a.sortRules = value;
      }
    } else {
      return false;
    }
    return true;
  };
  if (!ReadDocumentAndOutputArguments(args, &a.document, &a.output, "-o FILE.png", readOption, error))
    return std::nullopt;
  return a;
}

namespace {

// What the error dialogs of one run said.
struct CheckDialogs {
  int errors = 0;
  const Document* doc = nullptr;
  bool baseGiven = false;
  std::optional<Point> fallback;  // the largest panel, after a centre in none
};

// Clicks the Set Base tool at a document point, as a person does.
bool ClickBase(Workbench& bench, Point p) {
  ToolSuite& tools = bench.Tools();
  HostTool* tool = tools.FindTool(kBaseTool);
  if (!tool) return false;
  tools.Select(tool);
  tools.Click({float(p.x), float(p.y)});
  bench.Notifiers().DeliverChanges();
  return true;
}

// One run of the checker against a started plug-in; the status of check_command.h.
int Check(Workbench& bench, const CheckArguments& a, CheckDialogs& dialogs) {
  if (int status = OpenDocumentForRun(bench, a.document, {a.sort, a.sortRules, a.heal, {}}, kWho)) return status;
  std::string error;
  const Document* doc = bench.App().CurrentDocument();
  if (!doc) return kExitUsage;
  dialogs.doc = doc;
  std::optional<Point> base;
  if (a.base && !(base = ChooseBasePoint(*doc, *a.base, kWho, &error))) {
    std::cerr << kWho << ": " << error << "\n";
    return a.base->largest ? kExitPluginError : kExitUsage;
  }
  DialogManager& dm = bench.Dialogs();
  ADMDialogRef checker = dm.FindDialog(kCheckerDialogName);
  if (!checker) {
    std::cerr << kWho << ": the plug-in has no data checker palette\n";
    return kExitPluginError;
  }
  if (base && !ClickBase(bench, *base)) {
    std::cerr << kWho << ": the plug-in has no \"" << kBaseTool << "\" tool\n";
    return kExitPluginError;
  }
  const ViewItems& view = kViews[a.view];
  ActionResult done = dm.ShowDialog(checker, true);
  if (done && a.precision) {
    std::string note = PrecisionNote(*a.precision);
    if (!note.empty()) std::cerr << kWho << ": " << note << "\n";
    done = dm.SetValue(dm.FindItem(checker, kPrecisionSlider), SliderPosition(*a.precision));
  }
  if (done) done = dm.ChooseEntry(dm.FindItem(checker, view.showModePopup), a.showAll ? 1 : 0);
  const int errorsBefore = dialogs.errors;
  if (done) done = dm.Press(dm.FindItem(checker, view.showButton));
  if (done && dialogs.fallback) {
    if (!ClickBase(bench, *dialogs.fallback)) {
      std::cerr << kWho << ": the plug-in has no \"" << kBaseTool << "\" tool\n";
      return kExitPluginError;
    }
    done = dm.Press(dm.FindItem(checker, view.showButton));
  }
  if (!done) {
    std::cerr << kWho << ": the data checker refused: " << done.refusal << "\n";
    return kExitPluginError;
  }
  bench.Loop().RunUntilIdle();
  if (!SaveViewerPicture(bench, a.output, &error)) {
    std::cerr << kWho << ": " << error << "\n";
    return kExitUsage;
  }
  if (dialogs.errors > errorsBefore) {
    std::cerr << kWho << ": the model could not be built; " << a.output
              << " shows what the viewer shows after the failure\n";
    return kExitPluginError;
  }
  std::cout << a.document << " checked: the data checker's view of the " << view.name << " ("
            << (a.showAll ? "all" : "valid only") << ") is " << a.output << "\n";
  return 0;
}

}  // namespace

int RunCheckCommand(Workbench& bench, const CheckArguments& arguments) {
  const std::string clash = OutputOverInput({arguments.document, arguments.sortRules}, {arguments.output});
  if (!clash.empty()) {
    std::cerr << "vlhost check: " << clash << "\n";
    return kExitUsage;
  }
  CheckDialogs dialogs;
  dialogs.baseGiven = arguments.base.has_value();
  bench.Dialogs().SetModalPresenter([&](const ADMDialog& dialog) {
    if (dialog.name != kErrorDialogName) return DialogManager::PresentHeadless(dialog);
    // Without --base, a centre in no panel moves the base into the largest one.
    if (!dialogs.baseGiven && !dialogs.fallback && dialogs.doc && IsBaseRejection(bench.Dialogs(), dialog)) {
      dialogs.fallback = LargestPanelPoint(*dialogs.doc, kWho, "no panel holds the layout's centre");
      if (dialogs.fallback) return DefaultAnswer(dialog);
    }
    ++dialogs.errors;
    int32_t answer = DialogManager::PresentHeadless(dialog);
    if (auto place = FailurePlace(bench.Dialogs(), dialog); place && dialogs.doc)
      std::cerr << kWho << ": " << DescribeFailurePlace(*place, *dialogs.doc) << "\n";
    return answer;
  });
  int status = bench.Start() ? kExitPluginError : Check(bench, arguments, dialogs);
  VLErr stopRc = bench.Stop();
  bench.Dialogs().SetModalPresenter(DialogManager::PresentHeadless);
  return status ? status : stopRc ? kExitPluginError : 0;
}

}  // namespace vlhost
