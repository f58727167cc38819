// Collection of the dieline: the cut and crease paths of the document become
// the model's vertices and segments.
#pragma once
#include <cstdint>

#include "art_suites.h"

struct BaseVertex;
struct LayerMapRec;

// Build step 2: the current document's file specification into the model.
VLErr ReadModelDocumentPath();
// Build step 3: every Cut and Crease layer of the layer role list, in the
// list's order; the first failing code ends it.
VLErr CollectDieline();
// Every path of the record's layer except its role marker, with segments of
// `kind`. The host's code when no layer bears the record's title.
VLErr ReadLayerPaths(const LayerMapRec* record, int32_t kind);
// One path art object, with segments of `kind`; a crease path carries its
// crease parameters. Art of another type, and a path with a coordinate that
// is not finite, add nothing. A path of more than 32 000 anchors gives the
// host's "SEGM".
VLErr ReadPath(HostArtRef art, int32_t kind);

// One anchor of a path: a new vertex, merged into the model's vertex list.
VLErr AddPathVertex(double x, double y, BaseVertex** vertex);
// One path segment between two anchors with its control points, inserted into
// the model; a crease carries its fold order and signed angle. Adds nothing
// when the anchors coincide.
VLErr AddPathSegment(BaseVertex* from, BaseVertex* to, double startCtrlX, double startCtrlY,
                     double endCtrlX, double endCtrlY, int32_t kind, int32_t order, float angle);
