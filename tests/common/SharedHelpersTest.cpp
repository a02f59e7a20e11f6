// The shared free functions: the rounding rule, names made safe and numbered,
// angle and distance arithmetic, interpolation, clipping and Bezier curves.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "agents/HunterSkills.h"
#include "common/Geometry.h"
#include "common/NameUtils.h"
#include "common/Rounding.h"

namespace {

// Copies the text into a zeroed 300-byte buffer so that SanitizeName can edit it in place; inputs
// must stay under 300 bytes with the terminator.
std::string Sanitized(const std::string& text) {
    char buffer[300] = {};
    // size() + 1 copies the terminating null as well.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    SanitizeName(buffer);
    return buffer;
}

// The same buffer round trip for BumpNameSuffix, which rewrites the text in place.
std::string Bumped(const std::string& text) {
    char buffer[300] = {};
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    BumpNameSuffix(buffer);
    return buffer;
}

}  // namespace

// The worked examples that come with these functions, one row each.
TEST(SharedHelpers, WorkedExamples) {
    EXPECT_EQ(Sanitized("  a/b.c  "), "a_b_c");
    // A 60-character name is cut to 47 characters, the longest kept.
    EXPECT_EQ(Sanitized(std::string(60, 'x')), std::string(47, 'x'));
    EXPECT_EQ(Bumped("Hunter"), "Hunter(1)");
    EXPECT_EQ(Bumped("Hunter(1)"), "Hunter(2)");
    EXPECT_EQ(Bumped("Hunter()"), "Hunter(1)");
    // 46 characters plus "(1)" would exceed the 47-character limit, so nothing changes.
    EXPECT_EQ(Bumped(std::string(46, 'n')), std::string(46, 'n'));  // 49 would be too long

    float a = 350.0f;
    // With the third argument false, a is only read: 350 to 10 is 20 across the wrap.
    EXPECT_EQ(AngleDifference(a, 10.0f, false), 20.0f);
    EXPECT_EQ(a, 350.0f);
    // With true, a is moved by -360 to -10, from which 10 is reached by a plain difference.
    EXPECT_EQ(AngleDifference(a, 10.0f, true), 20.0f);
    EXPECT_EQ(a, -10.0f);

    int i0 = -1, i1 = -1;
    float fraction = -1.0f;
    // With wrapping on and 4 as the count argument, 4.5 pairs index 4 with index 0, so the upper
    // neighbour wraps round.
    GetLerpIndices(4.5f, 4, true, i0, i1, fraction);
    EXPECT_EQ(i0, 4);
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(fraction, 0.5f);
    // Without wrapping the upper index stays at 4 rather than going back to 0.
    GetLerpIndices(4.5f, 4, false, i0, i1, fraction);
    EXPECT_EQ(i1, 4);

    HunterSkills skills;
    skills.Init();
    skills.points = 95;
    // 95 plus 10 ends at 100, so the grant is limited rather than added in full.
    skills.AddSkillPoints(10);
    EXPECT_EQ(skills.points, 100);
}

TEST(SharedHelpers, SkillPointsRoundTheSkillsLikeEverythingElse) {
    // 4 x 25 + 3 x 12.5: the halves go to 12, so 136 points are spent and 4 fit
    // under 200 beside 60 free points (rounding halves up would leave room for 1).
    HunterSkills skills;
    skills.Init();
    skills.points = 60;
    for (int i = 0; i < 4; ++i) skills.skills[static_cast<size_t>(i)] = 0.25f;
    for (int i = 4; i < 7; ++i) skills.skills[static_cast<size_t>(i)] = 0.125f;
    skills.skills[7] = 1.0f;  // the eighth skill does not count
    skills.AddSkillPoints(10);
    // 60 plus 4 makes 64, bringing free and spent points to 200; the other 6 of the 10 offered are
    // dropped.
    EXPECT_EQ(skills.points, 64);
}

