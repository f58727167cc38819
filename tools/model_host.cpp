// The in-process model host.
#include "tools/model_host.h"

#include "host/suites/document_suites.h"
#include "model/layer_roles.h"
#include "model/model_records.h"
#include "shell/parameter_blocks.h"
#include "shell/suite_bracket.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace vltool {
namespace {

template <typename Record>
VLErr MakeBlock(const char* debugName, Record** record, VLErr (*init)(Record*)) {
  VLErr rc = sBlocks->AllocateBlock(sizeof(Record), debugName, (void**)record);
  if (rc) {
    *record = nullptr;
    return rc;
  }
  return init(*record);
}

template <typename Record>
void FreeBlock(Record** record) {
  if (*record) sBlocks->FreeBlock(*record);
  *record = nullptr;
}

}  // namespace

ModelHost::ModelHost(const vlhost::WorkbenchOptions& options)
    : bench_(std::make_unique<vlhost::Workbench>(options)) {
  vlhost::RegisterDocumentSuites(bench_->Host());
  globals_.basic = vlhost::PluginHost::BasicSuite();
  globals_.self = bench_->Host().Self();
}

ModelHost::~ModelHost() { Close(); }

VLErr ModelHost::Open() {
  gGlobals = &globals_;
  open_ = true;
  VLErr rc = AcquireHostSuites(globals_.basic);
  if (!rc) rc = MakeBlock("modelpara", &gModelState, InitModel);
  if (!rc) rc = MakeBlock("viewenvpara", &gViewEnvironment, InitViewEnvironment);
  if (!rc) rc = MakeBlock("dispctrlpara", &gDisplayControls, InitDisplayControls);
  if (!rc) rc = MakeBlock("documentdata", &gDocumentData, InitDocumentData);
  return rc;
}

void ModelHost::Close() {
  if (!open_) return;
  open_ = false;
  if (gDocumentData) FreeLayerRoleList();
  if (gModelState) ClearModel(gModelState);
  FreeBlock(&gDocumentData);
  FreeBlock(&gDisplayControls);
  FreeBlock(&gViewEnvironment);
  FreeBlock(&gModelState);
  ReleaseHostSuites(globals_.basic);
  gGlobals = nullptr;
}

std::string ModelHost::LeakReport() {
  std::string report = bench_->Host().Blocks().LeakReport();
  std::string arrays = vlhost::DocumentSuitesLeakReport();
  if (!arrays.empty()) report += (report.empty() ? "" : "; ") + arrays;
  return report;
}

}  // namespace vltool
