// The application context that the plug-in pushes around its palette
// callbacks. The host has nothing to switch, so this is bookkeeping that
// checks that pushes and pops pair up within each outermost entry into the
// plug-in. Served as "AI Context Suite".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app_suites.h"
#include "host/suites/current_instance.h"

struct HostAppContext {
  PluginRef plugin = nullptr;
};

namespace vlhost {

class PluginHost;

class ContextSuite : public CurrentInstance<ContextSuite> {
 public:
  explicit ContextSuite(PluginHost& host);
  ~ContextSuite();

  void Register();
  // Checks the balance whenever the outermost entry into the plug-in returns.
  void InstallHooks();

  size_t Depth() const { return stack_.size(); }
  // Contexts left pushed when an outermost entry returned (they are dropped
  // then), and pops of a context that was not the innermost.
  int LeftPushed() const { return leftPushed_; }
  int BadPops() const { return badPops_; }
  // What went wrong, for the end-of-run report; empty when nothing.
  std::string Report() const;

  // The suite's operations.
  VLErr Push(PluginRef plugin, HostAppContext** out);
  VLErr Pop(HostAppContext* context);

 private:
  PluginHost& host_;
  std::vector<std::unique_ptr<HostAppContext>> stack_;
  int leftPushed_ = 0;
  int badPops_ = 0;
};

}  // namespace vlhost
