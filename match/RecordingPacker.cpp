/*
 * Packs the frame stream into recording blocks on a worker thread while a recording runs. The main
 * thread copies chunks into a queue through Append. The worker pops them under the mutex, feeds a
 * deflater that cuts the stream into pieces of kRecordingPieceBytes, and appends each finished
 * piece's block to m_blocks. Start must precede Append. Finish stops the worker once every handed
 * byte and the last partial piece are packed, then appends the blocks and the terminator. Abandon
 * drops the queue and the blocks, and runs from Start and from the destructor. The queue, stop
 * flag, failure flag and blocks are shared under m_mutex, and Finish reads them only after the
 * join.
 */
#include "match/RecordingPacker.h"

#include <zlib.h>

#include <system_error>
#include <utility>

#include "common/Scrambler.h"
#include "match/RecordingFile.h"

namespace {

// One piece of the stream being compressed as its bytes arrive.
class CPieceDeflater {
public:
    // When init fails, m_ok stays false, no compressed form is offered, and every piece is stored.
    CPieceDeflater() { m_ok = deflateInit(&m_stream, kRecordingCompressionLevel) == Z_OK; }
    ~CPieceDeflater() {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    CPieceDeflater(const CPieceDeflater&) = delete;
    CPieceDeflater& operator=(const CPieceDeflater&) = delete;

    size_t Size() const { return m_piece.size(); }
    // Takes bytes of the piece (never past its end).
    void Feed(const uint8_t* bytes, size_t length) {
        m_piece.insert(m_piece.end(), bytes, bytes + length);
        // Compressing as the bytes arrive leaves only the final flush for EndPiece.
        Deflate(bytes, length, Z_NO_FLUSH);
    }
    // Ends the piece: its block appended to out (the piece compressed, or stored
    // when compressing failed or did not shrink it); then ready for the next.
    bool EndPiece(std::vector<uint8_t>& out, CScrambler& scrambler) {
        Deflate(nullptr, 0, Z_FINISH);
        // AppendRecordingBlockCompressed decides between the compressed form and the stored piece
        // by its strictly-shorter rule.
        const bool ok = AppendRecordingBlockCompressed(
            out, m_piece.data(), static_cast<int>(m_piece.size()), m_ok ? m_packed.data() : nullptr,
            m_packed.size(), scrambler);
        m_piece.clear();
        m_packed.clear();
        if (m_ok)
            m_ok = deflateReset(&m_stream) == Z_OK;
        return ok;
    }

private:
    void Deflate(const uint8_t* bytes, size_t length, int flush) {
        if (!m_ok)
            return;
        // zlib's next_in is not const, but deflate only reads the input.
        m_stream.next_in = const_cast<Bytef*>(bytes);
        m_stream.avail_in = static_cast<uInt>(length);
        uint8_t room[16384];
        for (;;) {
            m_stream.next_out = room;
            m_stream.avail_out = sizeof room;
            const int result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR) {
                m_ok = false;
                return;
            }
            m_packed.insert(m_packed.end(), room, room + (sizeof room - m_stream.avail_out));
            // With Z_FINISH the loop runs until the stream ends. Otherwise it stops once all input
            // is taken and the last output did not fill the room, since a full buffer may mean
            // more output is pending.
            if (flush == Z_FINISH ? result == Z_STREAM_END
                                  : m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return;
        }
    }

    z_stream m_stream{};
    bool m_ok = false;
    std::vector<uint8_t> m_piece;
    std::vector<uint8_t> m_packed;
};

}  // namespace

CRecordingPacker::~CRecordingPacker() {
    Abandon();
}

bool CRecordingPacker::Start() {
    // A still-running worker from an earlier start is stopped and its blocks dropped first.
    Abandon();
    m_streamBytes = 0;
    m_blocks.clear();
    m_chunks.clear();
    m_stop = false;
    m_failed = false;
    try {
        // Thread creation can throw system_error, and the packer then stays inactive.
        m_worker = std::thread(&CRecordingPacker::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    m_active = true;
    return true;
}

void CRecordingPacker::Append(const uint8_t* bytes, size_t length) {
    if (!m_active || !bytes || length == 0)
        return;
    m_streamBytes += length;
    // The bytes are copied so the caller may reuse its buffer at once.
    std::vector<uint8_t> chunk(bytes, bytes + length);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    m_wake.notify_one();
}

bool CRecordingPacker::Finish(std::vector<uint8_t>& out, uint64_t* streamBytes) {
    if (!m_active)
        return false;
    // Without discard, the worker packs the whole queue and the partial piece before the join
    // returns.
    StopWorker(false);
    m_active = false;
    // Read after the join, so no lock is needed.
    const bool ok = !m_failed;
    if (ok) {
        out.insert(out.end(), m_blocks.begin(), m_blocks.end());
        AppendRecordingBlocksEnd(out);
        if (streamBytes)
            *streamBytes = m_streamBytes;
    }
    m_blocks.clear();
    // Releases the blocks' storage, which can be large, once they are copied out.
    m_blocks.shrink_to_fit();
    return ok;
}

void CRecordingPacker::Abandon() {
    StopWorker(true);
    m_active = false;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

// The worker packs what it was handed and ends the last piece, or (discard) stops
// at once.
void CRecordingPacker::StopWorker(bool discard) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        // With discard, the queue is emptied so the worker stops after its current chunk. Abandon
        // then clears whatever it appended.
        if (discard)
            m_chunks.clear();
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void CRecordingPacker::Run() {
    // The program-wide scrambler belongs to the main thread: the worker scrambles
    // with its own (the same seeds give the same bytes).
    CScrambler scrambler;
    CPieceDeflater piece;
    std::vector<uint8_t> made;
    for (;;) {
        std::vector<uint8_t> chunk;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate guards against spurious wakeups and returns at once if stop or data is
            // already there.
            m_wake.wait(lock, [this] { return m_stop || !m_chunks.empty(); });
            if (m_chunks.empty()) {
                // Stop is honoured only once the queue is empty, so every chunk handed over before
                // Finish gets packed.
                last = true;  // stopped, and every byte handed over is packed
            } else {
                chunk = std::move(m_chunks.front());
                m_chunks.pop_front();
            }
        }
        made.clear();
        bool ok = true;
        for (size_t at = 0; ok && at < chunk.size();) {
            // When the piece already holds 100000 bytes and a 50000-byte chunk comes, 31072 fill
            // the piece, which ends, and 18928 start the next one.
            const size_t room = static_cast<size_t>(kRecordingPieceBytes) - piece.Size();
            const size_t take = chunk.size() - at < room ? chunk.size() - at : room;
            piece.Feed(chunk.data() + at, take);
            at += take;
            if (piece.Size() == static_cast<size_t>(kRecordingPieceBytes))
                ok = piece.EndPiece(made, scrambler);
        }
        // A partial piece is ended only on the last pass, so pieces keep their full size until the
        // stop.
        if (ok && last && piece.Size() > 0)
            ok = piece.EndPiece(made, scrambler);
        std::lock_guard<std::mutex> lock(m_mutex);
        // On failure the queue is dropped and the worker ends. Finish then sees m_failed and
        // answers false.
        if (!ok) {
            m_failed = true;
            m_chunks.clear();
            return;
        }
        m_blocks.insert(m_blocks.end(), made.begin(), made.end());
        if (last)
            return;
    }
}
