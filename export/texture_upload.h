// Loading texture records into the current GL context and giving them back:
// the artwork texture of the viewer, the export tiles, and the reloads that
// follow a change of context. The pixels stay in their records after a load,
// so that every context that needs a texture can be given it again.
#pragma once
#include <cstdint>

struct Texture;

// Makes every pixel opaque and loads the record as a repeating, nearest-
// sampled RGBA texture; its new object name goes into the record. Nothing
// happens for a record without pixels. Needs a current context.
void UploadArtworkTexture(Texture* texture);
// Loads tile (column, row) of the perSide × perSide export tiles, counted
// from the left and from the bottom: the tile's edge pixels and, with more
// than one tile a side, the bands that a neighbour paints are made
// transparent, the alpha test is enabled to drop them, and the texture is
// clamped at its edges.
void UploadTileTexture(Texture* tile, int32_t column, int32_t row);
// Deletes the artwork texture's object and loads it again into the current
// context, which must be the one that made the object (the viewer's).
void ReuploadArtworkTexture();
// Loads every export tile of the current tile count into the current
// context; DeleteTileTextures deletes them again in that same context,
// forgets their names and turns the alpha test of the tiles off.
void LoadTileTextures();
void DeleteTileTextures();
// Deletes the record's texture object in the current context, which must be
// the one that made it, and forgets its name.
void DeleteTextureObject(Texture* texture);
// FreeTexture on every export tile of the current tile count.
void FreeTileTextures();
// Disables 2D texturing, deletes the record's texture object (when a context
// is current) and frees its pixel block, then empties the record.
void FreeTexture(Texture* texture);
