// Start-up, shut-down, unload and reload of the plug-in.
#include <cstring>

#include "model/base_plane_tool.h"
#include "shell/menus_notifiers.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_globals.h"
#include "shell/plugin_main.h"
#include "shell/suite_bracket.h"
#include "shell/suites.h"
#include "ui/checker_palette.h"
#include "ui/control_palette.h"
#include "ui/display_palette.h"
#include "ui/fold_player.h"
#include "ui/layer_map_palette.h"
#include "ui/viewer_palette.h"

PluginGlobals* gGlobals = nullptr;

namespace {

constexpr const char* kBlocksSuiteName = "SP Blocks Suite";
constexpr int32_t kBlocksSuiteVersion = 2;

VLErr CreatePalettes(PluginRef self) {
  VLErr rc = CreateControlPalette(self);
  if (!rc) rc = CreateDisplayControlPalette(self);
  if (!rc) rc = CreateLayerMapPalette(self);
  if (!rc) rc = CreateCheckerPalette(self);
  return rc;
}

}  // namespace

VLErr StartupPlugin(HostInterfaceMessage* message) {
  VLErr rc = sBlocks->AllocateBlock(sizeof(PluginGlobals), "globals", (void**)&gGlobals);
  if (rc) {
    gGlobals = nullptr;
    return rc;
  }
  std::memset(gGlobals, 0, sizeof *gGlobals);  // palette handles and flags start empty
  gGlobals->basic = message->d.basic;
  gGlobals->self = message->d.self;
  message->d.globals = gGlobals;

  rc = CreateViewerPalette(message->d.self);
  if (!rc) rc = AllocateParameterBlocks();
  if (!rc) rc = CreatePalettes(message->d.self);
  if (!rc) rc = AddMenus(message);
  if (!rc) rc = AddNotifiers(message);
  if (!rc) rc = AddBasePlaneTool(message);
  if (!rc) rc = AddTimers(message);
  return rc;
}

VLErr ShutdownPlugin(HostInterfaceMessage* message) {
  VLErr rc = kNoErr;
  if (gGlobals) {
    StopFoldAnimation();  // no animation or export tick may run on freed blocks
    rc = FreeParameterBlocks();
    DestroyPalettes();
    if (gGlobals->access && sAccess) {
      sAccess->ReleasePlugin(gGlobals->access);
      gGlobals->access = nullptr;
    }
    // Freed through a suite acquired directly: the bracket's release follows.
    const HostBlocksSuite* blocks = nullptr;
    VLErr acquired = message->d.basic->AcquireSuite(kBlocksSuiteName, kBlocksSuiteVersion,
                                                    (const void**)&blocks);
    if (acquired == kNoErr) {
      blocks->FreeBlock(gGlobals);
      gGlobals = nullptr;
      message->d.basic->ReleaseSuite(kBlocksSuiteName, kBlocksSuiteVersion);
    } else {
      rc = acquired;
    }
  }
  message->d.globals = nullptr;
  return rc;
}

VLErr UnloadPlugin(HostAccessMessage* message) {
  if (gGlobals) SaveBlockPointers(message);
  message->d.globals = gGlobals;
  return kNoErr;
}

VLErr ReloadPlugin(HostAccessMessage* message) {
  gGlobals = (PluginGlobals*)message->d.globals;
  ResetSuiteBracket();
  if (gGlobals) RestoreBlockPointers(message);
  return kNoErr;
}
