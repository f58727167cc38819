// The records of the dieline model held in "modelpara": vertices, segments,
// their topology extensions, planes, textures and the model state, with the
// operations that make, link and free them. Every record is one host block
// under its own debug name; lists own their members.
#pragma once
#include <cstdint>

#include "basic_suite.h"
#include "shell/parameter_blocks.h"

struct BaseVertex;
struct BaseSeg;
struct Plane;

enum SegKind : int32_t { kCreaseSeg = 1, kCutSeg = 2 };

enum PlaneState : int32_t {
  kPlaneInvalid = 1,      // turning angles fit neither a face nor an outer contour
  kPlanePanel = 2,        // a face with a crease, or a crease-free face no panel encloses
  kPlaneOutside = 3,      // outer contour of a part that lies in no panel
  kPlaneHole = 4,         // crease-free contour (or crease-free face) inside a panel
  kPlaneInner = 5,        // outer contour with creases of a part inside a panel
  kPlaneUnreachable = 8,  // a panel no crease chain joins to the base plane
  kPlaneTransient = 9,    // crease-free face before containment decides 2 or 4
};

enum SegState : int32_t { kSegPruned = 1, kSegLive = 2 };

enum {
  kModelTileCount = 100,
  kOrderListLength = 1100,
  kMaxFoldOrders = 1098,
};

// Fold orders: 128 is read as "automatic"; the tree walk gives such creases
// 1000 - depth, or kNeverFoldOrder when the crease is not a hinge of the tree.
enum {
  kAutomaticOrder = 128,
  kAutomaticOrderBase = 1000,
  kNeverFoldOrder = 1024,
  kOrderListFirst = -1024,
  kLowestFoldOrder = -127,
};

struct Texture {
  uint32_t name;    // OpenGL texture object, once loaded into a context
  uint8_t* pixels;  // width * height * 4 bytes RGBA, top row first; block "Texture"
  int32_t height;
  int32_t width;
  int32_t present;
};

struct DataVertexExt {
  int32_t count;   // live segments meeting at the vertex
  BaseSeg* first;  // first of them in rotation order (clockwise from up)
};

struct BaseVertex {
  float x, y;
  double work[3];  // renderer's working coordinates; the model never sets them
  DataVertexExt* ext;
  BaseVertex* next;
};

struct FoldPara {
  int32_t order;  // -127..128 as read; the tree walk may set up to 1024
  float angle;    // degrees, negative for a fold to the outside
  // Whether the order was read as automatic. Kept apart from the value,
  // because the tree walk overwrites the value with depth-derived orders
  // that may fall on either side of 128 while the walk settles.
  int32_t automatic;
};

struct DataSegExt {
  int32_t state;         // SegState
  BaseSeg* nextAtStart;  // rotation successor at the start vertex
  BaseSeg* nextAtEnd;    // rotation successor at the end vertex
  float dirX, dirY;      // unit direction start -> end; 0,0 when shorter than kMinLength
  float backX, backY;    // end -> start
};

// Side k is the face traced while walking the segment towards its end k.
struct ModelSegExt {
  Plane* planeSide0;
  Plane* planeSide1;
  BaseSeg* nextSide0;
  BaseSeg* nextSide1;
};

struct BaseSeg {
  BaseVertex* start;  // end index 0
  BaseVertex* end;    // end index 1; never the same vertex as start
  float startCtrlX, startCtrlY;
  float endCtrlX, endCtrlY;
  int32_t kind;  // SegKind
  FoldPara* fold;
  DataSegExt* dataExt;
  ModelSegExt* modelExt;
  BaseSeg* prev;
  BaseSeg* next;
};

struct Plane {
  BaseSeg* firstSeg;
  BaseVertex* startVertex;  // end of firstSeg at which boundary walks start
  int32_t state;            // PlaneState
  Plane* holes;             // hole contours inside this panel, through link
  Plane* innerContours;     // inner contours inside this panel, through link
  Plane* container;         // for contours: the enclosing panel
  Plane* link;
  Plane* next;
  int32_t visited;
  int32_t depth;  // hinges to the base plane; -1 while unreached
  int32_t boardLayer;  // renderer's: boards this panel lies out beyond (fold_geometry.h)
};

struct ModelState {
  int32_t valid;
  char documentPath[kFileSpecLength];
  BaseVertex* vertices;
  BaseSeg* segments;
  Plane* planes;
  Texture texture;
  Texture tiles[kModelTileCount];
  float centreX, centreY;
  float halfExtent;
  BaseVertex* basePoint;  // not a member of the vertex list
  Plane* basePlane;
  int32_t orderCount;
  int32_t orderList[kOrderListLength];
  float caliper;          // board thickness in points, read by the build; 0 draws thin surfaces
  int32_t boardsPlaced;   // renderer's: boardLayer of every panel holds for boardsCaliper
  float boardsCaliper;
};

// Side plane and boundary successor of a segment by side index 0 or 1.
inline Plane*& PlaneOnSide(ModelSegExt* ext, int32_t side) {
  return side ? ext->planeSide1 : ext->planeSide0;
}
inline BaseSeg*& NextOnSide(ModelSegExt* ext, int32_t side) {
  return side ? ext->nextSide1 : ext->nextSide0;
}
// End index of a vertex of the vertex list on a segment (1 end, 0 start, -1
// neither). List vertices never coincide, so identity agrees with EndIndex.
inline int32_t VertexEnd(const BaseSeg* seg, const BaseVertex* v) {
  return seg->end == v ? 1 : seg->start == v ? 0 : -1;
}
inline BaseVertex* VertexAtEnd(const BaseSeg* seg, int32_t endIndex) {
  return endIndex ? seg->end : seg->start;
}

// Record operations. Each returns a host result code; the made record is
// returned through the last argument.
VLErr NewVertex(double x, double y, BaseVertex** vertex);
// Puts *vertex at the head of *list unless a listed vertex coincides with it;
// then *vertex is freed and replaced by the listed one.
VLErr MergeVertex(BaseVertex** list, BaseVertex** vertex);
// No segment (and no error) when the two vertices coincide.
VLErr NewSegment(BaseVertex* start, BaseVertex* end, double startCtrlX, double startCtrlY,
                 double endCtrlX, double endCtrlY, int32_t kind, BaseSeg** seg);
// Puts seg at the head of *list, or frees it when the list holds an equal one.
VLErr AddSegmentUnique(BaseSeg** list, BaseSeg* seg);
void PushSegment(BaseSeg** list, BaseSeg* seg);
void UnlinkSegment(BaseSeg** list, BaseSeg* seg);
void FreeSegment(BaseSeg* seg);  // with its fold parameters and extensions
void FreeVertex(BaseVertex* vertex);  // with its extension
VLErr NewFoldPara(int32_t order, float angle, FoldPara** fold);
VLErr CopyFoldPara(const FoldPara* from, FoldPara** fold);
VLErr NewDataVertexExt(DataVertexExt** ext);
VLErr NewDataSegExt(DataSegExt** ext);
VLErr NewModelSegExt(ModelSegExt** ext);
VLErr NewPlane(Plane** plane);
void FreePlane(Plane* plane);

// Empties a model record that holds nothing yet. "fe01" without a model.
VLErr InitModel(ModelState* model);
// Counts the InitModel calls: what was worked out from one model's records
// holds while this stays the same.
int64_t ModelSerial();
// Frees everything the model holds and leaves it empty and invalid.
VLErr ClearModel(ModelState* model);
