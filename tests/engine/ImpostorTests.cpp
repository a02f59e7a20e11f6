// A far tree's picture (render/detail/Impostors.h), made on the headless context
// from a tall box: the quad spans the box's reach around its vertical axis and
// its height, the picture is opaque where the box is and clear around it, the
// clear texels carry the box's colour (so smaller mipmaps keep no dark rim), and
// the picture stands in from where one of its texels is half a pixel; it comes
// out the same on a context another user left dirty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/RenderContext.h"
#include "engine/gfx/detail/GlProgram.h"
#include "engine/render/detail/Impostors.h"
#include "engine/render/detail/ModelMeshes.h"
#include "engine/render/detail/Shaders.h"
#include "engine/render/detail/TextureCache.h"
#include "engine/world/Model.h"
#include "tests/engine/DirtyPixelStore.h"
#include "tests/engine/WorldFixture.h"

namespace {

// A box 2 wide and deep, 4 high, standing on the origin, closed.
std::string TallBox() {
    std::ostringstream s;
    s << "j3d 1\nbounds -1 0 -1 1 4 1\nmesh \"Box\"\n  sphere 0 2 0 2.3\n";
    for (int k = 0; k < 8; ++k)
        s << "  v " << (k & 1 ? 1 : -1) << ' ' << (k & 2 ? 4 : 0) << ' ' << (k & 4 ? 1 : -1)
          << " 0 0\n";
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& c : sides)
        for (int t = 0; t < 2; ++t)
            s << "  f " << c[0] << ' ' << c[t + 1] << ' ' << c[t + 2] << '\n';
    s << "end\n";
    return s.str();
}

class ImpostorTest : public WorldTest {
protected:
    // The texels of the tall box's picture made on a new headless context,
    // whose pixel-store state is left dirty first when asked; empty when it
    // cannot be made.
    std::vector<uint8_t> PictureOnNewContext(bool dirty, bool buffersBound) {
        std::string why;
        std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
        EXPECT_TRUE(context && context->MakeCurrent()) << why;
        if (!context)
            return {};
        if (dirty)
            gl_test::LeavePixelStoreDirty(buffersBound);
        Write("Data\\Tall.j3d", TallBox());
        const int handle = world.LoadResource("Data\\Tall.j3d");
        const CModel* model = static_cast<const CModel*>(world.GetResource(handle));
        CGlProgram mesh;
        EXPECT_TRUE(mesh.Build(kMeshVertexShader, kMeshFragmentShader, &why)) << why;
        CTextureCache textures;
        CModelMeshes meshes;
        CImpostors impostors;
        const CGpuModel& gpu = meshes.Get(*model, handle, world.Disk(), world.Log(), textures);
        const CImpostor* picture = impostors.Get(*model, handle, gpu, mesh);
        if (!picture)
            return {};
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, picture->texture.Get());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        GlPackTightRows();
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

TEST_F(ImpostorTest, AFarTreesPictureIsItsShapeFromTheSideWithItsColourAround) {
    setenv("LP_NUM_THREADS", "2", 1);
    std::string why;
    std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
    ASSERT_TRUE(context && context->MakeCurrent()) << why;
    Write("Data\\Tall.j3d", TallBox());
    const int handle = world.LoadResource("Data\\Tall.j3d");
    const CResource* resource = world.GetResource(handle);
    ASSERT_TRUE(resource && resource->GetKind() == kResourceModel) << LastLogLine();
    const CModel& model = *static_cast<const CModel*>(resource);
    {
        CGlProgram mesh;
        ASSERT_TRUE(mesh.Build(kMeshVertexShader, kMeshFragmentShader, &why)) << why;
        CTextureCache textures;
        CModelMeshes meshes;
        CImpostors impostors;
        const CGpuModel& gpu = meshes.Get(model, handle, world.Disk(), world.Log(), textures);
        const CImpostor* picture = impostors.Get(model, handle, gpu, mesh);
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->halfWidth, std::sqrt(2.0f), 1e-4f);  // the corners' reach
        EXPECT_FLOAT_EQ(picture->bottom, 0.0f);
        EXPECT_FLOAT_EQ(picture->top, 4.0f);
        EXPECT_EQ(impostors.Get(model, handle, gpu, mesh), picture);  // made once

        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, picture->texture.Get());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        ASSERT_EQ(h, 256);
        EXPECT_NEAR(w, 181, 1);  // as wide as the reach across is to the height
        // A texel of 4 / 256 units is half a pixel of a 60 degree view 1024 wide
        // from 4 / 256 x 887 x 2 units on.
        EXPECT_NEAR(picture->from, 4.0f / 256.0f * 886.8f * 2.0f, 0.05f);
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        auto at = [&](int x, int y) { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
        // Seen from the side the box is 2 of the 2.83 across: columns 15%..85%.
        for (int y : {4, 128, 250}) {
            EXPECT_EQ(at(w / 2, y)[3], 255) << y;
            EXPECT_EQ(at(w / 5, y)[3], 255) << y;
            EXPECT_EQ(at(w / 10, y)[3], 0) << y;
            EXPECT_EQ(at(w - 1 - w / 10, y)[3], 0) << y;
            // The clear texel beside the box has the box's colour, not black.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(int(at(w / 10, y)[c]), int(at(w / 5, y)[c]), 40) << y << ' ' << c;
        }
        EXPECT_GT(at(w / 2, 128)[0], 150);  // white, lit about evenly
    }
}

// The picture is drawn, read back and uploaded the same on a context whose
// pixel-store state another user of it left dirty.
TEST_F(ImpostorTest, AFarTreesPictureIsTheSameOnAContextLeftDirty) {
    setenv("LP_NUM_THREADS", "2", 1);
    const std::vector<uint8_t> clean = PictureOnNewContext(false, false);
    ASSERT_FALSE(clean.empty());
    for (bool buffersBound : {false, true})
        EXPECT_TRUE(PictureOnNewContext(true, buffersBound) == clean)
            << (buffersBound ? "buffers bound" : "rows");
}

}  // namespace
