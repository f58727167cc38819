// The application context stack and "AI Context Suite".
#include "host/suites/context_suite.h"

#include "host/core/plugin_host.h"
#include "host/suites/suite_version.h"

namespace vlhost {
namespace {

ContextSuite* Contexts() { return ContextSuite::Current(); }

VLErr SuitePushAppContext(PluginRef plugin, HostAppContextRef* context) {
  if (!Contexts() || !context) return kBadParameterErr;
  return Contexts()->Push(plugin, context);
}

VLErr SuitePopAppContext(HostAppContextRef context) {
  if (!Contexts()) return kBadParameterErr;
  return Contexts()->Pop(context);
}

const HostContextSuite kContextSuite = {SuitePushAppContext, SuitePopAppContext};

}  // namespace

ContextSuite::ContextSuite(PluginHost& host) : host_(host) {}
ContextSuite::~ContextSuite() = default;

void ContextSuite::Register() {
  const int v = host_.Options().hostVersion;
  host_.Suites().Register("AI Context Suite", SuiteVersionFor(v, "AI Context Suite"), &kContextSuite);
}

void ContextSuite::InstallHooks() {
  host_.AddEntryHooks(nullptr, [this] {
    leftPushed_ += static_cast<int>(stack_.size());
    stack_.clear();
  });
}

std::string ContextSuite::Report() const {
  std::string report;
  if (leftPushed_) report = "application contexts left pushed: " + std::to_string(leftPushed_);
  if (badPops_) {
    if (!report.empty()) report += "; ";
    report += "application contexts popped out of order: " + std::to_string(badPops_);
  }
  return report;
}

VLErr ContextSuite::Push(PluginRef plugin, HostAppContext** out) {
  stack_.push_back(std::make_unique<HostAppContext>(HostAppContext{plugin}));
  *out = stack_.back().get();
  return kNoErr;
}

VLErr ContextSuite::Pop(HostAppContext* context) {
  if (stack_.empty() || stack_.back().get() != context) {
    ++badPops_;
    return kBadParameterErr;
  }
  stack_.pop_back();
  return kNoErr;
}

}  // namespace vlhost
