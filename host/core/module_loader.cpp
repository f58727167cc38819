// Module loading through dlopen after the property list has been checked.
#include "host/core/module_loader.h"

#include <dlfcn.h>

#include "host/core/resources/property_list.h"

namespace vlhost {
namespace {

constexpr uint32_t kPluginKind = rsrc::MakeType('S', 'P', 'E', 'A');
constexpr int32_t kInterfaceVersion = 2;

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw ModuleError("cannot load plug-in module " + path.string() + ": no such file");
  rsrc::PropertyList properties;
  std::optional<rsrc::ResourceFile> resources;
  try {
    resources.emplace(rsrc::ResourceFile::FromModule(path));
    properties = rsrc::ParsePropertyList(resources->PropertyListBytes());
  } catch (const rsrc::ResourceError& e) {
    throw ModuleError("cannot load plug-in module " + path.string() +
                      ": no valid property list (" + e.what() + ")");
  }
  if (properties.kind != kPluginKind)
    throw ModuleError("cannot load plug-in module " + path.string() + ": it is not a plug-in of this host");
  if (properties.interfaceVersion != kInterfaceVersion)
    throw ModuleError("cannot load plug-in module " + path.string() + ": interface version " +
                      std::to_string(properties.interfaceVersion) + " (this host speaks version 2)");
  std::unique_ptr<LoadedModule> module(
      new LoadedModule(path, std::move(*resources), properties.entryName));
  module->Open();
  return module;
}

LoadedModule::LoadedModule(std::filesystem::path path, rsrc::ResourceFile resources,
                           std::string entryName)
    : path_(std::move(path)), resources_(std::move(resources)), entryName_(std::move(entryName)) {}

LoadedModule::~LoadedModule() { Close(); }

void LoadedModule::Open() {
  handle_ = dlopen(std::filesystem::absolute(path_).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw ModuleError("cannot load plug-in module " + path_.string() + ": " + dlerror());
  entry_ = (PluginMainProc)dlsym(handle_, entryName_.c_str());
  if (!entry_) {
    Close();
    throw ModuleError("cannot load plug-in module " + path_.string() + ": it has no entry point \"" +
                      entryName_ + "\"");
  }
}

void LoadedModule::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

void LoadedModule::Reload() {
  Close();
  void* still = dlopen(std::filesystem::absolute(path_).c_str(), RTLD_NOW | RTLD_NOLOAD);
  lastReloadUnloaded_ = still == nullptr;
  if (still) dlclose(still);
  Open();
}

}  // namespace vlhost
