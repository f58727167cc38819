// Layer roles: the name rules, stored roles on marker paths, storing a role,
// and the layer role list with its duplicate-name warning.
#include <cstring>

#include "document_fixture.h"
#include "model/document_art.h"
#include "model/layer_roles.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

struct NameCase {
  const char* title;
  int32_t role;
};

TEST(LayerNames, OnlyTheThreeSpellingsOfEachWordHaveARole) {
  const NameCase cases[] = {
      {"Cut", kRoleCut},          {"cut", kRoleCut},          {"CUT", kRoleCut},
      {"cUT", kRoleOther},        {"Crease", kRoleCrease},    {"CREASE", kRoleCrease},
      {"cREASE", kRoleOther},     {"Crease lines", kRoleOther}, {" Cut", kRoleOther},
      {"Cut ", kRoleOther},       {"Paste", kRoleArtwork},    {"paste", kRoleArtwork},
      {"PASTE", kRoleArtwork},    {"Artwork", kRoleArtwork},  {"ArtWork", kRoleOther},
      {"", kRoleOther},           {"Other", kRoleOther},
  };
  for (const NameCase& c : cases) EXPECT_EQ(ClassifyLayerName(Title(c.title).data()), c.role) << c.title;
  EXPECT_EQ(ClassifyLayerName(nullptr), kRoleOther);
}

class LayerRoles : public DocumentTest {
 protected:
  int32_t RoleOf(const std::string& title) {
    int32_t role = -1;
    EXPECT_EQ(ReadLayerRole(LayerRef(title), Title(title).data(), &role), kNoErr) << title;
    return role;
  }
  bool HasTypeTag(const std::string& id) {
    std::string value;
    return Doc()->GetTag(ArtById(id), kRoleTypeTag, &value) == kNoErr;
  }
  // Names of the records of the layer role list, in order.
  std::vector<std::string> RecordNames() {
    std::vector<std::string> names;
    for (LayerMapRec* r = gDocumentData->roleList; r; r = r->next) names.push_back(r->name);
    return names;
  }
};

struct StoredCase {
  const char* layer;
  int32_t role;
  const char* marker;  // the marker path, or null
  bool typeTagKept;
};

TEST_F(LayerRoles, StoredRolesWinOverNamesAndBadValuesAreRemoved) {
  Open("roles.svg");
  const StoredCase cases[] = {
      {"Cut", kRoleCut, nullptr, false},
      {"Paste", kRoleArtwork, nullptr, false},
      {"Stored crease", kRoleCrease, "m-stored-crease", true},
      {"Stored artwork", kRoleArtwork, "m-stored-artwork", true},  // leading blank
      {"Crease", kRoleCrease, "m-three", false},                   // 3: from the name
      {"Artwork", kRoleArtwork, "m-minus-one", false},             // -1: from the name
      {"Empty type", kRoleCut, "m-empty", true},                   // no digits read as 0
      {"Letters", kRoleCut, "m-letters", true},
      {"Digits then letters", kRoleCrease, "m-digits", true},
      {"CUT", kRoleOther, "m-other", true},                        // 255 stays Other
      {"Group first", kRoleArtwork, "m-after-group", true},        // the group is no marker
      {"crease", kRoleCrease, nullptr, false},                     // only a group: the name
      {"Wrong creator", kRoleOther, nullptr, false},
  };
  for (const StoredCase& c : cases) {
    HostArtRef marker = nullptr;
    ASSERT_EQ(FindRoleMarker(LayerRef(c.layer), &marker), kNoErr) << c.layer;
    EXPECT_EQ(marker, c.marker ? ArtRef(c.marker) : nullptr) << c.layer;
    EXPECT_EQ(RoleOf(c.layer), c.role) << c.layer;
    if (c.marker) {
      EXPECT_EQ(HasTypeTag(c.marker), c.typeTagKept) << c.layer;
    }
  }
}

