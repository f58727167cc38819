// What the palettes share: the entry of a palette procedure (the suite
// bracket and the host application context) and the docking preferences
// read when a palette is made and written when it goes.
#pragma once
#include <cstdint>

#include "adm_suites.h"
#include "app_suites.h"

// An entry into the plug-in from a palette procedure. `ok` is false when the
// suites could not be acquired: the procedure then does nothing.
struct PaletteEntry {
  bool ok;
  HostAppContextRef context;  // pushed when set
};

// The suite bracket alone (notify procedures of items) ...
PaletteEntry EnterPalette();
// ... or with the application context of the dialog's plug-in (the viewer's
// init, draw, destroy and track procedures).
PaletteEntry EnterPaletteWithContext(ADMDialogRef dialog);
// Pops the context if pushed and closes the bracket.
void LeavePalette(PaletteEntry* entry);

// Preference prefix of every palette, and the dock group they share by default.
#define kPalettePreferencePrefix "KESTAN-Vorlap3D"
#define kDefaultDockGroup "KESTAN-VORLAP3D DLGS"

// Reads "<stem>DockGroup", "<stem>DockCode" and "<stem>Location" (defaults
// where missing, and for a location where the palette's title strip is off
// the screen), places the palette at the location with the given size and
// docks it with the group and code. Answers whether the code counts as open
// at start-up (both shown bits set).
bool ApplyPaletteDocking(ADMDialogRef dialog, const char* stem, int32_t defaultDockCode,
                         ADMPoint defaultLocation, int32_t width, int32_t height);
// Writes the palette's dock group, dock code and the top-left corner of its
// bounds under the same keys.
void SavePaletteDocking(ADMDialogRef dialog, const char* stem);

// A palette's show and hide notifications set its menu item's check mark.
// Gives 1 for a show, 0 for a hide, -1 for any other notification.
int32_t FollowPaletteVisibility(ADMNotifierRef notifier, HostMenuItemRef menuItem);
// The work of a palette's destroy procedure inside its entry: writes its
// docking preferences and forgets its handle.
void ForgetPalette(ADMDialogRef dialog, const char* stem, ADMDialogRef* handle);

// A modal dialog's texts from the plug-in's string list: the title at
// `titleIndex`, and each item from `firstItem` to `lastItem` at the index of
// its own id. A missing item or string keeps the dialog's own text.
void SetDialogTexts(ADMDialogRef dialog, int32_t stringList, int32_t titleIndex, int32_t firstItem,
                    int32_t lastItem);
// One item's text at `index` of the list.
void SetItemText(ADMDialogRef dialog, int32_t item, int32_t stringList, int32_t index);
