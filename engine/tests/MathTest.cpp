// Tests of the engine's math types: Euler conventions and read-back, rotation
// composition, matrices and projections, and the ray tests of Bounds and Plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Plane.h"
#include "engine/math/Quat.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec4.h"

namespace siteview {
namespace {

// NaN compares unequal even to itself, so tests below check for it with std::isnan or expect a
// definite fallback value instead.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Compares each component with an absolute tolerance. Neighbouring floats near 100 are already
// about 8e-6 apart, so large vectors need a wider tolerance than the default. A NaN component
// fails, since no comparison with it holds.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Measures the turn between the two rotations instead of comparing components, because q and -q
// describe the same rotation and would differ in all four components.
void ExpectSameRotation(const Quat& actual, const Quat& expected, float toleranceDegrees = 1e-3f) {
    EXPECT_LT(Quat::Angle(actual, expected), toleranceDegrees)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

bool IsFinite(const Mat4& matrix) {
    for (float entry : matrix.m) {
        if (!std::isfinite(entry)) return false;
    }
    return true;
}

// The index in the failure message is the storage position. Storage is column-major, so element 12
// is row 0 of column 3, the x translation.
void ExpectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// The difference between two angles in degrees, ignoring whole turns.
float AngleDifference(float a, float b) {
    // The remainder lies in [0, 360), and the shorter way round is then taken: 359.9995 against 0
    // leaves 359.9995, which becomes 0.0005.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// ---------------------------------------------------------------- MathUtil

TEST(MathUtilTest, SaturatingToIntIsDefinedForEveryInput) {
    struct Case {
        double input;
        int expected;
    };
    // Values in range are cut toward zero (-2.9 gives -2) and values beyond the int range stop at
    // its ends. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an
    // int literal. Without saturation, converting the out-of-range values or NaN would be
    // undefined behaviour.
    const std::vector<Case> cases = {
        {0.0, 0},
        {-2.9, -2},
        {2.9, 2},
        {2147483647.0, 2147483647},
        {2147483648.0, 2147483647},
        {3e9, 2147483647},
        {-2147483648.9, -2147483647 - 1},
        {-3e9, -2147483647 - 1},
        {INF, 2147483647},
        {-INF, -2147483647 - 1},
        {NaN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingToInt(c.input), c.expected) << c.input;
    // Floats just below 2^31 are 128 apart, so none equals the largest int, 2147483647. Converting
    // that limit to float rounds it up to 2^31, which is itself out of range for an int.
    EXPECT_EQ(SaturatingToInt(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(SaturatingToInt(3e9f), 2147483647);
    EXPECT_EQ(SaturatingToInt(-3e9f), -2147483647 - 1);
    EXPECT_EQ(SaturatingToInt(NaN), 0);
}

TEST(MathUtilTest, RepeatWrapsIntoHalfOpenRange) {
    // One turn is added to a negative input: -30 + 360 = 330. The length itself is excluded from
    // the range, so 360 comes back as 0.
    EXPECT_EQ(Repeat(-30.0f, 360.0f), 330.0f);
    EXPECT_EQ(Repeat(360.0f, 360.0f), 0.0f);
    EXPECT_EQ(Repeat(720.5f, 360.0f), 0.5f);
    // -0.0f == 0.0f holds, so an equality check would miss a negative zero; only the sign bit
    // shows it.
    EXPECT_FALSE(std::signbit(Repeat(-0.0f, 360.0f)));
    // A tiny negative angle plus a whole turn rounds to the turn itself.
    EXPECT_EQ(Repeat(-1e-20, 360.0), 0.0);
    // The same rounding in float: 360 - 1e-9 is nearer to 360 than to the float below it, so the
    // sum has to be folded back to 0 to stay below the length.
    EXPECT_EQ(Repeat(-1e-9f, 360.0f), 0.0f);
    // NaN passes through here, whereas SaturatingToInt turns it into 0.
    EXPECT_TRUE(std::isnan(Repeat(NaN, 360.0f)));
}

TEST(MathUtilTest, Clamp) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.25f, 0.0f, 1.0f), 0.25f);
}

// ---------------------------------------------------------------- Quat: axes and Euler angles

TEST(QuatTest, EachEulerAxisFollowsTheRightHandRule) {
    // Angles are in degrees, in the order x, y, z. Each of these three lines isolates one axis: y
    // carries +z to +x, x carries +y to +z, and z carries +x to +y.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Up(), Vec3::Forward());
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
    // A positive x tilts the forward axis down.
    ExpectNear(Quat::Euler(30, 0, 0) * Vec3::Forward(), Vec3(0, -0.5f, std::sqrt(3.0f) / 2));
}

TEST(QuatTest, EulerTurnsZThenXThenY) {
    const Vec3 triples[] = {{30, 45, 60}, {-20, 170, 5}, {90, 30, 20}, {123, -45, 300}};
    for (const Vec3& e : triples) {
        // A product applies its right operand first, so this y * x * z expression turns about z,
        // then x, then y. ProductAppliesRightOperandFirst checks that rule separately.
        const Quat expected = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                              Quat::AngleAxis(e.z, Vec3::Forward());
        ExpectSameRotation(Quat::Euler(e), expected);
    }
    // The order shows on single vectors: z first carries +x to +y, x carries
    // +y to +z, y carries +z to +x; the reverse order would give -x.
    ExpectNear(Quat::Euler(90, 90, 90) * Vec3::Right(), Vec3::Right());
    // z leaves +z alone, x carries it to -y, and y leaves -y alone.
    ExpectNear(Quat::Euler(90, 90, 90) * Vec3::Forward(), -Vec3::Up());
}

TEST(QuatTest, EulerAnglesReadBackTable) {
    struct Case {
        Vec3 input;
        Vec3 expected;
    };
    // Expected angles are wrapped into [0, 360), so -30 becomes 330 and 400 becomes 40. An x
    // beyond 90 is replaced through (180 - x, y + 180, z + 180): (120, 10, 20) becomes (60, 190,
    // 200). At the lock, (90, 10, 30) keeps y - z = -20, which reads as 340.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{0, 0, 180}, {0, 0, 180}},
        {{0, 0, 270}, {0, 0, 270}},
        {{45, 0, 0}, {45, 0, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{360, 720, -360}, {0, 0, 0}},
        {{10, 400, -370}, {10, 40, 350}},
        // x beyond 90 reads back as the equivalent with x in [-90, 90].
        {{180, 0, 0}, {0, 180, 180}},
        {{120, 10, 20}, {60, 190, 200}},
        // Gimbal lock: all heading in y, z = 0. At x = 90, y - z is what
        // matters; at x = -90, y + z.
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{90, 10, 30}, {90, 340, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{270, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 angles = Quat::Euler(c.input).EulerAngles();
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.input.x << ", " << c.input.y << ", " << c.input.z
                                          << ") read back (" << angles.x << ", " << angles.y << ", " << angles.z
                                          << ")");
        // Compared around the circle, so an angle read as 359.9999 still matches an expected 0.
        EXPECT_LT(AngleDifference(angles.x, c.expected.x), 1e-3f);
        EXPECT_LT(AngleDifference(angles.y, c.expected.y), 1e-3f);
        EXPECT_LT(AngleDifference(angles.z, c.expected.z), 1e-3f);
        // This check does not depend on the expected column: the angles read back must rebuild the
        // input's rotation, whichever equivalent triple was chosen.
        ExpectSameRotation(Quat::Euler(angles), Quat::Euler(c.input));
    }
}

TEST(QuatTest, EulerAnglesStayInRangeAndRebuildTheRotation) {
    // A grid across all three angles, with x crowding the lock from both sides.
    const float xs[] = {-179, -90.01f, -90, -89.99f, -45, 0, 1e-4f, 45, 89.9f, 89.999f, 90, 90.001f, 135, 270, 359.9f};
    for (float x : xs) {
        // The steps 37.5 and 41.25 are exact in binary, so the loop counters gather no rounding
        // error. The grid has 15 x 20 x 18 = 5400 rotations.
        for (float y = -360; y <= 360; y += 37.5f) {
            for (float z = -360; z <= 360; z += 41.25f) {
                const Quat q = Quat::Euler(x, y, z);
                const Vec3 angles = q.EulerAngles();
                SCOPED_TRACE(::testing::Message() << "Euler(" << x << ", " << y << ", " << z << ")");
                for (float a : {angles.x, angles.y, angles.z}) {
                    EXPECT_GE(a, 0.0f);
                    // The range is half-open: a result that rounds up to exactly 360 fails here.
                    EXPECT_LT(a, 360.0f);
                }
                // Several angle triples can describe one rotation, above all near the lock, so the
                // rotations are compared and not the angles.
                ExpectSameRotation(Quat::Euler(angles), q, 2e-3f);
            }
        }
    }
}

TEST(QuatTest, GimbalLockHoldsWithinFloatRounding) {
    // A quaternion one float step off the lock in any component cannot be
    // told from the lock: it must still read x = 90 with the heading in y.
    const Quat locked = Quat::Euler(90, 30, 0);
    // The 81 patterns are 3^4: each base-3 digit moves one component a float step down, leaves it,
    // or moves it up. Pattern 0 lowers all four, and pattern 40, which is 1111 in base 3, changes
    // none.
    for (int pattern = 0; pattern < 81; ++pattern) {
        Quat q = locked;
        float* components[4] = {&q.x, &q.y, &q.z, &q.w};
        int digits = pattern;
        for (float* component : components) {
            const int step = digits % 3 - 1;
            digits /= 3;
            // The sign of step picks minus or plus infinity as the direction to move in. A step of
            // 0 must be skipped, because 0 * INF is NaN and nextafter would then store NaN in the
            // component.
            if (step != 0) *component = std::nextafter(*component, step * INF);
        }
        const Vec3 angles = q.EulerAngles();
        SCOPED_TRACE(::testing::Message() << "pattern " << pattern);
        // Exact equality is meant for x and z: the lock sets them outright. Only y, worked out
        // from the nudged components, gets a tolerance.
        EXPECT_EQ(angles.x, 90.0f);
        EXPECT_NEAR(angles.y, 30.0f, 1e-3f);
        EXPECT_EQ(angles.z, 0.0f);
    }
}

TEST(QuatTest, EulerAngleJustBelowZeroReadsAsZeroNotFullTurn) {
    // -1e-6 degrees wraps to 359.999999, which rounds to 360.0f: it must read as 0.
    EXPECT_EQ(Quat::Euler(0, 0, -1e-6f).EulerAngles().z, 0.0f);
    EXPECT_EQ(Quat::Euler(0, -1e-6f, 0).EulerAngles().y, 0.0f);
    EXPECT_EQ(Quat::Euler(-1e-6f, 0, 0).EulerAngles().x, 0.0f);
}

TEST(QuatTest, EulerAnglesOfUnnormalisedOrDegenerateQuaternions) {
    const Quat q = Quat::Euler(20, 30, 40);
    // Doubling all components gives a quaternion of length 2 for the same rotation, so the angles
    // must not change.
    const Quat doubled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    ExpectNear(doubled.EulerAngles(), Vec3(20, 30, 40), 1e-3f);
    // Neither a zero quaternion nor one with a NaN component describes a rotation; both read as
    // zero angles, so no NaN spreads to the caller.
    EXPECT_EQ(Quat(0, 0, 0, 0).EulerAngles(), Vec3::Zero());
    EXPECT_EQ(Quat(NaN, 0, 0, 1).EulerAngles(), Vec3::Zero());
}

// ---------------------------------------------------------------- Quat: composition and construction

TEST(QuatTest, ProductAppliesRightOperandFirst) {
    const Quat a = Quat::Euler(10, 70, -30);
    const Quat b = Quat::AngleAxis(50, Vec3(1, 2, 3));
    const Vec3 v(0.3f, -2, 5);
    // The vector is more than 5 units long and is turned twice on one side, so rounding calls for
    // a wider tolerance than the default.
    ExpectNear((a * b) * v, a * (b * v), 1e-4f);
    // A quarter turn about Y after a quarter turn about X, on +y: +y -> +z -> +x.
    const Quat yAfterX = Quat::AngleAxis(90, Vec3::Up()) * Quat::AngleAxis(90, Vec3::Right());
    ExpectNear(yAfterX * Vec3::Up(), Vec3::Right());
}

TEST(QuatTest, InverseUndoesRotation) {
    const Quat q = Quat::Euler(33, 210, 17);
    const Vec3 v(1, 2, 3);
    ExpectNear(q.Inverse() * (q * v), v, 1e-5f);
    ExpectSameRotation(q * q.Inverse(), Quat::Identity());
    // A non-unit quaternion's inverse is its reciprocal.
    const Quat scaled(0, 0, 0, 2);
    // The reciprocal of 2 is 0.5. Merely negating x, y and z, which is enough for unit
    // quaternions, would leave w at 2.
    EXPECT_EQ(scaled.Inverse(), Quat(0, 0, 0, 0.5f));
    EXPECT_EQ(Quat(0, 0, 0, 0).Inverse(), Quat::Identity());
    EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::Identity());
    // Dividing by an infinite length would give INF / INF, which is NaN, so the identity is
    // returned instead.
    EXPECT_EQ(Quat(INF, 0, 0, 1).Normalized(), Quat::Identity());
}

TEST(QuatTest, AngleAxisAndAngle) {
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(90, Vec3::Up())), 90.0f, 1e-4f);
    // Headings 10 and 350 are 20 degrees apart by the short way round, not 340.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0)), 20.0f, 1e-4f);
    // q and -q are the same rotation.
    const Quat q = Quat::Euler(40, 50, 60);
    // The dot product of q and -q is -1; without ignoring its sign the angle would come out as a
    // whole turn.
    EXPECT_NEAR(Quat::Angle(q, Quat(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-4f);
    // Tiny angles stay accurate rather than collapsing to 0 or jumping.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(0.01f, Vec3::Right())), 0.01f, 1e-5f);
    // An unnormalised axis is normalised; a zero axis gives the identity.
    ExpectNear(Quat::AngleAxis(90, Vec3(0, 5, 0)) * Vec3::Forward(), Vec3::Right());
    EXPECT_EQ(Quat::AngleAxis(90, Vec3::Zero()), Quat::Identity());
}

TEST(QuatTest, LookRotationFacesForwardKeepingUp) {
    ExpectSameRotation(Quat::LookRotation(Vec3::Forward()), Quat::Identity());
    ExpectSameRotation(Quat::LookRotation(Vec3::Right()), Quat::Euler(0, 90, 0));
    // Looking down at 45 degrees is a positive x angle, in line with the Euler convention tested
    // above.
    ExpectSameRotation(Quat::LookRotation(Vec3(0, -1, 1)), Quat::Euler(45, 0, 0));

    const Vec3 forward(3, -2, 1);
    const Quat q = Quat::LookRotation(forward);
    ExpectNear(q * Vec3::Forward(), forward.Normalized());
    // The rotated right axis stays horizontal, the rotated up axis above it.
    EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-6f);
    // A horizontal right axis alone would also fit an upside-down view; the sign of up.y rules
    // that out.
    EXPECT_GT((q * Vec3::Up()).y, 0.0f);
}

TEST(QuatTest, LookRotationDegenerateInputs) {
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
    EXPECT_EQ(Quat::LookRotation(Vec3(NaN, 0, 1)), Quat::Identity());
    // Forward parallel to up, or a zero up: forward is still met, with no NaN.
    const std::vector<std::pair<Vec3, Vec3>> cases = {
        {Vec3::Up(), Vec3::Up()},
        {Vec3(0, -3, 0), Vec3::Up()},
        {Vec3::Forward(), Vec3::Forward()},
        {-Vec3::Forward(), Vec3::Forward()},
        {Vec3(1, 1, 0), Vec3::Zero()},
    };
    for (const auto& [forward, up] : cases) {
        const Quat q = Quat::LookRotation(forward, up);
        SCOPED_TRACE(::testing::Message() << "forward (" << forward.x << ", " << forward.y << ", " << forward.z << ")");
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        // Only the forward axis is checked, since the up vector in these cases does not determine
        // the roll.
        ExpectNear(q * Vec3::Forward(), forward.Normalized());
    }
    // Looking straight down, the view's top faces +z (the limit of tilting down).
    ExpectNear(Quat::LookRotation(-Vec3::Up()) * Vec3::Up(), Vec3::Forward());
}

TEST(QuatTest, FromToRotationTurnsFromOntoTo) {
    // The pairs cover an ordinary turn, parallel vectors of different length, exact opposites and
    // near opposites. For opposites the cross product vanishes or almost does, so it cannot supply
    // a reliable axis and another perpendicular one is needed.
    const std::vector<std::pair<Vec3, Vec3>> cases = {
        {Vec3::Forward(), Vec3::Right()},
        {Vec3(1, 2, 3), Vec3(-2, 0.5f, 4)},
        {Vec3(1, 2, 3), Vec3(2, 4, 6)},
        {Vec3::Forward(), -Vec3::Forward()},
        {Vec3::Right(), -Vec3::Right()},
        {Vec3(1, 1, 1), Vec3(-2, -2, -2)},
        {Vec3::Forward(), Vec3(1e-7f, 0, -1)},
        {Vec3(0.3f, -0.7f, 0.2f), Vec3(-0.3f, 0.7f, -0.2f) * 3.3f},
        {Vec3::Up(), Vec3(1e-5f, -1, 0)},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(::testing::Message() << "from (" << from.x << ", " << from.y << ", " << from.z << ") to ("
                                          << to.x << ", " << to.y << ", " << to.z << ")");
        const Quat q = Quat::FromToRotation(from, to);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
        // Both sides are normalised because a rotation keeps length, while the input vectors
        // differ in theirs.
        ExpectNear(q * from.Normalized(), to.Normalized());
    }
    // The smallest turn: the axis is perpendicular to both directions.
    const Quat q = Quat::FromToRotation(Vec3::Forward(), Vec3::Right());
    // Many rotations carry forward onto right with some added roll. The smallest turns about the
    // up axis and so leaves up where it was.
    ExpectNear(q * Vec3::Up(), Vec3::Up());
    EXPECT_EQ(Quat::FromToRotation(Vec3::Zero(), Vec3::Right()), Quat::Identity());
    EXPECT_EQ(Quat::FromToRotation(Vec3::Right(), Vec3::Zero()), Quat::Identity());
}

// ---------------------------------------------------------------- Mat4

TEST(Mat4Test, ElementsAreStoredColumnMajor) {
    const Mat4 t = Mat4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    // The call operator takes row, then column, and the element is stored at column * 4 + row: (0,
    // 3) is m[12].
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.Transpose()(3, 0), 1.0f);
    EXPECT_EQ(t.Transpose().Transpose(), t);
    // A default matrix is all zeros, not the identity, so it must be filled before it can
    // transform anything.
    EXPECT_EQ(Mat4(), Mat4::Zero());
}

TEST(Mat4Test, RotateMatchesQuaternionRotation) {
    const Quat q = Quat::Euler(25, -130, 70);
    const Vec3 v(1, -2, 0.5f);
    ExpectNear(Mat4::Rotate(q).MultiplyVector(v), q * v);
}

TEST(Mat4Test, TrsScalesThenRotatesThenMoves) {
    const Vec3 pos(10, -5, 2);
    const Quat rot = Quat::Euler(0, 90, 0);
    const Vec3 scale(2, 3, 4);
    const Mat4 trs = Mat4::TRS(pos, rot, scale);
    ExpectNear(trs, Mat4::Translate(pos) * Mat4::Rotate(rot) * Mat4::Scale(scale));
    // (0, 0, 1) scales to (0, 0, 4), turns to (4, 0, 0), moves to (14, -5, 2).
    ExpectNear(trs.MultiplyPoint3x4(Vec3::Forward()), Vec3(14, -5, 2));
    // MultiplyPoint also divides by w. For a matrix without projection w is 1, so it agrees with
    // MultiplyPoint3x4.
    ExpectNear(trs.MultiplyPoint(Vec3::Forward()), Vec3(14, -5, 2));
    // A direction is scaled and turned but not moved.
    ExpectNear(trs.MultiplyVector(Vec3::Forward()), Vec3(4, 0, 0));
}

TEST(Mat4Test, InverseUndoesTransforms) {
    const Mat4 trs = Mat4::TRS({3, -7, 12}, Quat::Euler(35, 80, -20), {0.5f, 2, 1.5f});
    ExpectNear(trs.Inverse() * trs, Mat4::Identity());
    // Both orders are checked. The scale is uneven, so a transpose of the upper part would not
    // pass as the inverse.
    ExpectNear(trs * trs.Inverse(), Mat4::Identity());
    const Mat4 projection = Mat4::Perspective(60, 1.5f, 0.3f, 1000);
    ExpectNear(projection.Inverse() * projection, Mat4::Identity(), 1e-4f);
    // A point round-trips through projection and back.
    const Vec3 viewPoint(2, -1, 40);
    // Depth is squeezed by the projection: at depth 40, one float step in the projected z (about
    // 6e-8) moves the recovered depth by about 1.6e-4, hence the wider tolerance.
    ExpectNear(projection.Inverse().MultiplyPoint(projection.MultiplyPoint(viewPoint)), viewPoint, 1e-3f);
}

TEST(Mat4Test, InverseOfSingularOrNonFiniteMatrixIsZero) {
    // A zero scale flattens an axis, which cannot be undone. Callers get the zero matrix, so a
    // failed inverse is finite and can be recognised.
    EXPECT_EQ(Mat4::Scale({1, 0, 1}).Inverse(), Mat4::Zero());
    EXPECT_EQ(Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {1, 1, 0}).Inverse(), Mat4::Zero());
    EXPECT_EQ(Mat4::Zero().Inverse(), Mat4::Zero());
    Mat4 withNaN = Mat4::Identity();
    withNaN(1, 2) = NaN;
    EXPECT_EQ(withNaN.Inverse(), Mat4::Zero());
    // Invertible, but the inverse overflows float.
    EXPECT_EQ(Mat4::Scale({1e-39f, 1, 1}).Inverse(), Mat4::Zero());
    // Tiny scales whose inverse fits still invert, though the determinant
    // (1e-90) is far below any float.
    const Mat4 tiny = Mat4::Scale({1e-30f, 1e-30f, 1e-30f}).Inverse();
    EXPECT_TRUE(IsFinite(tiny));
    // Being finite is not enough, as the zero matrix returned on failure is finite too; this value
    // shows that the inversion took place.
    EXPECT_FLOAT_EQ(tiny(0, 0), 1e30f);
}

TEST(Mat4Test, PerspectiveMapsFrustumToClipCube) {
    const float near = 0.5f, far = 100, aspect = 2;
    const Mat4 p = Mat4::Perspective(90, aspect, near, far);
    // Clip w is the view depth.
    const Vec4 clip = p * Vec4(1, 2, 7, 1);
    EXPECT_FLOAT_EQ(clip.w, 7.0f);
    // Depth maps to [-1, 1], with the near plane at -1 and the far plane at 1.
    ExpectNear(p.MultiplyPoint({0, 0, near}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, far}), {0, 0, 1}, 1e-5f);
    // The frustum's top-right edge at depth 10: tan(45) = 1, times the aspect in x.
    ExpectNear(p.MultiplyPoint({aspect * 10, 10, 10}), {1, 1, p.MultiplyPoint({0, 0, 10}).z});
    // Points behind the eye have negative w and are clipped by the GPU.
    EXPECT_LT((p * Vec4(0, 0, -1, 1)).w, 0.0f);
    // On the eye plane w is 0: no divide, no NaN.
    EXPECT_TRUE(p.MultiplyPoint({1, 1, 0}).IsFinite());
}

