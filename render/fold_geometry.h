// Where every panel of the folded carton lies: the hinge transform of each
// crease, the walk of the panel tree that chains them from the base plane,
// and the stacking of boards that come to rest in one plane. Plain matrices,
// no GL: the scene draw loads them, and anything else that needs the folded
// carton (an exporter, a test) walks the same panels through the same
// transforms.
//
// The board. Each panel is a board of caliper c (ModelState::caliper,
// points). In a panel's own frame (drawing coordinates: document point less
// the model centre) its printed face lies at z = 0 and its back at z = -c.
// With c = 0 the panel is the thin surface of old, lifted kSurfaceHeight
// above a hinge axis at z = 0.
//
// The hinge. A crease folded inside (positive angle) turns its child about
// the crease line on the back face (z = -c); one folded outside turns it
// about the crease line on the printed face (z = 0). So the faces on the
// inside of a fold meet at the crease and the board's thickness lies outside
// them, as scored board bends: a panel folded inside nests inside the panel
// it meets, one folded outside wraps around it, and the inside of a carton
// keeps the layout's crease-to-crease sizes.
//
// Stacking. Panels that are not hinged to each other can still come to rest
// in one plane (a glue flap on its wall, dust flaps under a lid, a tray's
// corner flaps on its end walls). With every crease at its full angle, two
// panels overlap when their planes are parallel, their boards overlap in
// thickness and their outlines overlap in area (touching edges do not
// count). Of two overlapping panels the one folded later lies outside:
// panels are ranked by the order of their incoming crease, then by depth in
// the hinge tree, then by layout area (a smaller flap tucks inside a larger
// panel), then by the walk's order; the base plane ranks first. Automatic
// orders only fold the deepest panels first, which says nothing of how a
// carton closes: a panel whose crease has one ranks after every panel with
// a given order, and among them a panel that carries others (a lid with its
// tuck, a wall with its flaps) ranks after a bare flap before their orders
// count, so dust flaps close first and the lid over them. In rank
// order each panel is moved out, whole boards at a time, until it clears
// every panel ranked before it, together with everything hinged beyond it.
// It moves along its own normal towards the side it came from as its fold
// closed: its printed side for an inside fold, its back for an outside one.
// The one exception is a bare flap with an automatic order that ends on a
// panel which carries others (the base plane, which cannot move, carries
// all): the flap moves the other way, in, as far as it must to clear every
// such panel and everything ranked before it. So a tuck, a glue flap or the
// dust flaps go inside the panel they end on, the bottom lid a carton stands
// on among them, and nothing that carries half the carton is moved for them.
// The move grows with the crease's turn, so a flap is out of the way by the
// time it lies parallel to what it covers, and the flat layout lies flat.
#pragma once
#include <cstdint>

#include "basic_suite.h"
#include "render/scene_walk.h"

struct BaseSeg;
struct ModelState;
struct Plane;

// Column-major 4 × 4 matrices, as GL's.
void IdentityMatrix(double m[16]);
// out = a · b; out may be either operand.
void MultiplyMatrix(const double a[16], const double b[16], double out[16]);
void TransformPoint(const double m[16], const double p[3], double out[3]);

// The z of a board's printed face and of its back in its own frame: 0 and
// -caliper, or both the thin surface's height at caliper 0.
void BoardFaces(double caliper, double* front, double* back);

// The transform from the child's frame to the parent's for a crease turned by
// `turn` of its full `angle` (degrees), met at its end `arrivalEnd`, for a
// board of `caliper` moved out across `layer` boards (in, when negative).
void HingeMatrix(double turn, double angle, const BaseSeg* crease, int32_t arrivalEnd, double caliper,
                 int32_t layer, double m[16]);

// One panel as the walk reaches it.
struct FoldedPanel {
  Plane* panel;
  BaseSeg* crease;     // the crease the walk came across; none for the base plane
  int32_t arrivalEnd;  // its end at which the parent's boundary walk met it
  int32_t turned;      // whether the crease is turned in this fold state
  double turn;         // by how many degrees
  double caliper;
  double hinge[16];    // child frame to parent frame; identity when not turned
  double matrix[16];   // panel frame to model frame (drawing coordinates)
};
// The quadrilateral that closes a turned crease on the faces at `z`, in the
// child's frame: Q1, Q2 the child's edge over the crease's ends at the
// arrival end and the other, Q3, Q4 where the parent's edge lies.
void HingeGapCorners(const FoldedPanel* folded, double z, double q[4][3]);

// Twice the signed area that a contour's boundary walk encloses (positive
// when it winds counter-clockwise), in drawing coordinates; with `centroid`,
// also the centre of that area.
double TwiceContourArea(const Plane* contour, double centroid[2]);

// The band of a board's cut edges between its faces at `front` and `back`
// (panel frame): a quadrilateral for every segment of the panel's outer
// boundary, its holes and its inner contours that is not a crease (the fold
// gaps close those). Each comes with the unit normal pointing away from the
// board, in the panel's plane, and its corners run counter-clockwise seen
// from that side: the segment's two ends on the front face, then the same
// two on the back in the other order.
using CutEdgeQuad = void (*)(const double corners[4][3], const double normal[3], void* data);
void ForEachCutEdgeQuad(const Plane* panel, double front, double back, CutEdgeQuad quad, void* data);

// Called for each panel before the panels hinged beyond it. A non-zero
// result ends the walk and is passed up.
typedef VLErr (*FoldedPanelVisitor)(const FoldedPanel* panel, void* data);

// Walks every panel of the built model in fold state `state` from the base
// plane, after stacking the boards if the model or its caliper changed since
// they were last stacked. Clears and sets the planes' visited marks. "fe01"
// when there is no valid model with a base plane.
VLErr WalkFoldedPanels(const FoldState* state, FoldedPanelVisitor visit, void* data);

// Stacks the boards of the model for its caliper (see above), writing every
// panel's boardLayer. Nothing to do without a valid model; at caliper 0
// every layer is 0. Fails only when its working memory cannot be had.
VLErr PlaceBoards(ModelState* model);