TEST_F(LayerRoles, MissingLayerOrTitle) {
  Open("roles.svg");
  HostArtRef marker = ArtRef("cut-line");
  int32_t role = 7;
  EXPECT_EQ(FindRoleMarker(nullptr, &marker), kMissingDataErr);
  EXPECT_EQ(marker, nullptr);
  EXPECT_EQ(ReadLayerRole(nullptr, Title("Cut").data(), &role), kMissingDataErr);
  EXPECT_EQ(role, kRoleOther);
  // With a stored role no title is needed; without one it is.
  EXPECT_EQ(ReadLayerRole(LayerRef("Stored crease"), nullptr, &role), kNoErr);
  EXPECT_EQ(role, kRoleCrease);
  EXPECT_EQ(ReadLayerRole(LayerRef("Cut"), nullptr, &role), kMissingDataErr);
  EXPECT_EQ(role, kRoleOther);
}

TEST_F(LayerRoles, WritingMakesOneMarkerInsideTheTopGroupAndPutsTheStateBack) {
  Open("roles.svg");
  vlhost::Layer* paste = LayerTitled("Paste");  // a layer with no art at all
  vlhost::Layer* current = LayerTitled("Cut");
  ASSERT_EQ(Doc()->SetCurrentLayer(current), kNoErr);

  ASSERT_EQ(WriteLayerRole(LayerRef("Paste"), kRoleCrease), kNoErr);
  EXPECT_EQ(Doc()->CurrentLayer(), current);
  std::vector<vlhost::Art*> art = Doc()->LayerArtSet(paste);
  ASSERT_EQ(art.size(), 1u);  // the marker, and no temporary path left
  vlhost::Art* marker = art[0];
  EXPECT_EQ(marker->Parent(), paste->Group());
  EXPECT_EQ(paste->Group()->FirstChild(), marker);
  EXPECT_EQ(marker->Type(), vlhost::ArtType::Path);
  ASSERT_EQ(marker->Segments().size(), 1u);
  EXPECT_EQ(marker->Segments()[0].p.x, 0);
  EXPECT_EQ(marker->Segments()[0].p.y, 0);
  EXPECT_EQ(marker->UserAttrs() & (kHostArtLocked | kHostArtHidden), uint32_t(kHostArtLocked | kHostArtHidden));
  EXPECT_FALSE(marker->Style().fill.on);
  EXPECT_FALSE(marker->Style().stroke.on);
  EXPECT_EQ(marker->Style().strokeWidth, 0);
  EXPECT_TRUE(marker->Style().dash.empty());
  EXPECT_EQ(marker->Tags().at(kRoleCreatorTag), kCreatorTagValue);
  EXPECT_EQ(marker->Tags().at(kRoleTypeTag), "1");
  EXPECT_EQ(RoleOf("Paste"), kRoleCrease);

  // Storing again rewrites the tag of the same marker.
  ASSERT_EQ(WriteLayerRole(LayerRef("Paste"), kRoleOther), kNoErr);
  EXPECT_EQ(Doc()->LayerArtSet(paste).size(), 1u);
  EXPECT_EQ(marker->Tags().at(kRoleTypeTag), "255");
  EXPECT_EQ(RoleOf("Paste"), kRoleOther);

  // A layer whose type tag was removed as bad gets a tag on its marker.
  ASSERT_EQ(RoleOf("Crease"), kRoleCrease);
  ASSERT_EQ(WriteLayerRole(LayerRef("Crease"), kRoleArtwork), kNoErr);
  EXPECT_EQ(ArtById("m-three")->Tags().at(kRoleTypeTag), "2");
}

TEST_F(LayerRoles, NoRoleValueAndNoLayerAreRefused) {
  Open("roles.svg");
  EXPECT_EQ(WriteLayerRole(LayerRef("Paste"), 3), kMissingDataErr);
  EXPECT_EQ(WriteLayerRole(LayerRef("Paste"), -1), kMissingDataErr);
  EXPECT_EQ(WriteLayerRole(nullptr, kRoleCut), kMissingDataErr);
  EXPECT_TRUE(Doc()->LayerArtSet(LayerTitled("Paste")).empty());
}

