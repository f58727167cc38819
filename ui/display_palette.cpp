// The display control palette: its creation, docking preferences, menu check
// mark and the handlers of the Environment, Lights, Background and Export
// groups and of the antialiasing picture. The Animation group's handlers are
// the fold player's.
#include "ui/display_palette.h"

#include <GL/gl.h>

#include "export/model_export.h"
#include "export/output_timers.h"
#include "export/texture_upload.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/draw_modes.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/error_report.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/export_format_dialog.h"
#include "ui/fold_player.h"
#include "ui/palette_support.h"
#include "ui/refresh_model.h"
#include "ui/view_environment.h"
#include "ui/view_object.h"
#include "ui/viewer_palette.h"

int32_t gExportFormat = kExportAsImage;
int32_t gModelTextureSize = 0;

namespace {

constexpr const char* kPaletteName = "VL3D Display Control";
// Stem of the docking preferences. DisplayControlInit and DisplayControlDestroy both pass it on,
// so the two must keep using the same one.
constexpr const char* kPreferenceStem = "DispCtrlDlg";
enum { kDialogId = 16130, kStringList = 26100, kTitleIndex = 40 };
enum { kPaletteWidth = 212, kPaletteHeight = 240, kDefaultDockCode = 0x50102 };
enum { kResolutionLabel = 15, kLightCount = 8 };

// Antialiasing pictures for 0, 4 and 8 passes.
enum { kPictureNoPasses = 16716, kPictureFourPasses = 16717, kPictureEightPasses = 16718 };

// What each entry of the Effects popup shows.
struct Effect {
  // Draw mode stored in the display controls. It does not identify the popup entry by itself,
  // because kDrawTransparent occurs both with and without the artwork texture.
  int32_t drawMode;
  bool textured;
};
// Indexed by popup position in EffectsChanged, so the order here must match the order of the
// popup's entries.
const Effect kEffects[] = {
    {kDrawSolid, true},        {kDrawTransparent, true}, {kDrawWhitePaper, false},
    {kDrawTransparent, false}, {kDrawHiddenLine, false}, {kDrawWireFrame, false},
};
// Indexed by the position in the resolution popup: position 2 gives 256. A reordered popup needs
// the same change here.
const float kResolutions[] = {64.0f, 128.0f, 256.0f, 512.0f, 1024.0f};
// Orientation popup position -> orientation preset.
const int32_t kOrientationPresets[] = {0, 1, 7, 4, 3, 5, 2, 6, 8, 9};

// Takes the length from the array's type, so the range checks in the handlers follow the tables
// when entries are added or removed.
template <typename T, int N>
constexpr int32_t CountOf(const T (&)[N]) {
  return N;
}

// Any count other than 4 or 8 gets the picture for no passes.
int32_t AccumPicture(int32_t passes) {
  return passes == 4 ? kPictureFourPasses : passes == 8 ? kPictureEightPasses : kPictureNoPasses;
}

bool UserChanged(ADMNotifierRef notifier) {
  return sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier);
}

// Runs `act` for a user change inside the palette entry, then the default
// handling.
template <typename Act>
void OnUserChange(ADMItemRef item, ADMNotifierRef notifier, Act act) {
  // The handlers passed in as `act` rely on the checks made here and use gDisplayControls and
  // gViewEnvironment without testing them again. An early return inside `act` leaves only the
  // lambda, so the default handling still follows. LeavePalette runs on every path, also when the
  // entry failed.
  PaletteEntry entry = EnterPalette();
  if (entry.ok && gDisplayControls && gViewEnvironment && UserChanged(notifier)) act();
  if (entry.ok) sADMItem->DefaultNotify(item, notifier);
  LeavePalette(&entry);
}

void AntialiasChanged(ADMItemRef item, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  DisplayControls* c = gDisplayControls;
  if (entry.ok && c) {
    if (UserChanged(notifier)) {
      // Each click moves one step round the cycle 0, 4, 8 and back to 0; an unexpected count also
      // goes to 0. The picture is then taken from the new count.
      c->accumPasses = c->accumPasses == 0 ? 4 : c->accumPasses == 4 ? 8 : 0;
      sADMItem->SetPictureID(item, AccumPicture(c->accumPasses));
    }
    Redraw();
  }
  if (entry.ok) sADMItem->DefaultNotify(item, notifier);
  LeavePalette(&entry);
}

