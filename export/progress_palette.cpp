// The progress palette: creation from its dialog template, the bar's drawing
// and the immediate repaints.
#include "export/progress_palette.h"

#include <cstring>

#include "adm_suites.h"
#include "host/platform/platform.h"
#include "shell/plugin_globals.h"
#include "shell/suite_bracket.h"
#include "shell/suites.h"

namespace {

enum {
  kProgressDialogId = 16142,
  kProgressTextItem = 1,
  kProgressBarItem = 30,
  kProgressStringList = 26480,
  kProgressTitleIndex = 10,  // "Progress"
  kPaletteWidth = 280,
  kPaletteHeight = 100,
};

char gProgressText[kProgressTextMax + 1] = "Proceeding...";
int32_t gProgressValue = 0, gProgressMax = 100;

PluginRef ViewerPluginRef() {
  if (gGlobals->viewerPalette) return sADMDialog->GetPluginRef(gGlobals->viewerPalette);
  return gGlobals->self;
}

void RepaintNow(ADMDialogRef dialog) {
  sADMDialog->Invalidate(dialog);
  sADMDialog->Update(dialog);
  PlatWindow window = sADMDialog->GetWindowRef(dialog);
  if (window) PlatUpdateWindow(window);
}

void DrawProgressBar(ADMItemRef, ADMDrawerRef drawer) {
  if (!AcquireCallbackSuites()) {
    HostAppContextRef context = nullptr;
    if (!sContext->PushAppContext(ViewerPluginRef(), &context)) {
      ADMRect r;
      sADMDrawer->GetBoundsRect(drawer, &r);
      sADMDrawer->DrawRect(drawer, &r);
      r.left += 1;
      r.top += 1;
      r.bottom -= 1;
      r.right = gProgressMax > 0 ? gProgressValue * r.right / gProgressMax : r.left;
      sADMDrawer->SetADMColor(drawer, kADMHighlightColor);
      sADMDrawer->FillRect(drawer, &r);
      sContext->PopAppContext(context);
    }
  }
  ReleaseCallbackSuites();
}

void DestroyProgressPalette(ADMDialogRef) {
  if (!AcquireCallbackSuites()) {
    HostAppContextRef context = nullptr;
    if (!sContext->PushAppContext(ViewerPluginRef(), &context)) {
      gGlobals->progressPalette = nullptr;
      sContext->PopAppContext(context);
    }
  }
  ReleaseCallbackSuites();
}

VLErr InitProgressPalette(ADMDialogRef dialog) {
  char title[64] = "";
  if (!sADMBasic->GetIndexString(gGlobals->self, kProgressStringList, kProgressTitleIndex, title,
                                 sizeof title))
    sADMDialog->SetText(dialog, title);
  sADMDialog->SetDestroyProc(dialog, DestroyProgressPalette);
  ADMRect screen;
  sADMBasic->GetScreenDimensions(&screen);
  int32_t cx = (screen.right - screen.left) / 2, cy = (screen.bottom - screen.top) / 2;
  ADMRect bounds = {cx - kPaletteWidth / 2, cy - kPaletteHeight / 2, cx + kPaletteWidth / 2,
                    cy + kPaletteHeight / 2};
  sADMDialog->SetBoundsRect(dialog, &bounds);
  ADMItemRef text = sADMDialog->GetItem(dialog, kProgressTextItem);
  if (text) sADMItem->SetText(text, gProgressText);
  ADMItemRef bar = sADMDialog->GetItem(dialog, kProgressBarItem);
  if (bar) sADMItem->SetDrawProc(bar, DrawProgressBar);
  gProgressValue = 0;
  gProgressMax = 100;
  return kNoErr;
}

}  // namespace

void ShowProgressPalette(const char* text) {
  CloseProgressPalette();
  std::strncpy(gProgressText, text, kProgressTextMax);
  gProgressText[kProgressTextMax] = 0;
  gProgressValue = 0;
  gProgressMax = 100;
  ADMDialogRef dialog = sADMDialog->Create(gGlobals->self, "VL3D Progress", kProgressDialogId,
                                           kADMFloatingDialogStyle, InitProgressPalette, nullptr);
  gGlobals->progressPalette = dialog;
  if (!dialog) return;
  sADMDialog->Show(dialog, 1);
  RepaintNow(dialog);
}

void SetProgressPalette(int32_t current, int32_t maximum) {
  ADMDialogRef dialog = gGlobals ? gGlobals->progressPalette : nullptr;
  if (!dialog) return;
  gProgressValue = current;
  gProgressMax = maximum;
  RepaintNow(dialog);
}

void CloseProgressPalette() {
  ADMDialogRef dialog = gGlobals ? gGlobals->progressPalette : nullptr;
  if (!dialog) return;
  sADMDialog->Destroy(dialog);
  gGlobals->progressPalette = nullptr;
}
