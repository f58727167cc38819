// PluginMain: routes every host message to its handler inside the suite
// bracket and reports a failed handler.
#include "shell/plugin_main.h"

#include "shell/error_report.h"
#include "shell/suite_bracket.h"

namespace {

// Routes "SP Access" messages; they run without the suite bracket.
VLErr RouteAccessMessage(const HostBasicSuite* basic, const char* selector, void* message) {
  if (basic->IsEqual(selector, kSelectorUnload)) return UnloadPlugin((HostAccessMessage*)message);
  if (basic->IsEqual(selector, kSelectorReload)) return ReloadPlugin((HostAccessMessage*)message);
  return kNoErr;
}

VLErr RouteMessage(const HostBasicSuite* basic, const char* caller, const char* selector,
                   void* message) {
  if (basic->IsEqual(caller, kCallerInterface)) {
    if (basic->IsEqual(selector, kSelectorStartup)) return StartupPlugin((HostInterfaceMessage*)message);
    if (basic->IsEqual(selector, kSelectorAbout)) {
      ShowAboutBox((HostInterfaceMessage*)message);
      return kNoErr;
    }
    if (basic->IsEqual(selector, kSelectorShutdown)) return ShutdownPlugin((HostInterfaceMessage*)message);
    return kNoErr;
  }
  return DispatchHostMessage(caller, selector, message);
}

}  // namespace

int32_t PluginMain(const char* caller, const char* selector, void* message) {
  HostMessageData* data = (HostMessageData*)message;
  if (!data || !data->basic || !caller || !selector) return kBadParameterErr;
  const HostBasicSuite* basic = data->basic;

  if (basic->IsEqual(caller, kCallerAccess)) return RouteAccessMessage(basic, selector, message);

  VLErr rc = AcquireHostSuites(basic);
  if (rc == kNoErr) rc = RouteMessage(basic, caller, selector, message);
  if (rc != kNoErr && rc != kSuiteNotFoundErr) ReportError(data->self, rc);
  ReleaseHostSuites(basic);
  return rc;
}
