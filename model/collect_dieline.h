// Collection of the dieline: the cut and crease paths of the document become
// the model's vertices and segments.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseVertex;

// Build step 2: the current document's file path into the model.
VLErr ReadModelDocumentPath();
// Build step 3: every Cut and Crease layer of the layer role list.
VLErr CollectDieline();

// One anchor of a path: a new vertex, merged into the model's vertex list.
VLErr AddPathVertex(double x, double y, BaseVertex** vertex);
// One path segment between two anchors with its control points, inserted into
// the model; a crease carries its fold order and signed angle. Adds nothing
// when the anchors coincide.
VLErr AddPathSegment(BaseVertex* from, BaseVertex* to, double startCtrlX, double startCtrlY,
                     double endCtrlX, double endCtrlY, int32_t kind, int32_t order, float angle);
