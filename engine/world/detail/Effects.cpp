#include "engine/world/detail/Effects.h"

#include <algorithm>

#include "engine/core/Util.h"
#include "engine/world/detail/FormatReader.h"

// Effect files are text in the common statement format of engine/world/detail/FormatReader.h:
// a first statement "KIND 1" with KIND "layer", "particles", "light", "fog" or
// "renderfx" (matching the file's extension), then "KEY VALUE..." statements, then
// "end". Keys are unique without regard to case, at most 64 of them. Known keys:
//   layer:     texture TEXT (required), size S (required, > 0)
//   particles: texture TEXT (required), rate R (particles per second, >= 0, required),
//              life L (seconds, > 0, required), speed V, size S, area A (how far
//              from the emitter particles start), direction X Y Z (their way,
//              default up), spread P (0..1), gravity G (units a second squared)
//   light:     direction X Y Z (required, not zero), colour R G B (0..1, required),
//              intensity I (>= 0, required)
//   fog:       colour R G B (required), start S, end E (required, end > start >= 0)
//   renderfx:  any keys with values (kept as they are)
// Values of the known keys must be finite numbers of the given count; other keys
// of layer, particles, light and fog files are refused.

// A key an effect file of a known kind may give.
struct EffectKeyDescriptor {
    const char* key;
    int numbers;  // count of numbers; 0 = one text token
    bool required;
};

