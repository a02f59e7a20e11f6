#pragma once
// CAnimalEvent: the event record the animal kinds post (what each sub-kind carries is
// the animal agent's). Wire form after the event base (int32 SenderId): u8 SubKind
// (0..3), then by sub-kind:
//   0  Ref (8 bytes, may be invalid), u8 Byte1, f32 Value, u8 Byte2, u8 Byte3
//   1  vec3 Vector1, vec3 Vector2, u8 Index (255 for a negative one), u8 Byte1,
//      string Text
//   2  nothing
//   3  u8 Index (255 for a negative one)
// A sub-kind of 4 or more is refused on reading and cannot be written.
#include <cstdint>
#include <memory>
#include <string>

#include "agents/AgentEvents.h"
#include "engine/core/Math.h"

class CAnimalEvent : public CAgentEvent {
public:
    static constexpr int32_t kSubKindCount = 4;

    int32_t SubKind = 0;
    CObjectRef Ref;
    int32_t Byte1 = 0;
    float Value = 0.0f;
    int32_t Byte2 = 0;
    int32_t Byte3 = 0;
    vec3 Vector1;
    vec3 Vector2;
    int32_t Index = -1;
    std::string Text;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 100; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};
