// The frame of the model, the base plane, the hinge tree of panels around it
// and the list of fold orders that the animation steps through.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseSeg;
struct Plane;

// The creases of every panel with the plane across each, made of the model's
// planes once their states and containers are known. A build makes one for
// the hinge walk and the order collection after it; the steps below that
// take none make their own. The planes must not change while it is used.
struct HingeIndex;

// "fe01" without a model; out of memory is passed up with nothing kept.
VLErr NewHingeIndex(HingeIndex** hinges);
void FreeHingeIndex(HingeIndex* hinges);

// Build step 5: centre and half extent of the vertices' bounding box.
void ComputeFrame();
// The same box widened by the base point; frames a failed build.
void ComputeFrameWithBase();
// Build step 12: the innermost panel holding the base point, then
// BuildHingeTree. "me01" without planes or base point, "me03" when no panel
// holds it.
VLErr FindBasePlane(HingeIndex* hinges = nullptr);
// Depths of the panels from the base plane, automatic orders of the creases,
// state 8 for panels no crease chain reaches. "me01" without a base plane.
VLErr BuildHingeTree(HingeIndex* hinges = nullptr);
// Walks the hinge tree from plane p, reached across crease g (none for the
// base plane) at depth d: breadth first, every panel once at its depth, an
// automatic crease between panels of equal depth never folding; the list
// walk build walks depth first, re-entering a panel whenever a shorter chain
// reaches it. Depths, marks and the tree creases' orders agree.
VLErr WalkHinges(Plane* p, BaseSeg* g, int32_t depth, HingeIndex* hinges = nullptr);
// Build step 13: the distinct fold orders of the tree's creases, ascending.
VLErr CollectFoldOrders(HingeIndex* hinges = nullptr);
// Adds the orders of the creases that lead from each panel one level deeper,
// starting at plane p reached across crease g at depth 0. "fe01" for a crease
// with no plane on its far side.
VLErr CollectOrders(Plane* p, BaseSeg* g, HingeIndex* hinges = nullptr);
// Appends a fold order to the model's list; false when it is already listed,
// out of range (below -127, 128, 1024 or more) or the list is full.
bool AddFoldOrder(int32_t order);
