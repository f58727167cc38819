// The output of the export picture to a document: the start that the Export
// button makes (a new document), the host timer that paints the picture into
// it, window timers 112 and 113 that hand it to the host's export or save-as
// and then close it, and in the 8.0 build the host close-output timer that
// takes the place of both window timers.
//
// The export document is remembered when it is made; every step paints,
// exports or closes only that document and only while it is the current one,
// so that a document the user switched to is never touched.
#pragma once
#include <cstdint>

#include "app_suites.h"
#include "host/platform/plat_base.h"

enum {
  kExportStepTimerId = 112,
  kExportStepPeriod = 20,  // milliseconds
  kCloseStepTimerId = 113,
  kCloseStepPeriod = 200,
};

// The Export button after its format dialog: closes an export document still
// waiting for its close, hides the viewer, captures the export tiles when the
// picture is drawn textured (tiled texture mode on only when every tile was
// made), plays "adobe_newDocument" and activates the output timer. When the
// document cannot be made (or not told apart from others), the viewer and its
// texture are restored, the tiles freed, no timer runs, and the host's code is
// returned; the caller shows nothing.
VLErr StartDocumentOutput();

// "AI Timer"/"AI Go": the output timer or the close-output timer; other
// timers are answered with 0.
VLErr HandleTimerTick(HostTimerMessage* message);
// The output timer: makes itself inactive (its failure is returned and ends
// the step), paints the picture into the export document and starts timer 112
// (8.0: exports at once and activates the close-output timer). When the
// painting fails the export document is closed unexported, the viewer comes
// back and the failure is returned.
VLErr OnOutputTimer();
// The close-output timer (8.0): makes itself inactive and closes the export
// document; the failure to deactivate is returned.
VLErr OnCloseOutputTimer();

// Window timer 112: plays the export or save-as (the host asks for the file),
// starts timer 113, undoes the plug-in's changes and brings the viewer back.
void OnExportStep(PlatWindow window, uint32_t timerId);
// Window timer 113: closes the export document without a question.
void OnCloseStep(PlatWindow window, uint32_t timerId);
