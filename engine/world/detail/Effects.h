#pragma once
// The small effect resources: layers (".lay", a flat textured patch such as a
// footprint or a blood puddle), particle systems (".par"), lights (".lit"), fog
// (".fog") and render-effect settings (".rfx"). Nothing here is drawn; the values
// are kept for the objects made from them and for the books of what was drawn.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Resources.h"
#include "engine/world/detail/FormatReader.h"

struct EffectKeyDescriptor;

class CEffectResource : public CResource {
public:
    static constexpr size_t kMaxFileBytes = 64u << 10;
    static constexpr int kMaxValues = 64;

    explicit CEffectResource(int kind) : CResource(kind) {}

    // Reads the bytes of an effect file of the given resource kind; null with the
    // reason in *error when they are malformed or a required value is missing.
    static std::unique_ptr<CEffectResource> Parse(int kind, const char* data, size_t size,
                                                  std::string* error);

    // Values by key without regard to case.
    bool Has(const char* key) const;
    float GetFloat(const char* key, float fallback = 0.0f) const;
    vec3 GetVec3(const char* key, const vec3& fallback = vec3()) const;
    // Text of a key ("" when absent).
    const char* GetText(const char* key) const;

private:
    struct Value {
        std::string key;
        std::vector<std::string> tokens;
    };
    const Value* FindValue(const char* key) const;
    // Takes the "KEY VALUE..." statements after the first up to "end"; specs are
    // the keys of the kind (null: any key). False with the reason in *error.
    bool ReadValues(const std::vector<CFormatReader::Statement>& statements,
                    const std::vector<EffectKeyDescriptor>* specs, std::string* error);
    std::vector<Value> m_values;
};
