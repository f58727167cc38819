// A dialog manager over the test resources (data/), the suites as a plug-in
// acquires them, and "plug-in" procedures that record every call with the
// host's entry depth and the item's state as the procedure saw it.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/core/plugin_host.h"

namespace admtest {

// The constructor covers what dialog, init and draw records need; value, on and text keep their
// defaults unless RecordItem fills them in afterwards.
struct Call {
  Call(std::string what_, int depth_, std::string notifier_ = "", int32_t item_ = 0)
      : what(std::move(what_)), notifier(std::move(notifier_)), item(item_), depth(depth_) {}
  std::string what;      // "item", "dialog", "init", "destroy", "track", "draw"
  std::string notifier;  // the notifier's type
  int32_t item = 0;
  int depth = 0;         // PluginHost depth during the call
  double value = 0;
  bool on = false;
  std::string text;
};

// ADM_TEST_BLOB must be defined as the path of the resource blob. A file that can't be opened
// gives an empty byte vector here, so the failure first shows in FromBlob or in the tests that
// look for a template.
inline vlhost::rsrc::ResourceFile LoadTestResources() {
  std::ifstream in(ADM_TEST_BLOB, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return vlhost::rsrc::ResourceFile::FromBlob(std::move(bytes), "adm test blob");
}

// The cast is unchecked, so Suite must be the type that belongs to this name and version. EXPECT
// is used because ASSERT can't stand in a function that returns a value; after a failure the
// caller may hold a null suite.
template <class Suite>
const Suite* Acquire(vlhost::PluginHost& host, const char* name, int32_t version) {
  const void* suite = nullptr;
  EXPECT_EQ(host.Suites().Acquire(name, version, &suite), kNoErr) << name;
  return static_cast<const Suite*>(suite);
}

class AdmTest : public ::testing::Test {
 protected:
  // The suites must be registered before the first Acquire, which looks them up by name and
  // version. The manager is given the address of the resources member, so that member has to
  // outlive it.
  AdmTest() : resources(LoadTestResources()), dm(host) {
    current = this;
    dm.UseResources(&resources);
    dm.RegisterSuites();
    basic = Acquire<ADMBasicSuite>(host, "ADM Basic Suite", 2);
    dialogs = Acquire<ADMDialogSuite>(host, "ADM Dialog Suite", 3);
    items = Acquire<ADMItemSuite>(host, "ADM Item Suite", 4);
    lists = Acquire<ADMListSuite>(host, "ADM List Suite", 1);
    entries = Acquire<ADMEntrySuite>(host, "ADM Entry Suite", 2);
    notifiers = Acquire<ADMNotifierSuite>(host, "ADM Notifier Suite", 1);
    drawers = Acquire<ADMDrawerSuite>(host, "ADM Drawer Suite", 3);
    trackers = Acquire<ADMTrackerSuite>(host, "ADM Tracker Suite", 1);
    icons = Acquire<ADMIconSuite>(host, "ADM Icon Suite", 1);
    groups = Acquire<ADMDialogGroupSuite>(host, "ADM Dialog Group Suite", 1);
  }
  ~AdmTest() override { current = nullptr; }

 public:  // the recording procedures are free functions of the tests

  // The notifier handle is opaque, so its type is found by asking the suite about one known name
  // after another. A type outside these six is recorded as "?", which a comparison with an
  // expected name then reports.
  static std::string TypeOf(ADMNotifierRef notifier) {
    for (const char* type :
         {kADMUserChangedNotifier, kADMIntermediateChangedNotifier, kADMNumberOutOfBoundsNotifier,
          kADMShowWindowNotifier, kADMHideWindowNotifier, kADMBoundsChangedNotifier})
      if (current->notifiers->IsNotifierType(notifier, type)) return type;
    return "?";
  }

  // An item notify procedure that records, then gives the default handling.
  static void RecordItem(ADMItemRef item, ADMNotifierRef notifier) {
    char text[64];
    current->items->GetText(item, text, sizeof text);
    // The item is read and the record stored before the default handling runs, so a test sees the
    // state as it was on arrival and not what DefaultNotify leaves.
    Call call("item", current->host.Depth(), TypeOf(notifier), current->items->GetID(item));
    call.value = current->items->GetFloatValue(item);
    call.on = current->items->GetBooleanValue(item) != 0;
    call.text = text;
    current->calls.push_back(call);
    current->items->DefaultNotify(item, notifier);
  }
  static void RecordDialog(ADMDialogRef, ADMNotifierRef notifier) {
    current->calls.emplace_back("dialog", current->host.Depth(), TypeOf(notifier));
  }
  // Gives every item of a palette the recording notify procedure.
  static VLErr RecordingInit(ADMDialogRef dialog) {
    current->calls.emplace_back("init", current->host.Depth());
    current->dialogs->SetNotifyProc(dialog, RecordDialog);
    // Template 600 numbers its items from 1 to 24. The loop must grow with the template, or new
    // items notify without being recorded.
    for (int32_t id = 1; id <= 24; id++) current->items->SetNotifyProc(current->dialogs->GetItem(dialog, id), RecordItem);
    return kNoErr;
  }

  // The result is null when the template is missing or init returns an error, so a test that
  // depends on the palette should check it.
  ADMDialogRef CreatePalette(int32_t dialogId = 600, ADMDialogInitProc init = RecordingInit) {
    return dialogs->Create(host.Self(), nullptr, dialogId, kADMTabbedFloatingDialogStyle, init, nullptr);
  }
  ADMItemRef ItemOf(ADMDialogRef dialog, int32_t id) { return dialogs->GetItem(dialog, id); }

  // The procedures are plain function pointers without a context argument, so they find the
  // running fixture here. This allows one live fixture at a time.
  static inline AdmTest* current = nullptr;
  // Members are built in the order declared and destroyed in reverse: the host comes before the
  // manager that is constructed from it, and the resources outlive the manager that points to
  // them.
  vlhost::PluginHost host{vlhost::HostOptions{}};
  vlhost::rsrc::ResourceFile resources;
  vlhost::DialogManager dm;
  const ADMBasicSuite* basic;
  const ADMDialogSuite* dialogs;
  const ADMItemSuite* items;
  const ADMListSuite* lists;
  const ADMEntrySuite* entries;
  const ADMNotifierSuite* notifiers;
  const ADMDrawerSuite* drawers;
  const ADMTrackerSuite* trackers;
  const ADMIconSuite* icons;
  const ADMDialogGroupSuite* groups;
  std::vector<Call> calls;
};

}  // namespace admtest
