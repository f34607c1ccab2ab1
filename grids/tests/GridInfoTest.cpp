// GridInfo: cell centres and offsets, identifiers, the origin and unit-length
// changes, and the host text form.
#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/Util.h"
#include "grids/GridInfo.h"

namespace siteview {
namespace {

// Checks the GridInfo record alone, with no scene: its centre is origin + (index + 0.5) * unit
// length on each axis, and the offset is that centre minus the origin. Each row gives the inputs
// and the expected results, and later tests change the origin or unit length and compare the
// derived values again.
struct CentreCase {
    Vec3 origin;
    Vec3 unitLength;
    Vec3 index;
    Vec3 realPos;
    Vec3 orgPosOffset;
    const char* id;
};

TEST(GridInfo, CentreOffsetAndIdentifierFollowTheIndex) {
    const CentreCase cases[] = {
        {{10, 0, -5}, {2, 3, 4}, {0, 0, 0}, {11, 1.5f, -3}, {1, 1.5f, 2}, "0,0,0"},
        {{0, 0, 0}, {1, 1, 1}, {4, 1, 0}, {4.5f, 1.5f, 0.5f}, {4.5f, 1.5f, 0.5f}, "4,1,0"},
        {{0, 0, 0}, {1, 1, 1}, {3, 0, 7}, {3.5f, 0.5f, 7.5f}, {3.5f, 0.5f, 7.5f}, "3,0,7"},
        // The record checks nothing: a reversed length reverses the offset,
        // and a fractional index is truncated in the identifier only.
        {{0, 0, 0}, {-1, 0, 1}, {2, 5, -1.5f}, {-2.5f, 0, -1}, {-2.5f, 0, -1}, "2,5,-1"},
    };
    for (const CentreCase& c : cases) {
        const GridInfo info(c.origin, c.unitLength, c.index);
        EXPECT_EQ(info.RealPos(), c.realPos) << c.id;
        EXPECT_EQ(info.OrgPosOffset(), c.orgPosOffset) << c.id;
        EXPECT_EQ(info.ID(), c.id);
        EXPECT_EQ(info.GetPosition(), info.RealPos());
        EXPECT_EQ(info.GetScale(), c.unitLength);
    }
}

TEST(GridInfo, AHugeOrNotANumberIndexGivesADefinedIdentifier) {
    // Conversion to the identifier's integers stops at the int32 limits and turns NaN into 0, so
    // any float gives a fixed text.
    EXPECT_EQ(GridInfo({}, {1, 1, 1}, {1e30f, -1e30f, NAN}).ID(), "2147483647,-2147483648,0");
}

TEST(GridInfo, ChangesKeepIndexAndIdentifier) {
    GridInfo info({0, 0, 0}, {1, 1, 1}, {4, 1, 0});
    info.ChangeCoodOrgPos({5, 0, 0});
    // Only the centre moves with the origin: 5 + 4.5 = 9.5, while the offset stays 4.5.
    EXPECT_EQ(info.RealPos(), Vec3(9.5f, 1.5f, 0.5f));
    EXPECT_EQ(info.OrgPosOffset(), Vec3(4.5f, 1.5f, 0.5f));
    EXPECT_EQ(info.CoodOrgPos(), Vec3(5, 0, 0));

    GridInfo other({0, 0, 0}, {1, 1, 1}, {4, 1, 0});
    other.ChangeUnitLength({2, 2, 2});
    // A new length scales the half cell too: 4.5 * 2 = 9.
    EXPECT_EQ(other.RealPos(), Vec3(9, 3, 1));
    EXPECT_EQ(other.OrgPosOffset(), Vec3(9, 3, 1));
    EXPECT_EQ(other.GetScale(), Vec3(2, 2, 2));
    for (const GridInfo* changed : {&info, &other}) {
        EXPECT_EQ(changed->ID(), "4,1,0");
        EXPECT_EQ(changed->Index(), Vec3(4, 1, 0));
    }
}

TEST(GridInfo, OffsetIsTakenBackFromTheStoredCentre) {
    // 1e8 + 0.5 rounds to 1e8 in float, so the offset read back is 0, not 0.5.
    const GridInfo info({1e8f, 0, 0}, {1, 1, 1}, {0, 0, 0});
    // Floats near 1e8 are 8 apart, so the half is lost when the centre is stored.
    EXPECT_EQ(info.RealPos().x, 1e8f);
    EXPECT_EQ(info.OrgPosOffset().x, 0);
}

TEST(GridInfo, TextFormHasSixFieldsOfWhichFiveAreVectors) {
    EXPECT_EQ(GridInfo({0, 0, 0}, {1, 1, 1}, {1, 0, 2}).ToJavaString(),
              "1,0,2^0#0#0^1#1#1^1#0#2^1.5#0.5#2.5^1.5#0.5#2.5");
    // The order is identifier, origin, unit length, index, offset, centre. The centre's y is
    // 10000001 but prints as 1E+07, so the text can hold less than the record.
    EXPECT_EQ(GridInfo({-2.25f, 1e7f, 0.1f}, {0.5f, 2, 1}, {9, 0, 3}).ToJavaString(),
              "9,0,3^-2.25#1E+07#0.1^0.5#2#1^9#0#3^4.75#1#3.5^2.5#1E+07#3.6");

    const std::string text = GridInfo({3, -4, 5}, {0.3f, 0.7f, 1.1f}, {-3, 12, 0}).ToJavaString();
    const std::vector<std::string> fields = Help::Util::Split(text, '^');
    // Splitting at "^" is enough because the identifier uses commas and the vectors use "#".
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0], "-3,12,0");
    for (size_t i = 1; i < fields.size(); ++i) {
        EXPECT_EQ(std::count(fields[i].begin(), fields[i].end(), '#'), 2) << fields[i];
    }
}

}  // namespace
}  // namespace siteview
