#include "engine/world/detail/Animation.h"

#include <algorithm>

#include "engine/core/Util.h"
#include "engine/world/detail/FormatReader.h"
#include "engine/world/detail/WorldGeometry.h"

// Animation files are text in the common statement format of engine/world/detail/FormatReader.h.
//
// Bones animation (".skl"):
//   skl 1                          first statement
//   frames N                       frame count, 1..10000, before any track
//   track BONE                     starts the track of the bone named BONE
//   key F X Y Z QX QY QZ QW         a key of the current track: frame F (0..N-1, rising
//                                  within the track), position and rotation relative
//                                  to the bone's parent
//   end                            last statement
//
// Morph-target animation (".mtg"):
//   mtg 1
//   frames N
//   target NAME                    starts the weight track of the morph target NAME
//   key F W                        weight W at frame F
//   end
//
// Every track needs at least one key; track names are unique without regard to
// case; at most 256 bone tracks (64 morph tracks) and 2^20 frame samples. Between
// keys positions and weights are interpolated linearly and rotations spherically;
// before the first key and after the last the nearest key holds. Anything else
// refuses the file.

namespace {

struct Key {
    int frame;
    float v[7];
};

using Statement = CFormatReader::Statement;

// Starts a new track named by a "track" ("target") statement; answers what is
// wrong, empty when the track was added.
std::string StartTrack(const Statement& st, int frames, int maxTracks, size_t maxSamples,
                       std::vector<std::string>* names, std::vector<std::vector<Key>>* keys) {
    if (frames == 0)
        return "track before the frame count";
    if (st.tokens.size() != 2 || st.tokens[1].empty() || st.tokens[1].size() > 127)
        return "bad track name";
    if (static_cast<int>(names->size()) >= maxTracks)
        return "too many tracks";
    for (const auto& existing : *names)
        if (EqualNoCase(existing, st.tokens[1].c_str()))
            return "track \"" + st.tokens[1] + "\" declared twice";
    if (!keys->empty() && keys->back().empty())
        return "track without keys";
    if ((names->size() + 1) * static_cast<size_t>(frames) > maxSamples)
        return "too many frame samples";
    names->push_back(st.tokens[1]);
    keys->emplace_back();
    return std::string();
}

// Adds the key of a "key" statement to the current track (valueCount values: 7
// for a bone pose, 1 for a weight); answers what is wrong, empty when it was added.
std::string AddKey(const Statement& st, size_t valueCount, int frames,
                   std::vector<std::vector<Key>>* keys) {
    if (keys->empty())
        return "key outside a track";
    Key k{};
    if (st.tokens.size() != 2 + valueCount ||
        !CFormatReader::ToInt(st.tokens[1], 0, frames - 1, &k.frame))
        return "bad key";
    for (size_t v = 0; v < valueCount; ++v)
        if (!CFormatReader::ToFloat(st.tokens[2 + v], &k.v[v]))
            return "bad key value";
    if (valueCount == 7) {
        const float q2 = k.v[3] * k.v[3] + k.v[4] * k.v[4] + k.v[5] * k.v[5] + k.v[6] * k.v[6];
        if (q2 < 1e-12f)
            return "zero quaternion";
    }
    if (!keys->back().empty() && keys->back().back().frame >= k.frame)
        return "key frames must rise within a track";
    keys->back().push_back(k);
    return std::string();
}

// The checks once every statement was read.
bool FinishTracks(int frames, const std::vector<std::vector<Key>>& keys, std::string* error) {
    if (frames == 0) {
        *error = "missing frame count";
        return false;
    }
    if (!keys.empty() && keys.back().empty()) {
        *error = "track without keys";
        return false;
    }
    return true;
}

bool ParseTracks(const char* data, size_t size, const char* magic, size_t valueCount, int maxTracks,
                 size_t maxSamples, int* frames, std::vector<std::string>* names,
                 std::vector<std::vector<Key>>* keys, std::string* error) {
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return false;
    const auto& sts = reader.Statements();
    if (!CFormatReader::HasHeading(sts, magic)) {
        *error = std::string("not an animation file (expected \"") + magic + " 1\" first)";
        return false;
    }
    const char* trackWord = valueCount == 7 ? "track" : "target";
    *frames = 0;
    bool ended = false;
    for (size_t i = 1; i < sts.size(); ++i) {
        const auto& st = sts[i];
        const std::string& key = st.tokens[0];
        const size_t n = st.tokens.size();
        std::string problem;
        if (ended) {
            problem = "statement after \"end\"";
        } else if (key == "frames") {
            if (*frames != 0 || n != 2 || !CFormatReader::ToInt(st.tokens[1], 1, 10000, frames))
                problem = "bad frame count";
        } else if (key == trackWord) {
            problem = StartTrack(st, *frames, maxTracks, maxSamples, names, keys);
        } else if (key == "key") {
            problem = AddKey(st, valueCount, *frames, keys);
        } else if (key == "end") {
            if (n != 1)
                problem = "bad end";
            ended = true;
        } else {
            problem = "unknown statement \"" + key.substr(0, 32) + "\"";
        }
        if (!problem.empty())
            return CFormatReader::LineError(error, st.line, problem);
    }
    if (!ended) {
        *error = "missing \"end\" (file cut short?)";
        return false;
    }
    return FinishTracks(*frames, *keys, error);
}

// The two keys around frame f and the fraction between them.
void Bracket(const std::vector<Key>& keys, int f, const Key** a, const Key** b, float* t) {
    if (f <= keys.front().frame) {
        *a = *b = &keys.front();
        *t = 0.0f;
        return;
    }
    if (f >= keys.back().frame) {
        *a = *b = &keys.back();
        *t = 0.0f;
        return;
    }
    auto it = std::upper_bound(keys.begin(), keys.end(), f,
                               [](int frame, const Key& k) { return frame < k.frame; });
    *b = &*it;
    *a = &*(it - 1);
    *t = static_cast<float>(f - (*a)->frame) / static_cast<float>((*b)->frame - (*a)->frame);
}

// Fills samples (frame-major: [frame * tracks + track]) for every whole frame of
// every track with blend(a, b, u) of the two keys around the frame.
template <class Sample, class Blend>
void SampleTracks(const std::vector<std::vector<Key>>& keys, int frames,
                  std::vector<Sample>* samples, Blend&& blend) {
    const size_t tracks = keys.size();
    samples->resize(tracks * static_cast<size_t>(frames));
    for (size_t t = 0; t < tracks; ++t) {
        for (int f = 0; f < frames; ++f) {
            const Key *a, *b;
            float u;
            Bracket(keys[t], f, &a, &b, &u);
            (*samples)[static_cast<size_t>(f) * tracks + t] = blend(*a, *b, u);
        }
    }
}

// The sample of a track at a frame, both clamped into range; null when there is none.
template <class Sample>
const Sample* SampleAt(const std::vector<Sample>& samples, int tracks, int frames, int track,
                       int frame) {
    if (tracks == 0 || frames == 0)
        return nullptr;
    track = std::clamp(track, 0, tracks - 1);
    frame = std::clamp(frame, 0, frames - 1);
    return &samples[static_cast<size_t>(frame) * static_cast<size_t>(tracks) +
                    static_cast<size_t>(track)];
}

}  // namespace