// FloatToInt rounds to nearest with ties to even, saturates out-of-range values at INT_MIN or
// INT_MAX and maps NaN to 0: 5512.5 gives 5512, 16537.5 gives 16538.
TEST(SharedHelpers, RoundingTiesGoToTheEvenNeighbour) {
    const struct {
        double value;
        int32_t rounded;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.7, -3},
        {5512.5, 5512},
        {16537.5, 16538},
        {1e30, INT_MAX},
        {-1e30, INT_MIN},
        {2147483647.4, INT_MAX},
        {NAN, 0},
        {INFINITY, INT_MAX},
        {-INFINITY, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToInt(c.value), c.rounded) << c.value;
        // Only magnitudes under 1e7 also go through the float overload; NaN fails the comparison
        // and is left out too.
        if (std::fabs(c.value) < 1e7) {
            EXPECT_EQ(FloatToInt(static_cast<float>(c.value)), c.rounded) << c.value;
        }
    }
}

// SanitizeName turns each unsafe byte into '_' (tab, punctuation such as % and '.', bytes of 128
// and over), cuts to 47, trims spaces at both ends and returns the length left; inner spaces stay.
TEST(SharedHelpers, NamesAreMadeSafe) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Jim", "Jim"},
        {"a\\b/c:d*e?f\"g+h<i%j>k.l|m", "a_b_c_d_e_f_g_h_i_j_k_l_m"},
        {"tab\there", "tab_here"},
        {"caf\xc3\xa9", "caf__"},  // bytes of 128 and more are unsafe
        {"   ", ""},
        {" %s %n ", "_s _n"},
        {std::string(46, 'a') + "  b", std::string(46, 'a')},  // cut first, then trimmed
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Sanitized(c.in), c.out) << c.in;

    // The char form returns the trimmed length: 1 for " x ", 0 when only spaces remain.
    char buffer[kNameRoom] = " x ";
    EXPECT_EQ(SanitizeName(buffer), 1);
    char blanks[kNameRoom] = "  ";
    EXPECT_EQ(SanitizeName(blanks), 0);

    std::string s = "  Bob.Smith ";
    // The string form writes the result back and returns its length, 9 for "Bob_Smith".
    EXPECT_EQ(SanitizeNameString(s), 9);
    EXPECT_EQ(s, "Bob_Smith");
    // 255 characters are refused with 0 and the string is left as it was, while 254 are accepted
    // and cut to 47.
    std::string tooLong(255, 'z');
    EXPECT_EQ(SanitizeNameString(tooLong), 0);
    EXPECT_EQ(tooLong, std::string(255, 'z'));  // stays as it is
    std::string longest(254, 'z');
    EXPECT_EQ(SanitizeNameString(longest), 47);
}

// The "(digits)" suffix that ends the text is raised by one, dropping leading zeros, and empty
// brackets count as 0. Without such a suffix, or with a number too big to raise, "(1)" is
// appended. The result is 1 on a change and 0, text unchanged, when it would pass 47 characters.
TEST(SharedHelpers, NameCopiesAreNumbered) {
    const struct {
        std::string in;
        std::string out;
        int result;
    } cases[] = {
        {"Hunter(9)", "Hunter(10)", 1},
        {"Hunter(007)", "Hunter(8)", 1},
        {"Hunter(x)", "Hunter(x)(1)", 1},    // not digits: appended
        {"Hunter(2) ", "Hunter(2) (1)", 1},  // ")" must end the text
        {"a)b(3)", "a)b(4)", 1},
        {"(5)", "(6)", 1},
        {"", "(1)", 1},
        {"Hunter(2147483646)", "Hunter(2147483647)", 1},
        // A number too big for the next copy counts as no number.
        {"Hunter(2147483647)", "Hunter(2147483647)(1)", 1},
        {"H(99999999999999999999999)", "H(99999999999999999999999)(1)", 1},
        {std::string(44, 'n'), std::string(44, 'n') + "(1)", 1},
        {std::string(45, 'n'), std::string(45, 'n'), 0},
        {std::string(43, 'n') + "(9)", std::string(43, 'n') + "(10)", 1},
        {std::string(44, 'n') + "(9)", std::string(44, 'n') + "(9)", 0},  // (10) does not fit
        {std::string(255, 'n'), std::string(255, 'n'), 0},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(BumpNameSuffixString(text), c.result) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
        // Inputs of 255 characters or more stay out of the 300-byte buffer; the char form is
        // checked on the rest against the same expectations.
        if (c.in.size() < 255) {
            char buffer[300] = {};
            std::memcpy(buffer, c.in.c_str(), c.in.size() + 1);
            EXPECT_EQ(BumpNameSuffix(buffer), c.result) << c.in;
            EXPECT_EQ(std::string(buffer), c.out) << c.in;
        }
    }
}

