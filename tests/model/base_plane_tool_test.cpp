// The base plane tool: registration and cursor, the click that stores the
// base point as a marker on the base layer, and the redraw when it is chosen.
#include "document_fixture.h"
#include "model/base_plane_tool.h"
#include "model/base_point.h"
#include "model/build_model.h"
#include "model/document_art.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

class BasePlaneTool : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    AddTool();
  }
  VLErr Click(float x, float y) {
    HostToolMessage m = ToolMessage(x, y);
    return ToolMouseDown(&m);
  }
  VLErr Select() {
    HostToolMessage m = ToolMessage(0, 0);
    return ToolSelected(&m);
  }
  vlhost::Layer* BaseLayer() const { return LayerTitled("VL3D_Base"); }
  // The marker groups of the base layer.
  std::vector<vlhost::Art*> Markers() const {
    std::vector<vlhost::Art*> markers;
    for (vlhost::Art* a : Doc()->LayerArtSet(BaseLayer()))
      if (a->Type() == vlhost::ArtType::Group && a->Tags().count(kBasePointCreatorTag)) markers.push_back(a);
    return markers;
  }
  std::string Tag(const vlhost::Art* a, const char* key) const {
    auto it = a->Tags().find(key);
    return it == a->Tags().end() ? "(none)" : it->second;
  }
  // Whether every object on the base layer carries the creator tag.
  bool AllTagged() const {
    for (vlhost::Art* a : Doc()->LayerArtSet(BaseLayer()))
      if (Tag(a, kBasePointCreatorTag) != kCreatorTagValue) return false;
    return true;
  }
};

TEST_F(BasePlaneTool, IsAddedOnceWithItsTitleIconAndCursor) {
  HostTool* tool = Bench().Tools().FindTool("Set Base Plane");
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool, globals_.basePlaneTool);
  EXPECT_EQ(tool->name, kBasePlaneToolName);
  EXPECT_EQ(tool->tooltip, "Set Base Plane");
  EXPECT_EQ(tool->iconId, 16750);
  EXPECT_TRUE(tool->options & kToolWantsToTrackCursorOption);
  size_t tools = Bench().Tools().Tools().size();
  globals_.basePlaneTool = nullptr;
  EXPECT_EQ(AddTool(), tool);  // found by its name, not added again
  EXPECT_EQ(Bench().Tools().Tools().size(), tools);

  HostToolMessage other = ToolMessage(0, 0);
  other.tool = Bench().Tools().FindTool(vlhost::ToolSuite::kSelectionToolName);
  EXPECT_EQ(ToolTrackCursor(&other), kNoErr);
  EXPECT_EQ(Bench().Tools().CursorShown(), 0);
  HostToolMessage mine = ToolMessage(0, 0);
  EXPECT_EQ(ToolTrackCursor(&mine), kNoErr);
  EXPECT_EQ(Bench().Tools().CursorShown(), 16500);
}

