// Emptying the module's block pointers.
#include "tests/support/module_statics.h"

#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"

namespace vltest {

// Sets the pointers to null and frees nothing, so whoever made the records must still release
// them.
void ForgetBlockPointers() {
  gGlobals = nullptr;
  gModelState = nullptr;
  gViewEnvironment = nullptr;
  gDisplayControls = nullptr;
  gCheckerSettings = nullptr;
  gDocumentData = nullptr;
  gViewObject = nullptr;
}

}  // namespace vltest
