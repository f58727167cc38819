// "AI Layer Suite": the layers of the current document in host order (topmost
// first), their titles as length-prefixed texts, their states, the current
// layer, inserting and deleting layers.
#include <cstring>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_failures.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

// A title as the interface gives it: at most 255 bytes, cut at a whole character.
std::string_view InterfaceTitle(const Layer* l) { return CutAtCharacter(l->Title(), 255); }

// The out pointer is tested before the document is looked up, so a missing one answers
// kBadParameterErr even with no current document. On failure the count is left as it was.
VLErr CountLayers(int32_t* count) {
  Document* doc;
  if (!count) return kBadParameterErr;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  *count = int32_t(doc->LayerCount());
  return kNoErr;
}

// Clears the out handle before anything else can fail, so a caller that ignores the code reads
// null and not a stale handle.
VLErr GetNthLayer(int32_t n, HostLayerRef* layer) {
  Document* doc;
  if (!layer) return kBadParameterErr;
  *layer = nullptr;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  // Indexes run from 0 to the count less one: with three layers, 2 is the last and 3 is refused.
  // GetFirstLayer relies on this too, so a document without layers answers kBadParameterErr.
  if (n < 0 || size_t(n) >= doc->LayerCount()) return kBadParameterErr;
  *layer = ToRef(doc->LayerAt(size_t(n)));
  return kNoErr;
}

VLErr GetFirstLayer(HostLayerRef* layer) { return GetNthLayer(0, layer); }

// Works in the document that resolving `prev` yields, whereas GetNthLayer starts from the current
// document.
VLErr GetNextLayer(HostLayerRef prev, HostLayerRef* next) {
  return ReadResolved(ResolveLayer, prev, next,
                      [](Document* doc, Layer* l) { return ToRef(doc->NextLayer(l)); });
}

// Compares against the title as GetLayerTitle would hand it out, so a layer whose full title
// exceeds 255 bytes can still be found by the cut form. With duplicate titles the first in host
// order wins.
VLErr GetLayerByTitle(HostLayerRef* layer, const unsigned char* title) {
  Document* doc;
  if (!layer || !title) return kBadParameterErr;
  *layer = nullptr;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  // The length comes from the first byte and not from a terminator, so an empty title is a single
  // 0 byte and zero bytes inside a title count.
  std::string_view wanted(reinterpret_cast<const char*>(title + 1), title[0]);
  for (size_t i = 0; i < doc->LayerCount(); ++i)
    if (InterfaceTitle(doc->LayerAt(i)) == wanted) {
      *layer = ToRef(doc->LayerAt(i));
      return kNoErr;
    }
  return kNotFoundErr;
}

// Writes a length byte and then the text, without a terminator: "Ink" becomes 3, 'I', 'n', 'k'.
// The cut to 255 bytes is what makes the length fit its byte and the text fit the 256-byte buffer.
VLErr GetLayerTitle(HostLayerRef layer, unsigned char title[256]) {
  if (!title) return kBadParameterErr;
  return WithResolved(ResolveLayer, layer, [title](Document*, Layer* l) {
    std::string_view t = InterfaceTitle(l);
    title[0] = (unsigned char)t.size();
    std::memcpy(title + 1, t.data(), t.size());
    return kNoErr;
  });
}

VLErr SetLayerTitle(HostLayerRef layer, const unsigned char* title) {
  if (!title) return kBadParameterErr;
  return WithResolved(ResolveLayer, layer, [title](Document* doc, Layer* l) {
    return doc->SetLayerTitle(l, std::string(reinterpret_cast<const char*>(title + 1), title[0]));
  });
}

// One shape for the three layer states.
template <bool (Layer::*Get)() const>
VLErr GetLayerState(HostLayerRef layer, int32_t* on) {
  return ReadResolved(ResolveLayer, layer, on, [](Document*, Layer* l) { return (l->*Get)() ? 1 : 0; });
}

// The setter is a template argument, so the three states share one body. Any nonzero value turns
// the state on.
template <VLErr (Document::*Set)(Layer*, bool)>
VLErr SetLayerState(HostLayerRef layer, int32_t on) {
  return WithResolved(ResolveLayer, layer, [on](Document* doc, Layer* l) { return (doc->*Set)(l, on != 0); });
}

VLErr GetCurrentLayer(HostLayerRef* layer) {
  Document* doc;
  if (!layer) return kBadParameterErr;
  *layer = nullptr;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  *layer = ToRef(doc->CurrentLayer());
  return kNoErr;
}

VLErr SetCurrentLayer(HostLayerRef layer) {
  return WithResolved(ResolveLayer, layer, [](Document* doc, Layer* l) { return doc->SetCurrentLayer(l); });
}

// `relative` is resolved only for Above and Below. For the other orders it is ignored, may be
// null, and the layer goes into the current document with a null `rel`.
VLErr InsertLayer(HostLayerRef relative, int32_t paintOrder, HostLayerRef* newLayer) {
  PaintOrder order;
  if (!newLayer || !ToPaintOrder(paintOrder, &order)) return kBadParameterErr;
  *newLayer = nullptr;
  Document* doc;
  Layer* rel = nullptr;
  bool relativeNeeded = order == PaintOrder::Above || order == PaintOrder::Below;
  VLErr rc = relativeNeeded ? ResolveLayer(relative, &doc, &rel) : CurrentDocument(&doc);
  if (rc) return rc;
  // The out handle is filled only after the insertion succeeds; until then it stays null.
  Layer* l = nullptr;
  rc = doc->InsertLayer(rel, order, &l);
  if (rc) return rc;
  *newLayer = ToRef(l);
  return kNoErr;
}

VLErr DeleteLayer(HostLayerRef layer) {
  return WithResolved(ResolveLayer, layer, [](Document* doc, Layer* l) { return doc->DeleteLayer(l); });
}

}  // namespace

// The entries are positional and must follow the member order of HostLayerSuite. The state getters
// share one signature, as do the setters, so exchanging two of them would still compile.
const HostLayerSuite kLayerSuite = {
    Fallible<CountLayers>,
    Fallible<GetNthLayer>,
    Fallible<GetFirstLayer>,
    Fallible<GetNextLayer>,
    Fallible<GetLayerByTitle>,
    Fallible<GetLayerTitle>,
    Fallible<SetLayerTitle>,
    Fallible<GetLayerState<&Layer::Visible>>,
    Fallible<SetLayerState<&Document::SetLayerVisible>>,
    Fallible<GetLayerState<&Layer::Editable>>,
    Fallible<SetLayerState<&Document::SetLayerEditable>>,
    Fallible<GetLayerState<&Layer::Printing>>,
    Fallible<SetLayerState<&Document::SetLayerPrinting>>,
    Fallible<GetCurrentLayer>,
    Fallible<SetCurrentLayer>,
    Fallible<InsertLayer>,
    Fallible<DeleteLayer>,
};

}  // namespace vlhost
