// The sample GPS's screen and map's sheet are the first mesh of their models and
// carry the level's picture over their whole face, north up: the picture's
// top-left corner (texture 0, 0) at the north-west corner of the face, its
// bottom-right (1, 1) at the south-east, every corner on top of the face. On the
// GPS those corners are its "horizontal" and "vertical" points, where the
// markers of the hunters are laid out over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/world/Model.h"
#include "support/TempBase.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<CModel> SampleItemModel(const char* relative) {
    std::ifstream in(fs::path(SampleTreePath()) / relative, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto model = CModel::Parse(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(model) << relative << ": " << error;
    return model;
}

struct PictureFace {
    const char* model;
    const char* mesh;
    float west, east, south, north, top;
};

TEST(SampleItemPictures, TheScreenAndTheSheetShowTheWholePictureNorthUp) {
    const PictureFace faces[] = {
        {"Data/Items/GPS/GPS.j3d", "Screen", -0.3f, 0.3f, -0.5f, 0.5f, 0.21f},
        {"Data/Items/Map/Map.j3d", "Sheet", -1.9f, 1.9f, -1.4f, 1.4f, 0.06f},
    };
    for (const PictureFace& face : faces) {
        SCOPED_TRACE(face.model);
        const auto model = SampleItemModel(face.model);
        ASSERT_TRUE(model);
        ASSERT_FALSE(model->Meshes().empty());
        const CModelMesh& mesh = model->Meshes()[0];
        EXPECT_EQ(mesh.name, face.mesh);
        ASSERT_FALSE(mesh.vertices.empty());
        for (const CModelVertex& v : mesh.vertices) {
            EXPECT_NEAR(v.u, (v.position.x - face.west) / (face.east - face.west), 1e-3f);
            EXPECT_NEAR(v.v, (face.north - v.position.z) / (face.north - face.south), 1e-3f);
            EXPECT_LE(v.position.y, face.top + 1e-4f);
        }
        float lowU = 1.0f, highU = 0.0f, lowV = 1.0f, highV = 0.0f;
        for (const CModelVertex& v : mesh.vertices) {
            lowU = std::min(lowU, v.u), highU = std::max(highU, v.u);
            lowV = std::min(lowV, v.v), highV = std::max(highV, v.v);
        }
        EXPECT_EQ(lowU, 0.0f);
        EXPECT_EQ(highU, 1.0f);
        EXPECT_EQ(lowV, 0.0f);
        EXPECT_EQ(highV, 1.0f);
    }
    const auto gps = SampleItemModel("Data/Items/GPS/GPS.j3d");
    ASSERT_TRUE(gps);
    const int corner = gps->FindHelper("horizontal"), opposite = gps->FindHelper("vertical");
    ASSERT_GE(corner, 0);
    ASSERT_GE(opposite, 0);
    const vec3 nw = gps->Helpers()[corner].position, se = gps->Helpers()[opposite].position;
    EXPECT_FLOAT_EQ(nw.x, -0.3f);
    EXPECT_FLOAT_EQ(nw.z, 0.5f);
    EXPECT_FLOAT_EQ(se.x, 0.3f);
    EXPECT_FLOAT_EQ(se.z, -0.5f);
}

}  // namespace
