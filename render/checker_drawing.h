// The flat views of the data checker: the model's vertices, segments or
// planes drawn in the layout plane, one colour of the colour table per kind
// and state. The caller has made the viewer's (or the export's) context
// current, cleared it and set the flat camera.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseVertex;
struct Plane;

// Show modes and play modes of the checker settings.
enum { kShowValid = 0, kShowAll = 1 };
enum { kPlayAtOnce = 1, kPlayProgressively = 2 };
// The planes view's speed setting counts steps of this many 10 ms units.
enum { kPlaneSpeedUnit = 15 };

// Each view switches the texture display and lighting off while it draws
// and back on after, and ends with glFinish. Always 0.
VLErr DrawCheckerVertices(int32_t showMode);
VLErr DrawCheckerSegments(int32_t showMode);
// `delay` is in units of 10 ms (the palette passes speed × 15). Played
// progressively, every plane is first drawn highlighted, presented, held
// 200 ms, then drawn in its state colours, presented and held delay × 10 ms,
// in busy waits on the platform clock.
VLErr DrawCheckerPlanes(int32_t showMode, int32_t playMode, int32_t delay);

// The cross of a vertex. colourChoice 0: a vertex cross (black, S / 300);
// 18: the base point with a base plane (highlight, S / 100); 2: the base
// point without one (red, S / 300). S is the model's half extent.
void DrawCross(const BaseVertex* vertex, int32_t colourChoice);
// One closed loop along the plane's boundary at z = 0 in colour
// `colourChoice`: a colour table index, or -1 for the plane's state colour.
void DrawPlaneOutline(const Plane* plane, int32_t colourChoice);
// The plane's outline, then its hole contours, then its inner contours,
// each as DrawPlaneOutline with the same colour choice.
void DrawPlaneWithContours(const Plane* plane, int32_t colourChoice);
// The base plane with its contours and the base point cross highlighted;
// without a base plane the base point's small red cross.
void DrawBaseHighlight();

// Colour choice of DrawPlaneOutline meaning "the state colour".
enum { kStateColour = -1 };
