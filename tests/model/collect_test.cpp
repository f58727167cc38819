// The build over a document: the document's path, the cut and crease layers
// of the layer role list with their markers skipped and crease tags read,
// the base point marker, and what the build does with bad documents.
#include <cmath>
#include <map>

#include "document_fixture.h"
#include "model/build_model.h"
#include "model/collect_dieline.h"
#include "model/geometry.h"
#include "model/insertion.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "model/planes.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

class Collect : public DocumentTest {
 protected:
  VLErr Build() {
    BuildLayerRoleList();
    return BuildModel();
  }
  int Vertices() const {
    int n = 0;
    for (BaseVertex* v = gModelState->vertices; v; v = v->next) n++;
    return n;
  }
  int Segments(int32_t kind) const {
    int n = 0;
    for (BaseSeg* g = gModelState->segments; g; g = g->next) n += g->kind == kind;
    return n;
  }
  std::map<int32_t, int> PlaneStates() const {
    std::map<int32_t, int> states;
    for (Plane* p = gModelState->planes; p; p = p->next) states[p->state]++;
    return states;
  }
  // The segment with both points on it, or none.
  BaseSeg* SegmentThrough(double x0, double y0, double x1, double y1) const {
    for (BaseSeg* g = gModelState->segments; g; g = g->next)
      if (OnSegment(x0, y0, g) && OnSegment(x1, y1, g)) return g;
    return nullptr;
  }
  int32_t DepthAt(double x, double y) const {
    Plane* choice = nullptr;
    for (Plane* p = gModelState->planes; p; p = p->next)
      if (p->state == kPlanePanel && PointInContour(x, y, p) && (!choice || !ContourInside(choice, p))) choice = p;
    return choice ? choice->depth : -100;
  }
};

TEST_F(Collect, ReadsTheCutAndCreaseLayersOfTheRoleList) {
  vlhost::Document* doc = Open("dieline.svg");
  ASSERT_EQ(Build(), kNoErr);
  EXPECT_EQ(std::string(gModelState->documentPath), doc->FilePath());
  // Square 4, crease ends 2, the two inner cuts 2 each, windows 8; no vertex
  // from the markers at the origin, the artwork or the other layer.
  EXPECT_EQ(Vertices(), 18);
  EXPECT_EQ(Segments(kCutSeg), 18);
  EXPECT_EQ(Segments(kCreaseSeg), 3);
  EXPECT_EQ(PlaneStates(), (std::map<int32_t, int>{{kPlanePanel, 4}, {kPlaneOutside, 1}, {kPlaneHole, 4}}));
  // Every piece of the crease carries its tags; the cut's tags are not read.
  for (BaseSeg* g = gModelState->segments; g; g = g->next) {
    if (g->kind != kCreaseSeg) continue;
    ASSERT_NE(g->fold, nullptr);
    EXPECT_EQ(g->fold->order, 5);
    EXPECT_EQ(g->fold->angle, -45);
  }
  BaseSeg* tagged = SegmentThrough(21, 70, 69, 70);
  ASSERT_NE(tagged, nullptr);
  EXPECT_EQ(tagged->kind, kCutSeg);
  EXPECT_EQ(tagged->fold, nullptr);
  // The marker's point is the base point; its panel folds around. The right
  // panels are parted by a cut: the lower one hangs on the upper left one.
  ASSERT_NE(gModelState->basePoint, nullptr);
  EXPECT_EQ(gModelState->basePoint->x, 100);
  EXPECT_EQ(gModelState->basePoint->y, 110);
  EXPECT_EQ(DepthAt(100, 110), 0);
  EXPECT_EQ(DepthAt(40, 110), 1);
  EXPECT_EQ(DepthAt(100, 60), 2);
  EXPECT_EQ(DepthAt(40, 40), 3);
  EXPECT_EQ(gModelState->orderCount, 1);
  EXPECT_EQ(gModelState->orderList[1], 5);
  EXPECT_EQ(gDisplayControls->stepCount, 1);
  EXPECT_EQ(gModelState->valid, 1);
}

TEST_F(Collect, WithoutAMarkerOrAReadablePointTheCentreIsTheBase) {
  // Points in the square's upper right panel that the marker holds, and what
  // the build takes: the centre (70, 70) is a corner of all four panels.
  struct MarkerCase {
    const char* x;
    const char* y;
    double baseX, baseY;
  };
  const MarkerCase cases[] = {{"100.0000", "110.0000", 100, 110}, {" 100.5abc", "110", 100.5, 110},
                              {"nan", "110", 70, 70},             {"100", "1e999", 70, 70},
                              {"", "", 0, 0}};
  for (const MarkerCase& c : cases) {
    Open("dieline.svg");
    vlhost::Art* marker = ArtById("base-marker");
    Doc()->SetTag(marker, "VL3D_BasePoint_h", c.x);
    Doc()->SetTag(marker, "VL3D_BasePoint_v", c.y);
    Build();
    ASSERT_NE(gModelState->basePoint, nullptr);
    EXPECT_EQ(gModelState->basePoint->x, (float)c.baseX) << c.x << " " << c.y;
    EXPECT_EQ(gModelState->basePoint->y, (float)c.baseY) << c.x << " " << c.y;
    Bench().App().CloseDocument(Doc());
  }
  Open("dieline.svg");
  Doc()->RemoveTag(ArtById("base-marker"), "VL3D_BasePoint_v");
  Build();
  EXPECT_EQ(gModelState->basePoint->x, 70);
  EXPECT_EQ(gModelState->basePoint->y, 70);
}

