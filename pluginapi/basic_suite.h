// The basic suite handed to the plug-in with every message, the block memory
// suite, and the message records. C-compatible: both halves of the system see
// only these layouts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "result_codes.h"

typedef struct HostPlugin* PluginRef;       // one loaded module, as the host knows it
typedef struct HostAccess* PluginAccessRef; // a held reference that keeps the module loaded

struct HostBasicSuite {
  VLErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  VLErr (*ReleaseSuite)(const char* name, int32_t version);
  int32_t (*IsEqual)(const char* a, const char* b);  // nonzero when equal
};

// "SP Blocks Suite" version 2: the host's block memory. Every block carries a
// debug name; the host accounts for the live blocks by name.
struct HostBlocksSuite {
  VLErr (*AllocateBlock)(size_t size, const char* debugName, void** block);
  VLErr (*FreeBlock)(void* block);
  VLErr (*ReallocateBlock)(void* block, size_t newSize, const char* debugName, void** newBlock);
};

// The four fields every message starts with.
struct HostMessageData {
  int32_t check;
  PluginRef self;
  void* globals;              // the plug-in's globals while the module is unloaded
  const HostBasicSuite* basic;
};

struct HostAccessMessage {
  HostMessageData d;
};

struct HostInterfaceMessage {
  HostMessageData d;
};

typedef int32_t (*PluginMainProc)(const char* caller, const char* selector, void* message);

// Names of callers and selectors.
#define kCallerAccess "SP Access"
#define kCallerInterface "SP Interface"
#define kCallerMenu "AI Menu"
#define kCallerTool "AI Tool"
#define kCallerTimer "AI Timer"
#define kCallerNotifier "AI Notifier"

#define kSelectorUnload "Unload"
#define kSelectorReload "Reload"
#define kSelectorStartup "Startup"
#define kSelectorShutdown "Shutdown"
#define kSelectorAbout "About"
#define kSelectorGo "AI Go"
#define kSelectorUpdate "AI Update"
#define kSelectorTrackCursor "AI Track Cursor"
#define kSelectorMouseDown "AI Mouse Down"
#define kSelectorToolSelect "AI Select"
#define kSelectorToolDeselect "AI Deselect"
#define kSelectorNotify "AI Notify"
