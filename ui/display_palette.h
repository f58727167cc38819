// The display control palette "Display Controls": the Animation group (the
// fold player's items), effect, resolution and orientation, the eight light
// switches, the background colour and the export start.
#pragma once
#include <cstdint>

#include "adm_suites.h"
#include "basic_suite.h"

// Item ids of the palette that other parts touch.
enum DisplayItem : int32_t {
  kDispFrameSlider = 2,
  kDispPrevStep = 3,
  kDispPrevFrame = 4,
  kDispPlay = 5,
  kDispNextFrame = 6,
  kDispNextStep = 7,
  kDispStop = 8,
  kDispRebuild = 9,
  kDispDirection = 10,
  kDispSpeed = 11,
  kDispOrientation = 16,
  kDispEffects = 17,
  kDispResolution = 18,
  kDispFirstLight = 20,
  kDispBackground = 34,
  kDispExportMode = 30,
  kDispExport = 31,
  kDispAntialias = 35,
};

// Creates the palette "VL3D Display Control" and stores it in the globals.
VLErr CreateDisplayControlPalette(PluginRef self);
void ShowDisplayControlPalette();
// The item `id` of the palette, or null while the palette does not exist.
ADMItemRef DisplayPaletteItem(int32_t id);
// Enables or disables the Export button (the viewer's show and hide follow it).
void EnableExportButton(bool enable);

// The zero-based position of a popup item's active entry (-1 when none).
int32_t GetPopupIndex(ADMItemRef popup);

// The export format chosen in the Select Export Format dialog: 1 export as
// image file, 2 save as host document. Read by the document output.
enum { kExportAsImage = 1, kExportAsDocument = 2, kExportAs3DModel = 3 };
extern int32_t gExportFormat;
// The side in pixels of the 3D model's artwork texture chosen there, or 0
// for the viewer's texture. Read by the model export.
extern int32_t gModelTextureSize;
