// The artwork of the Artwork layers rasterized by the host into texture
// records: the viewer's artwork texture after every model build, and the
// export tiles that an export renders with.
#pragma once
#include <cstdint>

#include "basic_suite.h"

// Pixels a side of every export tile, and the most tiles a side (n × n must
// fit the model's tile records).
constexpr int32_t kTileSide = 1024;
constexpr int32_t kMaxTilesPerSide = 10;

// Rasterizes the artwork inside the square around the model (side twice the
// half extent, centred on the model centre) into the model's artwork texture
// at the texture resolution of the view environment, loads it into the
// current context and sets the texture present flag. Build step 8: needs the
// model's centre and half extent. A missing Artwork layer, a failed or
// cancelled rasterizing, a failed allocation or a failed read leave the model
// without a texture; the result is always 0.
VLErr CaptureArtworkTexture();
// Rasterizes the same square as ChooseTileCount() tiles a side, each 1024
// pixels square and overlapping its neighbours, into the model's tile records;
// sets the texture present flag when every tile was made. Nothing is loaded
// into GL here: each context that draws the tiles loads its own.
// A failure ends the capture with the remaining tiles empty; always 0.
VLErr CaptureExportTiles();
// The same for `perSide` tiles a side (1 to 10): the 3D model's texture.
VLErr CaptureTiles(int32_t perSide);

// Tiles a side for an export picture of width × height pixels: the shorter
// side in units of 1024, rounded half up, at least 1 and at most 10.
int32_t TileCountFor(int32_t width, int32_t height);
// Tiles a side for the export picture of this system (1024 × 1024: one tile).
int32_t ChooseTileCount();

// The rasterizer's progress callback: shows the progress (a tile capture as
// one run over all its tiles) and answers 0, which cancels, when the user
// has asked to cancel.
int32_t RasterizeProgress(int32_t current, int32_t total);