TEST(Mat4Test, OrthographicMapsBoxToClipCube) {
    const Mat4 o = Mat4::Orthographic(-4, 6, -1, 3, 0.3f, 50);
    ExpectNear(o.MultiplyPoint({-4, -1, 0.3f}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({6, 3, 50}), {1, 1, 1});
    // The box's centre: (-4 + 6) / 2 = 1, (-1 + 3) / 2 = 1 and (0.3 + 50) / 2 = 25.15.
    ExpectNear(o.MultiplyPoint({1, 1, 25.15f}), {0, 0, 0});
    // w stays 1 at every depth, so the divide by w does not shrink distant points.
    EXPECT_FLOAT_EQ((o * Vec4(1, 1, 10, 1)).w, 1.0f);
}

TEST(Mat4Test, DegenerateProjectionsAreZeroNotNaN) {
    // Each call here has an empty extent (aspect, field of view, width or depth range) or a NaN,
    // and the formulas would divide by zero or spread the NaN.
    EXPECT_EQ(Mat4::Perspective(60, 0, 0.3f, 100), Mat4::Zero());
    EXPECT_EQ(Mat4::Perspective(60, 1, 5, 5), Mat4::Zero());
    EXPECT_EQ(Mat4::Perspective(0, 1, 0.3f, 100), Mat4::Zero());
    EXPECT_EQ(Mat4::Perspective(NaN, 1, 0.3f, 100), Mat4::Zero());
    EXPECT_EQ(Mat4::Orthographic(1, 1, -1, 1, 0, 10), Mat4::Zero());
    EXPECT_EQ(Mat4::Orthographic(-1, 1, -1, 1, 3, 3), Mat4::Zero());
}

// ---------------------------------------------------------------- Ray and Bounds

TEST(RayTest, DirectionIsNormalised) {
    const Ray ray({1, 0, 0}, {0, 0, 5});
    EXPECT_EQ(ray.direction, Vec3::Forward());
    // Because the direction has unit length, the parameter is a distance: 3 moves 3 units, not 15.
    ExpectNear(ray.GetPoint(3), {1, 0, 3});
    // A zero direction stays zero and does not become NaN; the zero-direction rows of the box and
    // plane tables rely on this.
    EXPECT_EQ(Ray({1, 2, 3}, Vec3::Zero()).direction, Vec3::Zero());
}

TEST(BoundsTest, CornersAndGrowth) {
    // The constructor takes the centre and the full size, while extents holds half the size.
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vec3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vec3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vec3(2, 4, 6));
    EXPECT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 4, 6}), b);

    b.Encapsulate(Vec3(-1, 1, 10));
    EXPECT_EQ(b.Min(), Vec3(-1, 0, 0));
    EXPECT_EQ(b.Max(), Vec3(2, 4, 10));
    // Each face moves only outward: min y drops to -5 and max x rises to 3, while the other faces
    // already enclose the added box.
    b.Encapsulate(Bounds::FromMinMax({0, -5, 1}, {3, 1, 2}));
    EXPECT_EQ(b.Min(), Vec3(-1, -5, 0));
    EXPECT_EQ(b.Max(), Vec3(3, 4, 10));

    EXPECT_TRUE(b.Contains({3, 4, 10}));  // faces are inside
    EXPECT_TRUE(b.Contains({0, 0, 5}));
    EXPECT_FALSE(b.Contains({3.01f, 0, 5}));
}