std::unique_ptr<CBonesAnimation> CBonesAnimation::Parse(const char* data, size_t size,
                                                        std::string* error) {
    auto anim = std::make_unique<CBonesAnimation>();
    std::vector<std::vector<Key>> keys;
    if (!ParseTracks(data, size, "skl", 7, kMaxTracks, kMaxSamples, &anim->m_frames,
                     &anim->m_tracks, &keys, error))
        return nullptr;
    SampleTracks(keys, anim->m_frames, &anim->m_samples, [](const Key& a, const Key& b, float u) {
        Pose p;
        vec3 pa(a.v[0], a.v[1], a.v[2]), pb(b.v[0], b.v[1], b.v[2]);
        p.position = pa + (pb - pa) * u;
        quat qa = QuatNormalize({a.v[3], a.v[4], a.v[5], a.v[6]});
        quat qb = QuatNormalize({b.v[3], b.v[4], b.v[5], b.v[6]});
        InterpolateQuaternions(qa, qb, u, &p.rotation);
        return p;
    });
    return anim;
}

const CBonesAnimation::Pose& CBonesAnimation::Sample(int track, int frame) const {
    static const Pose kRest{};
    const Pose* p = SampleAt(m_samples, GetTrackCount(), m_frames, track, frame);
    return p ? *p : kRest;
}

std::unique_ptr<CMorphAnimation> CMorphAnimation::Parse(const char* data, size_t size,
                                                        std::string* error) {
    auto anim = std::make_unique<CMorphAnimation>();
    std::vector<std::vector<Key>> keys;
    if (!ParseTracks(data, size, "mtg", 1, kMaxTracks, CBonesAnimation::kMaxSamples,
                     &anim->m_frames, &anim->m_tracks, &keys, error))
        return nullptr;
    SampleTracks(keys, anim->m_frames, &anim->m_samples, [](const Key& a, const Key& b, float u) {
        return a.v[0] + (b.v[0] - a.v[0]) * u;
    });
    return anim;
}

float CMorphAnimation::Sample(int track, int frame) const {
    const float* w = SampleAt(m_samples, GetTrackCount(), m_frames, track, frame);
    return w ? *w : 0.0f;
}
