// The assembled host: a plug-in host with its module loaded, every suite
// registered at the versions of the host version, the dialog manager, the
// open documents, and the event loop. The command line and the GUI each
// drive one Workbench.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/adm/dialog_manager.h"
#include "host/core/event_loop.h"
#include "host/core/plugin_host.h"
#include "host/suites/action_suite.h"
#include "host/suites/application.h"
#include "host/suites/context_suite.h"
#include "host/suites/menu_suite.h"
#include "host/suites/notifier_suite.h"
#include "host/suites/preference_suite.h"
#include "host/suites/suite_failures.h"
#include "host/suites/timer_suite.h"
#include "host/suites/tool_suite.h"

namespace vlhost {

struct WorkbenchOptions {
  HostOptions host;
  std::filesystem::path modulePath;  // empty: the module built for the host version
  std::filesystem::path prefsPath;   // empty: preferences in memory only
  bool virtualClock = true;          // headless: timers run on the virtual clock
};

class Workbench {
 public:
  // Loads the module and registers the suites; ModuleError when the module
  // cannot be loaded. A preferences file that cannot be used is reported on
  // stderr and left untouched.
  explicit Workbench(const WorkbenchOptions& options);
  ~Workbench();

  // The module built next to this program for a host version.
  static std::filesystem::path DefaultModulePath(int hostVersion);

  // Starts the plug-in and, when that succeeds, tells it that the
  // application has started.
  VLErr Start();
  VLErr ShowAbout();
  // Shuts the plug-in down and saves the preferences; afterwards LeakReport()
  // tells what it did not give back.
  VLErr Stop();
  std::string LeakReport() const;

  PluginHost& Host() { return host_; }
  DialogManager& Dialogs() { return dialogs_; }
  Application& App() { return app_; }
  MenuSuite& Menus() { return menus_; }
  ToolSuite& Tools() { return tools_; }
  TimerSuite& Timers() { return timers_; }
  NotifierSuite& Notifiers() { return notifiers_; }
  PreferenceSuite& Preferences() { return preferences_; }
  ActionSuite& Actions() { return actions_; }
  ContextSuite& Contexts() { return contexts_; }
  EventLoop& Loop() { return loop_; }
  // Host errors of the art, layer and raster suites on demand (tests).
  SuiteFailures& Failures() { return failures_; }

 private:
  PluginHost host_;
  Application app_;
  DialogManager dialogs_;
  MenuSuite menus_;
  ToolSuite tools_;
  TimerSuite timers_;
  NotifierSuite notifiers_;
  PreferenceSuite preferences_;
  ActionSuite actions_;
  ContextSuite contexts_;
  EventLoop loop_;
  SuiteFailures failures_;
};

}  // namespace vlhost
