#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

namespace {

constexpr float kTol = 1e-5f;

void ExpectVecNear(const vec3& a, const vec3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectFrameNear(const mat3& a, const mat3& b, float tol = kTol) {
    ExpectVecNear(a.u, b.u, tol);
    ExpectVecNear(a.v, b.v, tol);
    ExpectVecNear(a.n, b.n, tol);
}

// A proper frame: unit rows, pairwise perpendicular, U = V x N.
void ExpectOrthonormal(const mat3& m) {
    EXPECT_NEAR(Vec3Length(m.u), 1.0f, kTol);
    EXPECT_NEAR(Vec3Length(m.v), 1.0f, kTol);
    EXPECT_NEAR(Vec3Length(m.n), 1.0f, kTol);
    EXPECT_NEAR(Vec3Dot(m.u, m.v), 0.0f, kTol);
    EXPECT_NEAR(Vec3Dot(m.u, m.n), 0.0f, kTol);
    ExpectVecNear(Vec3Cross(m.v, m.n), m.u);
}

void ExpectSameTurn(const quat& a, const quat& b) {
    // q and -q are the same rotation.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(d), 1.0f, 1e-5f);
}

TEST(Math, AngleConventions) {
    struct Case {
        float pitch, yaw;
        vec3 dir;
    } cases[] = {
        {0, 0, {0, 0, 1}},     // heading 0 looks along +Z
        {0, 90, {1, 0, 0}},    // positive yaw turns towards +X
        {0, 180, {0, 0, -1}},  //
        {0, 270, {-1, 0, 0}},  //
        {90, 0, {0, 1, 0}},    // positive pitch looks up
        {-90, 0, {0, -1, 0}},  //
        {45, 90, {0.70710678f, 0.70710678f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << "," << c.yaw);
        vec3 v;
        AnglesToVector(c.pitch, c.yaw, &v);
        ExpectVecNear(v, c.dir);

        mat3 frame;
        AnglesDegToUVN(c.pitch, c.yaw, 0, &frame);
        ExpectVecNear(frame.n, c.dir);
        ExpectOrthonormal(frame);
    }
}

TEST(Math, VectorToAnglesInvertsAnglesToVector) {
    for (float pitch : {-80.0f, -30.0f, 0.0f, 10.0f, 89.0f}) {
        for (float yaw : {0.0f, 1.0f, 90.0f, 179.0f, 181.0f, 270.0f, 359.0f}) {
            vec3 v;
            AnglesToVector(pitch, yaw, &v);
            float p, y;
            VectorToAngles(v * 3.0f, &p, &y);
            EXPECT_NEAR(p, pitch, 1e-3f);
            EXPECT_NEAR(y, yaw, 1e-3f);
            EXPECT_GE(y, 0.0f);
            EXPECT_LT(y, 360.0f);
        }
    }
    float p = 1, y = 1;
    VectorToAngles(vec3(), &p, &y);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(y, 0.0f);
    VectorToAngles(vec3(-1e-8f, 0, 1), &p, &y);
    EXPECT_LT(y, 360.0f);
}

TEST(Math, RollTurnsRightTowardsUp) {
    mat3 m;
    AnglesDegToUVN(0, 0, 90, &m);
    ExpectVecNear(m.n, {0, 0, 1});
    ExpectVecNear(m.u, {0, 1, 0});
    ExpectVecNear(m.v, {-1, 0, 0});
}

TEST(Math, DegreesAreRadiansTimesTheFixedFactor) {
    mat3 a, b;
    AnglesDegToUVN(12.5f, -200.0f, 33.0f, &a);
    RadianusToUVN(12.5f * 0.017453292f, -200.0f * 0.017453292f, 33.0f * 0.017453292f, &b);
    EXPECT_EQ(a, b);
}

TEST(Math, UVNFromVectorMatchesTheAngles) {
    for (float pitch : {-60.0f, 0.0f, 30.0f}) {
        for (float yaw : {0.0f, 45.0f, 200.0f}) {
            vec3 dir;
            AnglesToVector(pitch, yaw, &dir);
            mat3 fromVec, fromAngles;
            CreateUVNFromVector(&fromVec, dir * 5.0f);
            AnglesDegToUVN(pitch, yaw, 0, &fromAngles);
            ExpectFrameNear(fromVec, fromAngles);
        }
    }
    // Straight up and down, and the zero vector, still give proper frames.
    for (vec3 d : {vec3(0, 1, 0), vec3(0, -3, 0)}) {
        mat3 m;
        CreateUVNFromVector(&m, d);
        ExpectOrthonormal(m);
        ExpectVecNear(m.n, Vec3Normalize(d));
        mat3 byAngles;
        AnglesDegToUVN(d.y > 0 ? 90.0f : -90.0f, 0, 0, &byAngles);
        ExpectFrameNear(m, byAngles);
    }
    mat3 z;
    CreateUVNFromVector(&z, vec3());
    EXPECT_EQ(z, Mat3Identity());
}

TEST(Math, UVNFromDirUp) {
    mat3 m;
    CreateUVNFromDirUp(&m, vec3(0, 0, 2), vec3(0.3f, 1, 0));  // tilted up
    ExpectOrthonormal(m);
    ExpectVecNear(m.n, {0, 0, 1});
    EXPECT_GT(m.v.y, 0.9f);
    EXPECT_GT(m.v.x, 0.1f);  // up leans as asked
    // Up along the direction falls back to world up.
    mat3 fallback, plain;
    CreateUVNFromDirUp(&fallback, vec3(1, 0, 0), vec3(2, 0, 0));
    CreateUVNFromVector(&plain, vec3(1, 0, 0));
    ExpectFrameNear(fallback, plain);
}

TEST(Math, QuaternionRoundTrips) {
    const float angles[][3] = {{0, 0, 0},   {0, 90, 0}, {30, 45, 10},   {-89, 270, -170},
                               {0, 180, 0}, {90, 0, 0}, {10, 179, 180}, {-45, -30, 60}};
    for (auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << "," << a[2]);
        mat3 m;
        AnglesDegToUVN(a[0], a[1], a[2], &m);
        quat q;
        UVNToQuaternion(m, &q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kTol);
        mat3 back;
        QuaternionToUVN(q, &back);
        ExpectFrameNear(back, m);
        quat again;
        UVNToQuaternion(back, &again);
        ExpectSameTurn(q, again);
    }
    // The quaternion turns +Z onto N: yaw 90 about Y.
    mat3 m;
    AnglesDegToUVN(0, 90, 0, &m);
    quat q;
    UVNToQuaternion(m, &q);
    ExpectSameTurn(q, quat{0, 0.70710678f, 0, 0.70710678f});
}

TEST(Math, QuaternionToUVNCopesWithBadInput) {
    mat3 m;
    QuaternionToUVN(quat{0, 0, 0, 2}, &m);  // not unit: normalised
    ExpectFrameNear(m, Mat3Identity());
    QuaternionToUVN(quat{0, 0, 0, 0}, &m);
    EXPECT_EQ(m, Mat3Identity());
    const float inf = std::numeric_limits<float>::infinity();
    QuaternionToUVN(quat{inf, 0, 0, 1}, &m);
    EXPECT_EQ(m, Mat3Identity());
    QuaternionToUVN(quat{3e38f, 3e38f, 3e38f, 3e38f}, &m);  // huge but finite
    ExpectOrthonormal(m);
}

TEST(Math, MatrixMulAppliesTheRightHandFirst) {
    mat3 yaw90, pitch30;
    AnglesDegToUVN(0, 90, 0, &yaw90);
    AnglesDegToUVN(30, 0, 0, &pitch30);
    // A child frame pitched 30 inside a parent turned 90: the child looks up
    // 30 degrees along the parent's heading (+X).
    mat3 out = MatrixMul(yaw90, pitch30);
    mat3 want;
    AnglesDegToUVN(30, 90, 0, &want);
    ExpectFrameNear(out, want);
    // Rows of b are read in a's frame.
    ExpectVecNear(out.n, Mat3Apply(yaw90, pitch30.n));
    // The other order differs (a yaw applied about the pitched frame's own axes
    // is not a yaw about world Y once pitched).
    mat3 swapped = MatrixMul(pitch30, yaw90);
    EXPECT_GT(Vec3Distance(swapped.u, out.u), 0.1f);
    // Aliasing the output with an input is allowed.
    mat3 alias = yaw90;
    MatrixMul(&alias, alias, pitch30);
    ExpectFrameNear(alias, out);
    // A frame times its transpose is the identity.
    ExpectFrameNear(MatrixMul(out, Mat3Transpose(out)), Mat3Identity());
    // Local direction to world and back.
    vec3 local(0.2f, -0.5f, 3.0f);
    ExpectVecNear(Mat3ApplyTransposed(out, Mat3Apply(out, local)), local);
}

TEST(Math, InterpolateQuaternionsEndsAndMiddle) {
    mat3 a, b;
    AnglesDegToUVN(0, 10, 0, &a);
    AnglesDegToUVN(0, 110, 0, &b);
    quat qa, qb, q;
    UVNToQuaternion(a, &qa);
    UVNToQuaternion(b, &qb);
    InterpolateQuaternions(qa, qb, 0.0f, &q);
    ExpectSameTurn(q, qa);
    InterpolateQuaternions(qa, qb, 1.0f, &q);
    ExpectSameTurn(q, qb);
    InterpolateQuaternions(qa, qb, 0.5f, &q);
    mat3 mid, want;
    QuaternionToUVN(q, &mid);
    AnglesDegToUVN(0, 60, 0, &want);
    ExpectFrameNear(mid, want);

    // The shorter arc: the negated end is the same turn and gives the same path.
    quat negB{-qb.x, -qb.y, -qb.z, -qb.w};
    quat q2;
    InterpolateQuaternions(qa, negB, 0.5f, &q2);
    ExpectSameTurn(q, q2);

    // Equal ends stay put.
    InterpolateQuaternions(qa, qa, 0.3f, &q);
    ExpectSameTurn(q, qa);
}

TEST(Math, VectorHelpers) {
    EXPECT_EQ(Vec3Normalize(vec3()), vec3());
    ExpectVecNear(Vec3Normalize(vec3(0, 3, 4)), {0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(Vec3DistanceSquared(vec3(1, 2, 3), vec3(4, 6, 3)), 25.0f);
    vec3 d;
    EXPECT_FLOAT_EQ(Vec3Direction(vec3(1, 1, 1), vec3(1, 1, 3), &d), 2.0f);
    ExpectVecNear(d, {0, 0, 1});
    EXPECT_EQ(Vec3Direction(vec3(1, 1, 1), vec3(1, 1, 1), &d), 0.0f);
    EXPECT_EQ(d, vec3());
    vec3 p;
    InterpolP3D(vec3(0, 0, 0), vec3(10, -10, 4), 0.25f, &p);
    ExpectVecNear(p, {2.5f, -2.5f, 1});
    vec3 s(1, 2, 3);
    Vec3Scale(&s, 2);
    EXPECT_EQ(s, vec3(2, 4, 6));
    ExpectVecNear(Vec3Cross(vec3(1, 0, 0), vec3(0, 1, 0)), {0, 0, 1});
}

TEST(Math, FastBiasAndSpheres) {
    for (float b : {0.2f, 0.5f, 0.775f, 0.9f}) EXPECT_NEAR(FastBias(0.5f, b), b, 1e-6f);
    EXPECT_EQ(FastBias(0.0f, 0.775f), 0.0f);
    EXPECT_EQ(FastBias(1.0f, 0.775f), 1.0f);
    EXPECT_NEAR(FastBias(0.3f, 0.5f), 0.3f, 1e-6f);  // bias 0.5 is the identity curve
    EXPECT_LT(FastBias(0.3f, 0.3f), 0.3f);

    EXPECT_EQ(CheckTwoSpheresIntersect(vec3(0, 0, 0), 1, vec3(3, 0, 0), 2), 1);  // touching
    EXPECT_EQ(CheckTwoSpheresIntersect(vec3(0, 0, 0), 1, vec3(3.01f, 0, 0), 2), 0);
    EXPECT_NE(CheckTwoSpheresIntersect(vec3(1, 1, 1), 0.5f, vec3(1, 1.5f, 1), 0.1f), 0);
}

}  // namespace
