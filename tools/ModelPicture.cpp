// Draws one model of the game's data with the real renderer (headless, on the
// software driver) into a PNG, to look at a sample model while making it:
//
//   ModelPicture [options] MODEL OUT.png
//
// MODEL is a game path ("Data\Weapons\Crossbow\Crossbow.j3d"). Options:
//   -game:FOLDER       the game folder (default "Game" below the working folder)
//   -size:WxH          the picture's size (default 640x480)
//   -yaw:D -pitch:D    where the eye stands around the model, degrees (default 30, 15)
//   -distance:F        how far the eye is from the model's middle (default: the
//                      model fills the view)
//   -eye:X,Y,Z         the eye in model space instead, looking along +z (a
//                      first-person model: "-eye:0,0,0")
//   -fov:D             the field of view across, degrees (default 60)
//   -anim:FILE         a bones animation posed at -frame:N (default 0)
//   -attach:FILE@HELPER   another model linked at a helper (an item in the hands);
//                      may be given more than once
// The background is dark grey, the light the renderer's own for a scene without a level.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/RenderContext.h"
#include "engine/gfx/detail/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"

namespace {

struct PictureOptions {
    std::string game = "Game", model, out, anim;
    int width = 640, height = 480, frame = 0;
    float yaw = 30.0f, pitch = 15.0f, distance = 0.0f, fov = 60.0f;
    bool eyeGiven = false;
    vec3 eye;
    std::vector<std::pair<std::string, std::string>> attached;  // file, helper
};

bool StartsWith(const std::string& s, const char* prefix, std::string* rest) {
    const std::string p(prefix);
    if (s.compare(0, p.size(), p) != 0)
        return false;
    *rest = s.substr(p.size());
    return true;
}

bool ReadPictureOptions(int argc, char** argv, PictureOptions* o) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        if (StartsWith(a, "-game:", &v))
            o->game = v;
        else if (StartsWith(a, "-size:", &v))
            std::sscanf(v.c_str(), "%dx%d", &o->width, &o->height);
        else if (StartsWith(a, "-yaw:", &v))
            o->yaw = std::strtof(v.c_str(), nullptr);
        else if (StartsWith(a, "-pitch:", &v))
            o->pitch = std::strtof(v.c_str(), nullptr);
        else if (StartsWith(a, "-distance:", &v))
            o->distance = std::strtof(v.c_str(), nullptr);
        else if (StartsWith(a, "-fov:", &v))
            o->fov = std::strtof(v.c_str(), nullptr);
        else if (StartsWith(a, "-anim:", &v))
            o->anim = v;
        else if (StartsWith(a, "-frame:", &v))
            o->frame = std::atoi(v.c_str());
        else if (StartsWith(a, "-eye:", &v))
            o->eyeGiven = std::sscanf(v.c_str(), "%f,%f,%f", &o->eye.x, &o->eye.y, &o->eye.z) == 3;
        else if (StartsWith(a, "-attach:", &v) && v.find('@') != std::string::npos)
            o->attached.push_back({v.substr(0, v.find('@')), v.substr(v.find('@') + 1)});
        else if (!a.empty() && a[0] == '-')
            return false;
        else
            plain.push_back(a);
    }
    if (plain.size() != 2 || o->width < 1 || o->height < 1 || o->width > 4096 || o->height > 4096)
        return false;
    o->model = plain[0];
    o->out = plain[1];
    return true;
}

// Poses the object with the animation's frame.
void PoseModel(CWorldServices& world, C3DObject& object, const std::string& file, int frame) {
    const int handle = world.LoadResource(file.c_str());
    const CResource* anim = handle >= 0 ? world.GetResource(handle) : nullptr;
    CSkeletonController* skeleton = object.GetSkeletonController();
    if (!anim || !skeleton) {
        std::fprintf(stderr, "ModelPicture: cannot pose with %s\n", file.c_str());
        return;
    }
    CAnimBindingPtr binding = skeleton->TranslateBones(anim);
    skeleton->ApplyBonesFrames(binding.get(), anim, frame, frame, 0.0f, 1.0f);
}

