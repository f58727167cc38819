// "AI Document Suite" and "AI Document View Suite": the current document's file
// and its one view (zoom and centre).
#include <cmath>
#include <map>
#include <string>

#include "host/suites/application.h"
#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

// A document never saved is named "Untitled-N", N counted per process, so that
// two such documents never share a file specification.
std::string UntitledName(const Document* doc) {
  static std::map<const Document*, int> numbers;
  static int lastNumber = 0;
  // Forget closed documents first: a new document may reuse a closed one's address.
  Application* app = Application::Current();
  std::erase_if(numbers, [app](const auto& entry) { return !app->IsOpen(entry.first); });
  auto it = numbers.find(doc);
  if (it == numbers.end()) it = numbers.emplace(doc, ++lastNumber).first;
  return "Untitled-" + std::to_string(it->second);
}

VLErr GetDocumentFileSpecification(HostFileSpec* file) {
  Document* doc;
  if (!file) return kBadParameterErr;
  file->path[0] = 0;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  std::string path = doc->FilePath().empty() ? UntitledName(doc) : doc->FilePath();
  // A cut path could name another file: refuse it instead.
  if (path.size() >= sizeof file->path) return kBadParameterErr;
  return CopyText(path, file->path, sizeof file->path);
}

// A view handle is its document's address, served only while that document is
// open; it resolves to the document and its view.
VLErr ResolveView(HostDocumentViewRef ref, Document** doc, const DocumentView** view) {
  Application* app = Application::Current();
  auto* d = reinterpret_cast<Document*>(ref);
  if (!app || !d || !app->IsOpen(d)) return kBadParameterErr;
  *doc = d;
  *view = &d->View();
  return kNoErr;
}

// The view after change(&copy): the copy becomes the document's view.
template <typename Change>
VLErr ChangeView(HostDocumentViewRef ref, Change change) {
  return WithResolved(ResolveView, ref, [&](Document* doc, const DocumentView* view) {
    DocumentView v = *view;
    change(&v);
    doc->SetView(v);
    return kNoErr;
  });
}

VLErr GetNthDocumentView(int32_t n, HostDocumentViewRef* view) {
  Document* doc;
  if (!view) return kBadParameterErr;
  *view = nullptr;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  if (n != 0) return kBadParameterErr;
  *view = reinterpret_cast<HostDocumentViewRef>(doc);
  return kNoErr;
}

VLErr GetDocumentViewZoom(HostDocumentViewRef view, float* zoom) {
  return ReadResolved(ResolveView, view, zoom, [](Document*, const DocumentView* v) { return float(v->zoom); });
}

VLErr SetDocumentViewZoom(HostDocumentViewRef view, float zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom)) return kBadParameterErr;
  return ChangeView(view, [zoom](DocumentView* v) { v->zoom = zoom; });
}

VLErr GetDocumentViewCenter(HostDocumentViewRef view, HostRealPoint* centre) {
  return ReadResolved(ResolveView, view, centre, [](Document*, const DocumentView* v) {
    return HostRealPoint{float(v->centre.x), float(v->centre.y)};
  });
}

VLErr SetDocumentViewCenter(HostDocumentViewRef view, const HostRealPoint* centre) {
  if (!centre || !std::isfinite(centre->h) || !std::isfinite(centre->v)) return kBadParameterErr;
  return ChangeView(view, [centre](DocumentView* v) { v->centre = {centre->h, centre->v}; });
}

VLErr GetDocumentViewBounds(HostDocumentViewRef view, HostRealRect* bounds) {
  return ReadResolved(ResolveView, view, bounds, [](Document* doc, const DocumentView* v) {
    double hw = doc->PageWidth() / 2 / v->zoom, hh = doc->PageHeight() / 2 / v->zoom;
    return ToHostRect(Rect::FromEdges(v->centre.x - hw, v->centre.y - hh, v->centre.x + hw, v->centre.y + hh));
  });
}

}  // namespace

const HostDocumentSuite kDocumentSuite = {GetDocumentFileSpecification};

const HostDocumentViewSuite kDocumentViewSuite = {
    GetNthDocumentView,    GetDocumentViewZoom,   SetDocumentViewZoom,
    GetDocumentViewCenter, SetDocumentViewCenter, GetDocumentViewBounds,
};

}  // namespace vlhost