TEST_F(BasePlaneTool, TheFirstClickMakesTheLayerAndOneMarker) {
  Open("roles.svg");
  size_t layers = Doc()->LayerCount();
  ASSERT_EQ(Click(100.123456f, 50.5f), kNoErr);
  ASSERT_EQ(Doc()->LayerCount(), layers + 1);
  vlhost::Layer* base = Doc()->LayerAt(0);
  EXPECT_EQ(base, BaseLayer());
  EXPECT_FALSE(base->Printing());
  std::vector<vlhost::Art*> markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  vlhost::Art* marker = markers[0];
  EXPECT_EQ(marker->Parent(), base->Group());
  EXPECT_EQ(Tag(marker, kBasePointCreatorTag), kCreatorTagValue);
  EXPECT_EQ(Tag(marker, kBasePointXTag), "100.1235");
  EXPECT_EQ(Tag(marker, kBasePointYTag), "50.5000");

  // Four straight corner paths, then the 10 x 10 circle at the bottom.
  std::vector<vlhost::Art*> figures;
  for (vlhost::Art* f = marker->FirstChild(); f; f = f->Above()) figures.push_back(f);
  ASSERT_EQ(figures.size(), 5u);
  for (vlhost::Art* f : figures) {
    EXPECT_EQ(f->Type(), vlhost::ArtType::Path);
    EXPECT_EQ(Tag(f, kBasePointCreatorTag), kCreatorTagValue);
    EXPECT_FALSE(f->Style().fill.on);
    EXPECT_TRUE(f->Style().stroke.on);
    EXPECT_EQ(f->Style().stroke.color, (vlhost::Color{0, 0, 0}));
    EXPECT_FLOAT_EQ(f->Style().strokeWidth, 0.75);
    EXPECT_TRUE(f->Style().dash.empty());
  }
  vlhost::Rect circle = Doc()->Bounds(figures[0], false);
  EXPECT_TRUE(figures[0]->Closed());
  EXPECT_NEAR(circle.right - circle.left, 10, 1e-3);
  EXPECT_NEAR((circle.right + circle.left) / 2, 100.123456, 1e-3);
  const double x = 100.123456f, y = 50.5;
  const double lines[4][4] = {{x + 7, y - 20, x + 20, y - 20}, {x, y, x + 7, y - 20},
                              {x - 7, y + 7, x + 7, y - 7}, {x + 7, y + 7, x - 7, y - 7}};
  for (int i = 0; i < 4; i++) {
    const auto& segs = figures[1 + i]->Segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_NEAR(segs[0].p.x, lines[i][0], 1e-4);
    EXPECT_NEAR(segs[0].p.y, lines[i][1], 1e-4);
    EXPECT_NEAR(segs[1].p.x, lines[i][2], 1e-4);
    EXPECT_NEAR(segs[1].p.y, lines[i][3], 1e-4);
    EXPECT_TRUE(segs[0].corner && segs[0].in == segs[0].p && segs[0].out == segs[0].p);
  }
  EXPECT_EQ(Doc()->LayerArtSet(base).size(), 6u);  // no temporary path left
}

TEST_F(BasePlaneTool, EveryClickLeavesOneMarkerAndTheBuildFoldsAroundIt) {
  Open("dieline.svg");
  size_t layers = Doc()->LayerCount();
  ASSERT_EQ(Click(40, 40), kNoErr);
  ASSERT_EQ(Click(45, 35), kNoErr);
  EXPECT_EQ(Doc()->LayerCount(), layers);  // the document's base layer is used
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_EQ(Doc()->LayerArtSet(BaseLayer()).size(), 6u);
  EXPECT_EQ(Tag(Markers()[0], kBasePointXTag), "45.0000");
  BuildLayerRoleList();
  ASSERT_EQ(BuildModel(), kNoErr);
  EXPECT_EQ(gModelState->basePoint->x, 45);
  EXPECT_EQ(gModelState->basePoint->y, 35);
  EXPECT_EQ(gModelState->basePlane->depth, 0);

  // A point outside every panel is stored all the same; the build refuses it.
  ASSERT_EQ(Click(150, 150), kNoErr);
  EXPECT_EQ(BuildModel(), kInvalidBaseErr);
}

TEST_F(BasePlaneTool, ChoosingTheToolRedrawsTheMarkerOnALockedHiddenLayer) {
  Open("dieline.svg");
  vlhost::Layer* base = BaseLayer();
  ASSERT_EQ(Doc()->SetLayerEditable(base, false), kNoErr);
  ASSERT_EQ(Doc()->SetLayerVisible(base, false), kNoErr);
  ASSERT_EQ(Select(), kNoErr);
  EXPECT_FALSE(base->Editable());
  EXPECT_FALSE(base->Visible());
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_EQ(ArtById("base-marker"), nullptr);  // the document's one-line marker, drawn anew
  EXPECT_EQ(Tag(Markers()[0], kBasePointXTag), "100.0000");
  EXPECT_EQ(Tag(Markers()[0], kBasePointYTag), "110.0000");
  EXPECT_EQ(Doc()->LayerArtSet(base).size(), 6u);
}