// The eye around the model (or where it was given), looking at the model.
void PlaceEye(CWorldServices& world, const C3DObject& object, const PictureOptions& o) {
    CCamera& camera = world.GetCamera();
    camera.SetViewport(0, 0, float(o.width), float(o.height));
    camera.SetFOV(o.fov);
    if (o.eyeGiven) {
        camera.SetPosition(o.eye);
        camera.SetOrientation(Mat3Identity());
        return;
    }
    const CModel* model = object.GetModel();
    vec3 middle;
    float radius = object.GetBoundingRadius();
    if (model) {
        middle = (model->GetBoundsMin() + model->GetBoundsMax()) * 0.5f;
        radius = Vec3Length(model->GetBoundsMax() - model->GetBoundsMin()) * 0.5f;
    }
    const float distance = o.distance > 0.0f ? o.distance : radius * 2.5f;
    vec3 towards;
    AnglesToVector(o.pitch, o.yaw, &towards);
    mat3 frame;
    CreateUVNFromDirUp(&frame, towards * -1.0f, vec3(0, 1, 0));
    camera.SetPosition(middle + towards * distance);
    camera.SetOrientation(frame);
}

}  // namespace

int main(int argc, char** argv) {
    PictureOptions o;
    if (!ReadPictureOptions(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: ModelPicture [-game:F] [-size:WxH] [-yaw:D] [-pitch:D] [-distance:F]"
                     " [-eye:X,Y,Z] [-fov:D] [-anim:FILE [-frame:N]] [-attach:FILE@HELPER]..."
                     " MODEL OUT.png\n");
        return 2;
    }
    setenv("LP_NUM_THREADS", "2", 0);
    CDisk disk(o.game.c_str());
    CLog log("");
    CWorldServices world(disk, log);
    std::string why;
    std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
    std::unique_ptr<CSceneRenderer> renderer =
        context ? CSceneRenderer::Create(std::move(context), nullptr, &why) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "ModelPicture: no renderer: %s\n", why.c_str());
        return 1;
    }
    const int id = world.CreateObject(o.model.c_str(), vec3(), Mat3Identity());
    C3DObject* object = id >= 0 ? world.GetObject(id) : nullptr;
    if (!object) {
        std::fprintf(stderr, "ModelPicture: cannot load %s\n", o.model.c_str());
        return 1;
    }
    if (!o.anim.empty())
        PoseModel(world, *object, o.anim, o.frame);
    for (const auto& [file, helper] : o.attached)
        if (object->LinkObject(file.c_str(), object->FindHelper(helper.c_str()), 0) < 0)
            std::fprintf(stderr, "ModelPicture: cannot link %s at %s\n", file.c_str(),
                         helper.c_str());
    PlaceEye(world, *object, o);
    std::shared_ptr<CPixelImage> image = renderer->RenderImage(world, 0, o.width, o.height, o.fov);
    if (!image) {
        std::fprintf(stderr, "ModelPicture: nothing drawn\n");
        return 1;
    }
    // Nothing drawn is transparent: laid on a dark grey.
    for (size_t k = 0; k + 3 < image->rgba.size(); k += 4) {
        const int a = image->rgba[k + 3];
        for (size_t c = 0; c < 3; ++c)
            image->rgba[k + c] = uint8_t((image->rgba[k + c] * a + 48 * (255 - a)) / 255);
        image->rgba[k + 3] = 255;
    }
    const std::vector<uint8_t> png = EncodePng(image->width, image->height, image->rgba.data());
    FILE* f = std::fopen(o.out.c_str(), "wb");
    const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f)
        std::fclose(f);
    if (!written) {
        std::fprintf(stderr, "ModelPicture: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
