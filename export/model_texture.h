// The 3D model's artwork texture: the viewer's, or for a larger texture the
// artwork captured again in tiles and joined into one image.
#pragma once
#include <cstdint>
#include <vector>

#include "model/model_records.h"

// The largest texture side the model carries.
constexpr int32_t kMaxModelTexture = 4096;

// The artwork a model carries, as a texture record that `pixels` may own.
struct ModelArtwork {
  Texture texture;
  std::vector<uint8_t> pixels;
};

// The artwork for a texture of `side` pixels (0: the viewer's): the
// viewer's texture when it is at least that large or there is none; else
// the artwork rasterized in tiles that cover the side and joined into one
// opaque image of the side (at most kMaxModelTexture), with the mapping of
// the viewer's texture. When the tiles cannot all be made the viewer's
// texture stands in. The tiles are freed again.
void PrepareModelArtwork(int32_t side, ModelArtwork* art);

// The tiles a side that cover a texture of `side` pixels: each tile shows
// 1024 pixels of its own, or 960 when the tiles overlap; at most 10.
int32_t ModelTileCount(int32_t side);
// Joins the current export tiles into one image of side × side RGBA pixels,
// top row first, each sampled (bilinear) where the tile coordinates of the
// viewer's mapping put it.
std::vector<uint8_t> JoinExportTiles(int32_t side);
