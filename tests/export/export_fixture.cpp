#include "export_fixture.h"

#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../platform/gl_scene.h"
#include "host/suites/document_suites.h"
#include "model/base_point.h"
#include "model/collect_dieline.h"
#include "model/hinge_tree.h"
#include "model/layer_roles.h"
#include "model/planes.h"
#include "model/topology.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "shell/suites.h"

ProgressLog gProgressLog;

namespace {

void SetProgressText(const char* text) { gProgressLog.text = text; }
void UpdateProgress(int32_t current, int32_t total) {
  gProgressLog.current = current;
  gProgressLog.total = total;
}
int32_t Cancelled() { return gProgressLog.cancel ? 1 : 0; }
void CloseProgress() { gProgressLog.closes++; }

const HostUserSuite kUserSuite = {nullptr, nullptr, SetProgressText, UpdateProgress, Cancelled,
                                  CloseProgress};

VLErr GetIndexString(PluginRef, int32_t list, int32_t index, char* text, int32_t maxBytes) {
  const char* s = nullptr;
  if (list == 26480 && index == 1) s = "Generating texture...";
  if (list == 26480 && index == 2) s = "Painting...";
  if (!s) return kNotFoundErr;
  std::snprintf(text, (size_t)maxBytes, "%s", s);
  return kNoErr;
}
void GetScreenDimensions(ADMRect* screen) { *screen = {0, 0, 1024, 768}; }

const ADMBasicSuite kADMBasicSuite = {GetIndexString, GetScreenDimensions};

// The dialog manager cannot make the progress palette here: the export
// paints without it.
ADMDialogRef CreateNoDialog(PluginRef, const char*, int32_t, int32_t, ADMDialogInitProc, void*) {
  return nullptr;
}
ADMDialogSuite NoDialogSuite() {
  ADMDialogSuite suite{};
  suite.Create = CreateNoDialog;
  return suite;
}
const ADMDialogSuite kADMDialogSuite = NoDialogSuite();

}  // namespace

