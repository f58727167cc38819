// Matching art of selected paths, the host arrays it hands out, the current
// document's file, and undo of everything changed since the outermost entry.
#include <string>
#include <vector>

#include "host/suites/document_suites.h"
#include "suite_fixture.h"

namespace vltest {
namespace {

using vlhost::Art;
using vlhost::Document;

std::vector<std::string> Ids(HostArtRef* matches, int32_t count) {
  std::vector<std::string> ids;
  for (int32_t i = 0; i < count; ++i) ids.push_back(reinterpret_cast<Art*>(matches[i])->Id());
  return ids;
}

TEST_F(SuiteTest, MatchingArtGivesSelectedPathsLayerByLayerInArtSetOrder) {
  Open("layers.svg");
  for (const char* id : {"k2", "g2a", "c1", "g1", "r1"})
    ASSERT_EQ(art_->SetArtUserAttr(RefById(id), kHostArtSelected, kHostArtSelected), kNoErr) << id;
  HostMatchingArtSpec spec{kHostPathArt, kHostArtSelected, kHostArtSelected};
  HostArtRef* matches = nullptr;
  int32_t count = 0;
  ASSERT_EQ(matching_->GetMatchingArt(&spec, 1, &matches, &count), kNoErr);
  // The Cut layer is the first layer; the selected group is not a path.
  EXPECT_EQ(Ids(matches, count), (std::vector<std::string>{"c1", "g2a", "r1", "k2"}));
  EXPECT_EQ(vlhost::DocumentSuitesLeakReport(), "1 host arrays");
  EXPECT_EQ(mdMemory_->DisposeArray(matches), kNoErr);
  EXPECT_EQ(mdMemory_->DisposeArray(matches), kBadParameterErr);  // given back already
  EXPECT_EQ(mdMemory_->DisposeArray(nullptr), kNoErr);

  // Nothing selected: no array, no error.
  for (const char* id : {"k2", "g2a", "c1", "g1", "r1"})
    ASSERT_EQ(art_->SetArtUserAttr(RefById(id), kHostArtSelected, 0), kNoErr);
  ASSERT_EQ(matching_->GetMatchingArt(&spec, 1, &matches, &count), kNoErr);
  EXPECT_EQ(matches, nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(SuiteTest, WithoutADocumentTheDocumentSuitesAnswerNoDocument) {
  HostMatchingArtSpec spec{kHostPathArt, kHostArtSelected, kHostArtSelected};
  HostArtRef* matches = reinterpret_cast<HostArtRef*>(&spec);
  int32_t count = 7;
  EXPECT_EQ(matching_->GetMatchingArt(&spec, 1, &matches, &count), kNoDocumentErr);
  EXPECT_EQ(matches, nullptr);
  EXPECT_EQ(count, 0);
  HostFileSpec file;
  EXPECT_EQ(document_->GetDocumentFileSpecification(&file), kNoDocumentErr);
  HostLayerRef layer;
  EXPECT_EQ(layer_->GetFirstLayer(&layer), kNoDocumentErr);
  HostArtRef art;
  EXPECT_EQ(art_->NewArt(kHostPathArt, kHostPlaceAboveAll, nullptr, &art), kNoDocumentErr);
  HostDocumentViewRef view;
  EXPECT_EQ(view_->GetNthDocumentView(0, &view), kNoDocumentErr);
}

TEST_F(SuiteTest, FileSpecificationNamesTheCurrentDocument) {
  Open("layers.svg");
  HostFileSpec file;
  ASSERT_EQ(document_->GetDocumentFileSpecification(&file), kNoErr);
  EXPECT_EQ(std::string(file.path), std::string(VL_SUITE_FIXTURES) + "/layers.svg");
  // Two unsaved documents never share a name.
  app_.NewDocument();
  HostFileSpec first, second;
  ASSERT_EQ(document_->GetDocumentFileSpecification(&first), kNoErr);
  app_.NewDocument();
  ASSERT_EQ(document_->GetDocumentFileSpecification(&second), kNoErr);
  EXPECT_NE(std::string(first.path), std::string(second.path));
  EXPECT_EQ(std::string(first.path).rfind("Untitled-", 0), 0u);
}

// What undo must give back: layers with titles and states, and every art
// object with its type, parent, anchors, style and tags.
std::string Snapshot(const Document& doc) {
  std::string s;
  for (size_t i = 0; i < doc.LayerCount(); ++i) {
    const vlhost::Layer* l = doc.LayerAt(i);
    s += "layer " + l->Title() + (l->Visible() ? " v" : " -") + (l->Editable() ? "e" : "-") + "\n";
    for (Art* a : doc.LayerArtSet(l)) {
      s += "  " + std::to_string(int(a->Type())) + " " + a->Id() + " in " + a->Parent()->Id() + " n" +
           std::to_string(a->Segments().size()) + " w" + std::to_string(a->Style().strokeWidth) + " a" +
           std::to_string(a->UserAttrs());
      for (auto& [k, v] : a->Tags()) s += " " + k + "=" + v;
      s += "\n";
    }
  }
  return s;
}

TEST_F(SuiteTest, UndoRevertsEverythingSinceTheOutermostEntryBegan) {
  Document* doc = Open("layers.svg");
  // A change made in an earlier entry stays.
  host_.EnterPlugin();
  ASSERT_EQ(tag_->SetTag(RefById("k1"), "VL3D_Angle", "string", "45.000000"), kNoErr);
  host_.LeavePlugin();
  const std::string before = Snapshot(*doc);

  host_.EnterPlugin();
  host_.EnterPlugin();  // nested: the mark stays the outermost one's
  HostLayerRef temp = nullptr, cut = nullptr, crease = nullptr;
  ASSERT_EQ(layer_->GetLayerByTitle(&cut, Title("Cut").data()), kNoErr);
  ASSERT_EQ(layer_->GetLayerByTitle(&crease, Title("Crease").data()), kNoErr);
  ASSERT_EQ(layer_->InsertLayer(nullptr, kHostPlaceBelowAll, &temp), kNoErr);
  HostArtRef group = nullptr, made = nullptr;
  ASSERT_EQ(art_->GetFirstArtOfLayer(temp, &group), kNoErr);
  ASSERT_EQ(art_->NewArt(kHostPathArt, kHostPlaceInsideOnBottom, group, &made), kNoErr);
  ASSERT_EQ(art_->ReorderArt(RefById("r1"), kHostPlaceInsideOnBottom, RefById("g2")), kNoErr);
  ASSERT_EQ(art_->DisposeArt(RefById("g1")), kNoErr);  // r1 goes with it
  ASSERT_EQ(art_->ReorderArt(RefById("c1"), kHostPlaceAboveAll, nullptr), kNoErr);
  ASSERT_EQ(tag_->SetTag(RefById("k1"), "VL3D_Angle", "string", "90.000000"), kNoErr);
  ASSERT_EQ(tag_->RemoveTag(RefById("k1"), "VL3D_Order"), kNoErr);
  HostPathStyle style;
  ASSERT_EQ(pathStyle_->GetPathStyle(RefById("k2"), &style), kNoErr);
  style.strokeWidth = 9;
  ASSERT_EQ(pathStyle_->SetPathStyle(RefById("k2"), &style), kNoErr);
  HostPathSegment seg{{1, 1}, {1, 1}, {1, 1}, 1};
  ASSERT_EQ(path_->InsertPathSegments(RefById("k2"), 1, 1, &seg), kNoErr);
  ASSERT_EQ(art_->SetArtUserAttr(RefById("cp"), kHostArtSelected, kHostArtSelected), kNoErr);
  ASSERT_EQ(layer_->SetLayerTitle(crease, Title("Renamed").data()), kNoErr);
  ASSERT_EQ(layer_->SetLayerVisible(cut, 0), kNoErr);
  ASSERT_EQ(layer_->DeleteLayer(cut), kNoErr);
  host_.LeavePlugin();
  ASSERT_NE(Snapshot(*doc), before);

  ASSERT_EQ(undo_->UndoChanges(), kNoErr);
  EXPECT_EQ(Snapshot(*doc), before);
  // Art and layers made in the entry are gone: their handles are refused.
  int32_t type;
  unsigned char title[256];
  EXPECT_EQ(art_->GetArtType(made, &type), kBadParameterErr);
  EXPECT_EQ(layer_->GetLayerTitle(temp, title), kBadParameterErr);
  // The restored art keeps its handles.
  EXPECT_EQ(layer_->GetLayerTitle(cut, title), kNoErr);
  host_.LeavePlugin();
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_FALSE(doc->MarkOpen());
}

TEST_F(SuiteTest, UndoHooksComposeWithOtherEntryHooks) {
  Document* doc = Open("layers.svg");
  std::vector<std::string> calls;
  // Added after the undo hooks: entered after them, left before them.
  host_.AddEntryHooks([&] { calls.push_back(doc->MarkOpen() ? "enter/marked" : "enter/unmarked"); },
                      [&] { calls.push_back(doc->MarkOpen() ? "leave/marked" : "leave/unmarked"); });
  host_.EnterPlugin();
  host_.LeavePlugin();
  EXPECT_EQ(calls, (std::vector<std::string>{"enter/marked", "leave/marked"}));
  EXPECT_FALSE(doc->MarkOpen());
}

}  // namespace
}  // namespace vltest
