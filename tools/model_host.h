// An in-process home for the plug-in's model code over the host's suites: a
// workbench around the built module (its resources: strings, icon, cursor,
// error messages), the document suites, the plug-in's globals and suite
// slots, and the parameter blocks that the model build reads and writes.
// The viewer's blocks (its window, GL context and tessellator) are left out:
// nothing here draws. Used by vl3d-inspect and by the model's document tests.
#pragma once
#include <memory>

#include "host/workbench/workbench.h"
#include "shell/plugin_globals.h"

namespace vltool {

class ModelHost {
 public:
  // Throws vlhost::ModuleError when the module cannot be loaded.
  explicit ModelHost(const vlhost::WorkbenchOptions& options);
  ~ModelHost();
  ModelHost(const ModelHost&) = delete;
  ModelHost& operator=(const ModelHost&) = delete;

  // Acquires the suites into the plug-in's slots and makes the blocks: the
  // first failing code, with what was made given back again by Close().
  VLErr Open();
  // Frees the blocks with what they hold and releases the suites; also run
  // by the destructor. Afterwards LeakReport() tells what was not given back.
  void Close();
  std::string LeakReport();

  vlhost::Workbench& Bench() { return *bench_; }
  PluginGlobals& Globals() { return globals_; }

 private:
  std::unique_ptr<vlhost::Workbench> bench_;
  PluginGlobals globals_{};
  bool open_ = false;
};

}  // namespace vltool
