#pragma once
// Animation resources: bones animations (".skl", kind 21) hold one keyed track of
// position and rotation per bone; morph-target animations (".mtg", kind 22) one
// keyed weight track per morph target. Both are sampled at whole frames when they
// load, so applying a frame costs no key search.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Resources.h"

class CBonesAnimation : public CResource {
public:
    static constexpr int kMaxFrames = 10000;
    static constexpr int kMaxTracks = 256;
    static constexpr size_t kMaxSamples = 1u << 20;  // frames x tracks
    static constexpr size_t kMaxFileBytes = 16u << 20;

    struct Pose {
        vec3 position;
        quat rotation;
    };

    CBonesAnimation() : CResource(kResourceBonesAnimation) {}
    // Null with the reason in *error when the bytes are malformed.
    static std::unique_ptr<CBonesAnimation> Parse(const char* data, size_t size,
                                                  std::string* error);

    int GetFrameCount() const override { return m_frames; }
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    const std::string& GetTrackName(int track) const {
        return m_tracks[static_cast<size_t>(track)];
    }
    // Pose of a track at a whole frame; both are clamped into range.
    const Pose& Sample(int track, int frame) const;

private:
    int m_frames = 0;
    std::vector<std::string> m_tracks;
    std::vector<Pose> m_samples;  // frame-major: [frame * tracks + track]
};

class CMorphAnimation : public CResource {
public:
    static constexpr int kMaxFrames = 10000;
    static constexpr int kMaxTracks = 64;
    static constexpr size_t kMaxFileBytes = 4u << 20;

    CMorphAnimation() : CResource(kResourceMorphAnimation) {}
    static std::unique_ptr<CMorphAnimation> Parse(const char* data, size_t size,
                                                  std::string* error);

    int GetFrameCount() const override { return m_frames; }
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    const std::string& GetTrackName(int track) const {
        return m_tracks[static_cast<size_t>(track)];
    }
    float Sample(int track, int frame) const;

private:
    int m_frames = 0;
    std::vector<std::string> m_tracks;
    std::vector<float> m_samples;  // [frame * tracks + track]
};
