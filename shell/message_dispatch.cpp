// DispatchHostMessage: menu, tool, timer and notifier messages to their
// handlers; every other caller or selector is answered with 0.
#include "shell/plugin_main.h"

#include "export/output_timers.h"
#include "model/base_plane_tool.h"
#include "shell/menus_notifiers.h"
#include "shell/plugin_globals.h"

VLErr DispatchHostMessage(const char* caller, const char* selector, void* message) {
  const HostBasicSuite* basic = ((HostMessageData*)message)->basic;
  auto is = [basic](const char* a, const char* b) { return basic->IsEqual(a, b) != 0; };

  if (is(caller, kCallerMenu)) {
    if (is(selector, kSelectorGo)) return HandleMenuCommand((HostMenuMessage*)message);
    return kNoErr;  // "AI Update" and anything else change nothing
  }
  if (is(caller, kCallerTool)) {
    HostToolMessage* toolMessage = (HostToolMessage*)message;
    if (is(selector, kSelectorTrackCursor)) return ToolTrackCursor(toolMessage);
    if (is(selector, kSelectorMouseDown)) return ToolMouseDown(toolMessage);
    if (is(selector, kSelectorToolSelect)) return ToolSelected(toolMessage);
    return kNoErr;
  }
  if (is(caller, kCallerTimer)) {
    if (is(selector, kSelectorGo)) return HandleTimerTick((HostTimerMessage*)message);
    return kNoErr;
  }
  if (is(caller, kCallerNotifier)) {
    if (is(selector, kSelectorNotify)) return HandleNotification((HostNotifierMessage*)message);
    return kNoErr;
  }
  return kNoErr;
}
