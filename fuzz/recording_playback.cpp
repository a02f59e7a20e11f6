// Opens untrusted bytes as a recording and plays it to the end through the match
// controller, with the real agents of every kind on a small real base (the
// cut-down sample tree of fuzz/FuzzMatch.h), so a recording that makes the sample
// level plays with its real level, hunters, animals and vehicles.
//
// Input: one mode byte, then the rest. Even mode: the rest is the whole recording
// file. Odd mode: the rest is a frame stream, which the target packs into a sound
// file (preamble, blocks, summary) so that the frames themselves are what varies.
// Whatever the bytes, nothing crashes; a playback that starts runs until it ends
// (or for a bounded number of frames) and ends with exit reason 17 or 18; a file
// that does not open leaves no match running; the frame stream never stays behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzMatch.h"
#include "fuzz/FuzzTarget.h"
#include "match/MatchRecords.h"
#include "match/RecordingFile.h"

namespace fuzz_recording_playback {

namespace {

constexpr const char* kFile = "Rec\\fuzz.rec";
// Frames a playback is given before the target ends it: a recording whose frame
// times lie far apart would otherwise play for ever.
constexpr int kMostFrames = 600;
constexpr float kFrameTime = 0.25f;

using fuzz_match::Check;

struct Match {
    fuzz_match::Engine e;
    std::string recFolder;
};

Match& TheMatch() {
    static Match* match = [] {
        auto* m = new Match();
        m->recFolder = fuzz_match::PrepareBase("qr_fuzz_rec_") + "/Game/Rec";
        fuzz_match::StartEngine(m->e);
        m->e.controller->SetAgentMaker(&fuzz_match::MakeRealAgent);
        return m;
    }();
    return *match;
}

// A sound recording file around the frame stream.
std::vector<uint8_t> PackStream(const uint8_t* stream, size_t size) {
    std::vector<uint8_t> file;
    Check(AppendRecordingPreamble(file, "Quarrow", "1.0"));
    for (size_t at = 0; at < size; at += kRecordingPieceBytes) {
        const int piece = static_cast<int>(std::min<size_t>(kRecordingPieceBytes, size - at));
        Check(AppendRecordingBlock(file, stream + at, piece));
    }
    AppendRecordingBlocksEnd(file);
    RecordingHeader header;
    header.levelName = "Kansas";
    header.playerName = "Fuzz";
    Check(AppendRecordingSummary(file, header));
    return file;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good());
}

}  // namespace

QR_FUZZ_TARGET(recording_playback) {
    if (size < 1 || size > (1 << 20))
        return 0;
    Match& m = TheMatch();
    const std::string path = m.recFolder + "/fuzz.rec";
    if (data[0] & 1) {
        const std::vector<uint8_t> file = PackStream(data + 1, size - 1);
        WriteFile(path, file.data(), file.size());
    } else {
        WriteFile(path, data + 1, size - 1);
    }
    CHunterEngine& match = *m.e.controller;
    RecordingHeader header;
    const int info = match.ReadRecordingInfo(kFile, &header);
    Check(info == 0 || info == 1);
    const int started = match.StartPlayback(kFile, &m.e.listener, nullptr);
    // A file whose summary does not read cannot play.
    Check(!started || info == 1);
    if (started) {
        for (int i = 0; i < kMostFrames && match.GetRunMode() != RunModeNone; ++i)
            match.Update(kFrameTime);
        if (match.GetRunMode() == RunModeNone)
            Check(match.GetExitReason() == ExitReason::kEndOfPlayback ||
                  match.GetExitReason() == ExitReason::kPlaybackError);
    }
    if (match.GetRunMode() != RunModeNone)
        match.StopSession(ExitReason::kFinishedByUser);
    Check(match.GetRunMode() == RunModeNone);
    Check(!std::filesystem::exists(path + ".temp_rec"));
    return 0;
}

}  // namespace fuzz_recording_playback
