// The document suites: art objects, paths and their styles, layers, art sets,
// matching art and the memory of the arrays it hands out, tags, rasters and the
// rasterizer, documents and their views, undo, shape construction, real math
// and art transforms.
//
// Conventions of every suite here:
// - Functions act on the current document unless a handle names another one;
//   with no document open they answer kNoDocumentErr ("DOC?").
// - Every handle is checked: a stale handle (disposed, undone, or of a closed
//   document), a foreign pointer or a null one answers kBadParameterErr ("PARM").
// - Document coordinates are points with y up; HostRealRect has top > bottom.
// - Art order: a group's first child is its bottom-most member; a sibling is the
//   next member up the stacking order. Art sets list art in the same order.
// - Layer titles are length-prefixed texts everywhere in the layer suite: byte 0
//   is the length (0..255), followed by that many bytes of UTF-8, no terminator.
//   Longer titles are cut at 255 bytes on a whole character; looking a layer up
//   by title compares with the title in that same form.
// - Other texts are zero-terminated UTF-8; a buffer size counts bytes including
//   the final 0, and texts are cut at whole characters.
#pragma once
#include <cstdint>

#include "app_suites.h"
#include "basic_suite.h"

typedef struct HostArtObject* HostArtRef;
typedef struct HostLayerObject* HostLayerRef;
typedef struct HostArtSetObject* HostArtSetRef;
typedef struct HostDocumentViewObject* HostDocumentViewRef;

// Art types.
enum : int32_t {
  kHostUnknownArt = 0,  // an element the host keeps but does not model
  kHostGroupArt = 1,
  kHostPathArt = 2,
  kHostCompoundPathArt = 3,  // its members are the paths of its subpaths
  kHostRasterArt = 7,
};

// Paint orders: where new or moved art (or a new layer) goes relative to a prep
// object (or layer).
enum : int32_t {
  kHostPlaceAbove = 1,
  kHostPlaceBelow = 2,
  kHostPlaceInsideOnTop = 3,     // prep is a group or compound path
  kHostPlaceInsideOnBottom = 4,
  kHostPlaceAboveAll = 5,  // top of prep's layer, or of the current layer without prep
  kHostPlaceBelowAll = 6,
};

// User attributes of art.
enum : int32_t {
  kHostArtSelected = 1,
  kHostArtLocked = 2,
  kHostArtHidden = 4,
};

