// The export picture painted into the current document: a picture of about
// a million pixels shaped like the viewer, cut into blocks of at most 1124
// pixels a side, each rendered off screen into its own raster art, scaled
// and moved into place inside one group centred on the document's view.
#pragma once
#include <cstdint>

#include "art_suites.h"
#include "basic_suite.h"
#include "export/region_camera.h"

enum { kMaxExportBlocks = 16 };

// The picture's size in points (one point a pixel) and its blocks: block i
// lies in column i div rows and row i mod rows, rows counted from the
// bottom; its rectangle in picture points and its size in pixels.
struct ExportPlan {
  double width, height;
  int32_t pixelWidth, pixelHeight;
  int32_t columns, rows;
  int32_t count;
  PictureRegion blocks[kMaxExportBlocks];
  int32_t blockPixelWidth[kMaxExportBlocks];
  int32_t blockPixelHeight[kMaxExportBlocks];
};

// The plan for a viewer with aspect factors (aspectX, aspectY). Columns and
// rows are 1024 pixels; a remainder of more than 100 pixels gets a column or
// row of its own, a smaller one widens the last.
void PlanExportBlocks(double aspectX, double aspectY, ExportPlan* plan);

// Paints the picture of the viewer's current view into the current document
// as a new group above all its art, showing the progress in the progress
// palette, and frees the export's tile textures. The first failure of a
// host call or of a block's capture ends the painting and is returned, so
// that the caller does not export an incomplete picture; nothing is reported
// here.
VLErr PaintExportPicture();

// Scales the raster's matrix by (sx, sy) about the centre of bounds.
VLErr ScaleRasterAbout(HostArtRef raster, const HostRealRect* bounds, float sx, float sy);
// Moves the raster's matrix by (dx, dy).
VLErr MoveRaster(HostArtRef raster, float dx, float dy);
