// The base plane tool.
#include "model/base_plane_tool.h"

#include <cstdio>
#include <cstring>

#include "model/base_point.h"
#include "model/document_art.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"

namespace {

enum {
  kToolStringList = 26650,  // 1 title, 2 tooltip
  kToolTextMax = 100,
  kToolIcon = 16750,
  kToolCursor = 16500,
};

// The figures of a marker around the base point.
constexpr float kCrossArm = 7;
constexpr float kLeaderDrop = 20;
constexpr float kLeaderRun = 20;
constexpr float kCircleRadius = 5;
constexpr float kMarkerStrokeWidth = 0.75f;

bool IsBasePlaneTool(const HostToolMessage* message) {
  return gGlobals && message->tool && message->tool == gGlobals->basePlaneTool;
}

// The base layer, made at the top of the layer list and not printing when the
// document has none. A new layer that cannot be set up is deleted again.
VLErr FindOrMakeBaseLayer(HostLayerRef* layer) {
  const unsigned char* title = (const unsigned char*)kBaseLayerTitle;
  if (sLayer->GetLayerByTitle(layer, title) == kNoErr && *layer) return kNoErr;
  VLErr rc = sLayer->InsertLayer(nullptr, kHostPlaceAboveAll, layer);
  if (rc) return rc;
  rc = sLayer->SetLayerTitle(*layer, title);
  if (!rc) rc = sLayer->SetLayerPrinted(*layer, 0);
  if (rc) {
    sLayer->DeleteLayer(*layer);
    *layer = nullptr;
  }
  return rc;
}

// Tags a new figure with the creator, or disposes of it when that fails.
VLErr TagFigure(HostArtRef art) {
  VLErr rc = sTag->SetTag(art, kBasePointCreatorTag, kStringTagType, kCreatorTagValue);
  if (rc) sArt->DisposeArt(art);
  return rc;
}

VLErr TagCoordinate(HostArtRef group, const char* tag, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return sTag->SetTag(group, tag, kStringTagType, text);
}

VLErr AddMarkerLine(HostArtRef group, float x0, float y0, float x1, float y1, const HostPathStyle* style) {
  HostArtRef path = nullptr;
  VLErr rc = sArt->NewArt(kHostPathArt, kHostPlaceInsideOnBottom, group, &path);
  if (rc) return rc;
  const HostPathSegment ends[2] = {{{x0, y0}, {x0, y0}, {x0, y0}, 1}, {{x1, y1}, {x1, y1}, {x1, y1}, 1}};
  rc = sPath->InsertPathSegments(path, 0, 2, ends);
  if (rc) {
    sArt->DisposeArt(path);
    return rc;
  }
  rc = TagFigure(path);
  if (!rc) rc = sPathStyle->SetPathStyle(path, style);
  return rc;
}

VLErr AddMarkerCircle(HostArtRef group, float x, float y, const HostPathStyle* style) {
  HostArtRef circle = nullptr;
  VLErr rc = sShapeConstruction->NewOval(y + kCircleRadius, x - kCircleRadius, y - kCircleRadius,
                                         x + kCircleRadius, 0, &circle);
  if (!rc) rc = TagFigure(circle);
  if (!rc) rc = sPathStyle->SetPathStyle(circle, style);
  if (!rc) rc = sArt->ReorderArt(circle, kHostPlaceInsideOnBottom, group);
  return rc;
}

VLErr DrawMarkerGroup(HostArtRef top, double x, double y, const HostPathStyle* style) {
  HostArtRef group = nullptr;
  VLErr rc = sArt->NewArt(kHostGroupArt, kHostPlaceInsideOnBottom, top, &group);
  if (rc) return rc;
  rc = TagFigure(group);
  if (!rc) rc = TagCoordinate(group, kBasePointXTag, x);
  if (!rc) rc = TagCoordinate(group, kBasePointYTag, y);
  const float fx = (float)x, fy = (float)y;
  if (!rc) rc = AddMarkerLine(group, fx + kCrossArm, fy + kCrossArm, fx - kCrossArm, fy - kCrossArm, style);
  if (!rc) rc = AddMarkerLine(group, fx - kCrossArm, fy + kCrossArm, fx + kCrossArm, fy - kCrossArm, style);
  if (!rc) rc = AddMarkerLine(group, fx, fy, fx + kCrossArm, fy - kLeaderDrop, style);
  if (!rc)
    rc = AddMarkerLine(group, fx + kCrossArm, fy - kLeaderDrop, fx + kLeaderRun, fy - kLeaderDrop, style);
  if (!rc) rc = AddMarkerCircle(group, fx, fy, style);
  return rc;
}

// Draws the marker again at the point it holds; without a marker only the
// deletion runs.
VLErr RedrawBasePointMarker(HostLayerRef layer) {
  HostArtRef marker = nullptr;
  double x = 0, y = 0;
  VLErr rc = FindBasePointMarker(layer, &marker);
  if (!rc && marker) rc = ReadBasePointTags(marker, &x, &y);
  if (!rc) rc = DeleteBasePointMarkers(layer);
  if (!rc && marker) rc = DrawBasePointMarker(layer, x, y);
  return rc;
}

}  // namespace

