// The base point: the point the user marked with the base plane tool, around
// whose panel the carton folds. It is kept in the document as a tagged marker
// group on a layer of its own.
#pragma once
#include "art_suites.h"

// Title of the base layer, length-prefixed.
#define kBaseLayerTitle "\x09" "VL3D_Base"
#define kBasePointCreatorTag "VL3D_BasePoint_Creator"
#define kBasePointXTag "VL3D_BasePoint_h"  // x, "%.4f"
#define kBasePointYTag "VL3D_BasePoint_v"  // y, "%.4f"

// Build step 7: the base point from the document's marker, or the model's
// centre when there is no marker or it cannot be read. Only a failure to
// allocate the vertex is an error.
VLErr ReadBasePoint();
// Makes the model's base point vertex at (x, y), replacing any earlier one.
VLErr SetBasePoint(double x, double y);
// The first group of the layer's art set whose creator tag is the plug-in's;
// none (and no error) when there is none.
VLErr FindBasePointMarker(HostLayerRef layer, HostArtRef* marker);
// The point stored on a marker. "TGNF" when a coordinate tag is missing or
// holds no finite number.
VLErr ReadBasePointTags(HostArtRef marker, double* x, double* y);