void EffectsChanged(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [item] {
    int32_t position = GetPopupIndex(item);
    // GetPopupIndex answers -1 when no entry is active, so the lower bound is needed as much as
    // the upper one.
    if (position < 0 || position >= CountOf(kEffects)) return;
    const Effect& effect = kEffects[position];
    gDisplayControls->drawMode = effect.drawMode;
    // OpenGL calls act on whichever context is current, so the viewer's is selected before the
    // texture work. For a textured effect the artwork is uploaded before its display is switched
    // on.
    MakeViewerCurrent();
    if (effect.textured) ReuploadArtworkTexture();
    SetTextureDisplay(effect.textured);
    // The resolution matters only to textured effects, so its label and popup are enabled together
    // with the texture. Position 4, hidden line, greys out both.
    if (ADMItemRef label = DisplayPaletteItem(kResolutionLabel)) sADMItem->Enable(label, effect.textured);
    if (ADMItemRef popup = DisplayPaletteItem(kDispResolution)) sADMItem->Enable(popup, effect.textured);
    Redraw();
  });
}

void ResolutionChanged(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [item] {
    int32_t position = GetPopupIndex(item);
    if (position < 0 || position >= CountOf(kResolutions)) return;
    // Stored before the checks below, so the choice is kept even when there is no valid model or
    // the model belongs to another document.
    gViewEnvironment->textureResolution = kResolutions[position];
    if (!gModelState || !gModelState->valid) return;
    if (ModelFromOtherDocument()) {
      // The model's artwork is not in this document: keep model and texture.
      if (ViewerPaletteVisible()) ReportError(gGlobals->self, kDocumentChangedWarn);
      return;
    }
    // The new resolution takes effect through a rebuild of the model; the view is redrawn only if
    // that succeeds.
    if (RefreshModel() == kNoErr) Redraw();
  });
}

void OrientationChanged(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [item] {
    int32_t position = GetPopupIndex(item);
    if (position < 0 || position >= CountOf(kOrientationPresets)) return;
    // The popup's order differs from the preset numbers, hence the table: position 2 stores and
    // applies preset 7.
    gDisplayControls->orientationPreset = kOrientationPresets[position];
    ApplyOrientationPreset(gDisplayControls->orientationPreset);
    Redraw();
  });
}

void LightChanged(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [item] {
    // The light's number comes from the item id, so the eight switches must keep consecutive ids
    // from kDispFirstLight. Item 23 is light 3 and switches GL_LIGHT0 + 3.
    int32_t light = sADMItem->GetID(item) - kDispFirstLight;
    if (light < 0 || light >= kLightCount) return;
    int32_t on = sADMItem->GetBooleanValue(item) ? 1 : 0;
    gDisplayControls->lightOn[light] = on;
    // At once in the viewer's context; a new context takes it from lightOn.
    if (MakeViewerCurrent() == kNoErr) {
      // OpenGL defines GL_LIGHTi as GL_LIGHT0 + i and guarantees at least eight lights, which
      // covers the whole range let through above.
      if (on) glEnable(GL_LIGHT0 + light);
      else glDisable(GL_LIGHT0 + light);
    }
    Redraw();
  });
}

void BackgroundChanged(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [item] {
    int32_t position = GetPopupIndex(item);
    // Unlike the other popups, an unusable position falls back to the first colour instead of
    // leaving the setting alone.
    if (position < 0 || position >= kBackgroundColourCount) position = 0;
    // Points into the view environment, so ColourOf fills in the stored colour itself and the
    // clear colour is then set from the same four floats.
    float* colour = gViewEnvironment->backgroundColour;
    ColourOf(position, colour);
    if (MakeViewerCurrent() == kNoErr) SetClearColour(colour[0], colour[1], colour[2], colour[3]);
    Redraw();
  });
}

void ExportPressed(ADMItemRef item, ADMNotifierRef notifier) {
  OnUserChange(item, notifier, [] {
    // The animation stops at its next tick.
    if (gDisplayControls->viewerMode == kViewerAnimating) gDisplayControls->viewerMode = kViewerStill;
    // Cancelling ends the export here, but an animation stopped above is not started again.
    if (!RunExportFormatDialog()) return;
    // The 3D model has its own export path; the image and document formats both go on to
    // StartDocumentOutput.
    if (gExportFormat == kExportAs3DModel) {
      ExportFoldedModel();
      return;
    }
    // A document that cannot be made restores the viewer; nothing is shown.
    StartDocumentOutput();
  });
}

void DisplayControlNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) {
    FollowPaletteVisibility(notifier, gGlobals ? gGlobals->displayItem : nullptr);
    sADMDialog->DefaultNotify(dialog, notifier);
  }
  LeavePalette(&entry);
}

void DisplayControlDestroy(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok && gGlobals) ForgetPalette(dialog, kPreferenceStem, &gGlobals->displayPalette);
  LeavePalette(&entry);
}

