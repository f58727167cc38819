// The dialog manager's suites: dialogs and palettes, their items, indexed
// strings. Texts are UTF-8; a buffer size counts bytes including the final 0,
// and texts are cut at whole characters.
#pragma once
#include <cstdint>

#include "basic_suite.h"

typedef struct ADMDialog* ADMDialogRef;
typedef struct ADMItem* ADMItemRef;

typedef VLErr (*ADMDialogInitProc)(ADMDialogRef dialog);

// Dialog styles.
enum : int32_t {
  kADMModalDialogStyle = 0,
  kADMFloatingDialogStyle = 2,
  kADMTabbedFloatingDialogStyle = 4,
};

struct ADMBasicSuite {
  // String `index` of list `listId` (the string resource listId + index).
  VLErr (*GetIndexString)(PluginRef plugin, int32_t listId, int32_t index, char* text,
                          int32_t maxBytes);
};

struct ADMDialogSuite {
  // Runs a modal dialog from template `dialogId`; returns the id of the item
  // that closed it.
  int32_t (*Modal)(PluginRef plugin, const char* name, int32_t dialogId, int32_t style,
                   ADMDialogInitProc initProc, void* userData);
  ADMItemRef (*GetItem)(ADMDialogRef dialog, int32_t itemId);
  void* (*GetUserData)(ADMDialogRef dialog);
  void (*SetText)(ADMDialogRef dialog, const char* text);
};

struct ADMItemSuite {
  void (*SetText)(ADMItemRef item, const char* text);
  void (*GetText)(ADMItemRef item, char* text, int32_t maxBytes);
};

struct ADMIconSuite { void* reserved; };
struct ADMDialogGroupSuite { void* reserved; };
struct ADMListSuite { void* reserved; };
struct ADMNotifierSuite { void* reserved; };
struct ADMDrawerSuite { void* reserved; };
struct ADMTrackerSuite { void* reserved; };
struct ADMEntrySuite { void* reserved; };
