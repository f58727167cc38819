// Message delivery, start-up and shut-down, unload/reload, and the basic suite.
#include "host/core/plugin_host.h"

#include <cstring>

struct HostPlugin {
  vlhost::PluginHost* host;
};

struct HostAccess {
  int serial;
};

namespace vlhost {
namespace {

PluginHost* gCurrentHost = nullptr;

VLErr BasicAcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!gCurrentHost) return kSuiteNotFoundErr;
  return gCurrentHost->Suites().Acquire(name, version, suite);
}

VLErr BasicReleaseSuite(const char* name, int32_t version) {
  if (!gCurrentHost) return kBadParameterErr;
  return gCurrentHost->Suites().Release(name, version);
}

int32_t BasicIsEqual(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

const HostBasicSuite kBasicSuite = {BasicAcquireSuite, BasicReleaseSuite, BasicIsEqual};

HostAccess gAccessToken{1};

}  // namespace

PluginHost::PluginHost(HostOptions options)
    : options_(options), self_(new HostPlugin{this}), previous_(gCurrentHost) {
  gCurrentHost = this;
}

PluginHost::~PluginHost() {
  module_.reset();
  if (gCurrentHost == this) gCurrentHost = previous_;
}

PluginHost* PluginHost::Current() { return gCurrentHost; }

const HostBasicSuite* PluginHost::BasicSuite() { return &kBasicSuite; }

void PluginHost::LoadModule(const std::filesystem::path& path) { module_ = LoadedModule::Load(path); }

PluginRef PluginHost::Self() { return self_.get(); }

VLErr PluginHost::Send(const char* caller, const char* selector, HostMessageData* message) {
  if (!module_) return kBadParameterErr;
  message->self = Self();
  message->basic = &kBasicSuite;
  message->globals = globals_;
  EnterPlugin();
  VLErr rc = module_->Entry()(caller, selector, message);
  globals_ = message->globals;
  LeavePlugin();
  bool isAccess = std::strcmp(caller, kCallerAccess) == 0;
  if (depth_ == 0 && !isAccess && started_ && options_.reloadBetweenMessages && accessHeld_ == 0)
    ReloadModule();
  return rc;
}

void PluginHost::EnterPlugin() {
  if (depth_++ > 0) return;
  for (auto& hooks : entryHooks_)
    if (hooks.onEnter) hooks.onEnter();
}

void PluginHost::LeavePlugin() {
  if (--depth_ > 0) return;
  for (auto it = entryHooks_.rbegin(); it != entryHooks_.rend(); ++it)
    if (it->onLeave) it->onLeave();
  RunIdleWork();
}

void PluginHost::WhenIdle(std::function<void()> work) {
  idleWork_.push_back(std::move(work));
  if (depth_ == 0) RunIdleWork();
}

void PluginHost::RunIdleWork() {
  while (depth_ == 0 && !idleWork_.empty()) {
    auto work = std::move(idleWork_.front());
    idleWork_.pop_front();
    work();
  }
}

void PluginHost::ReloadModule() {
  HostAccessMessage unload{};
  Send(kCallerAccess, kSelectorUnload, &unload.d);
  module_->Reload();
  HostAccessMessage reload{};
  Send(kCallerAccess, kSelectorReload, &reload.d);
}

VLErr PluginHost::Startup() {
  HostInterfaceMessage message{};
  started_ = true;  // a failed start-up still needs its shut-down
  return Send(kCallerInterface, kSelectorStartup, &message.d);
}

VLErr PluginHost::About() {
  HostInterfaceMessage message{};
  return Send(kCallerInterface, kSelectorAbout, &message.d);
}

VLErr PluginHost::Shutdown() {
  if (!started_) return kNoErr;
  HostInterfaceMessage message{};
  started_ = false;
  return Send(kCallerInterface, kSelectorShutdown, &message.d);
}

PluginAccessRef PluginHost::AcquireAccess() {
  ++accessHeld_;
  return &gAccessToken;
}

VLErr PluginHost::ReleaseAccess(PluginAccessRef access) {
  if (access != &gAccessToken || accessHeld_ == 0) return kBadParameterErr;
  --accessHeld_;
  return kNoErr;
}

std::string PluginHost::LeakReport() const {
  std::string report;
  if (blocks_.LiveBlocks()) report += "blocks not freed: " + blocks_.LeakReport();
  if (suites_.HeldCount()) {
    if (!report.empty()) report += "; ";
    report += "suites not released: " + suites_.HeldReport();
  }
  if (accessHeld_) {
    if (!report.empty()) report += "; ";
    report += "access references not given back: " + std::to_string(accessHeld_);
  }
  return report;
}

}  // namespace vlhost