TEST(BoundsTest, IntersectRayTable) {
    const Bounds box = Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1});
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float distance;
    };
    // A ray hits when its spans inside the x, y and z slabs overlap, and distance is where the
    // overlap starts, or 0 from inside. The diagonal ray enters at (-1, -1, -1), 2 * sqrt(3) =
    // sqrt(12) away. The skew ray, before normalising, is inside x for 4 to 6 but inside z only
    // for 20 to 30, so it misses.
    const std::vector<Case> cases = {
        {"head-on", {0, 0, -5}, {0, 0, 1}, true, 4},
        {"from the side", {5, 0.5f, 0.5f}, {-1, 0, 0}, true, 4},
        {"diagonal", {-3, -3, -3}, {1, 1, 1}, true, std::sqrt(12.0f)},
        {"origin inside", {0.2f, 0.3f, 0}, {0, 1, 0}, true, 0},
        {"origin on a face", {1, 0, 0}, {1, 0, 0}, true, 0},
        {"pointing away", {0, 0, -5}, {0, 0, -1}, false, 0},
        {"passing beside", {0, 2, -5}, {0, 0, 1}, false, 0},
        {"grazing an edge", {1, 1, -5}, {0, 0, 1}, true, 4},
        {"parallel outside a slab", {0, 1.5f, -5}, {0, 0, 1}, false, 0},
        {"parallel inside all slabs but one", {0.5f, -0.5f, -5}, {0, 0, 1}, true, 4},
        {"zero direction, inside", {0, 0, 0}, {0, 0, 0}, true, 0},
        {"zero direction, outside", {0, 0, 5}, {0, 0, 0}, false, 0},
        {"skew miss", {-5, 0, -5}, {1, 0, 0.2f}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected distance is negative, so a hit that leaves the output unwritten fails the
        // check below.
        float distance = -1;
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(box.IntersectRay(ray, &distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
        EXPECT_EQ(box.IntersectRay(ray), c.hit);
    }
}

TEST(BoundsTest, IntersectRayRejectsNonFiniteAndInvertedInput) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    Ray nanRay;
    // The fields are set directly so that the constructor's normalising cannot alter the NaN
    // direction.
    nanRay.origin = {0, 0, -5};
    nanRay.direction = {NaN, 0, 1};
    EXPECT_FALSE(box.IntersectRay(nanRay));
    EXPECT_FALSE(Bounds({0, 0, INF}, {2, 2, 2}).IntersectRay(Ray({0, 0, -5}, {0, 0, 1})));
    Bounds inverted;
    // A negative extent puts min x above max x, so no point lies between them.
    inverted.extents = {-1, 1, 1};
    EXPECT_FALSE(inverted.IntersectRay(Ray({-5, -5, -5}, {1, 1, 1})));
    EXPECT_FALSE(inverted.Contains({0, 0, 0}));
    // A direction component far below one float step: quotients overflow to
    // infinity rather than producing NaN.
    Ray tiny;
    tiny.origin = {0, 0, -5};
    // 1 / 1e-40 is beyond the float range. The x slab then spans minus to plus infinity and limits
    // nothing, leaving z to decide the distance of 4.
    tiny.direction = {1e-40f, 0, 1};
    float distance = -1;
    EXPECT_TRUE(box.IntersectRay(tiny, &distance));
    EXPECT_NEAR(distance, 4.0f, 1e-5f);
}

// ---------------------------------------------------------------- Plane

TEST(PlaneTest, RaycastTable) {
    const Plane ground(Vec3::Up(), Vec3(5, 2, -3));  // y = 2
    EXPECT_EQ(ground.normal, Vec3::Up());
    // The stored distance is minus the dot product of normal and point, so normal * p + distance
    // is 0 on the plane. Here that is y - 2.
    EXPECT_FLOAT_EQ(ground.distance, -2.0f);
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float enter;
    };
    // Only a positive enter counts as a hit. A plane behind the ray still reports its negative
    // distance (-8), and a parallel ray reports 0. The slanted ray drops 3 units at 45 degrees, so
    // it travels 3 * sqrt(2).
    const std::vector<Case> cases = {
        {"straight down", {0, 10, 0}, {0, -1, 0}, true, 8},
        {"slanted", {0, 5, 0}, {0, -1, 1}, true, 3 * std::sqrt(2.0f)},
        {"from below", {0, -1, 0}, {0, 1, 0}, true, 3},
        {"pointing away", {0, 10, 0}, {0, 1, 0}, false, -8},
        {"parallel above", {0, 10, 0}, {1, 0, 0}, false, 0},
        {"parallel in the plane", {0, 2, 0}, {0, 0, 1}, false, 0},
        {"origin on the plane", {1, 2, 1}, {0, -1, 0}, false, 0},
        {"zero direction", {0, 10, 0}, {0, 0, 0}, false, 0},
        {"within the parallel tolerance", {0, 10, 0}, {1, -1e-8f, 0}, false, 0},
        {"just outside the parallel tolerance", {0, 10, 0}, {1, -1e-5f, 0}, true, 8e5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 123, so the comparison below also shows that enter is written on a miss.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(Ray(c.origin, c.direction), enter), c.hit);
        // The tolerance grows with the expected value: about 8 for the 8e5 row, and 1e-5 where 0
        // is expected.
        EXPECT_NEAR(enter, c.enter, std::fabs(c.enter) * 1e-5f + 1e-5f);
    }
}

TEST(PlaneTest, NormalIsNormalisedAndTilted) {
    const Plane tilted(Vec3(0, 3, 3), Vec3::Zero());
    ExpectNear(tilted.normal, Vec3(0, 1, 1).Normalized());
    float enter = 0;
    // A miss ends the test here, as the distance checked next would mean nothing.
    ASSERT_TRUE(tilted.Raycast(Ray({0, 0, -4}, Vec3::Forward()), enter));
    EXPECT_NEAR(enter, 4.0f, 1e-5f);
    // With the normal scaled to unit length the result is a true distance, sqrt(2); the raw (0, 3,
    // 3) would give 6. It is positive because the point lies on the side the normal faces.
    EXPECT_NEAR(tilted.GetDistanceToPoint({0, 1, 1}), std::sqrt(2.0f), 1e-6f);
}

}  // namespace
}  // namespace siteview
