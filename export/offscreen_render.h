// Rendering one region of the export picture off screen: a GL context on a
// memory bitmap of the region's pixel size, the viewer's drawing with the
// region's camera, and the pixels handed to a raster art object of the host.
#pragma once
#include <cstdint>

#include "art_suites.h"
#include "basic_suite.h"
#include "export/region_camera.h"

// Renders region of the width × height points picture at pixelWidth ×
// pixelHeight pixels into raster, which must exist, and centres the raster
// on the document's first view (whose zoom becomes 1). When the off-screen
// context or the pixel buffer cannot be made, or a host call fails, the
// raster is left empty or incomplete and the failure is returned ("fe04" for
// the context), so that no picture with a hole is taken for a whole one.
// Afterwards the viewer's context is current again; its texture objects may
// have been replaced, so the caller reloads them when the export ends.
VLErr CaptureRegion(double width, double height, const PictureRegion* region, HostArtRef raster,
                    int32_t pixelWidth, int32_t pixelHeight);

// Makes a memory device context with a width × height 24-bit bitmap and a GL
// context on it, current, with the state of a new viewer context. "fe04"
// when the device context, the bitmap or the GL context cannot be made; a
// host allocation error is returned unchanged. On failure nothing of it is
// kept and the viewer's context is current again.
VLErr OpenOffscreenContext(int32_t width, int32_t height);
// Deletes whatever the off-screen set-up made, in reverse order, and makes
// the viewer's window context current again.
void CloseOffscreenContext();

// Draws the region into the current context as the viewer would (model
// views with their accumulation passes, or a flat checker view) and reads
// width × height RGBA pixels, bottom row first, into buffer.
void RenderRegion(uint8_t* buffer, int32_t width, int32_t height, double pictureWidth,
                  double pictureHeight, const PictureRegion* region);

// Swaps row r with row height - 1 - r of a buffer of 4-byte pixels.
void FlipRows(uint8_t* buffer, int32_t width, int32_t height);

// Transforms art about the centre of its bounds: a move by (dx, dy), a turn
// by rotation radians and a scale by (scaleX, scaleY). Groups are left alone.
VLErr PlaceRasterAtViewCentre(HostArtRef art, float dx, float dy, float rotation, float scaleX,
                              float scaleY);
