// The "Set Base Plane" tool: its registration in the host's toolbox, its
// cursor, and the click that stores the base point in the document as a
// marker drawing on the "VL3D_Base" layer. The tool's message handlers answer
// messages for any other tool with 0 and do nothing.
#pragma once
#include "app_suites.h"
#include "art_suites.h"

#define kBasePlaneToolName "VL3D SetBasePlane Tool"

// Start-up: finds the tool among the host's tools or adds it (title, tooltip,
// icon, cursor tracking) and keeps its handle in the globals.
VLErr AddBasePlaneTool(HostInterfaceMessage* message);
// "AI Track Cursor": the tool's cursor; a cursor that cannot be set leaves
// the one shown. Always 0.
VLErr ToolTrackCursor(HostToolMessage* message);
// "AI Mouse Down": makes the base layer when there is none (at the top, not
// printing), deletes the markers on it and draws one at the click point.
VLErr ToolMouseDown(HostToolMessage* message);
// "AI Select": redraws the marker in place, with the base layer made editable
// and visible meanwhile and put back as it was on every way out. 0 when
// there is no base layer or its marker has no readable point.
VLErr ToolSelected(HostToolMessage* message);
// Makes the layer current and disposes of every object on it whose creator
// tag is the plug-in's; objects that cannot be read or disposed of are left.
VLErr DeleteBasePointMarkers(HostLayerRef layer);
// Draws the marker group for the point (x, y) into the layer: a cross, a
// leader and a 10 x 10 circle, no fill and a thin black stroke, each figure
// tagged with the creator and the group with the point. The document's
// current path style is put back on every way out; a figure that fails
// before it is tagged is disposed of again, a tagged one stays for the next
// click to delete.
VLErr DrawBasePointMarker(HostLayerRef layer, double x, double y);
