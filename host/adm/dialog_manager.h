// The dialog manager: dialogs and palettes built from the module's templates,
// their items, lists, windows and repainting, and the calls into the
// plug-in's procedures, each marked as an entry into the plug-in.
//
// Two sides use it. The plug-in reaches it through the suites (the C tables
// of adm_suites.h, served from dialog_suites.cpp, item_suites.cpp and
// drawing_suites.cpp). Front ends — headless runs, scripts, tests and the
// GUI — drive dialogs the same way a person does through the actions below
// (press, toggle, set a value, type a text, choose an entry, track the mouse,
// show, resize), read item states for assertions, and answer modal dialogs.
//
// Handles (ADMDialogRef, ADMItemRef, ...) are serial numbers, not pointers to
// the model: the model (dialog_model.h) is reached through Dialog()/Item().
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adm_suites.h"
#include "host/adm/dialog_model.h"
#include "host/adm/drawer.h"
#include "host/adm/handles.h"
#include "host/adm/modal_answers.h"
#include "host/core/resources/resource_file.h"

namespace vlhost {

class PluginHost;

// The outcome of a front end's action: carried out, or refused with the reason
// (stale handle, disabled or hidden item, wrong kind, no such entry, ...).
// A refused action changes nothing and calls nothing in the plug-in.
struct ActionResult {
  std::string refusal;
  bool Ok() const { return refusal.empty(); }
  explicit operator bool() const { return Ok(); }
};

// One item as a front end sees it.
struct ItemState {
  int32_t id = 0;
  rsrc::ItemKind kind = rsrc::ItemKind::StaticText;
  rsrc::Rect bounds;
  std::string text;
  double value = 0, minimum = 0, maximum = 0;
  bool on = false;
  bool enabled = true, visible = true;
  int32_t picture = 0;          // the one shown now
  int32_t selectedEntry = -1;   // lists: position of the active entry
  std::vector<std::string> entries;
};

class DialogManager {
 public:
  // Presents a modal dialog whose init procedure has run and returns the id of
  // the item to press (the press runs the item's notify procedure; a button's
  // default handling closes the dialog with its id). A presenter that closes
  // the dialog itself (by pressing a button through Press) has its answer
  // ignored.
  using ModalPresenter = std::function<int32_t(const ADMDialog& dialog)>;
  // Told after a dialog or item changed state (item null for the dialog;
  // Dialog(dialog) is null once it was destroyed), for front ends that mirror them.
  using ChangeListener = std::function<void(ADMDialogRef dialog, ADMItemRef item)>;

  explicit DialogManager(PluginHost& host);
  ~DialogManager();
  DialogManager(const DialogManager&) = delete;
  DialogManager& operator=(const DialogManager&) = delete;

  // The manager the suites act on (the most recent one alive).
  static DialogManager* Current();

  // Registers the dialog suites with the host.
  void RegisterSuites();

  // Resources to read instead of the loaded module's (tests without a module).
  void UseResources(const rsrc::ResourceFile* resources) { resources_ = resources; }
  const rsrc::ResourceFile* Resources() const;
  // The file dialog behind StandardPutFileDialog: the title and the suggested
  // file in, the chosen file or none (cancelled) out. Without one the dialog
  // is cancelled.
  using PutFileChooser =
      std::function<std::optional<std::string>(const std::string& title, const std::string& suggested)>;
  void SetPutFileChooser(PutFileChooser chooser) { putFile_ = std::move(chooser); }
  std::optional<std::string> ChoosePutFile(const std::string& title, const std::string& suggested) const {
    return putFile_ ? putFile_(title, suggested) : std::nullopt;
  }

  void SetScreenBounds(const ADMRect& screen) { screen_ = screen; }
  const ADMRect& ScreenBounds() const { return screen_; }

  // ---- Modal dialogs -------------------------------------------------------

  void SetModalPresenter(ModalPresenter presenter) { presenter_ = std::move(presenter); }
  // The headless answer: an error dialog ("Error Dialog") prints its title and
  // message on stderr; any other dialog prints its title and texts on stdout;
  // both are answered with their default button.
  static int32_t PresentHeadless(const ADMDialog& dialog);
  // Scripted answers: a modal dialog is answered by the first queued answer
  // whose dialog is its name or title (an empty one: any dialog but the error
  // dialog), silently and instead of the presenter; the answer is used up.
  void QueueModalAnswer(ModalAnswer answer) { answers_.push_back(std::move(answer)); }
  size_t PendingModalAnswers() const { return answers_.size(); }
  // Drops the answers queued after the first `count`: those of an action
  // that did not open its dialog.
  void DropModalAnswersAfter(size_t count) {
    if (answers_.size() > count) answers_.resize(count);
  }
  // Why scripted answers failed since the last call ("dialog: item 7: ...");
  // a failed answer closes its dialog with 0, which the plug-in takes as cancel.
  std::vector<std::string> TakeModalErrors();