::testing::AssertionResult Near(Rgb a, Rgb e) {
  if (std::abs(a.r - e.r) <= kTolerance && std::abs(a.g - e.g) <= kTolerance &&
      std::abs(a.b - e.b) <= kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << "), expected ("
                                       << e.r << ", " << e.g << ", " << e.b << ")";
}

void ExportTest::SetUp() {
  vlhost::RegisterDocumentSuites(host_);
  // Every slot the host serves, at the versions of host 10.
#define VL_FILL_SLOT(slot, type, name, v9, v8, v10)                                  \
  {                                                                                  \
    const void* suite = nullptr;                                                     \
    int32_t version = VL_SUITE_VERSION_FOR_HOST(10, v9, v8, v10);                    \
    if (host_.Suites().Acquire(name, version, &suite) == kNoErr) {                   \
      slot = static_cast<const type*>(suite);                                        \
      held_.emplace_back(name, version);                                             \
    }                                                                                \
  }
  VL_SUITE_TABLE(VL_FILL_SLOT)
#undef VL_FILL_SLOT
  sBlocks = vlhost::BlockMemory::Suite();
  sUser = &kUserSuite;
  sADMBasic = &kADMBasicSuite;
  sADMDialog = &kADMDialogSuite;
  gProgressLog = ProgressLog{};

  model_ = new ModelState;
  ASSERT_EQ(InitModel(model_), kNoErr);
  ASSERT_EQ(InitViewEnvironment(&env_), kNoErr);
  ASSERT_EQ(InitDisplayControls(&controls_), kNoErr);
  ASSERT_EQ(InitDocumentData(&document_), kNoErr);
  view_ = ViewObject{};  // the viewer palette makes the real one; this test owns its context
  for (int32_t& on : controls_.lightOn) on = 0;
  const float front[4] = {1, 0, 0, 1}, back[4] = {0, 1, 0, 1};
  std::memcpy(document_.frontColour, front, sizeof front);
  std::memcpy(document_.backColour, back, sizeof back);
  SetViewArea(&env_, kViewerSize, kViewerSize);
  gModelState = model_;
  gViewEnvironment = &env_;
  gDisplayControls = &controls_;
  gDocumentData = &document_;
  gViewObject = &view_;
  gGlobals = &globals_;

  window_ = PlatCreateWindow(nullptr, kViewerSize, kViewerSize);
  ASSERT_NE(window_, nullptr);
  PlatDC dc = PlatGetWindowDC(window_);
  context_ = platscene::MakeContextOn(dc);
  ASSERT_NE(context_, nullptr);
  view_.window = window_;
  view_.windowDC = dc;
  view_.windowContext = context_;
  view_.tessellator = gluNewTess();
  ConfigureTessellator(view_.tessellator);
  InitGLState();
}

void ExportTest::TearDown() {
  gExportTiles = {0, 1, 0.0, 0};
  EXPECT_EQ(ClearModel(model_), kNoErr);
  FreeLayerRoleList();
  EXPECT_EQ(LiveBlocks(), 0u) << host_.Blocks().LeakReport();
  EXPECT_EQ(vlhost::DocumentSuitesLeakReport(), "");
  if (view_.tessellator) gluDeleteTess(view_.tessellator);
  PlatMakeCurrent(nullptr, nullptr);
  if (context_) PlatDeleteContext(context_);
  if (window_) PlatDestroyWindow(window_);
  delete model_;
  for (auto& [name, version] : held_) host_.Suites().Release(name.c_str(), version);
#define VL_EMPTY_SLOT(slot, type, name, v9, v8, v10) slot = nullptr;
  VL_SUITE_TABLE(VL_EMPTY_SLOT)
#undef VL_EMPTY_SLOT
  gModelState = nullptr;
  gViewEnvironment = nullptr;
  gDisplayControls = nullptr;
  gDocumentData = nullptr;
  gViewObject = nullptr;
  gGlobals = nullptr;
}

vlhost::Document* ExportTest::Open(const std::string& name) {
  std::string error;
  vlhost::Document* doc = app_.OpenDocument(std::string(VL_EXPORT_FIXTURES) + "/" + name, &error);
  EXPECT_NE(doc, nullptr) << error;
  return doc;
}

vlhost::Layer* ExportTest::LayerNamed(const std::string& title) const {
  return app_.CurrentDocument()->FindLayer(title);
}

void ExportTest::AddRole(const std::string& name, int32_t role) {
  void* block = nullptr;
  ASSERT_EQ(sBlocks->AllocateBlock(sizeof(LayerMapRec), "LayerMapRec", &block), kNoErr);
  LayerMapRec* rec = static_cast<LayerMapRec*>(block);
  std::memset(rec, 0, sizeof *rec);
  std::snprintf(rec->name, sizeof rec->name, "%s", name.c_str());
  rec->title[0] = (unsigned char)name.size();
  std::memcpy(rec->title + 1, name.data(), name.size());
  rec->role = role;
  LayerMapRec** tail = &document_.roleList;
  LayerMapRec* prev = nullptr;
  while (*tail) prev = *tail, tail = &(*tail)->next;
  rec->prev = prev;
  *tail = rec;
}

void ExportTest::BuildSquarePanel(double half) {
  const double corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  BaseVertex* v[4];
  for (int i = 0; i < 4; i++) ASSERT_EQ(AddPathVertex(corners[i][0], corners[i][1], &v[i]), kNoErr);
  for (int i = 0; i < 4; i++) {
    BaseVertex *a = v[i], *b = v[(i + 1) % 4];
    ASSERT_EQ(AddPathSegment(a, b, a->x, a->y, b->x, b->y, kCutSeg, 1, 90), kNoErr);
  }
  VLErr rc = BuildTopology();
  if (!rc) {
    ComputeFrame();
    rc = SetBasePoint(0, 0);
  }
  if (!rc) rc = TraceFaces();
  if (!rc) rc = ClassifyPlanes();
  if (!rc) rc = AssignContainers();
  if (!rc) rc = FindBasePlane();
  if (!rc) rc = CollectFoldOrders();
  ASSERT_EQ(rc, kNoErr);
  model_->valid = 1;
  SyncStepCount();
  SyncModelFrame();
  // The "Bottom" viewpoint undoes the camera's quarter turn: the layout is
  // seen face-on from its printed side.
  ApplyOrientationPreset(9);
}

void ExportTest::ReadRaster(HostArtRef raster, int32_t* width, int32_t* height,
                            std::vector<uint8_t>* rgb) const {
  HostRasterRecord info{};
  ASSERT_EQ(sRaster->GetRasterInfo(raster, &info), kNoErr);
  *width = info.bounds.right - info.bounds.left;
  *height = info.bounds.bottom - info.bounds.top;
  rgb->assign((size_t)(*width) * (size_t)(*height) * 3, 0);
  if (rgb->empty()) return;
  HostSlice slice = {info.bounds.top, info.bounds.left, info.bounds.bottom, info.bounds.right, 0, 3};
  HostTile tile = {rgb->data(), *width * 3, 3, 0, slice, {0, 1, 2, 3}};
  ASSERT_EQ(sRaster->GetRasterTile(raster, &slice, &tile, &slice), kNoErr);
}
