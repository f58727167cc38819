// Dialogs from templates, modal runs, indexed strings and the dialog suites.
#include "host/adm/dialog_manager.h"

#include <cstring>
#include <iostream>

#include "host/core/plugin_host.h"

namespace vlhost {
namespace {

DialogManager* gCurrentManager = nullptr;

constexpr const char* kErrorDialogName = "Error Dialog";

int32_t DialogModal(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                    ADMDialogInitProc initProc, void* userData) {
  if (!gCurrentManager) return 0;
  return gCurrentManager->RunModal(plugin, name, dialogId, style, initProc, userData);
}

ADMItemRef DialogGetItem(ADMDialogRef dialog, int32_t itemId) {
  return dialog ? dialog->Item(itemId) : nullptr;
}

void* DialogGetUserData(ADMDialogRef dialog) { return dialog ? dialog->userData : nullptr; }

void DialogSetText(ADMDialogRef dialog, const char* text) {
  if (dialog) dialog->title = text ? text : "";
}

void ItemSetText(ADMItemRef item, const char* text) {
  if (item) item->text = text ? text : "";
}

void ItemGetText(ADMItemRef item, char* text, int32_t maxBytes) {
  if (item) CopyTextCut(item->text, text, maxBytes);
  else if (text && maxBytes > 0) text[0] = 0;
}

VLErr BasicGetIndexString(PluginRef, int32_t listId, int32_t index, char* text, int32_t maxBytes) {
  if (!gCurrentManager) return kNotFoundErr;
  return gCurrentManager->IndexString(listId, index, text, maxBytes);
}

const ADMBasicSuite kBasicSuite = {BasicGetIndexString};
const ADMDialogSuite kDialogSuite = {DialogModal, DialogGetItem, DialogGetUserData, DialogSetText};
const ADMItemSuite kItemSuite = {ItemSetText, ItemGetText};

bool IsButton(rsrc::ItemKind kind) {
  return kind == rsrc::ItemKind::Button || kind == rsrc::ItemKind::DefaultButton;
}

}  // namespace

void CopyTextCut(const std::string& text, char* buffer, int32_t maxBytes) {
  if (!buffer || maxBytes <= 0) return;
  size_t n = std::min(text.size(), (size_t)maxBytes - 1);
  // Step back over continuation bytes so no character is cut in half.
  if (n < text.size())
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

DialogManager::DialogManager(PluginHost& host)
    : host_(host), presenter_(PresentHeadless), previous_(gCurrentManager) {
  gCurrentManager = this;
}

DialogManager::~DialogManager() {
  if (gCurrentManager == this) gCurrentManager = previous_;
}

DialogManager* DialogManager::Current() { return gCurrentManager; }

void DialogManager::RegisterSuites() {
  host_.Suites().Register("ADM Basic Suite", 2, &kBasicSuite);
  host_.Suites().Register("ADM Dialog Suite", 3, &kDialogSuite);
  host_.Suites().Register("ADM Item Suite", 4, &kItemSuite);
}

VLErr DialogManager::IndexString(int32_t listId, int32_t index, char* text, int32_t maxBytes) const {
  if (!text || maxBytes <= 0) return kBadParameterErr;
  text[0] = 0;
  if (!host_.Module()) return kNotFoundErr;
  std::optional<std::string> s;
  try {
    s = host_.Module()->Resources().String(listId + index);
  } catch (const rsrc::ResourceError&) {
    return kNotFoundErr;
  }
  if (!s) return kNotFoundErr;
  CopyTextCut(*s, text, maxBytes);
  return kNoErr;
}

int32_t DialogManager::RunModal(PluginRef plugin, const char* name, int32_t dialogId, int32_t,
                                ADMDialogInitProc initProc, void* userData) {
  if (!host_.Module()) return 0;
  ADMDialog dialog;
  try {
    auto spec = host_.Module()->Resources().Dialog(dialogId);
    if (!spec) return 0;
    dialog.spec = *spec;
  } catch (const rsrc::ResourceError&) {
    return 0;
  }
  dialog.name = name ? name : dialog.spec.name;
  dialog.userData = userData;
  dialog.plugin = plugin;
  if (dialog.spec.titleStringId) {
    char title[256];
    if (IndexString(dialog.spec.titleStringId, 0, title, sizeof title) == kNoErr) dialog.title = title;
  }
  for (const auto& itemSpec : dialog.spec.items) {
    auto item = std::make_unique<ADMItem>();
    item->spec = itemSpec;
    item->dialog = &dialog;
    if (itemSpec.stringId) {
      char text[256];
      if (IndexString(itemSpec.stringId, 0, text, sizeof text) == kNoErr) item->text = text;
    }
    dialog.items.push_back(std::move(item));
  }
  if (initProc) initProc(&dialog);
  return presenter_(dialog);
}

int32_t DialogManager::PresentHeadless(const ADMDialog& dialog) {
  int32_t answer = 0;
  std::vector<std::string> texts;
  for (const auto& item : dialog.items) {
    if (IsButton(item->spec.kind)) {
      if (item->spec.kind == rsrc::ItemKind::DefaultButton || answer == 0) answer = item->spec.id;
    } else if (item->spec.kind == rsrc::ItemKind::StaticText) {
      if (item->text.find_first_not_of(' ') != std::string::npos) texts.push_back(item->text);
    }
  }
  if (dialog.name == kErrorDialogName) {
    std::cerr << dialog.title << ": ";
    for (size_t i = 0; i < texts.size(); i++) std::cerr << (i ? " " : "") << texts[i];
    std::cerr << "\n";
  } else {
    if (!dialog.title.empty()) std::cout << dialog.title << "\n";
    for (const auto& t : texts) std::cout << t << "\n";
  }
  return answer;
}

}  // namespace vlhost

ADMItem* ADMDialog::Item(int32_t itemId) const {
  for (const auto& item : items)
    if (item->spec.id == itemId) return item.get();
  return nullptr;
}
