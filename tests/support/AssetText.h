#pragma once
// Small model and animation files in the engine's text formats (see the comments
// at engine/world/Model.cpp and engine/world/detail/Animation.cpp), for tests
// that need real resources behind the engine's resource manager.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace asset_text {

// A model whose first bone is the root and every other bone hangs on it; morph
// targets as given; one mesh whose material uses texture ("-" for none).
inline std::string Model(const std::vector<std::string>& bones,
                         const std::vector<std::string>& morphs = {},
                         const std::string& texture = "-") {
    std::string s = "j3d 1\nbounds -1 0 -1 1 2 1\nlowest 0\n";
    for (size_t i = 0; i < bones.size(); ++i)
        s += "bone " + bones[i] + (i == 0 ? " -" : " " + bones[0]) + " 0 1 0 0 0 0 1\n";
    for (const std::string& m : morphs) s += "morph " + m + "\n";
    s += "mesh Body\n  material Skin \"" + texture + "\"\n  sphere 0 1 0 1\nend\n";
    return s;
}

// A bones animation of `frames` frames; each track turns its bone about x by
// degreesPerFrame x the frame (keys at every frame, so any frame can be told
// from the pose).
inline std::string BonesAnimation(int frames, const std::vector<std::string>& tracks,
                                  float degreesPerFrame = 10.0f) {
    std::string s = "skl 1\nframes " + std::to_string(frames) + "\n";
    for (const std::string& t : tracks) {
        s += "track " + t + "\n";
        for (int f = 0; f < frames; ++f) {
            const double half = degreesPerFrame * f * 3.14159265358979 / 360.0;
            char key[160];
            std::snprintf(key, sizeof(key), "key %d 0 1 0 %.9f 0 0 %.9f\n", f, std::sin(half),
                          std::cos(half));
            s += key;
        }
    }
    return s + "end\n";
}

// A morph-target animation: each target's weight rises from 0 to 1 over the frames.
inline std::string MorphAnimation(int frames, const std::vector<std::string>& targets) {
    std::string s = "mtg 1\nframes " + std::to_string(frames) + "\n";
    for (const std::string& t : targets)
        s += "target " + t + "\nkey 0 0\nkey " + std::to_string(frames - 1) + " 1\n";
    return s + "end\n";
}

// A small PCM wave sound (8-bit mono, a few samples).
inline std::string Wave() {
    std::string data(16, '\x80');
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255),
                           char((v >> 24) & 255)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v & 255), char((v >> 8) & 255)}; };
    std::string fmt = u16(1) + u16(1) + u32(11025) + u32(11025) + u16(1) + u16(8);
    std::string body = "WAVE" + std::string("fmt ") + u32(uint32_t(fmt.size())) + fmt + "data" +
                       u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// A texture file: any bytes load as a texture; these are a 1x1 TGA.
inline std::string Texture() {
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = 1;
    header[14] = 1;
    header[16] = 32;
    return header + std::string("\x80\x80\x80\xff", 4);
}

}  // namespace asset_text