VLErr AddBasePlaneTool(HostInterfaceMessage* message) {
  int32_t count = 0;
  VLErr rc = sTool->CountTools(&count);
  for (int32_t i = 0; !rc && i < count; i++) {
    HostToolRef tool = nullptr;
    const char* name = nullptr;
    rc = sTool->GetNthTool(i, &tool);
    if (!rc) rc = sTool->GetToolName(tool, &name);
    if (!rc && std::strcmp(name, kBasePlaneToolName) == 0) {
      gGlobals->basePlaneTool = tool;
      return kNoErr;
    }
  }
  if (rc) return rc;
  char title[kToolTextMax + 1], tooltip[kToolTextMax + 1];
  PluginRef self = message->d.self;
  rc = sADMBasic->GetIndexString(self, kToolStringList, 1, title, sizeof title);
  if (!rc) rc = sADMBasic->GetIndexString(self, kToolStringList, 2, tooltip, sizeof tooltip);
  if (rc) return rc;
  const HostAddToolData data = {title, tooltip, kToolIcon, nullptr, nullptr};
  return sTool->AddTool(self, kBasePlaneToolName, &data, kToolWantsToTrackCursorOption,
                        &gGlobals->basePlaneTool);
}

VLErr ToolTrackCursor(HostToolMessage* message) {
  if (IsBasePlaneTool(message)) sTool->SetToolCursor(message->d.self, kToolCursor);
  return kNoErr;
}

VLErr ToolMouseDown(HostToolMessage* message) {
  if (!IsBasePlaneTool(message)) return kNoErr;
  HostLayerRef layer = nullptr;
  VLErr rc = FindOrMakeBaseLayer(&layer);
  if (!rc) rc = DeleteBasePointMarkers(layer);
  if (!rc) rc = DrawBasePointMarker(layer, message->cursor.h, message->cursor.v);
  return rc;
}

VLErr ToolSelected(HostToolMessage* message) {
  if (!IsBasePlaneTool(message)) return kNoErr;
  HostLayerRef layer = nullptr;
  if (sLayer->GetLayerByTitle(&layer, (const unsigned char*)kBaseLayerTitle) || !layer) return kNoErr;
  int32_t editable = 0, visible = 0;
  VLErr rc = sLayer->GetLayerEditable(layer, &editable);
  if (!rc) rc = sLayer->GetLayerVisible(layer, &visible);
  if (rc) return rc;
  rc = sLayer->SetLayerEditable(layer, 1);
  if (!rc) rc = sLayer->SetLayerVisible(layer, 1);
  if (!rc) rc = RedrawBasePointMarker(layer);
  VLErr restored = sLayer->SetLayerVisible(layer, visible);
  VLErr relocked = sLayer->SetLayerEditable(layer, editable);
  if (!rc) rc = restored ? restored : relocked;
  return rc == kTagNotFoundErr ? kNoErr : rc;
}

VLErr DeleteBasePointMarkers(HostLayerRef layer) {
  VLErr rc = sLayer->SetCurrentLayer(layer);
  if (rc) return rc;
  return ForEachLayerArt(layer, [](HostArtRef art, bool*) {
    if (TagEquals(art, kBasePointCreatorTag, kCreatorTagValue)) sArt->DisposeArt(art);
    return kNoErr;
  });
}

VLErr DrawBasePointMarker(HostLayerRef layer, double x, double y) {
  HostArtRef top = nullptr;
  HostPathStyle saved;
  VLErr rc = sArt->GetFirstArtOfLayer(layer, &top);
  if (!rc) rc = sLayer->SetCurrentLayer(layer);
  if (!rc) rc = ReadCurrentPathStyle(top, &saved);
  if (rc) return rc;
  HostPathStyle style = saved;
  style.fillPaint = 0;
  style.strokePaint = 1;
  style.strokeColor = {0, 0, 0};
  style.strokeOpacity = 1;
  style.strokeWidth = kMarkerStrokeWidth;
  style.dash.count = 0;
  style.dash.offset = 0;
  rc = DrawMarkerGroup(top, x, y, &style);
  VLErr restored = RestoreCurrentPathStyle(top, &saved);
  return rc ? rc : restored;
}
