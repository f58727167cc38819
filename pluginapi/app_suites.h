// The application's suites: access to the module, memory of host arrays, the
// application context, menus, tools, timers, notifiers, user interaction,
// preferences and actions.
#pragma once
#include <cstdint>

#include "basic_suite.h"

typedef struct HostMenuItem* HostMenuItemRef;
typedef struct HostMenuGroup* HostMenuGroupRef;
typedef struct HostNotifier* HostNotifierRef;
typedef struct HostTimer* HostTimerRef;
typedef struct HostTool* HostToolRef;

struct HostRealPoint {
  float h, v;  // document points, y up
};

// Messages that continue the four common fields with the object concerned.
struct HostMenuMessage {
  HostMessageData d;
  HostMenuItemRef menuItem;
};

struct HostToolMessage {
  HostMessageData d;
  HostToolRef tool;
  HostRealPoint cursor;
};

struct HostTimerMessage {
  HostMessageData d;
  HostTimerRef timer;
};

struct HostNotifierMessage {
  HostMessageData d;
  HostNotifierRef notifier;
  const char* type;
  void* notifyData;
};

struct HostAccessSuite {
  // A held access reference keeps the module loaded until it is given back.
  VLErr (*AcquirePlugin)(PluginRef plugin, PluginAccessRef* access);
  VLErr (*ReleasePlugin)(PluginAccessRef access);
};

struct HostMdMemorySuite { void* reserved; };
struct HostContextSuite { void* reserved; };
struct HostMenuSuite { void* reserved; };
struct HostToolSuite { void* reserved; };
struct HostTimerSuite { void* reserved; };
struct HostNotifierSuite { void* reserved; };
struct HostFixedMathSuite { void* reserved; };
struct HostUserSuite {
  // The host's number and text conversions.
  VLErr (*StringToNumber)(const char* text, double* value);
  VLErr (*NumberToString)(double value, int32_t decimals, char* text, int32_t maxBytes);
  // The host's progress bar and its cancel test.
  void (*SetProgressText)(const char* text);
  void (*UpdateProgress)(int32_t current, int32_t maximum);
  int32_t (*Cancelled)(void);
  void (*CloseProgress)(void);
};
struct HostRuntimeSuite { void* reserved; };
struct HostPreferenceSuite { void* reserved; };
struct HostActionManagerSuite { void* reserved; };
struct HostTextSuite { void* reserved; };
struct HostTextPathSuite { void* reserved; };
struct HostTextLineSuite { void* reserved; };
struct HostTextFaceStyleSuite { void* reserved; };
struct HostTextStreamSuite { void* reserved; };