TEST_F(BasePlaneTool, ChoosingTheToolWithoutAPointChangesNothing) {
  Open("roles.svg");
  size_t layers = Doc()->LayerCount();
  EXPECT_EQ(Select(), kNoErr);  // no base layer
  EXPECT_EQ(Doc()->LayerCount(), layers);

  // A marker without its y coordinate: left as it is, the layer put back.
  Open("dieline.svg");
  vlhost::Art* marker = ArtById("base-marker");
  ASSERT_EQ(Doc()->RemoveTag(marker, kBasePointYTag), kNoErr);
  ASSERT_EQ(Doc()->SetLayerEditable(BaseLayer(), false), kNoErr);
  EXPECT_EQ(Select(), kNoErr);
  EXPECT_TRUE(Doc()->IsLive(marker));
  EXPECT_FALSE(BaseLayer()->Editable());
  EXPECT_TRUE(BaseLayer()->Visible());

  // A layer without a marker: what the plug-in tagged goes, the rest stays.
  OpenText(SvgDocument(SvgLayer("VL3D_Base", "<path id=\"stray\" d=\"M 0,0 L 1,1\" "
                                             "tag:VL3D_BasePoint_Creator=\"Vorlap3D Plug-in\"/>"
                                             "<path id=\"users\" d=\"M 0,0 L 2,2\"/>")));
  EXPECT_EQ(Select(), kNoErr);
  EXPECT_EQ(ArtById("stray"), nullptr);
  EXPECT_NE(ArtById("users"), nullptr);
  EXPECT_TRUE(Markers().empty());
}

TEST_F(BasePlaneTool, MessagesForAnotherToolChangeNothing) {
  Open("roles.svg");
  size_t layers = Doc()->LayerCount();
  HostToolMessage other = ToolMessage(10, 10);
  other.tool = Bench().Tools().FindTool(vlhost::ToolSuite::kSelectionToolName);
  EXPECT_EQ(ToolMouseDown(&other), kNoErr);
  EXPECT_EQ(ToolSelected(&other), kNoErr);
  other.tool = nullptr;
  EXPECT_EQ(ToolMouseDown(&other), kNoErr);
  EXPECT_EQ(Doc()->LayerCount(), layers);
}

TEST_F(BasePlaneTool, FailuresLeaveOnlyTaggedArtAndNoStrayLayer) {
  // A locked base layer takes no marker.
  Open("dieline.svg");
  ASSERT_EQ(Doc()->SetLayerEditable(BaseLayer(), false), kNoErr);
  EXPECT_EQ(Click(40, 40), kLayerLockedErr);
  EXPECT_EQ(Doc()->LayerArtSet(BaseLayer()).size(), 2u);  // the old marker, untouched

  // The new layer cannot be titled: it goes again.
  Open("roles.svg");
  size_t layers = Doc()->LayerCount();
  HostLayerSuite layerSuite = *sLayer;
  layerSuite.SetLayerTitle = [](HostLayerRef, const unsigned char*) -> VLErr { return kBadParameterErr; };
  const HostLayerSuite* realLayer = sLayer;
  sLayer = &layerSuite;
  VLErr rc = Click(40, 40);
  sLayer = realLayer;
  EXPECT_EQ(rc, kBadParameterErr);
  EXPECT_EQ(Doc()->LayerCount(), layers);

  // The circle cannot be made: the half-drawn marker is all tagged, and the
  // next click deletes it.
  HostShapeConstructionSuite shapes = *sShapeConstruction;
  shapes.NewOval = [](float, float, float, float, int32_t, HostArtRef*) -> VLErr { return kOutOfMemoryErr; };
  const HostShapeConstructionSuite* realShapes = sShapeConstruction;
  sShapeConstruction = &shapes;
  rc = Click(40, 40);
  sShapeConstruction = realShapes;
  EXPECT_EQ(rc, kOutOfMemoryErr);
  EXPECT_EQ(Doc()->LayerArtSet(BaseLayer()).size(), 5u);  // the group and its four lines
  EXPECT_TRUE(AllTagged());
  ASSERT_EQ(Click(40, 40), kNoErr);
  EXPECT_EQ(Markers().size(), 1u);
  EXPECT_EQ(Doc()->LayerArtSet(BaseLayer()).size(), 6u);

  // The lines cannot be tagged: each goes again at once.
  HostTagSuite tags = *sTag;
  static const HostTagSuite* realTags;
  realTags = sTag;
  tags.SetTag = [](HostArtRef art, const char* name, const char* type, const char* value) -> VLErr {
    int32_t artType = 0;
    sArt->GetArtType(art, &artType);
    return artType == kHostPathArt ? kBadParameterErr : realTags->SetTag(art, name, type, value);
  };
  sTag = &tags;
  rc = Click(40, 40);
  sTag = realTags;
  EXPECT_EQ(rc, kBadParameterErr);
  EXPECT_EQ(Doc()->LayerArtSet(BaseLayer()).size(), 1u);  // only the tagged group
  EXPECT_TRUE(AllTagged());
}

}  // namespace
