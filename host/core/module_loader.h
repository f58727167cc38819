// Loading a plug-in module: its property list is read from the file first
// (without running any of its code) to learn the entry point; only a module
// that describes itself as a plug-in of our kind is loaded.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "basic_suite.h"
#include "host/core/resources/resource_file.h"

namespace vlhost {

class LoadedModule {
 public:
  // Reads the property list and loads the module. Throws ModuleError with a
  // message naming the file when the module is missing, has no valid property
  // list, is of another kind or interface version, or lacks its entry point.
  static std::unique_ptr<LoadedModule> Load(const std::filesystem::path& path);
  ~LoadedModule();

  PluginMainProc Entry() const { return entry_; }
  const rsrc::ResourceFile& Resources() const { return resources_; }
  const std::filesystem::path& Path() const { return path_; }

  // Unloads the code and loads it again: every static of the module starts
  // afresh, as after the host's unload and reload.
  void Reload();
  // Whether the code really left memory on the last reload (a module with
  // unique symbols, or one that another library holds, stays).
  bool LastReloadUnloaded() const { return lastReloadUnloaded_; }

 private:
  LoadedModule(std::filesystem::path path, rsrc::ResourceFile resources, std::string entryName);
  void Open();
  void Close();

  std::filesystem::path path_;
  rsrc::ResourceFile resources_;
  std::string entryName_;
  void* handle_ = nullptr;
  PluginMainProc entry_ = nullptr;
  bool lastReloadUnloaded_ = false;
};

class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vlhost
