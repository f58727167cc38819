// The artwork step of the model build and the release of a texture record.
// Both belong with the texture capture of the export, where they will move.
#pragma once
#include "basic_suite.h"

struct Texture;

// Rasterizes the artwork layers into the model's texture (build step 8).
VLErr CaptureArtworkTexture();
// Gives back the record's pixel block and empties the record.
void FreeTexture(Texture* texture);