void SetItemNotify(ADMDialogRef dialog, int32_t id, ADMItemNotifyProc proc) {
  // An id that the dialog lacks is skipped without an error.
  if (ADMItemRef item = sADMDialog->GetItem(dialog, id)) sADMItem->SetNotifyProc(item, proc);
}

// Attaches the handlers and shows the state held in DisplayControls. That block must therefore
// exist before the palette is created, otherwise the init procedure fails with kMissingDataErr.
VLErr SetUpItems(ADMDialogRef dialog) {
  const DisplayControls* c = gDisplayControls;
  if (!c) return kMissingDataErr;
  SetItemNotify(dialog, kDispAntialias, AntialiasChanged);
  if (ADMItemRef item = sADMDialog->GetItem(dialog, kDispAntialias))
    sADMItem->SetPictureID(item, AccumPicture(c->accumPasses));
  SetItemNotify(dialog, kDispEffects, EffectsChanged);
  SetItemNotify(dialog, kDispResolution, ResolutionChanged);
  SetItemNotify(dialog, kDispOrientation, OrientationChanged);
  for (int32_t i = 0; i < kLightCount; i++) {
    SetItemNotify(dialog, kDispFirstLight + i, LightChanged);
    if (ADMItemRef item = sADMDialog->GetItem(dialog, kDispFirstLight + i))
      sADMItem->SetBooleanValue(item, c->lightOn[i] != 0);
  }
  SetItemNotify(dialog, kDispBackground, BackgroundChanged);
  SetItemNotify(dialog, kDispExport, ExportPressed);
  // Export starts out disabled and becomes available through EnableExportButton.
  if (ADMItemRef item = sADMDialog->GetItem(dialog, kDispExport)) sADMItem->Enable(item, false);
  return CreatePlayerItems(dialog);
}

VLErr DisplayControlInit(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  VLErr rc = entry.ok ? kNoErr : kSuiteNotFoundErr;
  if (!rc) {
    char title[64] = "";
    // A title that cannot be read is no failure: the dialog keeps the one it has and the set-up
    // goes on.
    if (sADMBasic->GetIndexString(gGlobals->self, kStringList, kTitleIndex, title, sizeof title) == kNoErr)
      sADMDialog->SetText(dialog, title);
    sADMDialog->SetDestroyProc(dialog, DisplayControlDestroy);
    sADMDialog->SetNotifyProc(dialog, DisplayControlNotify);
    ADMRect screen;
    sADMBasic->GetScreenDimensions(&screen);
    // The default position lies one palette width and height in from the bottom right corner: on a
    // 1920 by 1080 screen that is 1708, 840.
    ADMPoint where = {screen.right - kPaletteWidth, screen.bottom - kPaletteHeight};
    bool open = ApplyPaletteDocking(dialog, kPreferenceStem, kDefaultDockCode, where, kPaletteWidth,
                                    kPaletteHeight);
    gGlobals->displayShown = open ? 1 : 0;
    rc = SetUpItems(dialog);
  }
  LeavePalette(&entry);
  return rc;
}

}  // namespace

VLErr CreateDisplayControlPalette(PluginRef self) {
  // The init procedure runs inside Create, before displayPalette is assigned below. Set-up code
  // must therefore use the dialog it is handed, since DisplayPaletteItem cannot find the new
  // palette yet.
  ADMDialogRef dialog = sADMDialog->Create(self, kPaletteName, kDialogId, kADMTabbedFloatingDialogStyle,
                                           DisplayControlInit, nullptr);
  if (!dialog) return kMissingDataErr;
  gGlobals->displayPalette = dialog;
  return kNoErr;
}

void ShowDisplayControlPalette() {
  if (gGlobals && gGlobals->displayPalette) sADMDialog->Show(gGlobals->displayPalette, true);
}

ADMItemRef DisplayPaletteItem(int32_t id) {
  if (!gGlobals || !gGlobals->displayPalette) return nullptr;
  return sADMDialog->GetItem(gGlobals->displayPalette, id);
}

void EnableExportButton(bool enable) {
  if (ADMItemRef item = DisplayPaletteItem(kDispExport)) sADMItem->Enable(item, enable);
}

// Each step tolerates null, so callers may pass an item that was not found and get -1, the same
// answer as for a popup without an active entry.
int32_t GetPopupIndex(ADMItemRef popup) {
  ADMListRef list = popup ? sADMItem->GetList(popup) : nullptr;
  ADMEntryRef active = list ? sADMList->GetActiveEntry(list) : nullptr;
  return active ? sADMEntry->GetIndex(active) : -1;
}
