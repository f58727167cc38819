// Reading the crease tags of a path: defaults, clamping and the conversions.
#include "document_fixture.h"
#include "model/crease_parameters.h"

namespace {

struct CreaseCase {
  const char* path;
  int32_t order;
  float angle;
};

class CreaseParameters : public DocumentTest {};

TEST_F(CreaseParameters, TagsReadWithDefaultsAndClamping) {
  Open("creases.svg");
  const CreaseCase cases[] = {
      {"untagged", 128, 90},
      {"outside", 128, -90},
      {"capital-outside", 128, 90},  // only the exact lower-case word folds outside
      {"inside", 3, 45},
      {"outside-45", 128, -45.5f},
      {"angle-200", 128, 90},
      {"angle-minus-10", 128, 90},
      {"angle-180", 128, 180},
      {"angle-0", 128, 0},
      {"angle-letters", 128, 0},  // no number converts to 0
      {"angle-nan", 128, 90},
      {"angle-blank-number", 128, 30},
      {"order-129", 128, 90},
      {"order-minus-128", 128, 90},
      {"order-minus-127", -127, 90},
      {"order-7.9", 7, 90},
      {"order-letters", 0, 90},
      {"order-huge", 128, 90},
  };
  for (const CreaseCase& c : cases) {
    int32_t order = -1000;
    float angle = -1000;
    ReadCreaseParameters(ArtRef(c.path), &order, &angle);
    EXPECT_EQ(order, c.order) << c.path;
    EXPECT_FLOAT_EQ(angle, c.angle) << c.path;
  }
}

TEST_F(CreaseParameters, ArtThatCannotBeReadGivesTheDefaults) {
  Open("creases.svg");
  int32_t order = 0;
  float angle = 0;
  ReadCreaseParameters(nullptr, &order, &angle);
  EXPECT_EQ(order, 128);
  EXPECT_EQ(angle, 90);
}

}  // namespace
