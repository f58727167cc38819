// Menus, notifiers and timers. The registrations need the host's menu,
// notifier and timer suites, which come with the palettes.
#include "shell/menus_notifiers.h"

VLErr AddMenus(HostInterfaceMessage*) { return kNoErr; }
VLErr AddNotifiers(HostInterfaceMessage*) { return kNoErr; }
VLErr AddTimers(HostInterfaceMessage*) { return kNoErr; }
VLErr HandleMenuCommand(HostMenuMessage*) { return kNoErr; }
VLErr HandleNotification(HostNotifierMessage*) { return kNoErr; }
