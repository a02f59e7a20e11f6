// Feeds arbitrary file names to the antler piece set. The names come from the
// files of an animal's "Antlers" folder (custom data): one name per line of the
// input, each taken as a full path. The set must parse and arrange them without
// reading outside its strings, and what it keeps must obey the naming rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/AntlerPieces.h"
#include "engine/core/Util.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_antler_names {

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckPiece(const AntlerPiece& piece, const AntlerPiece* parent) {
    Check(piece.type >= kAntlerPieceMainBeam && piece.type <= kAntlerPieceAbnormal);
    Check(piece.MatchesHelper(piece.baseName.c_str()));
    Check(piece.MatchesHelper(piece.candidateName.c_str()));
    Check(piece.candidateName.size() <= piece.baseName.size());
    Check(piece.path.find('\\') != std::string::npos);
    if (parent) {
        const size_t underscore = piece.path.rfind('_');
        Check(underscore != std::string::npos);
        // The parent's path holds the child's up to its last "_" (any case).
        Check(stristr(parent->path.c_str(), piece.path.substr(0, underscore).c_str()) != nullptr);
    }
    for (const auto& child : piece.children) CheckPiece(*child, &piece);
}

}  // namespace

QR_FUZZ_TARGET(antler_names) {
    std::vector<std::string> files;
    std::string line;
    for (size_t i = 0; i < size && files.size() < 255; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            files.push_back(line);
            line.clear();
        } else if (c != 0) {
            line += c;
        }
    }
    if (!line.empty() && files.size() < 255)
        files.push_back(line);

    CAntlerPieceSet set;
    for (bool added = true; added;) {
        added = false;
        for (const std::string& file : files)
            if (!set.FindPieceByPath(file.c_str()) && set.AddPieceFile(file.c_str()))
                added = true;
    }
    for (const auto& root : set.GetRoots()) CheckPiece(*root, nullptr);
    Check(static_cast<size_t>(set.Count()) <= files.size());
    for (const AntlerPiece* piece : set.Collect())
        Check(!set.FindCandidates(piece->candidateName.c_str()).empty());
    return 0;
}

}  // namespace fuzz_antler_names
