// The control palette "Folding" (dialog "3D Parameter Setting"): the fold
// parameters of the crease paths selected in the document, the recommended
// next fold order, and the Set Base, Refresh and Fold commands. It is the
// only writer of the crease tags.
#pragma once
#include <cstdint>

#include "basic_suite.h"

// Item ids that other parts (scripts, tests) act on.
enum ControlItem : int32_t {
  kCtrlRefresh = 6,
  kCtrlSetBase = 7,
  kCtrlFold = 9,
  kCtrlDirection = 11,
  kCtrlAngle = 12,
  kCtrlOrder = 13,
  kCtrlCount = 16,
  kCtrlApplyRecommended = 18,
  kCtrlRecommended = 20,
};

// Creates the palette from dialog 16129 and stores it in controlPalette of
// the globals. Called once at start-up after the parameter blocks exist.
VLErr CreateControlPalette(PluginRef self);

// Writes the "string" tag `key` = `value` onto every selected crease path (a
// path on a layer of the Crease role, never the layer's role marker). With no
// document open nothing happens and the answer is 0; a null entry in the
// host's list gives "fe02"; the first failing write ends the walk and is
// returned, the paths written before it keep the new value.
VLErr ApplyCreaseParameter(const char* key, const char* value);

// Fills the Path Parameters fields from the selected crease paths: their
// count, and direction, angle and order where they agree ("Various" where
// they differ). With none selected the fields are disabled. 0 with no
// document open.
VLErr SyncControlPalette();

// Shows the recommended order of the document data in its field.
void ShowRecommendedOrder();
