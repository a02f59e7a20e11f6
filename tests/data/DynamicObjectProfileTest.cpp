// The reader of a level profile's DynamicObject section: every key with its
// default, and the first refused statement (or missing part) as the error.
#include <gtest/gtest.h>

#include <string>

#include "data/DynamicObjectProfile.h"

TEST(DynamicObjectProfile, ReadsEveryKeyWithItsDefaults) {
    CDynamicObjectProfile p;
    std::string error;
    // Keys match without regard to case, and so do layer names: "layerminimum[grass]" updates the
    // Grass entry made by LayerFactor[Grass]. Rock, given only a minimum, keeps factor 0.
    ASSERT_TRUE(CDynamicObjectProfile::Read(
        "Filename = Data\\a.j3d; BendFilename = b.j3d; BendFXAngle = 30;\n"
        "LayerFactor[Grass] = 80; layerminimum[grass] = 25; LayerMinimum[Rock] = 10;\n"
        "Density = 0.5; MinScale = 0.5; MaxScale = 2; AlignToGround = false;\n"
        "UnderwaterType = only; HeightAdjust = -3; CreationRadiusFromCamera = 12;\n"
        "FullOpacityCameraDistance = 0;",
        &p, &error))
        << error;
    EXPECT_EQ(p.filename, "Data\\a.j3d");
    EXPECT_EQ(p.bendFilename, "b.j3d");
    EXPECT_EQ(p.bendAngle, 30.0f);
    ASSERT_EQ(p.layers.size(), 2u);  // one entry per layer name, whatever the case
    EXPECT_EQ(p.layers[0].factor, 80.0f);
    EXPECT_EQ(p.layers[0].minimum, 25.0f);
    EXPECT_EQ(p.layers[1].factor, 0.0f);
    EXPECT_EQ(p.layers[1].minimum, 10.0f);
    EXPECT_EQ(p.alignToGround, 0);
    EXPECT_EQ(p.underwater, CDynamicObjectProfile::kUnderwaterOnly);
    EXPECT_EQ(p.heightAdjust, -3.0f);
    EXPECT_EQ(p.creationRadius, 12.0f);
    EXPECT_EQ(p.fullOpacityDistance, 0.0f);

    // A second Read into the same object starts again from the defaults: minScale goes from 0.5
    // back to 1, and alignment, underwater type, radius and opacity distance return to 1, No, 30
    // and 5.
    ASSERT_TRUE(
        CDynamicObjectProfile::Read("Filename = a; Density = 1; LayerFactor[G] = 1;", &p, &error));
    EXPECT_EQ(p.minScale, 1.0f);
    EXPECT_EQ(p.maxScale, 1.0f);
    EXPECT_EQ(p.alignToGround, 1);
    EXPECT_EQ(p.underwater, CDynamicObjectProfile::kUnderwaterNo);
    EXPECT_EQ(p.creationRadius, 30.0f);
    EXPECT_EQ(p.fullOpacityDistance, 5.0f);
}

TEST(DynamicObjectProfile, TheFirstBadStatementIsTheError) {
    // The prefix is valid on its own, so in each case the single statement after it is what fails.
    const std::string good = "Filename = a.j3d; Density = 1; LayerFactor[Grass] = 10; ";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {good + "Colour = red;", "Colour = red; <- UNKNOWN VARIABLE"},
        {good + "Density = 0;",
         "Density = 0; <- DENSITY MUST BE A POSITIVE VALUE (REAL NUMBER > "
         "ZERO)"},
        {good + "MinScale = -1;",
         "MinScale = -1; <- MINIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)"},
        {good + "MaxScale = 0;",
         "MaxScale = 0; <- MAXIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)"},
        {good + "LayerFactor[Rock] = -0.5;",
         "LayerFactor[Rock] = -0.5; <- LAYER FACTOR MUST BE A POSITIVE VALUE (REAL NUMBER >= "
         "ZERO)"},
        {good + "LayerMinimum[Rock] = 101;",
         "LayerMinimum[Rock] = 101; <- LAYER MINIMUM MUST BE VALUE RANGING FROM [0, 100]"},
        {good + "AlignToGround = yes;",
         "AlignToGround = yes; <- MUST USE \"TRUE\" OR \"FALSE\" HERE"},
        {good + "UnderwaterType = MAYBE;",
         "UnderwaterType = MAYBE; <- MUST USE \"NO\", \"YES\" OR \"ONLY\" HERE"},
        {good + "CreationRadiusFromCamera = 0;",
         "CreationRadiusFromCamera = 0; <- CREATION RADIUS FROM CAMERA MUST BE A POSITIVE VALUE "
         "(REAL NUMBER > ZERO)"},
        {good + "FullOpacityCameraDistance = -2;",
         "FullOpacityCameraDistance = -2; <- FULL OPACITY CAMERA DISTANCE MUST BE A POSITIVE "
         "VALUE (REAL NUMBER >= ZERO)"},
        {"Density = 1; LayerFactor[G] = 1;", "Dynamic object without a filename!"},
        {"Filename = a; LayerFactor[G] = 1;", "Dynamic object using null density!"},
        {"Filename = a; Density = 1; LayerMinimum[G] = 20; LayerFactor[G] = 0;",
         "Dynamic object without a defined or valid layer factor!"},
        {"", "Dynamic object without a filename!"},
    };
    // The error is the refused statement followed by its marker, with no leading "-> ". After the
    // statements come the checks for a missing part, filename first: empty text reports the
    // filename, not the density. A LayerFactor of 0 passes as a statement (>= 0) but then fails
    // the final layer check.
    for (const auto& c : cases) {
        CDynamicObjectProfile p;
        std::string error;
        EXPECT_FALSE(CDynamicObjectProfile::Read(c.text.c_str(), &p, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
