// The module's one entry point and the handlers it routes host messages to.
#pragma once
#include "basic_suite.h"

extern "C" __attribute__((visibility("default"))) int32_t PluginMain(const char* caller,
                                                                     const char* selector,
                                                                     void* message);

VLErr StartupPlugin(HostInterfaceMessage* message);
VLErr ShutdownPlugin(HostInterfaceMessage* message);
VLErr UnloadPlugin(HostAccessMessage* message);
VLErr ReloadPlugin(HostAccessMessage* message);
VLErr DispatchHostMessage(const char* caller, const char* selector, void* message);
