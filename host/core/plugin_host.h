// The host's side of one plug-in: its module, the suites it may acquire, its
// block memory, the globals slot kept across unload, and message delivery with
// nesting. Work that must wait until the plug-in has returned (notifications)
// is queued and run when the outermost entry returns.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basic_suite.h"
#include "host/core/block_memory.h"
#include "host/core/module_loader.h"
#include "host/core/suite_registry.h"

struct HostPlugin;

namespace vlhost {

struct HostOptions {
  int hostVersion = 10;  // 8, 9 or 10
  // Unload and reload the module between every two messages while no access
  // reference holds it loaded, to prove that all state survives through the
  // globals slot.
  bool reloadBetweenMessages = false;
};

class PluginHost {
 public:
  explicit PluginHost(HostOptions options);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The host that the basic suite's functions act on.
  static PluginHost* Current();

  const HostOptions& Options() const { return options_; }
  SuiteRegistry& Suites() { return suites_; }
  BlockMemory& Blocks() { return blocks_; }
  static const HostBasicSuite* BasicSuite();

  // Loads the module (ModuleError on failure).
  void LoadModule(const std::filesystem::path& path);
  LoadedModule* Module() { return module_.get(); }
  PluginRef Self();

  // Sends a message whose record starts with HostMessageData; the common
  // fields are filled here. May be called while the plug-in is running.
  VLErr Send(const char* caller, const char* selector, HostMessageData* message);
  VLErr Startup();
  VLErr About();
  VLErr Shutdown();
  bool Started() const { return started_; }

  // Marks an entry into the plug-in that is not a message (a palette, tracker
  // or timer callback), so that queued work waits for its return.
  void EnterPlugin();
  void LeavePlugin();
  int Depth() const { return depth_; }

  // Adds a pair of hooks called when the outermost entry into the plug-in
  // begins and after it has returned (before queued work runs): the undo mark
  // and the notifications hang here. Enter hooks run in the order they were
  // added, leave hooks in the reverse order, so pairs nest. Either may be empty.
  void AddEntryHooks(std::function<void()> onOutermostEnter, std::function<void()> onOutermostLeave) {
    entryHooks_.push_back({std::move(onOutermostEnter), std::move(onOutermostLeave)});
  }

  // Runs `work` once no entry into the plug-in is open (at once if none is).
  void WhenIdle(std::function<void()> work);

  // Access references: while any is held the module stays loaded.
  PluginAccessRef AcquireAccess();
  VLErr ReleaseAccess(PluginAccessRef access);
  int AccessHeld() const { return accessHeld_; }

  // After shut-down: the blocks and suites the plug-in still holds; empty
  // when it gave everything back.
  std::string LeakReport() const;

 private:
  void ReloadModule();
  void RunIdleWork();

  HostOptions options_;
  BlockMemory blocks_;
  SuiteRegistry suites_;
  std::unique_ptr<LoadedModule> module_;
  std::unique_ptr<HostPlugin> self_;
  void* globals_ = nullptr;
  int depth_ = 0;
  int accessHeld_ = 0;
  bool started_ = false;
  std::deque<std::function<void()>> idleWork_;
  struct EntryHooks {
    std::function<void()> onEnter, onLeave;
  };
  std::vector<EntryHooks> entryHooks_;
  PluginHost* previous_;
};

}  // namespace vlhost
