// The assembled host: a plug-in host with its module loaded, every suite
// registered at the versions of the host version, and the dialog manager.
// The command line and the GUI each drive one Workbench.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/adm/dialog_manager.h"
#include "host/core/plugin_host.h"

namespace vlhost {

struct WorkbenchOptions {
  HostOptions host;
  std::filesystem::path modulePath;  // empty: the module built for the host version
};

class Workbench {
 public:
  // Loads the module and registers the suites; ModuleError when the module
  // cannot be loaded.
  explicit Workbench(const WorkbenchOptions& options);
  ~Workbench();

  // The module built next to this program for a host version.
  static std::filesystem::path DefaultModulePath(int hostVersion);

  VLErr Start();
  VLErr ShowAbout();
  // Shuts the plug-in down; afterwards LeakReport() tells what it did not give back.
  VLErr Stop();
  std::string LeakReport() const { return host_.LeakReport(); }

  PluginHost& Host() { return host_; }
  DialogManager& Dialogs() { return dialogs_; }

 private:
  PluginHost host_;
  DialogManager dialogs_;
};

}  // namespace vlhost
