#pragma once
// LevelAgentRecord: the creation data of the level agent (world/LevelAgent.h), the
// record the match sends with a new level agent.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Serializable.h"

// Wire form: the base record and the level name.
class LevelAgentRecord : public CNetRecord {
public:
    std::string levelName;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return static_cast<int>(sizeof(LevelAgentRecord)); }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};
