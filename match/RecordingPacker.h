#pragma once
// CRecordingPacker: the blocks of a recording file (match/RecordingFile.h) made
// while the recording runs. The frame stream's bytes are handed over as they are
// written, and a worker thread compresses them as they come, piece by piece of
// kRecordingPieceBytes (one compression stream a piece, fed as the bytes arrive),
// so saving waits only for the bytes the worker has not reached yet and the end of
// the last piece. The worker owns nothing but the bytes handed to it, its
// compression stream, its own scrambler and the blocks it made: the blocks are
// the same bytes, piece for piece, as packing the whole stream at the end gives.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CRecordingPacker {
public:
    CRecordingPacker() = default;
    // A worker still running is stopped and what it made discarded.
    ~CRecordingPacker();
    CRecordingPacker(const CRecordingPacker&) = delete;
    CRecordingPacker& operator=(const CRecordingPacker&) = delete;

    // Begins a new stream (anything of an earlier one is discarded) and starts the
    // worker. False when no thread could be started (the packer stays inactive).
    bool Start();
    // Whether a stream is being packed: started, and neither finished nor abandoned.
    bool IsActive() const { return m_active; }
    // The next bytes of the stream, in order.
    void Append(const uint8_t* bytes, size_t length);
    // Waits for the worker to pack the rest, then appends every block of the
    // stream in order and the int32 0 that ends them to out. False (out untouched)
    // when the stream could not be packed or the packer is inactive. *streamBytes
    // gets the stream's length. The packer is inactive afterwards.
    bool Finish(std::vector<uint8_t>& out, uint64_t* streamBytes);
    // Stops the worker and forgets the stream.
    void Abandon();

private:
    void Run();
    void StopWorker(bool discard);

    bool m_active = false;
    uint64_t m_streamBytes = 0;  // main thread only

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_chunks;
    std::vector<uint8_t> m_blocks;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_worker;
};
