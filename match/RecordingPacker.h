#pragma once
// CRecordingPacker: the blocks of a recording file (match/RecordingFile.h) made
// while the recording runs. The frame stream's bytes are handed over as they are
// written; every full piece of kRecordingPieceBytes goes to a worker thread that
// compresses it into a block, so saving is left with the last piece only. The
// worker owns nothing but the pieces handed to it, its own scrambler and the
// blocks it made: the blocks are the same bytes, piece for piece, as packing the
// whole stream at the end would give.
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
    // Packs what is left while the worker finishes its pieces, then appends every
    // block of the stream in order and the int32 0 that ends them to out. False
    // (out untouched) when a piece could not be packed or the packer is inactive.
    // *streamBytes gets the stream's length. The packer is inactive afterwards.
    bool Finish(std::vector<uint8_t>& out, uint64_t* streamBytes);
    // Stops the worker and forgets the stream.
    void Abandon();

private:
    void Run();
    void StopWorker();

    bool m_active = false;
    // Main thread only: the bytes after the last full piece, and the stream's length.
    std::vector<uint8_t> m_partial;
    uint64_t m_streamBytes = 0;

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_pieces;
    std::vector<uint8_t> m_blocks;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_worker;
};
