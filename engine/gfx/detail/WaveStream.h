#pragma once
// A WAV file read a piece at a time for the mixer (music streams): its sample
// frames decoded as they are needed, from the start again at its end when it
// loops. The file stays open on the engine's disk while the stream plays.
#include <cstdint>
#include <vector>

#include "engine/gfx/detail/SoundMixer.h"
#include "engine/gfx/detail/Wave.h"

class CDisk;

class CWaveStream : public CPcmSource {
public:
    // The file of a parsed header; Ok() is false when it cannot be opened.
    CWaveStream(CDisk& disk, const char* name, const tagWaveFormat& format, bool loop);
    ~CWaveStream() override;
    CWaveStream(const CWaveStream&) = delete;
    CWaveStream& operator=(const CWaveStream&) = delete;

    bool Ok() const { return m_handle >= 0; }
    int Channels() const override { return DecodedChannels(m_format); }
    int Rate() const override { return m_format.frequency; }
    int Read(int frames, std::vector<int16_t>* out) override;

private:
    bool Rewind();

    CDisk& m_disk;
    tagWaveFormat m_format;
    bool m_loop = false;
    int m_handle = -1;
    uint32_t m_left = 0;  // sample bytes not read yet
    std::vector<uint8_t> m_bytes;
};