// Each run of backslashes, three or two in a row, becomes one, for char arrays and std::string
// alike.
TEST(SharedHelpers, DoubleBackslashesCollapse) {
    char path[] = "Data\\\\\\Animals\\\\Elk\\x";
    CollapseDoubleBackslashes(path);
    EXPECT_STREQ(path, "Data\\Animals\\Elk\\x");
    std::string s = "\\\\a\\\\\\\\b";
    CollapseDoubleBackslashes(s);
    EXPECT_EQ(s, "\\a\\b");
}

// WrapAngle360 returns the angle brought into [0, 360) and also writes it back into its argument,
// which the range checks below read.
TEST(SharedHelpers, AnglesAndWrappedValues) {
    const struct {
        float in, out;
    } wraps[] = {{0, 0}, {360, 0}, {725, 5}, {-10, 350}, {-720, 0}, {359.5f, 359.5f}, {-1e-6f, 0}};
    for (const auto& w : wraps) {
        float a = w.in;
        EXPECT_FLOAT_EQ(WrapAngle360(a), w.out) << w.in;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
    const struct {
        float a, b, difference, adjusted;
    } differences[] = {
        {350, 10, 20, -10}, {10, 350, 20, 370},  {90, 100, 10, 90},
        {0, 180, 180, 0},   {180, 0, 180, -180},  // ties go to the later choices
    };
    // With true, a is shifted by a multiple of 360 so that plain b - a goes the short way: 350 to
    // 10 gives -10, 10 to 350 gives 370.
    for (const auto& d : differences) {
        float a = d.a;
        EXPECT_EQ(AngleDifference(d.a, d.b), d.difference) << d.a << " " << d.b;
        EXPECT_EQ(AngleDifference(a, d.b, true), d.difference);
        EXPECT_EQ(a, d.adjusted) << d.a << " " << d.b;
    }
    // 350 is first taken as -10, so t = 0.5 gives 0, and t = -1 is clamped to 0 and returns -10
    // unwrapped.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 2.0f), 10.0f);  // t clamped
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, -1.0f), -10.0f);
    EXPECT_FLOAT_EQ(LerpAngle(10, 20, 0.25f), 12.5f);

    // WrapValue folds into [0, 24): -1 becomes 23 and 49 becomes 1; WrappedDistance takes the
    // shorter way, so 23 to 1 is 2.
    EXPECT_FLOAT_EQ(WrapValue(-1, 24), 23);
    EXPECT_FLOAT_EQ(WrapValue(49, 24), 1);
    EXPECT_FLOAT_EQ(WrappedDistance(23, 1, 24), 2);
    EXPECT_FLOAT_EQ(WrappedDistance(5, 7, 24), 2);
    // Halfway from 23 to 1 through the wrap is 24, reported as 0.
    EXPECT_FLOAT_EQ(LerpWrapped(23, 1, 24, 0.5f), 0);  // across the wrap
    EXPECT_FLOAT_EQ(LerpWrapped(5, 7, 24, 0.5f), 6);

    EXPECT_FLOAT_EQ(InterpolateOnLine(0, 0, 10, 10, 5), 5);
    EXPECT_FLOAT_EQ(InterpolateOnLine(0, 0, 10, 20, 30), 15);
    EXPECT_FLOAT_EQ(InterpolateOnLine(0, 3, 10, 3, 99), 10);  // flat line
    // The angle form goes the short way and wraps its result: 350 at 0 and 10 at 1 give 0 at 0.5,
    // and going on to 2 from 10 towards 350 gives -30, reported as 330.
    EXPECT_FLOAT_EQ(InterpolateAngleOnLine(350, 0, 10, 1, 0.5f), 0);
    EXPECT_FLOAT_EQ(InterpolateAngleOnLine(350, 0, 10, 1, 0.25f), 355);
    EXPECT_FLOAT_EQ(InterpolateAngleOnLine(10, 0, 350, 1, 2), 330);

    int i0, i1;
    float f;
    GetLerpIndices(1.25f, 4, false, i0, i1, f);
    EXPECT_EQ(i0, 1);
    EXPECT_EQ(i1, 2);
    EXPECT_FLOAT_EQ(f, 0.25f);
    // x outside the range is clamped: -3 gives the first pair at fraction 0, a huge x with
    // wrapping gives index 4 paired with 0, and NaN falls back to index 0.
    GetLerpIndices(-3, 4, true, i0, i1, f);
    EXPECT_EQ(i0, 0);
    EXPECT_EQ(i1, 1);
    EXPECT_EQ(f, 0.0f);  // x - i0 clamped
    GetLerpIndices(1e20f, 4, true, i0, i1, f);
    EXPECT_EQ(i0, 4);
    EXPECT_EQ(i1, 0);
    GetLerpIndices(NAN, 4, true, i0, i1, f);
    EXPECT_EQ(i0, 0);
}

