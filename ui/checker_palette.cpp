// The data checker palette: its creation, docking, items and their
// notifiers, and the precision slider's mapping to the model's precision and
// tolerance.
#include "ui/checker_palette.h"

#include <algorithm>
#include <cmath>

#include "render/checker_drawing.h"
#include "render/scene_walk.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/checker_settings.h"
#include "ui/display_palette.h"
#include "ui/palette_support.h"
#include "ui/refresh_model.h"
#include "ui/view_environment.h"
#include "ui/view_object.h"
#include "ui/viewer_palette.h"

namespace {

constexpr int32_t kCheckerDialogId = 16132;
constexpr const char* kCheckerDialogName = "Data Checker";
constexpr int32_t kCheckerStrings = 26300;
constexpr int32_t kTitleIndex = 40;  // "Verify Data"
constexpr int32_t kTitleBytes = 256;

enum {
  kSpeedFastPicture = 16713,    // speed 1
  kSpeedMediumPicture = 16712,  // speed 3, and any other value
  kSpeedSlowPicture = 16711,    // speed 5
};

constexpr int32_t kSliderMax = 40;
constexpr double kResetPrecision = 0.02;

constexpr const char* kDockingStem = "DebuggerDlg";
constexpr int32_t kDefaultDockCode = 0x40202;
constexpr int32_t kPaletteWidth = 212, kPaletteHeight = 240;

// The items and settings of one view.
struct CheckerView {
  int32_t showModeItem, playModeItem, speedItem, showItem, playItem;
  int32_t viewerMode;
  int32_t CheckerSettings::*show;
  int32_t CheckerSettings::*play;
  int32_t CheckerSettings::*speed;
};

const CheckerView kViews[] = {
    {kCheckVerticesShowMode, kCheckVerticesPlayMode, kCheckVerticesSpeed, kCheckVerticesShow,
     kCheckVerticesPlay, kViewerVertices, &CheckerSettings::verticesShow,
     &CheckerSettings::verticesPlay, &CheckerSettings::verticesSpeed},
    {kCheckSegmentsShowMode, kCheckSegmentsPlayMode, kCheckSegmentsSpeed, kCheckSegmentsShow,
     kCheckSegmentsPlay, kViewerSegments, &CheckerSettings::segmentsShow,
     &CheckerSettings::segmentsPlay, &CheckerSettings::segmentsSpeed},
    {kCheckPlanesShowMode, kCheckPlanesPlayMode, kCheckPlanesSpeed, kCheckPlanesShow,
     kCheckPlanesPlay, kViewerPlanes, &CheckerSettings::planesShow, &CheckerSettings::planesPlay,
     &CheckerSettings::planesSpeed},
};

// The init procedure's code, handed back by CreateCheckerPalette.
VLErr sInitResult = kNoErr;

int32_t SpeedPicture(int32_t speed) {
  if (speed == 1) return kSpeedFastPicture;
  if (speed == 5) return kSpeedSlowPicture;
  return kSpeedMediumPicture;
}

// 1 -> 5 -> 3 -> 1; a value off that cycle stays.
int32_t NextSpeed(int32_t speed) {
  if (speed == 1) return 5;
  if (speed == 5) return 3;
  if (speed == 3) return 1;
  return speed;
}

ADMItemRef CheckerItem(int32_t id) {
  return gGlobals && gGlobals->checkerPalette ? sADMDialog->GetItem(gGlobals->checkerPalette, id)
                                              : nullptr;
}

void SetPrecision(double precision) {
  gDocumentData->precision = precision;
  gDocumentData->tolerance = precision;
}

void ShowView(const CheckerView& view) {
  SetViewerMode(view.viewerMode);
  // The rebuild reports its own failures; then the viewer is left alone.
  if (RefreshModel()) return;
  Redraw();
  ShowViewerPalette();
}

void PlayView(const CheckerView& view) {
  const CheckerSettings* s = gCheckerSettings;
  ShowViewerPalette();
  SetViewerMode(view.viewerMode);
  if (MakeViewerCurrent()) return;
  ClearViewer();
  SetFlatCamera();
  if (view.viewerMode == kViewerVertices) DrawCheckerVertices(s->verticesShow);
  else if (view.viewerMode == kViewerSegments) DrawCheckerSegments(s->segmentsShow);
  else DrawCheckerPlanes(s->planesShow, s->planesPlay, s->planesSpeed * kPlaneSpeedUnit);
  InvalidateViewer();
}

void HandleViewItem(const CheckerView& view, ADMItemRef item, int32_t id) {
  CheckerSettings* s = gCheckerSettings;
  if (id == view.showModeItem) {
    int32_t index = GetPopupIndex(item);
    if (index == 0 || index == 1) s->*view.show = index ? kShowAll : kShowValid;
  } else if (id == view.playModeItem) {
    int32_t index = GetPopupIndex(item);
    if (index == 0 || index == 1) s->*view.play = index ? kPlayProgressively : kPlayAtOnce;
  } else if (id == view.speedItem) {
    s->*view.speed = NextSpeed(s->*view.speed);
    sADMItem->SetPictureID(item, SpeedPicture(s->*view.speed));
  } else if (id == view.showItem) {
    ShowView(view);
  } else if (id == view.playItem) {
    PlayView(view);
  }
}

void CheckerItemNotify(ADMItemRef item, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok && gCheckerSettings && gDocumentData &&
      sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
    int32_t id = sADMItem->GetID(item);
    if (id == kCheckPrecision) {
      SetPrecision(PrecisionOfSliderValue(sADMItem->GetIntValue(item)));
    } else if (id == kCheckReset) {
      SetPrecision(kResetPrecision);
      if (ADMItemRef slider = CheckerItem(kCheckPrecision))
        sADMItem->SetIntValue(slider, SliderValueOfPrecision(kResetPrecision));
    } else {
      for (const CheckerView& view : kViews) HandleViewItem(view, item, id);
    }
  }
  LeavePalette(&entry);
}

void CheckerWindowNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok) {
    FollowPaletteVisibility(notifier, gGlobals ? gGlobals->verifyItem : nullptr);
    sADMDialog->DefaultNotify(dialog, notifier);
  }
  LeavePalette(&entry);
}

void CheckerDestroy(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  if (entry.ok && gGlobals) ForgetPalette(dialog, kDockingStem, &gGlobals->checkerPalette);
  LeavePalette(&entry);
}

// Items start from the template; their values follow the settings, so that
// a palette made again shows what the settings hold.
void ShowSettings(ADMDialogRef dialog) {
  const CheckerSettings* s = gCheckerSettings;
  for (const CheckerView& view : kViews) {
    if (s) {
      sADMItem->SetIntValue(sADMDialog->GetItem(dialog, view.showModeItem),
                            s->*view.show == kShowValid ? 0 : 1);
      sADMItem->SetIntValue(sADMDialog->GetItem(dialog, view.playModeItem),
                            s->*view.play == kPlayProgressively ? 1 : 0);
      sADMItem->SetPictureID(sADMDialog->GetItem(dialog, view.speedItem), SpeedPicture(s->*view.speed));
    }
    for (int32_t id : {view.showModeItem, view.playModeItem, view.speedItem, view.showItem, view.playItem})
      sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, id), CheckerItemNotify);
  }
  ADMItemRef slider = sADMDialog->GetItem(dialog, kCheckPrecision);
  if (gDocumentData) sADMItem->SetIntValue(slider, SliderValueOfPrecision(gDocumentData->precision));
  sADMItem->SetNotifyProc(slider, CheckerItemNotify);
  sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, kCheckReset), CheckerItemNotify);
}

VLErr CheckerInit(ADMDialogRef dialog) {
  PaletteEntry entry = EnterPalette();
  VLErr rc = entry.ok ? kNoErr : kSuiteNotFoundErr;
  if (!rc) {
    char title[kTitleBytes];
    PluginRef self = sADMDialog->GetPluginRef(dialog);
    rc = sADMBasic->GetIndexString(self, kCheckerStrings, kTitleIndex, title, kTitleBytes);
    if (!rc) sADMDialog->SetText(dialog, title);
  }
  if (!rc) {
    // Known before Create returns: the palette may be shown (and notified)
    // as soon as this procedure ends.
    if (gGlobals) gGlobals->checkerPalette = dialog;
    sADMDialog->SetDestroyProc(dialog, CheckerDestroy);
    sADMDialog->SetNotifyProc(dialog, CheckerWindowNotify);
    ADMRect screen = {0, 0, 0, 0};
    sADMBasic->GetScreenDimensions(&screen);
    bool shown = ApplyPaletteDocking(dialog, kDockingStem, kDefaultDockCode,
                                     {screen.right - kPaletteWidth, screen.bottom - kPaletteHeight},
                                     kPaletteWidth, kPaletteHeight);
    if (gGlobals) gGlobals->checkerShown = shown;
    ShowSettings(dialog);
  }
  LeavePalette(&entry);
  sInitResult = rc;
  return rc;
}

}  // namespace

VLErr CreateCheckerPalette(PluginRef self) {
  if (!gGlobals) return kMissingDataErr;
  sInitResult = kNoErr;
  gGlobals->checkerPalette = sADMDialog->Create(self, kCheckerDialogName, kCheckerDialogId,
                                                kADMTabbedFloatingDialogStyle, CheckerInit, nullptr);
  if (gGlobals->checkerPalette) return kNoErr;
  return sInitResult ? sInitResult : kInternalHostErr;
}

double PrecisionOfSliderValue(int32_t value) {
  value = std::clamp(value, 0, kSliderMax);
  // 10^((10 - v) / 10) rather than 10^(1 - v / 10): the exponent is then exact
  // for whole tenths, and slider 30 gives exactly 0.01.
  return std::pow(10.0, (10 - value) / 10.0);
}

int32_t SliderValueOfPrecision(double precision) {
  if (!(precision > 0)) return kSliderMax;
  // The nudge keeps p = 10^(1 - v / 10) on v itself despite rounding.
  double v = std::floor(10.0 * (1.0 - std::log10(precision)) + 1e-9);
  return (int32_t)std::clamp(v, 0.0, (double)kSliderMax);
}