struct HostRealRect {
  float left, top, right, bottom;  // y up: top ≥ bottom
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct HostRealMatrix {
  float a, b, c, d, tx, ty;
};

// A path anchor with its direction points: `in` before the anchor, `out` after it.
struct HostPathSegment {
  HostRealPoint p, in, out;
  int32_t corner;  // nonzero: a corner point
};

struct HostRGBColor {
  float red, green, blue;  // 0..1
};

enum { kHostMaxDashes = 6 };

struct HostDashStyle {
  int32_t count;  // 0: solid; at most kHostMaxDashes
  float offset;
  float array[kHostMaxDashes];
};

enum : int32_t { kHostButtCap = 0, kHostRoundCap = 1, kHostSquareCap = 2 };
enum : int32_t { kHostMiterJoin = 0, kHostRoundJoin = 1, kHostBevelJoin = 2 };

struct HostPathStyle {
  int32_t fillPaint;    // nonzero: the path is filled
  int32_t strokePaint;  // nonzero: the path is stroked
  HostRGBColor fillColor;
  float fillOpacity;
  HostRGBColor strokeColor;
  float strokeOpacity;
  float strokeWidth;  // ≥ 0
  int32_t cap, join;
  float miterLimit;
  HostDashStyle dash;
  int32_t evenOdd;  // nonzero: even-odd fill rule
};

// A document's file: its full path, or "Untitled-N" for one never saved.
enum { kHostFileSpecLength = 300 };
struct HostFileSpec {
  char path[kHostFileSpecLength];  // zero-terminated
};

// ---------------------------------------------------------------- art

struct HostArtSuite {
  // New art of `type` (group, path, compound path or raster) placed by paintOrder
  // relative to prep (null prep with AboveAll/BelowAll: the current layer).
  VLErr (*NewArt)(int32_t type, int32_t paintOrder, HostArtRef prep, HostArtRef* newArt);
  // Disposes of art and its members; a layer's top-level group cannot be disposed.
  VLErr (*DisposeArt)(HostArtRef art);
  VLErr (*ReorderArt)(HostArtRef art, int32_t paintOrder, HostArtRef prep);
  VLErr (*GetArtType)(HostArtRef art, int32_t* type);
  // The layer's top-level group.
  VLErr (*GetFirstArtOfLayer)(HostLayerRef layer, HostArtRef* art);
  // Each gives null (and no error) where there is none.
  VLErr (*GetArtParent)(HostArtRef art, HostArtRef* parent);
  VLErr (*GetArtFirstChild)(HostArtRef art, HostArtRef* child);
  VLErr (*GetArtSibling)(HostArtRef art, HostArtRef* sibling);
  VLErr (*GetLayerOfArt)(HostArtRef art, HostLayerRef* layer);
  // Geometric bounds (strokes not included); all 0 for art without extent.
  VLErr (*GetArtBounds)(HostArtRef art, HostRealRect* bounds);
  // *attr = the user attributes masked by whichAttr.
  VLErr (*GetArtUserAttr)(HostArtRef art, int32_t whichAttr, int32_t* attr);
  // Sets the attributes of whichAttr to those of attr.
  VLErr (*SetArtUserAttr)(HostArtRef art, int32_t whichAttr, int32_t attr);
};

// ---------------------------------------------------------------- paths

// Segment counts are 16-bit: a path of more than kHostMaxPathSegments anchors
// answers kTooManySegmentsErr ("SEGM") to every segment call, and no call may
// make a path longer than that.
enum { kHostMaxPathSegments = 32000 };

struct HostPathSuite {
  VLErr (*GetPathSegmentCount)(HostArtRef path, int16_t* count);
  // Anchors added by a larger count copy the last one.
  VLErr (*SetPathSegmentCount)(HostArtRef path, int16_t count);
  // count segments from index first.
  VLErr (*GetPathSegments)(HostArtRef path, int16_t first, int16_t count, HostPathSegment* segments);
  VLErr (*SetPathSegments)(HostArtRef path, int16_t first, int16_t count, const HostPathSegment* segments);
  // Inserts count segments before index `before` (the segment count appends).
  VLErr (*InsertPathSegments)(HostArtRef path, int16_t before, int16_t count,
                              const HostPathSegment* segments);
  VLErr (*GetPathClosed)(HostArtRef path, int32_t* closed);
  VLErr (*SetPathClosed)(HostArtRef path, int32_t closed);
};

struct HostPathStyleSuite {
  // The style of a path (of a compound path, its first member's). A dash pattern
  // of more than kHostMaxDashes entries gives its first kHostMaxDashes.
  VLErr (*GetPathStyle)(HostArtRef path, HostPathStyle* style);
  // A compound path styles every member.
  VLErr (*SetPathStyle)(HostArtRef path, const HostPathStyle* style);
};

// ---------------------------------------------------------------- layers

struct HostLayerSuite {
  VLErr (*CountLayers)(int32_t* count);
  VLErr (*GetNthLayer)(int32_t n, HostLayerRef* layer);  // 0 is the topmost
  VLErr (*GetFirstLayer)(HostLayerRef* layer);
  // The layer below prev; null (and no error) after the last.
  VLErr (*GetNextLayer)(HostLayerRef prev, HostLayerRef* next);
  // The first layer in host order with that title; kNotFoundErr ("!FND") with a
  // null layer when there is none.
  VLErr (*GetLayerByTitle)(HostLayerRef* layer, const unsigned char* title);
  VLErr (*GetLayerTitle)(HostLayerRef layer, unsigned char title[256]);
  VLErr (*SetLayerTitle)(HostLayerRef layer, const unsigned char* title);
  VLErr (*GetLayerVisible)(HostLayerRef layer, int32_t* visible);
  VLErr (*SetLayerVisible)(HostLayerRef layer, int32_t visible);
  VLErr (*GetLayerEditable)(HostLayerRef layer, int32_t* editable);
  VLErr (*SetLayerEditable)(HostLayerRef layer, int32_t editable);
  VLErr (*GetLayerPrinted)(HostLayerRef layer, int32_t* printed);
  VLErr (*SetLayerPrinted)(HostLayerRef layer, int32_t printed);
  VLErr (*GetCurrentLayer)(HostLayerRef* layer);
  VLErr (*SetCurrentLayer)(HostLayerRef layer);
  // A new visible, editable, printing layer titled "Layer N", placed Above or
  // Below `relative`, or AboveAll / BelowAll (relative ignored; may be null). The
  // new layer becomes the current layer.
  VLErr (*InsertLayer)(HostLayerRef relative, int32_t paintOrder, HostLayerRef* newLayer);
  // The last layer of a document cannot be deleted.
  VLErr (*DeleteLayer)(HostLayerRef layer);
};

// ---------------------------------------------------------------- art sets

// An art set is a host-owned list of art handles; it must be disposed of.
struct HostArtSetSuite {
  VLErr (*NewArtSet)(HostArtSetRef* set);
  // Disposes of the set and sets *set to null.
  VLErr (*DisposeArtSet)(HostArtSetRef* set);
  // Replaces the set's contents by every art object of the layer, depth-first in
  // paint order (a group before its members), the layer's top-level group excluded.
  VLErr (*LayerArtSet)(HostLayerRef layer, HostArtSetRef set);
  VLErr (*CountArtSet)(HostArtSetRef set, int32_t* count);
  VLErr (*IndexArtSet)(HostArtSetRef set, int32_t index, HostArtRef* art);
  // dst = src1 followed by the art of src2 not in src1; dst may be either source.
  VLErr (*UnionArtSet)(HostArtSetRef src1, HostArtSetRef src2, HostArtSetRef dst);
};

// ---------------------------------------------------------------- matching art

struct HostMatchingArtSpec {
  int32_t type;       // art type
  int32_t whichAttr;  // user attributes compared
  int32_t attr;       // their wanted values
};

struct HostMatchingArtSuite {
  // The art of the current document that matches any of the specs, layer by
  // layer from the topmost, each in art set order. *matches is an array of
  // *count handles that the caller gives back with the MdMemory suite; null when
  // nothing matches.
  VLErr (*GetMatchingArt)(const HostMatchingArtSpec* specs, int32_t specCount, HostArtRef** matches,
                          int32_t* count);
};

// "AI MdMemory Suite": the memory of arrays that the host hands out.
struct HostArrayMemorySuite {
  // Frees an array the host handed out; null is ignored, anything else is refused.
  VLErr (*DisposeArray)(void* array);
};

// ---------------------------------------------------------------- tags

// Tags are named texts on art (tag type "string" only); names are XML names.
struct HostTagSuite {
  VLErr (*SetTag)(HostArtRef art, const char* name, const char* type, const char* value);
  // kTagNotFoundErr ("TGNF") when the art has no such tag.
  VLErr (*GetTag)(HostArtRef art, const char* name, const char* type, char* value, int32_t maxBytes);
  VLErr (*RemoveTag)(HostArtRef art, const char* name);  // "TGNF" when missing
};

// ---------------------------------------------------------------- rasters

struct HostPixelRect {
  int32_t left, top, right, bottom;  // pixels, rows run downwards, right/bottom exclusive
};

enum : int32_t { kHostRGBColorSpace = 1 };

struct HostRasterRecord {
  int32_t flags;         // 0
  HostPixelRect bounds;  // width = right − left, height = bottom − top
  int32_t byteWidth;     // bytes per row: width × bitsPerPixel / 8 (0 on set: computed)
  int16_t colorSpace;    // kHostRGBColorSpace
  int16_t bitsPerPixel;  // 24 (RGB) or 32 (RGB and alpha)
};

// Pixels [left, right) × [top, bottom) and channels [front, back) (0 red, 1 green,
// 2 blue, 3 alpha).
struct HostSlice {
  int32_t top, left, bottom, right;
  int32_t front, back;
};

enum { kHostMaxTileChannels = 4 };

// Caller memory of pixels, interleaved: pixel (col, row) of `bounds` is at
// data + (row − bounds.top)·rowBytes + (col − bounds.left)·colBytes, and channel
// front + k of the slice at byte channelInterleave[k] of it.
struct HostTile {
  void* data;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;  // 0: only interleaved tiles are served
  HostSlice bounds;
  int16_t channelInterleave[kHostMaxTileChannels];
};

struct HostRasterSuite {
  VLErr (*GetRasterInfo)(HostArtRef raster, HostRasterRecord* info);
  // Sets the size and channels; every pixel becomes white (alpha 255).
  VLErr (*SetRasterInfo)(HostArtRef raster, const HostRasterRecord* info);
  // Maps image space to the document: pixel corner (col, row) counted from the
  // raster's top-left lies at matrix·(col, −row). A new raster has the identity:
  // its top-left corner at the document origin, one point per pixel.
  VLErr (*GetRasterMatrix)(HostArtRef raster, HostRealMatrix* matrix);
  VLErr (*SetRasterMatrix)(HostArtRef raster, const HostRealMatrix* matrix);
  // Copies artSlice of the raster to (Get) or from (Set) workSlice of the tile;
  // both slices have the same size and channel count.
  VLErr (*GetRasterTile)(HostArtRef raster, const HostSlice* artSlice, const HostTile* workTile,
                         const HostSlice* workSlice);
  VLErr (*SetRasterTile)(HostArtRef raster, const HostSlice* artSlice, const HostTile* workTile,
                         const HostSlice* workSlice);
};

// ---------------------------------------------------------------- rasterize

enum : int32_t { kHostRasterizeRGB = 0 };
// Antialiasing is on with an antialiasing value of 2 or more, or with this option.
enum : int32_t { kHostRasterizeAntialiasOption = 0x10 };

struct HostRasterizeSettings {
  int32_t type;  // kHostRasterizeRGB
  float resolution;  // dots per inch
  int32_t antialiasing;
  int32_t options;
};

// Called before each object is drawn and once at the end (current == total);
// answering 0 cancels the rasterizing.
typedef int32_t (*HostRasterizeProgressProc)(int32_t current, int32_t total);

struct HostRasterizeSuite {
  // Draws the set's art (a group with its members; hidden art left out) inside
  // bounds on white into a new RGB raster art placed by paintOrder and prep,
  // whose matrix puts it exactly on bounds. A cancel answers kUserCancelErr
  // ("STOP") and makes nothing. progress may be null.
  VLErr (*Rasterize)(HostArtSetRef set, const HostRasterizeSettings* settings,
                     const HostRealRect* bounds, int32_t paintOrder, HostArtRef prep,
                     HostArtRef* raster, HostRasterizeProgressProc progress);
};

// ---------------------------------------------------------------- documents

struct HostDocumentSuite {
  VLErr (*GetDocumentFileSpecification)(HostFileSpec* file);
};

struct HostDocumentViewSuite {
  // View n of the current document; every document has one view (n = 0).
  VLErr (*GetNthDocumentView)(int32_t n, HostDocumentViewRef* view);
  VLErr (*GetDocumentViewZoom)(HostDocumentViewRef view, float* zoom);
  VLErr (*SetDocumentViewZoom)(HostDocumentViewRef view, float zoom);  // zoom > 0
  VLErr (*GetDocumentViewCenter)(HostDocumentViewRef view, HostRealPoint* centre);
  VLErr (*SetDocumentViewCenter)(HostDocumentViewRef view, const HostRealPoint* centre);
  // The document area the view shows: a page-sized window at zoom 1 around the centre.
  VLErr (*GetDocumentViewBounds)(HostDocumentViewRef view, HostRealRect* bounds);
};

// ---------------------------------------------------------------- undo

struct HostUndoSuite {
  // Reverts every change to the open documents since the current outermost
  // entry into the plug-in began.
  VLErr (*UndoChanges)(void);
};

// ---------------------------------------------------------------- shapes

struct HostShapeConstructionSuite {
  // A closed path of four corners: (left, top), (left, bottom), (right, bottom),
  // (right, top), or the other way round when `reversed`; placed above all art of
  // the current layer.
  VLErr (*NewRect)(float top, float left, float bottom, float right, int32_t reversed,
                   HostArtRef* newArt);
  // A closed path of four smooth cubic anchors on the ellipse inside the
  // rectangle, starting at its top, in the same turning sense as NewRect.
  VLErr (*NewOval)(float top, float left, float bottom, float right, int32_t reversed,
                   HostArtRef* newArt);
};

// ---------------------------------------------------------------- real math

// Angles in radians. Concat… applies the operation after the matrix: the
// result maps p to operation(m(p)).
struct HostRealMathSuite {
  VLErr (*RealMatrixSetIdentity)(HostRealMatrix* m);
  VLErr (*RealMatrixSetTranslate)(HostRealMatrix* m, float tx, float ty);
  VLErr (*RealMatrixSetScale)(HostRealMatrix* m, float sx, float sy);
  VLErr (*RealMatrixSetRotate)(HostRealMatrix* m, float angle);
  // result = m1 then m2; result may be either argument.
  VLErr (*RealMatrixConcat)(const HostRealMatrix* m1, const HostRealMatrix* m2, HostRealMatrix* result);
  VLErr (*RealMatrixConcatTranslate)(HostRealMatrix* m, float tx, float ty);
  VLErr (*RealMatrixConcatRotate)(HostRealMatrix* m, float angle);
  VLErr (*RealMatrixConcatScale)(HostRealMatrix* m, float sx, float sy);
  VLErr (*RealMatrixXformPoint)(const HostRealMatrix* m, const HostRealPoint* p, HostRealPoint* result);
};

// ---------------------------------------------------------------- transforms

enum : int32_t {
  kHostTransformObjects = 0x01,         // anchors and raster placement
  kHostTransformFillPatterns = 0x02,    // accepted; the host has no patterns
  kHostTransformStrokePatterns = 0x04,  // accepted; the host has no patterns
  kHostScaleLines = 0x08,               // stroke widths and dashes × lineScale
  kHostTransformChildren = 0x10,        // the members of groups and compound paths
};

struct HostTransformArtSuite {
  // Transforms art by matrix as the flags say. A group or compound path has no
  // geometry of its own: without kHostTransformChildren it is left as it is.
  VLErr (*TransformArt)(HostArtRef art, const HostRealMatrix* matrix, float lineScale, int32_t flags);
};
