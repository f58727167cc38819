// "AI Art Suite": making, disposing and moving art, its type, its place in the
// art tree and its layer, its bounds and user attributes.
#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_failures.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

VLErr NewArt(int32_t type, int32_t paintOrder, HostArtRef prep, HostArtRef* newArt) {
  PaintOrder order;
  if (!newArt || !IsCreatableArtType(type) || !ToPaintOrder(paintOrder, &order)) return kBadParameterErr;
  *newArt = nullptr;
  Document* doc = nullptr;
  Art* prepArt = nullptr;
  VLErr rc = prep ? ResolveArt(prep, &doc, &prepArt) : CurrentDocument(&doc);
  if (rc) return rc;
  Art* a = nullptr;
  rc = doc->NewArt(ArtType(type), order, prepArt, &a);
  if (rc) return rc;
  *newArt = ToRef(a);
  return kNoErr;
}

VLErr DisposeArt(HostArtRef art) {
  return WithResolved(ResolveArt, art, [](Document* doc, Art* a) { return doc->DisposeArt(a); });
}

VLErr ReorderArt(HostArtRef art, int32_t paintOrder, HostArtRef prep) {
  PaintOrder order;
  if (!ToPaintOrder(paintOrder, &order)) return kBadParameterErr;
  Document *doc, *prepDoc = nullptr;
  Art *a, *prepArt = nullptr;
  VLErr rc = ResolveArt(art, &doc, &a);
  if (!rc && prep) rc = ResolveArt(prep, &prepDoc, &prepArt);
  if (rc) return rc;
  if (prepDoc && prepDoc != doc) return kBadParameterErr;  // art stays in its document
  return doc->ReorderArt(a, order, prepArt);
}

VLErr GetArtType(HostArtRef art, int32_t* type) {
  return ReadResolved(ResolveArt, art, type, [](Document*, Art* a) { return int32_t(a->Type()); });
}

VLErr GetFirstArtOfLayer(HostLayerRef layer, HostArtRef* art) {
  return ReadResolved(ResolveLayer, layer, art, [](Document*, Layer* l) { return ToRef(l->Group()); });
}

// One shape for the three tree walks: resolve, then follow one link.
template <Art* (Art::*Link)() const>
VLErr FollowLink(HostArtRef art, HostArtRef* out) {
  return ReadResolved(ResolveArt, art, out, [](Document*, Art* a) { return ToRef((a->*Link)()); });
}

VLErr GetLayerOfArt(HostArtRef art, HostLayerRef* layer) {
  return ReadResolved(ResolveArt, art, layer,
                      [](Document* doc, Art* a) { return ToRef(doc->LayerOfArt(a)); });
}

VLErr GetArtBounds(HostArtRef art, HostRealRect* bounds) {
  return ReadResolved(ResolveArt, art, bounds,
                      [](Document* doc, Art* a) { return ToHostRect(doc->Bounds(a, false)); });
}

VLErr GetArtUserAttr(HostArtRef art, int32_t whichAttr, int32_t* attr) {
  return ReadResolved(ResolveArt, art, attr,
                      [whichAttr](Document*, Art* a) { return int32_t(a->UserAttrs() & uint32_t(whichAttr)); });
}

VLErr SetArtUserAttr(HostArtRef art, int32_t whichAttr, int32_t attr) {
  return WithResolved(ResolveArt, art, [=](Document* doc, Art* a) {
    return doc->SetUserAttrs(a, uint32_t(whichAttr), uint32_t(attr));
  });
}

}  // namespace

const HostArtSuite kArtSuite = {
    Fallible<NewArt>,
    Fallible<DisposeArt>,
    Fallible<ReorderArt>,
    Fallible<GetArtType>,
    Fallible<GetFirstArtOfLayer>,
    Fallible<FollowLink<&Art::Parent>>,
    Fallible<FollowLink<&Art::FirstChild>>,
    Fallible<FollowLink<&Art::Above>>,
    Fallible<GetLayerOfArt>,
    Fallible<GetArtBounds>,
    Fallible<GetArtUserAttr>,
    Fallible<SetArtUserAttr>,
};

}  // namespace vlhost
