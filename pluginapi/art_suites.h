// The document suites: art objects, paths and their styles, layers, art sets,
// tags, rasters, documents and their views, undo, geometry helpers.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct HostArtSuite { void* reserved; };
struct HostPathSuite { void* reserved; };
struct HostPathStyleSuite { void* reserved; };
struct HostDocumentSuite { void* reserved; };
struct HostDocumentViewSuite { void* reserved; };
struct HostMatchingArtSuite { void* reserved; };
struct HostArtSetSuite { void* reserved; };
struct HostLayerSuite { void* reserved; };
struct HostRasterSuite { void* reserved; };
struct HostRasterizeSuite { void* reserved; };
struct HostTagSuite { void* reserved; };
struct HostTransformArtSuite { void* reserved; };
struct HostShapeConstructionSuite { void* reserved; };
struct HostRealMathSuite { void* reserved; };
struct HostUndoSuite { void* reserved; };