TEST_F(LayerRoles, AFailedWriteLeavesNoPathAndPutsTheCurrentLayerBack) {
  Open("roles.svg");
  vlhost::Layer* current = LayerTitled("Cut");
  ASSERT_EQ(Doc()->SetCurrentLayer(current), kNoErr);
  // A locked layer takes no new art.
  EXPECT_EQ(WriteLayerRole(LayerRef("Locked"), kRoleCut), kLayerLockedErr);
  EXPECT_EQ(Doc()->CurrentLayer(), current);
  EXPECT_EQ(Doc()->LayerArtSet(LayerTitled("Locked")).size(), 1u);

  // The host fails to give the style of the temporary path: that path goes
  // again all the same.
  HostPathStyleSuite failing = *sPathStyle;
  failing.GetPathStyle = [](HostArtRef, HostPathStyle*) -> VLErr { return kBadParameterErr; };
  const HostPathStyleSuite* real = sPathStyle;
  sPathStyle = &failing;
  VLErr rc = WriteLayerRole(LayerRef("Paste"), kRoleCut);
  sPathStyle = real;
  EXPECT_EQ(rc, kBadParameterErr);
  EXPECT_EQ(Doc()->CurrentLayer(), current);
  EXPECT_TRUE(Doc()->LayerArtSet(LayerTitled("Paste")).empty());

  // The marker path cannot take its anchor: it is no marker yet and goes too.
  HostPathSuite failingPath = *sPath;
  failingPath.InsertPathSegments = [](HostArtRef, int16_t, int16_t, const HostPathSegment*) -> VLErr {
    return kTooManySegmentsErr;
  };
  const HostPathSuite* realPath = sPath;
  sPath = &failingPath;
  rc = WriteLayerRole(LayerRef("Paste"), kRoleCut);
  sPath = realPath;
  EXPECT_EQ(rc, kTooManySegmentsErr);
  EXPECT_EQ(Doc()->CurrentLayer(), current);
  EXPECT_TRUE(Doc()->LayerArtSet(LayerTitled("Paste")).empty());
}

std::string DuplicateNames() {
  // Host order: the last group is the first layer.
  return SvgDocument(SvgLayer("Notes", "") + SvgLayer("Cut", "") + SvgLayer("Artwork", "") +
                     SvgLayer("Cut", "<path id=\"second-cut\" d=\"M 0,0 L 1,1\"/>") +
                     SvgLayer("Crease", "") + SvgLayer("Cut", "<path id=\"first-cut\" d=\"M 0,0 L 1,1\"/>"));
}

TEST_F(LayerRoles, TheListHoldsEachNameOnceInLayerOrderAndWarnsOncePerSwitch) {
  vlhost::Document* doc = OpenText(DuplicateNames());
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Cut", "Crease", "Artwork", "Notes"}));
  std::vector<int32_t> roles;
  for (LayerMapRec* r = gDocumentData->roleList; r; r = r->next) {
    roles.push_back(r->role);
    EXPECT_EQ(r->prev ? r->prev->next : gDocumentData->roleList, r);
    EXPECT_EQ(std::string((const char*)r->title + 1, r->title[0]), r->name);
  }
  EXPECT_EQ(roles, (std::vector<int32_t>{kRoleCut, kRoleCrease, kRoleArtwork, kRoleOther}));
  LayerMapRec* cut = nullptr;
  ASSERT_EQ(FindLayerRecord("Cut", &cut), kNoErr);
  HostLayerRef layer = nullptr;
  ASSERT_EQ(FindLayerOfRecord(cut, &layer), kNoErr);
  EXPECT_EQ(layer, reinterpret_cast<HostLayerRef>(doc->LayerOfArt(ArtById("first-cut"))));
  ASSERT_EQ(ErrorMessages().size(), 1u);
  EXPECT_EQ(ErrorMessages()[0].rfind("Warning!  More than one layer has the same name.", 0), 0u);

  // The same document again: silent. Another document and back: warned again.
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  EXPECT_EQ(ErrorMessages().size(), 1u);
  OpenText(SvgDocument(SvgLayer("Cut", "")));
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Cut"}));
  Bench().App().SetCurrentDocument(doc);
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  EXPECT_EQ(ErrorMessages().size(), 2u);
}

