/*
 * Streams a WAV file's samples from disk in pieces for the mixer, from a header already parsed by
 * ParseWaveHeader. The constructor opens the file and seeks to the sample data. Read fetches as
 * many bytes as the asked frames need and decodes them with DecodeWaveFrames. When a looping
 * stream runs out of bytes it seeks back to the data and goes on.
 */
#include "engine/gfx/detail/WaveStream.h"

#include <algorithm>

#include "engine/core/Disk.h"

CWaveStream::CWaveStream(CDisk& disk, const char* name, const tagWaveFormat& format, bool loop)
    : m_disk(disk), m_format(format), m_loop(loop) {
    // Rewind takes the remainder by blockAlign, so the stream stays closed (Ok() false) unless the
    // block size is positive.
    if (format.blockAlign <= 0 || !name)
        return;
    m_handle = disk.Open(name, CDisk::kRead);
    if (m_handle >= 0 && !Rewind()) {
        disk.Close(m_handle);
        m_handle = -1;
    }
}

CWaveStream::~CWaveStream() {
    if (m_handle >= 0)
        m_disk.Close(m_handle);
}

bool CWaveStream::Rewind() {
    // Only whole frames are counted: 1003 data bytes at block 4 leave 1000 to read.
    m_left = m_format.dataBytes - m_format.dataBytes % static_cast<uint32_t>(m_format.blockAlign);
    return m_disk.Seek(m_handle, static_cast<int>(m_format.dataOffset), CDisk::kSeekSet) >= 0;
}

int CWaveStream::Read(int frames, std::vector<int16_t>* out) {
    if (m_handle < 0 || frames <= 0 || !out)
        return 0;
    const uint32_t block = static_cast<uint32_t>(m_format.blockAlign);
    int done = 0;
    // A looping file of no frames would never give any: one rewind per call.
    bool rewound = false;
    while (done < frames) {
        if (m_left < block) {
            // A stream that does not loop stops at its end and answers fewer frames than were
            // asked.
            if (!m_loop || rewound || !Rewind())
                break;
            rewound = true;
            continue;
        }
        // Asks for whole frames only, at most the bytes still left in the data chunk.
        const uint32_t want = std::min<uint32_t>(m_left, static_cast<uint32_t>(frames - done) * block);
        m_bytes.resize(want);
        int got = 0;
        m_disk.Read(m_handle, m_bytes.data(), static_cast<int>(want), &got);
        if (got <= 0) {
            m_left = 0;  // the file was cut short: it ends (or loops) here
            continue;
        }
        m_left -= static_cast<uint32_t>(got);
        done += static_cast<int>(DecodeWaveFrames(m_bytes.data(), static_cast<size_t>(got), m_format, out));
    }
    return done;
}