TEST_F(Collect, AMarkerIsAGroupAndTheFirstOneCounts) {
  std::string creator = "tag:VL3D_BasePoint_Creator=\"Vorlap3D Plug-in\" ";
  OpenText(SvgDocument(
      SvgLayer("Cut", "<path d=\"M 0,200 L 100,200 L 100,100 L 0,100 Z\"/>") +
      SvgLayer("VL3D_Base",
               "<path d=\"M 0,0 L 1,1\" " + creator + "tag:VL3D_BasePoint_h=\"10\" tag:VL3D_BasePoint_v=\"10\"/>" +
                   "<g " + creator + "tag:VL3D_BasePoint_h=\"20\" tag:VL3D_BasePoint_v=\"30\"/>" + "<g " + creator +
                   "tag:VL3D_BasePoint_h=\"40\" tag:VL3D_BasePoint_v=\"50\"/>")));
  ASSERT_EQ(Build(), kNoErr);
  EXPECT_EQ(gModelState->basePoint->x, 20);
  EXPECT_EQ(gModelState->basePoint->y, 30);
}

TEST_F(Collect, WithoutADocumentTheBuildFails) {
  gDisplayControls->stepCount = 7;
  EXPECT_EQ(Build(), kNoDocumentErr);
  EXPECT_EQ(gModelState->valid, 0);
  EXPECT_EQ(gModelState->orderList[0], kOrderListFirst);
  EXPECT_EQ(gDisplayControls->stepCount, 7);
}

TEST_F(Collect, ADocumentWithoutADielineFindsNoPlanesAndStartsFromAnEmptyModel) {
  Open("dieline.svg");
  ASSERT_EQ(Build(), kNoErr);
  OpenText(SvgDocument(SvgLayer("Artwork", "<path d=\"M 0,0 L 100,100\"/>")));
  EXPECT_EQ(Build(), kIncompleteArtworkErr);
  EXPECT_EQ(gModelState->valid, 0);
  EXPECT_EQ(gModelState->vertices, nullptr);
  EXPECT_EQ(gModelState->segments, nullptr);
  EXPECT_EQ(gModelState->orderCount, 0);
  EXPECT_EQ(gModelState->orderList[0], kOrderListFirst);
  EXPECT_NE(gModelState->basePoint, nullptr);
  EXPECT_EQ(gDisplayControls->stepCount, 1);  // from the build that succeeded
}

TEST_F(Collect, ALayerThatLostItsTitleEndsTheBuild) {
  Open("dieline.svg");
  BuildLayerRoleList();
  ASSERT_EQ(Doc()->SetLayerTitle(LayerTitled("Outline"), "Renamed"), kNoErr);
  EXPECT_EQ(BuildModel(), kNotFoundErr);
  EXPECT_EQ(gModelState->valid, 0);
}

std::string PathOfAnchors(int n) {
  std::string d = "M 0,0";
  for (int i = 1; i < n; i++) d += " L " + std::to_string(i % 2 ? 10 : 0) + "," + std::to_string(i * 0.01);
  return "<path d=\"" + d + "\"/>";
}

TEST_F(Collect, APathOfTooManyAnchorsEndsTheBuild) {
  OpenText(SvgDocument(SvgLayer("Cut", "<path d=\"M 0,200 L 100,200 L 100,100 L 0,100 Z\"/>" +
                                           PathOfAnchors(kHostMaxPathSegments + 1))));
  EXPECT_EQ(Build(), kTooManySegmentsErr);
  EXPECT_EQ(gModelState->valid, 0);
}

// The host's paths hold finite numbers; a host could still hand out others.
// The path suite here answers NaN or infinity for one anchor of one path.
const HostPathSuite* gRealPath;
HostArtRef gBadPath;
float gBadValue;
VLErr GetSegmentsWithABadAnchor(HostArtRef path, int16_t first, int16_t count, HostPathSegment* segments) {
  VLErr rc = gRealPath->GetPathSegments(path, first, count, segments);
  if (!rc && path == gBadPath && first <= 1 && first + count > 1) segments[1 - first].out.v = gBadValue;
  return rc;
}

TEST_F(Collect, APathWithACoordinateThatIsNotANumberIsSkipped) {
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    Open("dieline.svg");
    gRealPath = sPath;
    gBadPath = ArtRef("grouped-cut");
    gBadValue = bad;
    HostPathSuite path = *sPath;
    path.GetPathSegments = GetSegmentsWithABadAnchor;
    sPath = &path;
    VLErr rc = Build();
    sPath = gRealPath;
    EXPECT_EQ(rc, kNoErr) << bad;
    EXPECT_EQ(Vertices(), 16) << bad;  // without the grouped cut's two
    for (BaseVertex* v = gModelState->vertices; v; v = v->next) EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
    Bench().App().CloseDocument(Doc());
  }
}

}  // namespace