namespace {

const char* KindWord(int kind) {
    switch (kind) {
        case kResourceLayer:
            return "layer";
        case kResourceParticles:
            return "particles";
        case kResourceLight:
            return "light";
        case kResourceFog:
            return "fog";
        case kResourceRenderFX:
            return "renderfx";
        default:
            return nullptr;
    }
}

const std::vector<EffectKeyDescriptor>* KeyDescriptorsOf(int kind) {
    static const std::vector<EffectKeyDescriptor> layer = {{"texture", 0, true}, {"size", 1, true}};
    static const std::vector<EffectKeyDescriptor> particles = {{"texture", 0, true},
                                                         {"rate", 1, true},
                                                         {"life", 1, true},
                                                         {"speed", 1, false},
                                                         {"size", 1, false},
                                                         {"area", 1, false},
                                                         {"direction", 3, false},
                                                         {"spread", 1, false},
                                                         {"gravity", 1, false}};
    static const std::vector<EffectKeyDescriptor> light = {
        {"direction", 3, true}, {"colour", 3, true}, {"intensity", 1, true}};
    static const std::vector<EffectKeyDescriptor> fog = {
        {"colour", 3, true}, {"start", 1, false}, {"end", 1, true}};
    switch (kind) {
        case kResourceLayer:
            return &layer;
        case kResourceParticles:
            return &particles;
        case kResourceLight:
            return &light;
        case kResourceFog:
            return &fog;
        default:
            return nullptr;  // render effects: free keys
    }
}

// What is wrong with the value of one "KEY VALUE..." statement of a file whose
// keys are given by specs (null: any key); empty when nothing is.
std::string ValueProblem(const std::vector<EffectKeyDescriptor>* specs,
                         const CFormatReader::Statement& st) {
    const std::string& key = st.tokens[0];
    if (st.tokens.size() < 2)
        return "key \"" + key + "\" without a value";
    if (!specs)
        return std::string();
    const EffectKeyDescriptor* spec = nullptr;
    for (const auto& s : *specs)
        if (EqualNoCase(key, s.key))
            spec = &s;
    if (!spec)
        return "unknown key \"" + key + "\"";
    if (spec->numbers == 0) {
        if (st.tokens.size() != 2 || st.tokens[1].size() > 1023)
            return "bad value of \"" + key + "\"";
        return std::string();
    }
    if (st.tokens.size() != static_cast<size_t>(spec->numbers) + 1)
        return "bad value count of \"" + key + "\"";
    for (size_t v = 1; v < st.tokens.size(); ++v) {
        float f;
        if (!CFormatReader::ToFloat(st.tokens[v], &f))
            return "bad number for \"" + key + "\"";
    }
    return std::string();
}

// The first required key of specs the effect lacks; null when it has them all.
const char* MissingKey(const std::vector<EffectKeyDescriptor>* specs, const CEffectResource& fx) {
    if (specs)
        for (const auto& s : *specs)
            if (s.required && !fx.Has(s.key))
                return s.key;
    return nullptr;
}

// Which range of the known values the effect breaks; null when none.
const char* RangeProblem(int kind, const CEffectResource& fx) {
    if (kind == kResourceLayer && !(fx.GetFloat("size") > 0.0f))
        return "size must be > 0";
    if (kind == kResourceParticles && (fx.GetFloat("rate") < 0.0f || !(fx.GetFloat("life") > 0.0f)))
        return "rate must be >= 0 and life > 0";
    if (kind == kResourceLight) {
        const vec3 d = fx.GetVec3("direction");
        const vec3 c = fx.GetVec3("colour");
        if (Vec3Length(d) == 0.0f)
            return "direction must not be zero";
        if (c.x < 0 || c.y < 0 || c.z < 0 || c.x > 1 || c.y > 1 || c.z > 1)
            return "colour channels must be 0..1";
        if (fx.GetFloat("intensity") < 0.0f)
            return "intensity must be >= 0";
    }
    if (kind == kResourceFog) {
        const float start = fx.GetFloat("start"), end = fx.GetFloat("end");
        if (start < 0.0f || !(end > start))
            return "fog needs end > start >= 0";
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<CEffectResource> CEffectResource::Parse(int kind, const char* data, size_t size,
                                                        std::string* error) {
    const char* word = KindWord(kind);
    if (!word) {
        *error = "not an effect kind";
        return nullptr;
    }
    CFormatReader reader;
    if (!reader.Parse(data, size, error))
        return nullptr;
    const auto& sts = reader.Statements();
    if (!CFormatReader::HasHeading(sts, word)) {
        *error = std::string("not a ") + word + " file (expected \"" + word + " 1\" first)";
        return nullptr;
    }
    auto fx = std::make_unique<CEffectResource>(kind);
    if (!fx->ReadValues(sts, KeyDescriptorsOf(kind), error))
        return nullptr;
    if (const char* key = MissingKey(KeyDescriptorsOf(kind), *fx)) {
        *error = std::string("missing \"") + key + "\"";
        return nullptr;
    }
    if (const char* problem = RangeProblem(kind, *fx)) {
        *error = problem;
        return nullptr;
    }
    return fx;
}

bool CEffectResource::ReadValues(const std::vector<CFormatReader::Statement>& sts,
                                 const std::vector<EffectKeyDescriptor>* specs, std::string* error) {
    bool ended = false;
    for (size_t i = 1; i < sts.size(); ++i) {
        const auto& st = sts[i];
        auto fail = [&](const std::string& what) {
            return CFormatReader::LineError(error, st.line, what);
        };
        if (ended)
            return fail("statement after \"end\"");
        // A bare "end" closes the file; "end" with a value is the fog's own key.
        const bool endKey =
            st.tokens.size() == 2 && specs != nullptr &&
            std::any_of(specs->begin(), specs->end(),
                        [](const EffectKeyDescriptor& k) { return k.key == std::string("end"); });
        if (st.tokens[0] == "end" && !endKey) {
            if (st.tokens.size() != 1)
                return fail("bad end");
            ended = true;
            continue;
        }
        const std::string& key = st.tokens[0];
        if (key.size() > 63 || FindValue(key.c_str()))
            return fail("bad or repeated key");
        if (static_cast<int>(m_values.size()) >= kMaxValues)
            return fail("too many keys");
        const std::string problem = ValueProblem(specs, st);
        if (!problem.empty())
            return fail(problem);
        m_values.push_back({key, std::vector<std::string>(st.tokens.begin() + 1, st.tokens.end())});
    }
    if (!ended) {
        *error = "missing \"end\" (file cut short?)";
        return false;
    }
    return true;
}

const CEffectResource::Value* CEffectResource::FindValue(const char* key) const {
    for (const auto& v : m_values)
        if (EqualNoCase(v.key, key))
            return &v;
    return nullptr;
}

bool CEffectResource::Has(const char* key) const {
    return FindValue(key) != nullptr;
}

float CEffectResource::GetFloat(const char* key, float fallback) const {
    const Value* v = FindValue(key);
    float f;
    if (!v || v->tokens.empty() || !CFormatReader::ToFloat(v->tokens[0], &f))
        return fallback;
    return f;
}

vec3 CEffectResource::GetVec3(const char* key, const vec3& fallback) const {
    const Value* v = FindValue(key);
    vec3 out;
    if (!v || v->tokens.size() < 3 || !CFormatReader::ToFloat(v->tokens[0], &out.x) ||
        !CFormatReader::ToFloat(v->tokens[1], &out.y) ||
        !CFormatReader::ToFloat(v->tokens[2], &out.z))
        return fallback;
    return out;
}

const char* CEffectResource::GetText(const char* key) const {
    const Value* v = FindValue(key);
    return v && !v->tokens.empty() ? v->tokens[0].c_str() : "";
}
