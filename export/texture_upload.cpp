// Loading texture records into GL and giving them back.
#include "export/texture_upload.h"

#include <GL/gl.h>

#include "host/platform/platform.h"
#include "model/model_records.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "shell/suites.h"

namespace {

// Texels at least this opaque pass the alpha test of the tile passes.
constexpr GLfloat kTileAlphaReference = 0.1f;

void LoadTexture(Texture* texture, GLint wrap) {
  GLuint name = 0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &name);
  texture->name = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels);
}

// Whether pixel (row i, column p) of tile (j, k) is left to a neighbouring
// tile: on the tile's frame, unless that frame line is the outside of the
// whole square; or, with several tiles a side, in the overlap that the tile
// to the left or the tile below paints.
bool TileTexelHidden(int32_t i, int32_t p, int32_t w, int32_t h, int32_t j, int32_t k, int32_t n) {
  bool outside = (p == 0 && j == 0) || (p == w - 1 && j == n - 1) || (i == h - 1 && k == 0) ||
                 (i == 0 && k == n - 1);
  bool frame = i == 0 || i == h - 1 || p == 0 || p == w - 1;
  if (frame && !outside) return true;
  if (n <= 1) return false;
  if (j > 0 && j < n - 1 && p < w / 16 - 1) return true;
  if (j == n - 1 && p < 2 * w / 16 - 1) return true;
  if (k > 0 && k < n - 1 && i > 15 * h / 16) return true;
  if (k == n - 1 && i > 14 * h / 16) return true;
  return false;
}

}  // namespace

void UploadArtworkTexture(Texture* texture) {
  if (!texture->pixels) return;
  int32_t count = texture->width * texture->height;
  for (int32_t i = 0; i < count; i++) texture->pixels[i * 4 + 3] = 255;
  LoadTexture(texture, GL_REPEAT);
}

void UploadTileTexture(Texture* tile, int32_t column, int32_t row) {
  if (!tile->pixels) return;
  int32_t w = tile->width, h = tile->height, n = gExportTiles.perSide;
  for (int32_t i = 0; i < h; i++)
    for (int32_t p = 0; p < w; p++)
      tile->pixels[(i * w + p) * 4 + 3] = TileTexelHidden(i, p, w, h, column, row, n) ? 0 : 255;
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GEQUAL, kTileAlphaReference);
  LoadTexture(tile, GL_CLAMP);
}

void ReuploadArtworkTexture() {
  Texture* texture = &gModelState->texture;
  DeleteTextureObject(texture);
  UploadArtworkTexture(texture);
}

void LoadTileTextures() {
  int32_t n = gExportTiles.perSide;
  for (int32_t i = 0; i < n * n; i++) {
    int32_t j = i / n, k = i - j * n;
    UploadTileTexture(&gModelState->tiles[i], j, k);
  }
}

void DeleteTileTextures() {
  int32_t n = gExportTiles.perSide;
  for (int32_t i = 0; i < n * n; i++) DeleteTextureObject(&gModelState->tiles[i]);
  glDisable(GL_ALPHA_TEST);
}

void DeleteTextureObject(Texture* texture) {
  GLuint name = texture->name;
  if (name) glDeleteTextures(1, &name);
  texture->name = 0;
}

void FreeTexture(Texture* texture) {
  // Texture objects belong to a context; without one there is nothing to
  // delete, and GL calls would go nowhere.
  bool context = PlatGetCurrentContext() != nullptr;
  if (context) glDisable(GL_TEXTURE_2D);
  if (texture->pixels) {
    if (context) DeleteTextureObject(texture);
    sBlocks->FreeBlock(texture->pixels);
  }
  texture->name = 0;
  texture->pixels = nullptr;
  texture->height = texture->width = texture->present = 0;
}

void FreeTileTextures() {
  int32_t n = gExportTiles.perSide;
  for (int32_t i = 0; i < n * n; i++) FreeTexture(&gModelState->tiles[i]);
}
