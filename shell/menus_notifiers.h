// The plug-in's menu, notifiers and host timers.
#pragma once
#include "app_suites.h"

VLErr AddMenus(HostInterfaceMessage* message);
VLErr AddNotifiers(HostInterfaceMessage* message);
VLErr AddTimers(HostInterfaceMessage* message);
VLErr HandleMenuCommand(HostMenuMessage* message);
VLErr HandleNotification(HostNotifierMessage* message);
