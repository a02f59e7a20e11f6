#pragma once
// CDynamicObjectProfile: one kind of ground cover (grass, bushes) as a level's
// "DynamicObject" section describes it. The section's statements, with their
// defaults:
//
//   Filename = Data\World\Vegetation\Bush.j3d;   the model (required)
//   BendFilename = ...;                          the model drawn while bent (none)
//   BendFXAngle = 25;                            degrees of the fullest bend (0)
//   LayerFactor[Grass] = 80;                     percent of the layer's weight (0)
//   LayerMinimum[Grass] = 20;                    least weight, percent 0..100 (0)
//   Density = 0.5;                               copies per square metre (> 0)
//   MinScale = 0.8; MaxScale = 1.2;              (1.0 each, > 0)
//   AlignToGround = TRUE;                        TRUE or FALSE (TRUE)
//   UnderwaterType = NO;                         NO, YES or ONLY (NO)
//   HeightAdjust = 0;                            (0)
//   CreationRadiusFromCamera = 30;               metres (30, > 0)
//   FullOpacityCameraDistance = 5;               metres (5, >= 0)
//
// The first statement that fails stops the read; the error is the statement's text
// followed by the reason. A section without a file, with a null density or without
// a layer whose factor is not 0 fails once read.
#include <cstdint>
#include <string>
#include <vector>

class CDynamicObjectProfile {
public:
    enum UnderwaterType : int32_t { kUnderwaterNo = 0, kUnderwaterYes = 1, kUnderwaterOnly = 2 };

    struct Layer {
        std::string name;
        float factor = 0.0f;   // percent as given
        float minimum = 0.0f;  // percent as given
    };

    // Reads one section body (comments already removed). false with the error text
    // in *error; *out is then unspecified.
    static bool Read(const char* body, CDynamicObjectProfile* out, std::string* error);

    std::string filename;
    std::string bendFilename;
    float bendAngle = 0.0f;
    std::vector<Layer> layers;
    float density = 0.0f;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    int32_t alignToGround = 1;
    int32_t underwater = kUnderwaterNo;
    float heightAdjust = 0.0f;
    float creationRadius = 30.0f;
    float fullOpacityDistance = 5.0f;

private:
    // One statement; the position after it, or null with the error text set.
    const char* ReadStatement(const char* statement, std::string* error);
    const char* ReadLayer(const char* statement, const char* next, const std::string& index,
                          const std::string& value, bool minimum, std::string* error);
    Layer& LayerNamed(const std::string& name);
};