TEST(SharedHelpers, DistancesAndSteps) {
    // y is ignored: the x and z gaps of 3 and 4 give 5.
    EXPECT_FLOAT_EQ(HorizontalDistance(vec3(1, 50, 1), vec3(4, -9, 5)), 5);
    vec3 d;
    // PlanarDistance also writes the unit direction (0.6, 0, 0.8), and a zero vector when the
    // points differ only in y.
    EXPECT_FLOAT_EQ(PlanarDistance(vec3(1, 50, 1), vec3(4, -9, 5), &d), 5);
    EXPECT_EQ(d, vec3(0.6f, 0, 0.8f));
    EXPECT_EQ(PlanarDistance(vec3(1, 2, 3), vec3(1, 9, 3), &d), 0.0f);
    EXPECT_EQ(d, vec3());

    // In these cases the step is the fraction times the gap of 10, and a fraction of 3 stops at
    // the target.
    EXPECT_FLOAT_EQ(ApproachValue(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(ApproachValue(10, 0, 0.25f), 7.5f);
    EXPECT_FLOAT_EQ(ApproachValue(0, 10, 3), 10);  // never past the target
    EXPECT_FLOAT_EQ(ApproachValue(10, 0, 3), 0);
    EXPECT_FLOAT_EQ(ApproachValue(4, 4, 0.5f), 4);

    float x = 0, z = 0;
    // Moves at most the step along the straight line: (0,0) towards (3,4) is 5 away, so 2.5 lands
    // halfway at (1.5, 2); a longer step lands exactly on the target.
    MoveTowards2D(x, z, 3, 4, 2.5f);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(z, 2);
    MoveTowards2D(x, z, 3, 4, 100);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(z, 4.0f);
    MoveTowards2D(x, z, 3, 4, 1);  // already there
    EXPECT_EQ(x, 3.0f);
    x = 5, z = 0;
    // x already matches, so only z moves, by the full step of 4.
    MoveTowards2D(x, z, 5, -10, 4);
    EXPECT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(z, -4);
}

// Clips in place to the rectangle (0,0)-(10,10) and returns whether any part is left; a rejected
// segment keeps its endpoints, and a line that touches only a corner is accepted as that one
// point.
TEST(SharedHelpers, SegmentsAreClippedToTheRectangle) {
    const struct {
        float x0, y0, x1, y1;
        bool accepted;
        float cx0, cy0, cx1, cy1;
    } cases[] = {
        {2, 2, 8, 8, true, 2, 2, 8, 8},           // inside
        {-5, 5, 15, 5, true, 0, 5, 10, 5},        // through both sides
        {5, -5, 5, 5, true, 5, 0, 5, 5},          // enters at the bottom
        {5, 5, 5, 20, true, 5, 5, 5, 10},         // leaves at the top
        {-5, -5, -1, 20, false, -5, -5, -1, 20},  // left of it: unchanged
        {-5, 12, 15, 12, false, -5, 12, 15, 12},  // above it, parallel
        {-10, 5, 5, 20, false, -10, 5, 5, 20},    // y = x + 15 passes the corner
        {-5, 5, 5, -5, true, 0, 0, 0, 0},         // through the corner only
    };
    for (const auto& c : cases) {
        float x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        const bool accepted = ClipSegmentToRect(0, 0, 10, 10, x0, y0, x1, y1);
        EXPECT_EQ(accepted, c.accepted) << c.x0 << "," << c.y0;
        EXPECT_FLOAT_EQ(x0, c.cx0);
        EXPECT_FLOAT_EQ(y0, c.cy0);
        EXPECT_FLOAT_EQ(x1, c.cx1);
        EXPECT_FLOAT_EQ(y1, c.cy1);
    }
    float tE = 0, tL = 1;
    // With a zero first argument the sign of the second decides alone. Otherwise t is the second
    // over the first: -1 / -2 = 0.5 raises tE, and 0.5 / 2 = 0.25 as a leaving value below tE
    // rejects.
    EXPECT_TRUE(ClipTest(0, 1, tE, tL));
    EXPECT_FALSE(ClipTest(0, -1, tE, tL));
    EXPECT_TRUE(ClipTest(-2, -1, tE, tL));  // t = 0.5 enters
    EXPECT_EQ(tE, 0.5f);
    EXPECT_FALSE(ClipTest(2, 0.5f, tE, tL));  // t = 0.25 leaves before it enters
}

TEST(SharedHelpers, BezierCurves) {
    const vec3 p0(0, 0, 0), c1(0, 10, 0), c2(10, 10, 0), p3(10, 0, 0);
    vec3 p;
    // BezierPoint takes the ends before the controls (p0, c1, p3, c2). At t = 0.5 the weights are
    // 0.125, 0.375, 0.375 and 0.125, giving x 5 and y 7.5 on this arch.
    BezierPoint(p0, c1, p3, c2, &p, 0);
    EXPECT_EQ(p, p0);
    BezierPoint(p0, c1, p3, c2, &p, 1);
    EXPECT_EQ(p, p3);
    BezierPoint(p0, c1, p3, c2, &p, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 7.5f);

    vec3 point, dir;
    // The direction comes back normalised, and at the middle of this symmetric arch it lies flat
    // along x.
    BezierPointAndDirection(p0, c1, p3, c2, &point, &dir, 0);
    EXPECT_EQ(dir, vec3(0, 1, 0));  // from p0 towards c1
    BezierPointAndDirection(p0, c1, p3, c2, &point, &dir, 1);
    EXPECT_EQ(dir, vec3(0, -1, 0));  // from c2 towards p3
    BezierPointAndDirection(p0, c1, p3, c2, &point, &dir, 0.5f);
    EXPECT_NEAR(dir.x, 1, 1e-3);
    EXPECT_NEAR(dir.y, 0, 1e-2);

    // A straight curve's length is the distance of its ends.
    EXPECT_NEAR(BezierLength(vec3(0, 0, 0), vec3(1, 0, 0), vec3(3, 0, 0), vec3(2, 0, 0)), 3, 1e-5);
    // Twenty straight steps come close to the curve's own length.
    float fine = 0;
    // Sums 2000 chords of the curve as a fine reference; BezierLength must come out below it but
    // within 0.05.
    vec3 previous = p0;
    for (int i = 1; i <= 2000; ++i) {
        BezierPoint(p0, c1, p3, c2, &p, i / 2000.0f);
        fine += Vec3Distance(previous, p);
        previous = p;
    }
    const float arc = BezierLength(p0, c1, p3, c2);
    EXPECT_LT(arc, fine);
    EXPECT_NEAR(arc, fine, 0.05f);
}
