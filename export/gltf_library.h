// tinygltf as the model export builds it: the export encodes its PNG images
// itself (no stb), image files named by a model are not read, and errors are
// results, not exceptions. A file that compiles tinygltf's implementation
// defines TINYGLTF_IMPLEMENTATION before including this.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NOEXCEPTION
#include <tiny_gltf.h>
