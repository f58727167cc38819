// Modal dialogs: the run, the headless presenter, scripted answers and their
// textual form.
#include "host/adm/modal_answers.h"

#include <cctype>
#include <charconv>
#include <iostream>

#include "host/adm/dialog_manager.h"
#include "host/platform/plat_window.h"

namespace vlhost {
namespace {

constexpr const char* kErrorDialogName = "Error Dialog";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
  return s;
}

std::optional<int32_t> ParseInt(std::string_view s) {
  s = Trim(s);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// The item that closes a dialog when the answer names none.
int32_t DefaultButton(const ADMDialog& dialog) {
  int32_t first = 0;
  for (const auto& item : dialog.items) {
    if (item->spec.kind == rsrc::ItemKind::DefaultButton) return item->spec.id;
    if (item->spec.kind == rsrc::ItemKind::Button && first == 0) first = item->spec.id;
  }
  return first;
}

}  // namespace

std::optional<ModalAnswer> ParseModalAnswer(std::string_view text, std::string* error) {
  auto fail = [error](std::string message) -> std::optional<ModalAnswer> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  ModalAnswer answer;
  size_t colon = text.find(':');
  answer.dialog = std::string(Trim(text.substr(0, colon)));
  if (answer.dialog.empty()) return fail("a dialog answer needs the dialog's name before ':'");
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  while (!Trim(rest).empty()) {
    size_t semicolon = rest.find(';');
    std::string_view step = Trim(rest.substr(0, semicolon));
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    if (step.empty()) continue;
    if (step.starts_with("press")) {
      auto item = ParseInt(step.substr(5));
      if (!item || *item <= 0) return fail("'" + std::string(step) + "': press needs an item number");
      answer.pressItem = *item;
      continue;
    }
    size_t eq = step.find('=');
    auto item = ParseInt(step.substr(0, eq));
    if (eq == std::string_view::npos || !item || *item <= 0)
      return fail("'" + std::string(step) + "': expected ITEM=VALUE or press ITEM");
    std::string_view value = Trim(step.substr(eq + 1));
    ModalStep s;
    s.item = *item;
    if (value == "on") {
      s.action = ModalStep::Action::SetOn;
    } else if (value == "off") {
      s.action = ModalStep::Action::SetOff;
    } else if (value.starts_with('#')) {
      auto entry = ParseInt(value.substr(1));
      if (!entry || *entry < 0) return fail("'" + std::string(step) + "': #N needs an entry number");
      s.action = ModalStep::Action::ChooseEntry;
      s.entry = *entry;
    } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      s.action = ModalStep::Action::EnterText;
      s.text = std::string(value.substr(1, value.size() - 2));
    } else if (auto number = adm::ParseNumber(value)) {
      s.action = ModalStep::Action::SetValue;
      s.value = *number;
    } else {
      return fail("'" + std::string(step) + "': the value must be on, off, a number, #N or \"text\"");
    }
    answer.steps.push_back(std::move(s));
  }
  return answer;
}

int32_t DialogManager::PresentHeadless(const ADMDialog& dialog) {
  std::vector<std::string> texts;
  for (const auto& item : dialog.items)
    if (item->spec.kind == rsrc::ItemKind::StaticText &&
        item->text.find_first_not_of(' ') != std::string::npos)
      texts.push_back(item->text);
  if (dialog.name == kErrorDialogName) {
    std::cerr << dialog.title << ": ";
    for (size_t i = 0; i < texts.size(); i++) std::cerr << (i ? " " : "") << texts[i];
    std::cerr << "\n";
  } else {
    if (!dialog.title.empty()) std::cout << dialog.title << "\n";
    for (const auto& t : texts) std::cout << t << "\n";
  }
  return DefaultButton(dialog);
}

std::vector<std::string> DialogManager::TakeModalErrors() {
  std::vector<std::string> errors;
  errors.swap(modalErrors_);
  return errors;
}

bool DialogManager::TakeAnswer(const ADMDialog& dialog, ModalAnswer* answer) {
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    bool matches = it->dialog.empty() ? dialog.name != kErrorDialogName
                                      : it->dialog == dialog.name || it->dialog == dialog.title;
    if (!matches) continue;
    *answer = std::move(*it);
    answers_.erase(it);
    return true;
  }
  return false;
}

ActionResult DialogManager::AnswerModal(ADMDialog& dialog, const ModalAnswer& answer) {
  const ADMDialogRef ref = dialog.ref;
  for (const ModalStep& step : answer.steps) {
    ADMItemRef item = FindItem(ref, step.item);
    if (!item) return {"no item " + std::to_string(step.item)};
    ActionResult r;
    switch (step.action) {
      case ModalStep::Action::SetOn: r = SetOn(item, true); break;
      case ModalStep::Action::SetOff: r = SetOn(item, false); break;
      case ModalStep::Action::SetValue: r = SetValue(item, step.value); break;
      case ModalStep::Action::EnterText: r = EnterText(item, step.text); break;
      case ModalStep::Action::ChooseEntry: r = ChooseEntry(item, step.entry); break;
    }
    if (!r) return {"item " + std::to_string(step.item) + ": " + r.refusal};
    if (!Resolve(ref)) return {"the dialog was closed by item " + std::to_string(step.item)};
  }
  if (dialog.modalEnded) return {};
  const int32_t press = answer.pressItem ? answer.pressItem : DefaultButton(dialog);
  ADMItemRef item = FindItem(ref, press);
  if (!item) return {"no item " + std::to_string(press) + " to press"};
  if (ActionResult r = Press(item); !r) return {"item " + std::to_string(press) + ": " + r.refusal};
  if (Resolve(ref) && !dialog.modalEnded) {
    dialog.modalEnded = true;
    dialog.modalResult = press;
  }
  return {};
}

int32_t DialogManager::RunModal(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                                ADMDialogInitProc initProc, void* userData) {
  ADMDialog* dialog = Build(plugin, name, dialogId, style, true, userData);
  if (!dialog) return 0;
  const ADMDialogRef ref = dialog->ref;
  dialog->visible = dialog->visibilityChosen = true;
  PlatShowWindow(dialog->frame, true);
  VLErr rc = kNoErr;
  if (initProc) {
    EnterPlugin();
    rc = initProc(ref);
    LeavePlugin();
  }
  if (!Resolve(ref)) return 0;
  if (rc == kNoErr) {
    Changed(*dialog);
    ModalAnswer answer;
    if (TakeAnswer(*dialog, &answer)) {
      if (ActionResult r = AnswerModal(*dialog, answer); !r) {
        modalErrors_.push_back(dialog->name + ": " + r.refusal);
        if (Resolve(ref)) {
          dialog->modalEnded = true;
          dialog->modalResult = 0;
        }
      }
    } else {
      const int32_t press = presenter_ ? presenter_(*dialog) : DefaultButton(*dialog);
      if (Resolve(ref) && !dialog->modalEnded) {
        if (ADMItemRef item = FindItem(ref, press)) Press(item);
        if (Resolve(ref) && !dialog->modalEnded) {
          dialog->modalEnded = true;
          dialog->modalResult = press;
        }
      }
    }
  }
  if (!Resolve(ref)) return 0;
  const int32_t result = dialog->modalResult;
  Destroy(*dialog);
  return result;
}

}  // namespace vlhost