TEST_F(LayerRoles, FindingRecords) {
  OpenText(DuplicateNames());
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  LayerMapRec* record = gDocumentData->roleList;
  EXPECT_EQ(FindLayerRecord(nullptr, &record), kMissingDataErr);
  EXPECT_EQ(record, nullptr);
  ASSERT_EQ(FindLayerRecord("Artwork", &record), kNoErr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->role, kRoleArtwork);
  ASSERT_EQ(FindLayerRecord("artwork", &record), kNoErr);
  EXPECT_EQ(record, nullptr);
  FreeLayerRoleList();
  EXPECT_EQ(gDocumentData->roleList, nullptr);
}

TEST_F(LayerRoles, DocumentSwitches) {
  // The blank remembered at start never equals a file; no document is a switch.
  EXPECT_TRUE(DocumentSwitched());
  vlhost::Document* first = OpenText(SvgDocument(SvgLayer("Cut", "")));
  EXPECT_TRUE(DocumentSwitched());
  EXPECT_EQ(std::string(gDocumentData->documentPath), first->FilePath());
  EXPECT_FALSE(DocumentSwitched());
  OpenText(SvgDocument(SvgLayer("Cut", "")));
  EXPECT_TRUE(DocumentSwitched());
  Bench().App().SetCurrentDocument(first);
  EXPECT_TRUE(DocumentSwitched());
  EXPECT_FALSE(DocumentSwitched());
}

// A title of 'prefix' then `n` characters of `c`.
std::string LongTitle(const std::string& prefix, const std::string& c, int n) {
  std::string t = prefix;
  for (int i = 0; i < n; i++) t += c;
  return t;
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; k++)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST_F(LayerRoles, LongTitlesAreCutOnAWholeCharacterAndStillFindTheirLayer) {
  // 99 ASCII bytes, then two-byte characters: byte 100 would split one.
  const std::string accented = LongTitle(std::string(99, 'a'), "\xc3\xa9", 20);
  const std::string plain = LongTitle("Kept ", "x", 130);
  const std::string plainTwin = LongTitle("Kept ", "x", 140);  // the same first 100 bytes
  const std::string marker = "<path d=\"M 0,200\" style=\"display:none\" "
                             "tag:VL3D_LayerMapping_Creator=\"Vorlap3D Plug-in\" tag:VL3D_LayerMapping_Type=\"0\"/>";
  OpenText(SvgDocument(SvgLayer(plainTwin, "") + SvgLayer(plain, marker) + SvgLayer(accented, "")));
  ASSERT_EQ(BuildLayerRoleList(), kNoErr);
  std::vector<std::string> names = RecordNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], std::string(99, 'a'));
  EXPECT_EQ(names[1], plain.substr(0, kLayerNameMax));
  for (const std::string& n : names) EXPECT_TRUE(ValidUtf8(n)) << n;
  // The first layer with the cut title keeps the record and is found by it.
  LayerMapRec* record = gDocumentData->roleList->next;
  EXPECT_EQ(record->role, kRoleCut);
  HostLayerRef layer = nullptr;
  ASSERT_EQ(FindLayerOfRecord(record, &layer), kNoErr);
  EXPECT_EQ(layer, LayerRef(plain.substr(0, 255)));
  ASSERT_EQ(FindLayerOfRecord(gDocumentData->roleList, &layer), kNoErr);
  EXPECT_EQ(layer, LayerRef(accented));
  // Two titles that differ only past the cut count as one name.
  EXPECT_EQ(ErrorMessages().size(), 1u);
}

}  // namespace