  // ---- Front-end actions: each calls the plug-in's procedures as entries ----

  std::vector<ADMDialogRef> Dialogs() const;  // in creation order
  // The dialog with this name, else with this title; null when none.
  ADMDialogRef FindDialog(std::string_view nameOrTitle) const;
  ADMItemRef FindItem(ADMDialogRef dialog, int32_t itemId) const;
  const ADMDialog* Dialog(ADMDialogRef dialog) const { return dialogs_.Find(dialog); }
  const ADMItem* Item(ADMItemRef item) const { return items_.Find(item); }

  // Buttons and clickable pictures notify; check boxes toggle; radio buttons
  // turn on (and their group off). The state changes first, then the item's
  // notify procedure runs (or the default handling).
  ActionResult Press(ADMItemRef item);
  ActionResult Toggle(ADMItemRef item);  // check boxes
  // Check boxes and radio buttons to a state; nothing happens when already there.
  ActionResult SetOn(ADMItemRef item, bool on);
  // Spin edits, numeric text edits and sliders: clamped to the range. A
  // slider is dragged there: "intermediate changed", then "user changed".
  ActionResult SetValue(ADMItemRef item, double value);
  // A slider's thumb moved there and still held: "intermediate changed" only,
  // as while a person scrubs along it; SetValue releases it.
  ActionResult HoldSliderAt(ADMItemRef item, double value);
  // Typing into a text edit or spin edit. Numeric items take the host's
  // text-to-number rule; text that is no number keeps the old text and
  // value and sends "number out of bounds" instead.
  ActionResult EnterText(ADMItemRef item, std::string_view text);
  // Popups, spin edit popups and list boxes, by position or by text; disabled
  // entries and separators cannot be chosen.
  ActionResult ChooseEntry(ADMItemRef item, int32_t index);
  ActionResult ChooseEntry(ADMItemRef item, std::string_view text);
  // A mouse event in the dialog's window (local coordinates) with modifier
  // flags; the track procedure's answer goes to `answer`.
  ActionResult Track(ADMDialogRef dialog, int32_t action, ADMPoint point, int32_t modifiers,
                     ADMBoolean* answer = nullptr);
  // The user showing or closing a palette.
  ActionResult ShowDialog(ADMDialogRef dialog, bool show);
  // The user resizing a resizable palette (the size is kept within its
  // limits) or moving a palette.
  ActionResult Resize(ADMDialogRef dialog, int32_t width, int32_t height);
  ActionResult Move(ADMDialogRef dialog, int32_t left, int32_t top);
  // The user docking palettes together as tabs or apart: the dock code's low
  // 16 bits (kDockPlaceMask), which the plug-in reads back and stores as it
  // is; the shown bits stay the dialog manager's.
  static constexpr int32_t kDockPlaceMask = 0xFFFF;
  ActionResult SetDockPlace(ADMDialogRef dialog, int32_t place);
  // A front end that shows palettes as tabs of one window tells which of
  // them are behind another; the plug-in then sees them as not visible.
  void SetBehindTab(ADMDialogRef dialog, bool behind);
  // Paints every dialog whose window is marked for repainting.
  void PaintInvalid();

  // ---- Assertions and listings ---------------------------------------------

  std::optional<ItemState> Inspect(ADMItemRef item) const;
  std::optional<std::string> ItemText(ADMItemRef item) const;
  std::optional<double> ItemValue(ADMItemRef item) const;
  std::optional<bool> ItemOn(ADMItemRef item) const;
  std::optional<bool> ItemEnabled(ADMItemRef item) const;
  std::optional<bool> ItemVisible(ADMItemRef item) const;
  // A dialog and its items, one line each, for listings and failing scripts.
  std::string Describe(ADMDialogRef dialog) const;

  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

  // ---- What the suites call --------------------------------------------------

