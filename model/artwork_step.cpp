// Build step 8 until the texture capture is served by the host's document
// suites: the model is built without artwork.
#include "model/artwork_step.h"

#include "model/model_records.h"
#include "shell/suites.h"

VLErr CaptureArtworkTexture() { return kNoErr; }

void FreeTexture(Texture* texture) {
  if (texture->pixels) sBlocks->FreeBlock(texture->pixels);
  texture->pixels = nullptr;
  texture->height = texture->width = texture->present = 0;
}
