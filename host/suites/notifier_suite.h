// Notifiers and the delivery of host notifications: what the documents and the
// current document report as changed is sent once the outermost entry into
// the plug-in that caused it has returned (or, for the host's own actions,
// when the host delivers it), to every active notifier of the matching host
// notification. A delivery is an outermost entry too, so what it changes is
// delivered after it, up to a bound of rounds. Served as "AI Notifier Suite".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app_suites.h"
#include "host/suites/current_instance.h"

struct HostNotifier {
  std::string name;
  std::string type;  // the host notification it receives
  bool active = true;
  PluginRef owner = nullptr;
};

namespace vlhost {

class Application;
class PluginHost;

class NotifierSuite : public CurrentInstance<NotifierSuite> {
 public:
  // Rounds of deliveries whose notifiers change things again, before the
  // host gives up and drops what is left.
  static constexpr int kMaxRounds = 8;

  NotifierSuite(PluginHost& host, Application& app);
  ~NotifierSuite();

  void Register();
  // Delivers the changes whenever the outermost entry into the plug-in has
  // returned. Add these hooks before any that must run when an entry has
  // finished (the undo mark): leave hooks run in reverse order.
  void InstallHooks();

  // Sends the notifications for what changed since the last delivery. Does
  // nothing while a delivery is under way (that one picks the changes up) and
  // before start-up (changes are dropped).
  void DeliverChanges();
  // "AI Application Started Notifier", once the plug-in has started.
  void NotifyApplicationStarted();
  // Sends one notification to every active notifier of `type`; returns how
  // many were sent. The plug-in reports its own errors.
  int Notify(const char* type);

  std::vector<HostNotifier*> Notifiers() const;
  // Deliveries stopped by the bound on rounds.
  int RoundsExceeded() const { return roundsExceeded_; }

  // The suite's operation.
  VLErr AddNotifier(PluginRef self, const char* name, const char* type, HostNotifier** out);
  bool Owns(const HostNotifier* notifier) const;

 private:
  PluginHost& host_;
  Application& app_;
  std::vector<std::unique_ptr<HostNotifier>> notifiers_;
  bool delivering_ = false;
  int roundsExceeded_ = 0;
};

}  // namespace vlhost
