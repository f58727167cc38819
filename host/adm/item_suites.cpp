// The item, list and entry suites: thin C functions over the dialog model.
// A stale or null handle does nothing and answers 0, null or -1.
#include <cmath>

#include "host/adm/dialog_manager.h"
#include "host/adm/suite_tables.h"
#include "host/platform/plat_window.h"

namespace vlhost {
namespace {

using rsrc::ItemKind;

DialogManager* Dm() { return DialogManager::Current(); }
ADMItem* Find(ADMItemRef ref) { return Dm() ? Dm()->Resolve(ref) : nullptr; }
adm::List* Find(ADMListRef ref) { return Dm() ? Dm()->Resolve(ref) : nullptr; }
adm::Entry* Find(ADMEntryRef ref) { return Dm() ? Dm()->Resolve(ref) : nullptr; }

void Changed(const ADMItem& item) { Dm()->Changed(*item.dialog, &item); }

// One value rule for every setter: numbers by their range, on/off by group,
// popups by position.
void SetValue(ADMItem& item, double value) {
  if (item.IsNumeric()) item.SetNumber(value);
  else if (adm::IsOnOff(item.spec.kind)) item.SetOn(value != 0);
  else if (adm::IsPopup(item.spec.kind)) item.SelectEntry(item.list->At((int32_t)value));
  else item.value = value;
  Changed(item);
}

// ---- Item ------------------------------------------------------------------------

void ItemSetText(ADMItemRef ref, const char* text) {
  if (ADMItem* item = Find(ref)) {
    item->text = text ? text : "";
    Changed(*item);
  }
}

void ItemGetText(ADMItemRef ref, char* text, int32_t maxBytes) {
  if (ADMItem* item = Find(ref)) CopyTextCut(item->text, text, maxBytes);
  else if (text && maxBytes > 0) text[0] = 0;
}

int32_t ItemGetID(ADMItemRef ref) {
  ADMItem* item = Find(ref);
  return item ? item->spec.id : 0;
}

void ItemSetNotifyProc(ADMItemRef ref, ADMItemNotifyProc proc) {
  if (ADMItem* item = Find(ref)) item->notifyProc = proc;
}

void ItemSetDrawProc(ADMItemRef ref, ADMItemDrawProc proc) {
  if (ADMItem* item = Find(ref)) item->drawProc = proc;
}

void ItemNotify(ADMItemRef ref, const char* notifierType) {
  if (ADMItem* item = Find(ref); item && notifierType) Dm()->NotifyItem(*item, notifierType);
}

void ItemDefaultNotify(ADMItemRef ref, ADMNotifierRef notifier) {
  ADMItem* item = Find(ref);
  const std::string* type = Dm() ? Dm()->Resolve(notifier) : nullptr;
  if (item && type) Dm()->DefaultNotifyItem(*item, *type);
}

void ItemSetIntValue(ADMItemRef ref, int32_t value) {
  if (ADMItem* item = Find(ref)) SetValue(*item, value);
}

int32_t ItemGetIntValue(ADMItemRef ref) {
  ADMItem* item = Find(ref);
  return item ? (int32_t)std::lround(item->value) : 0;
}

void ItemSetFloatValue(ADMItemRef ref, float value) {
  if (ADMItem* item = Find(ref)) SetValue(*item, value);
}

float ItemGetFloatValue(ADMItemRef ref) {
  ADMItem* item = Find(ref);
  return item ? (float)item->value : 0.0f;
}

void ItemSetBooleanValue(ADMItemRef ref, ADMBoolean value) {
  if (ADMItem* item = Find(ref)) SetValue(*item, value ? 1 : 0);
}

ADMBoolean ItemGetBooleanValue(ADMItemRef ref) {
  ADMItem* item = Find(ref);
  return item && item->On();
}

void ItemSetMaxIntValue(ADMItemRef ref, int32_t maximum) {
  ADMItem* item = Find(ref);
  if (!item) return;
  item->maximum = maximum;
  if (item->minimum > maximum) item->minimum = maximum;
  if (item->IsNumeric()) item->SetNumber(item->value);
  Changed(*item);
}

void ItemEnable(ADMItemRef ref, ADMBoolean enable) {
  if (ADMItem* item = Find(ref)) {
    item->enabled = enable != 0;
    Changed(*item);
  }
}

void ItemShow(ADMItemRef ref, ADMBoolean show) {
  if (ADMItem* item = Find(ref)) {
    item->visible = show != 0;
    Changed(*item);
  }
}

void ItemSetPictureID(ADMItemRef ref, int32_t pictureId) {
  if (ADMItem* item = Find(ref)) {
    item->pictureId = pictureId;
    Changed(*item);
  }
}

void ItemSetSelectedPictureID(ADMItemRef ref, int32_t pictureId) {
  if (ADMItem* item = Find(ref)) {
    item->selectedPictureId = pictureId;
    Changed(*item);
  }
}

void ItemInvalidate(ADMItemRef ref) {
  if (ADMItem* item = Find(ref)) PlatInvalidateWindow(item->dialog->window);
}

ADMListRef ItemGetList(ADMItemRef ref) {
  ADMItem* item = Find(ref);
  return item && item->list ? item->list->ref : nullptr;
}

// ---- List ------------------------------------------------------------------------

VLErr ListSetMenuID(ADMListRef ref, PluginRef, int32_t menuId) {
  adm::List* list = Find(ref);
  if (!list) return kBadParameterErr;
  VLErr rc = Dm()->FillList(*list, menuId);
  Changed(*list->item);
  return rc;
}

int32_t ListNumberOfEntries(ADMListRef ref) {
  adm::List* list = Find(ref);
  return list ? (int32_t)list->entries.size() : 0;
}

ADMEntryRef ListIndexEntry(ADMListRef ref, int32_t index) {
  adm::List* list = Find(ref);
  adm::Entry* entry = list ? list->At(index) : nullptr;
  return entry ? entry->ref : nullptr;
}

ADMEntryRef ListGetActiveEntry(ADMListRef ref) {
  adm::List* list = Find(ref);
  return list && list->active ? list->active->ref : nullptr;
}

ADMEntryRef ListInsertEntry(ADMListRef ref, int32_t index) {
  adm::List* list = Find(ref);
  if (!list) return nullptr;
  adm::Entry* entry = Dm()->InsertEntry(*list, index);
  Changed(*list->item);
  return entry->ref;
}

void ListRemoveEntry(ADMListRef ref, int32_t index) {
  if (adm::List* list = Find(ref)) {
    Dm()->RemoveEntry(*list, index);
    Changed(*list->item);
  }
}

// ---- Entry -----------------------------------------------------------------------

void EntrySelect(ADMEntryRef ref, ADMBoolean select) {
  adm::Entry* entry = Find(ref);
  if (!entry) return;
  ADMItem& item = *entry->list->item;
  if (select) item.SelectEntry(entry);
  else if (entry->list->active == entry) item.SelectEntry(nullptr);
  Changed(item);
}

void EntryEnable(ADMEntryRef ref, ADMBoolean enable) {
  if (adm::Entry* entry = Find(ref)) {
    entry->enabled = enable != 0;
    Changed(*entry->list->item);
  }
}

int32_t EntryGetIndex(ADMEntryRef ref) {
  adm::Entry* entry = Find(ref);
  return entry ? entry->list->IndexOf(entry) : -1;
}

void EntrySetText(ADMEntryRef ref, const char* text) {
  if (adm::Entry* entry = Find(ref)) {
    entry->text = text ? text : "";
    Changed(*entry->list->item);
  }
}

void EntryGetText(ADMEntryRef ref, char* text, int32_t maxBytes) {
  if (adm::Entry* entry = Find(ref)) CopyTextCut(entry->text, text, maxBytes);
  else if (text && maxBytes > 0) text[0] = 0;
}

void EntrySetPictureID(ADMEntryRef ref, int32_t pictureId) {
  if (adm::Entry* entry = Find(ref)) {
    entry->pictureId = pictureId;
    Changed(*entry->list->item);
  }
}

}  // namespace

const ADMItemSuite kADMItemSuiteTable = {
    ItemSetText,         ItemGetText,         ItemGetID,          ItemSetNotifyProc,
    ItemSetDrawProc,     ItemNotify,          ItemDefaultNotify,  ItemSetIntValue,
    ItemGetIntValue,     ItemSetFloatValue,   ItemGetFloatValue,  ItemSetBooleanValue,
    ItemGetBooleanValue, ItemSetMaxIntValue,  ItemEnable,         ItemShow,
    ItemSetPictureID,    ItemSetSelectedPictureID, ItemInvalidate, ItemGetList,
};

const ADMListSuite kADMListSuiteTable = {ListSetMenuID,      ListNumberOfEntries, ListIndexEntry,
                                         ListGetActiveEntry, ListInsertEntry,     ListRemoveEntry};

const ADMEntrySuite kADMEntrySuiteTable = {EntrySelect,  EntryEnable,  EntryGetIndex,
                                           EntrySetText, EntryGetText, EntrySetPictureID};

}  // namespace vlhost
