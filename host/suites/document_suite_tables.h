// The function tables of the document suites, one per suite, each defined in
// its own *_suite.cpp; document_suites.cpp registers them.
#pragma once
#include <cstddef>
#include <vector>

#include "art_suites.h"

namespace vlhost {

extern const HostArtSuite kArtSuite;                    // art_suite.cpp
extern const HostPathSuite kPathSuite;                  // path_suite.cpp
extern const HostPathStyleSuite kPathStyleSuite;        // path_suite.cpp
extern const HostLayerSuite kLayerSuite;                // layer_suite.cpp
extern const HostArtSetSuite kArtSetSuite;              // art_set_suite.cpp
extern const HostMatchingArtSuite kMatchingArtSuite;    // matching_art_suite.cpp
extern const HostArrayMemorySuite kMdMemorySuite;         // matching_art_suite.cpp
extern const HostTagSuite kTagSuite;                    // tag_suite.cpp
extern const HostRasterSuite kRasterSuite;              // raster_suite.cpp
extern const HostRasterizeSuite kRasterizeSuite;        // rasterize_suite.cpp
extern const HostDocumentSuite kDocumentSuite;          // document_suite.cpp
extern const HostDocumentViewSuite kDocumentViewSuite;  // document_suite.cpp
extern const HostUndoSuite kUndoSuite;                  // undo_suite.cpp
extern const HostShapeConstructionSuite kShapeConstructionSuite;  // shape_suite.cpp
extern const HostRealMathSuite kRealMathSuite;          // real_math_suite.cpp
extern const HostTransformArtSuite kTransformArtSuite;  // transform_art_suite.cpp

// The handles of a live art set; null for anything else.
const std::vector<HostArtRef>* ArtSetItems(HostArtSetRef set);

// Art sets and host arrays the plug-in has not given back (for leak reports).
size_t LiveArtSetCount();
size_t LiveHostArrayCount();

}  // namespace vlhost
