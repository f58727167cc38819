// The dialog manager: dialogs built from the module's templates, their items,
// and how a modal dialog is answered. Headless runs print a modal dialog and
// answer it as if its default button were pressed; the GUI shows it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adm_suites.h"
#include "host/core/resources/resource_file.h"

struct ADMItem;
struct ADMDialog;

namespace vlhost {

class PluginHost;

class DialogManager {
 public:
  // Presents a modal dialog whose init procedure has run; returns the id of
  // the item that closed it.
  using ModalPresenter = std::function<int32_t(const ADMDialog& dialog)>;

  explicit DialogManager(PluginHost& host);
  ~DialogManager();

  // Registers the dialog suites with the host.
  void RegisterSuites();

  void SetModalPresenter(ModalPresenter presenter) { presenter_ = std::move(presenter); }

  // The headless answer: an error dialog ("Error Dialog") prints its title and
  // message on stderr; any other dialog prints its title and texts on stdout;
  // both are closed with their default button.
  static int32_t PresentHeadless(const ADMDialog& dialog);

  int32_t RunModal(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                   ADMDialogInitProc initProc, void* userData);

  // Text of string resource `id` of the module, cut at whole characters to
  // fit maxBytes - 1 bytes.
  VLErr IndexString(int32_t listId, int32_t index, char* text, int32_t maxBytes) const;

  static DialogManager* Current();

 private:
  PluginHost& host_;
  ModalPresenter presenter_;
  DialogManager* previous_;
};

// Copies `text` into a buffer of maxBytes, cut at a whole UTF-8 character.
void CopyTextCut(const std::string& text, char* buffer, int32_t maxBytes);

}  // namespace vlhost

struct ADMItem {
  vlhost::rsrc::DialogItem spec;
  std::string text;
  ADMDialog* dialog = nullptr;
};

struct ADMDialog {
  vlhost::rsrc::DialogTemplate spec;
  std::string name;
  std::string title;
  void* userData = nullptr;
  PluginRef plugin = nullptr;
  std::vector<std::unique_ptr<ADMItem>> items;

  ADMItem* Item(int32_t itemId) const;
};