  ADMDialog* Resolve(ADMDialogRef ref) const { return dialogs_.Find(ref); }
  ADMItem* Resolve(ADMItemRef ref) const { return items_.Find(ref); }
  adm::List* Resolve(ADMListRef ref) const { return lists_.Find(ref); }
  adm::Entry* Resolve(ADMEntryRef ref) const { return entries_.Find(ref); }
  const std::string* Resolve(ADMNotifierRef ref) const { return notifiers_.Find(ref); }
  const adm::Tracker* Resolve(ADMTrackerRef ref) const { return trackers_.Find(ref); }
  adm::Drawer* Resolve(ADMDrawerRef ref) const { return drawers_.Find(ref); }

  int32_t RunModal(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                   ADMDialogInitProc initProc, void* userData);
  ADMDialogRef CreateFloating(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                              ADMDialogInitProc initProc, void* userData);
  void Destroy(ADMDialog& dialog);
  void Show(ADMDialog& dialog, bool show);
  void SetBounds(ADMDialog& dialog, const ADMRect& bounds);
  void Paint(ADMDialog& dialog);
  void Changed(const ADMDialog& dialog, const ADMItem* item = nullptr) const;

  // Sends a notification to the item's notify procedure, or gives it the
  // default handling when it has none.
  void NotifyItem(ADMItem& item, const char* type);
  void DefaultNotifyItem(ADMItem& item, const std::string& type);
  void NotifyDialog(ADMDialog& dialog, const char* type);

  VLErr FillList(adm::List& list, int32_t menuId);
  adm::Entry* InsertEntry(adm::List& list, int32_t index);
  void RemoveEntry(adm::List& list, int32_t index);

  ADMIconRef IconFromResource(int32_t pictureId);
  // The picture of an icon handle, for the host's tool suite; null when stale.
  const rsrc::Image* IconImage(ADMIconRef icon) const { return icons_.Find(icon); }
  // A picture of the resources, decoded once; null when missing or malformed.
  const rsrc::Image* Picture(int32_t pictureId);

  // Text of string resource `listId + index`, cut at whole characters to fit
  // maxBytes - 1 bytes.
  VLErr IndexString(int32_t listId, int32_t index, char* text, int32_t maxBytes) const;
  std::optional<std::string> ResourceString(int32_t id) const;

  // Marks a call into the plug-in: entries nest; dialogs destroyed meanwhile
  // are freed when the outermost call has returned.
  void EnterPlugin();
  void LeavePlugin();

 private:
  ADMDialog* Build(PluginRef plugin, const char* name, int32_t dialogId, int32_t style, bool modal,
                   void* userData);
  void BuildItem(ADMDialog& dialog, const rsrc::DialogItem& spec);
  void Forget(ADMDialog& dialog);
  void DestroyWindows(ADMDialog& dialog);
  // Resolves an item a person may act on: live, enabled, visible, in a shown dialog.
  ADMItem* Actionable(ADMItemRef ref, std::string* refusal) const;
  ActionResult AnswerModal(ADMDialog& dialog, const ModalAnswer& answer);
  bool TakeAnswer(const ADMDialog& dialog, ModalAnswer* answer);

  PluginHost& host_;
  const rsrc::ResourceFile* resources_ = nullptr;
  ADMRect screen_{0, 0, 0, 0};  // headless: no screen
  ModalPresenter presenter_;
  PutFileChooser putFile_;
  ChangeListener listener_;
  std::deque<ModalAnswer> answers_;
  std::vector<std::string> modalErrors_;

  std::vector<std::unique_ptr<ADMDialog>> owned_;      // live dialogs, creation order
  std::vector<std::unique_ptr<ADMDialog>> graveyard_;  // destroyed during a call
  adm::HandleTable<ADMDialog, ADMDialogRef> dialogs_;
  adm::HandleTable<ADMItem, ADMItemRef> items_;
  adm::HandleTable<adm::List, ADMListRef> lists_;
  adm::HandleTable<adm::Entry, ADMEntryRef> entries_;
  adm::HandleTable<const std::string, ADMNotifierRef> notifiers_;
  adm::HandleTable<const adm::Tracker, ADMTrackerRef> trackers_;
  adm::HandleTable<adm::Drawer, ADMDrawerRef> drawers_;
  adm::HandleTable<rsrc::Image, ADMIconRef> icons_;
  std::vector<std::unique_ptr<rsrc::Image>> iconImages_;
  std::map<int32_t, std::optional<rsrc::Image>> pictures_;
  int calls_ = 0;
  DialogManager* previous_;
};

// Copies `text` into a buffer of maxBytes, cut at a whole UTF-8 character.
void CopyTextCut(const std::string& text, char* buffer, int32_t maxBytes);

}  // namespace vlhost
