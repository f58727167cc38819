// Joining the export tiles into the model's texture.
#include "export/model_texture.h"

#include <cmath>

#include "art_suites.h"
#include "export/artwork_capture.h"
#include "export/texture_upload.h"
#include "render/texture_faces.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace {

// The tile's colour at texture coordinates (s, t), bilinear between its
// four nearest texels, clamped at its border.
void SampleTile(const Texture& tile, double s, double t, uint8_t out[4]) {
  double u = s * tile.width - 0.5, v = t * tile.height - 0.5;
  int32_t u0 = (int32_t)std::floor(u), v0 = (int32_t)std::floor(v);
  double fu = u - u0, fv = v - v0;
  auto at = [&](int32_t x, int32_t y, int c) {
    x = x < 0 ? 0 : x >= tile.width ? tile.width - 1 : x;
    y = y < 0 ? 0 : y >= tile.height ? tile.height - 1 : y;
    return (double)tile.pixels[((size_t)y * (size_t)tile.width + (size_t)x) * 4 + (size_t)c];
  };
  for (int c = 0; c < 3; c++) {
    double top = at(u0, v0, c) * (1 - fu) + at(u0 + 1, v0, c) * fu;
    double bottom = at(u0, v0 + 1, c) * (1 - fu) + at(u0 + 1, v0 + 1, c) * fu;
    out[c] = (uint8_t)std::lround(top * (1 - fv) + bottom * fv);
  }
  out[3] = 255;
}

bool TilesComplete(int32_t n) {
  for (int32_t i = 0; i < n * n; i++)
    if (!gModelState->tiles[i].pixels || gModelState->tiles[i].width <= 0 || gModelState->tiles[i].height <= 0)
      return false;
  return true;
}

}  // namespace

int32_t ModelTileCount(int32_t side) {
  if (side <= kTileSide) return 1;
  int32_t own = kTileSide * 15 / 16;  // the margin is a fifteenth of a tile's own part
  int32_t n = (side + own - 1) / own;
  return n > kMaxTilesPerSide ? kMaxTilesPerSide : n;
}

std::vector<uint8_t> JoinExportTiles(int32_t side) {
  const int32_t n = gExportTiles.perSide > 0 ? gExportTiles.perSide : 1;
  const double size = 2.0 * gViewEnvironment->modelSize;
  std::vector<uint8_t> out((size_t)side * (size_t)side * 4);
  for (int32_t row = 0; row < side; row++)
    for (int32_t column = 0; column < side; column++) {
      // The viewer's texture coordinates of the pixel's centre, and the
      // drawing point they map from.
      double s0 = (column + 0.5) / side, t0 = (row + 0.5) / side;
      double x = (s0 - 0.5) * size, y = (0.5 - t0) * size;
      int32_t q = (int32_t)(s0 * n), r = (int32_t)((1.0 - t0) * n);
      q = q >= n ? n - 1 : q;
      r = r >= n ? n - 1 : r;
      double s, t;
      TileTexCoordFor(x, y, q * n + r, n, gExportTiles.margin, &s, &t);
      SampleTile(gModelState->tiles[q * n + r], s, t, &out[((size_t)row * (size_t)side + (size_t)column) * 4]);
    }
  return out;
}

void PrepareModelArtwork(int32_t side, ModelArtwork* art) {
  art->texture = gModelState->texture;
  art->pixels.clear();
  const Texture& viewer = gModelState->texture;
  if (!viewer.present || !viewer.pixels || side <= viewer.width || side <= viewer.height) return;
  if (side > kMaxModelTexture) side = kMaxModelTexture;
  const int32_t n = ModelTileCount(side);
  CaptureTiles(n);
  // A temporary layer of the capture that could not be deleted must not
  // stay in the user's document.
  sUndo->UndoChanges();
  if (TilesComplete(n)) {
    art->pixels = JoinExportTiles(side);
    art->texture.name = 0;
    art->texture.pixels = art->pixels.data();
    art->texture.width = art->texture.height = side;
  }
  FreeTileTextures();
  // Freeing the tiles switched texturing off in the viewer's context.
  if (TexturesActive()) SetTextureDisplay(true);
}
