// Notifiers, notification delivery and "AI Notifier Suite".
#include "host/suites/notifier_suite.h"

#include <algorithm>
#include <cstdio>

#include "host/core/plugin_host.h"
#include "host/suites/application.h"
#include "host/suites/owned_fields.h"
#include "host/suites/suite_version.h"

namespace vlhost {
namespace {

// Turns the change flags gathered by the application into messages for the plug-in's active
// notifiers. The leave hook calls DeliverChanges, which takes the flags, walks the table of
// notifications in order and has Notify send one message to each receiver. Handlers may change
// documents again, so this repeats until no flags remain or the bound on rounds is reached.
// `delivering_` stops the leave hooks of those sends from starting a second loop inside the first.
NotifierSuite* Notifiers() { return NotifierSuite::Current(); }
HostNotifier* Notifier(HostNotifierRef n) { return Notifiers() && Notifiers()->Owns(n) ? n : nullptr; }

VLErr SuiteAddNotifier(PluginRef self, const char* name, const char* type, HostNotifierRef* notifier) {
  if (!Notifiers() || !notifier) return kBadParameterErr;
  return Notifiers()->AddNotifier(self, name, type, notifier);
}

const HostNotifierSuite kNotifierSuite = {SuiteAddNotifier, SetFlag<Notifier, &HostNotifier::active>,
                                          GetField<Notifier, &HostNotifier::active>};

// Change flags and their notifications, in the order they are sent: the
// current document first, the selection last, so that a selection handler
// sees the layers as they are.
struct ChangeNotification {
  uint32_t flag;
  const char* type;
};
const ChangeNotification kChangeNotifications[] = {
    {kChangedDocument, kHostDocumentChangedNotifier},
    {kChangedLayerSet, kHostLayerSetNotifier},
    {kChangedLayerOptions, kHostLayerOptionsNotifier},
    {kChangedSelection, kHostArtSelectionChangedNotifier},
};

}  // namespace

NotifierSuite::NotifierSuite(PluginHost& host, Application& app) : host_(host), app_(app) {}
NotifierSuite::~NotifierSuite() = default;

void NotifierSuite::Register() {
  const int v = host_.Options().hostVersion;
  host_.Suites().Register("AI Notifier Suite", SuiteVersionFor(v, "AI Notifier Suite"), &kNotifierSuite);
}

void NotifierSuite::InstallHooks() {
  // There is no enter hook. The leave hook captures `this`, so the suite must outlive every entry
  // made through the host.
  host_.AddEntryHooks(nullptr, [this] { DeliverChanges(); });
}

void NotifierSuite::DeliverChanges() {
  if (delivering_) return;
  if (!host_.Started()) {
    // Taking the flags without sending them discards start-up changes, so they do not surface in
    // the first real delivery.
    app_.TakeChanges();
    return;
  }
  delivering_ = true;
  for (int round = 0; round < kMaxRounds; ++round) {
    // Taken before sending, so what a handler changes belongs to the next round. If a selection
    // handler alters layer options, round 0 sends the selection, round 1 the layer options, and
    // round 2 finds nothing and ends.
    uint32_t changes = app_.TakeChanges();
    if (!changes) {
      delivering_ = false;
      return;
    }
    // Changes are flags, so each type goes out at most once a round however often it happened.
    for (const auto& n : kChangeNotifications)
      if (changes & n.flag) Notify(n.type);
  }
  // One more take tells a delivery that settled in the last allowed round from one that did not;
  // only the latter is counted, and its flags are dropped.
  if (app_.TakeChanges()) {
    ++roundsExceeded_;
    std::fprintf(stderr, "vlhost: notifications kept changing the documents; stopped after %d rounds\n",
                 kMaxRounds);
  }
  delivering_ = false;
}

void NotifierSuite::NotifyApplicationStarted() { Notify(kHostApplicationStartedNotifier); }

int NotifierSuite::Notify(const char* type) {
  if (!host_.Started()) return 0;
  // A notifier added by a handler waits for the next notification.
  std::vector<HostNotifier*> receivers;
  // The copied pointers stay valid if a handler adds a notifier, since growing the list moves the
  // owning pointers and not the records.
  for (const auto& n : notifiers_)
    if (n->type == type) receivers.push_back(n.get());
  int sent = 0;
  for (HostNotifier* notifier : receivers) {
    // Tested again before each send, because an earlier handler may have switched this notifier
    // off or the plug-in may have stopped. Skipped ones are not counted.
    if (!notifier->active || !host_.Started()) continue;
    HostNotifierMessage message{};
    message.notifier = notifier;
    message.type = notifier->type.c_str();
    host_.Send(kCallerNotifier, kSelectorNotify, &message.d);
    ++sent;
  }
  return sent;
}

std::vector<HostNotifier*> NotifierSuite::Notifiers() const {
  std::vector<HostNotifier*> out;
  for (const auto& n : notifiers_) out.push_back(n.get());
  return out;
}

bool NotifierSuite::Owns(const HostNotifier* notifier) const {
  return notifier && std::any_of(notifiers_.begin(), notifiers_.end(),
                                 [notifier](const auto& n) { return n.get() == notifier; });
}

VLErr NotifierSuite::AddNotifier(PluginRef self, const char* name, const char* type, HostNotifier** out) {
  // The type is not compared with the known notifications: an unknown one is accepted and receives
  // nothing until Notify is called with it. Two notifiers of one type each get a message.
  if (!name || !*name || !type || !*type) return kBadParameterErr;
  auto notifier = std::make_unique<HostNotifier>();
  notifier->name = name;
  notifier->type = type;
  notifier->owner = self;
  *out = notifier.get();
  notifiers_.push_back(std::move(notifier));
  return kNoErr;
}

}  // namespace vlhost
