/*
 * Turns antler model file paths into typed, named pieces and hangs them in a tree owned by
 * CAntlerPieceSet. Every query goes through Walk, which visits each piece before its children and
 * stops as soon as the visitor returns true. AddPieceFile finds a piece's parent with
 * FindPieceByPath, so a parent must be in the tree first; LoadFromProfile therefore repeats passes
 * over the file listing until one adds nothing.
 */
#include "data/AntlerPieces.h"

#include <cctype>

#include "data/AnimalResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Util.h"

namespace {

// The base name without its parenthesised parts (brackets included; nested ones
// count as one part). A "(" that is never closed, and a stray ")", stay.
std::string WithoutParentheses(const std::string& base) {
    std::string out;
    size_t i = 0;
    while (i < base.size()) {
        // Scans forward to the matching ")": for "f1_g2(2)" the "(" at 5 closes at 7, so copying
        // resumes at 8 and the result is "f1_g2".
        if (base[i] == '(') {
            size_t depth = 0, j = i;
            for (; j < base.size(); ++j) {
                if (base[j] == '(')
                    ++depth;
                else if (base[j] == ')' && --depth == 0)
                    break;
            }
            // Without a closing bracket the "(" itself is copied and the scan goes on with the
            // next character.
            if (j < base.size()) {
                i = j + 1;
                continue;
            }
        }
        out += base[i++];
    }
    return out;
}

int TypeOfLetter(char c) {
    // The unsigned char cast keeps std::toupper defined for bytes above 127; lower and upper case
    // letters map alike.
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'F':
            return kAntlerPieceMainBeam;
        case 'S':
            return kAntlerPieceSpike;
        case 'G':
            return kAntlerPieceTine;
        case 'E':
            return kAntlerPieceExtra;
        case 'A':
            return kAntlerPieceAbnormal;
        default:
            return -1;
    }
}

template <class Visit>
bool Walk(const std::vector<std::unique_ptr<AntlerPiece>>& pieces, Visit&& visit) {
    for (const auto& piece : pieces) {
        // A true from the visitor returns through every level of the recursion, ending the whole
        // walk.
        if (visit(*piece))
            return true;
        if (Walk(piece->children, visit))
            return true;
    }
    return false;
}

}  // namespace

bool AntlerPiece::ParseFileName(const char* filePath) {
    if (!filePath)
        return false;
    const std::string full = filePath;
    const size_t slash = full.rfind('\\');
    if (slash == std::string::npos)
        return false;
    const std::string file = full.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string base = file.substr(0, dot);
    const size_t underscore = base.rfind('_');
    const size_t letterAt = underscore == std::string::npos ? 0 : underscore + 1;
    // Rejects a base name ending in "_", which has no letter after it; "f1_g2(2)" reads 'g'
    // (tine), "f1" reads 'f' (main beam).
    if (letterAt >= base.size())
        return false;
    const int pieceType = TypeOfLetter(base[letterAt]);
    if (pieceType < 0)
        return false;
    path = full;
    baseName = base;
    candidateName = WithoutParentheses(base);
    type = pieceType;
    return true;
}

bool AntlerPiece::MatchesHelper(const char* helperName) const {
    if (!helperName)
        return false;
    return EqualNoCase(baseName, helperName) || EqualNoCase(candidateName, helperName);
}

int CAntlerPieceSet::Count() const {
    int n = 0;
    Walk(m_roots, [&](const AntlerPiece&) {
        ++n;
        return false;
    });
    return n;
}

AntlerPiece* CAntlerPieceSet::FindPieceByPath(const char* path) const {
    if (!path || !*path)
        return nullptr;
    const AntlerPiece* found = nullptr;
    Walk(m_roots, [&](const AntlerPiece& piece) {
        // Case-insensitive substring test: the search text may be any part of the stored path.
        if (stristr(piece.path.c_str(), path))
            found = &piece;
        return found != nullptr;
    });
    return const_cast<AntlerPiece*>(found);
}

bool CAntlerPieceSet::AddPieceFile(const char* filePath) {
    auto piece = std::make_unique<AntlerPiece>();
    if (!piece->ParseFileName(filePath))
        return false;
    const std::string& path = piece->path;
    const size_t slash = path.rfind('\\');
    const size_t underscore = path.rfind('_');
    // An "_" only in the folder part, before the last "\", still makes a root; ParseFileName has
    // ensured the "\" exists.
    if (underscore == std::string::npos || underscore < slash) {
        m_roots.push_back(std::move(piece));
        return true;
    }
    // For "...\Antlers\f1_g2(2).j3d" the parent is "...\Antlers\f1.j3d"; a variant such as
    // "f1(2).j3d" never contains that text, so children hang only under the plain-named parent.
    const std::string parentPath = path.substr(0, underscore) + ".j3d";
    AntlerPiece* parent = FindPieceByPath(parentPath.c_str());
    // The piece is freed with its unique_ptr; a later pass may add the file again once its parent
    // exists.
    if (!parent)
        return false;
    parent->children.push_back(std::move(piece));
    return true;
}

std::vector<const AntlerPiece*> CAntlerPieceSet::Collect() const {
    std::vector<const AntlerPiece*> out;
    Walk(m_roots, [&](const AntlerPiece& piece) {
        out.push_back(&piece);
        return false;
    });
    return out;
}

std::vector<const AntlerPiece*> CAntlerPieceSet::FindCandidates(const char* candidateName) const {
    std::vector<const AntlerPiece*> out;
    if (!candidateName)
        return out;
    Walk(m_roots, [&](const AntlerPiece& piece) {
        if (EqualNoCase(piece.candidateName, candidateName))
            out.push_back(&piece);
        return false;
    });
    return out;
}

bool CAntlerPieceSet::LoadFromProfile(CAnimalResource* profile) {
    constexpr int kMaxPieceFiles = 255;
    if (!profile)
        return false;
    Clear();
    SetProfile(profile);
    CDisk* disk = profile->GetContext().disk;
    // With no disk the set stays empty but linked to the profile, and this still counts as
    // success.
    if (!disk)
        return true;
    const std::string folder = profile->GetFolder() + "Antlers";
    const int count = disk->FindAllFiles(folder.c_str(), "*.j3d", kMaxPieceFiles, false);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        char buffer[1024];
        if (disk->GetFoundFile(i, buffer, sizeof(buffer)))
            files.emplace_back(buffer);
    }
    // A child may be listed before its parent: pass again while a pass adds one.
    for (bool added = true; added;) {
        added = false;
        for (const std::string& file : files) {
            // Files already in the tree are skipped, so no pass adds a piece twice; as each pass
            // that goes on adds at least one file, the loop ends after at most files.size() + 1
            // passes.
            if (FindPieceByPath(file.c_str()))
                continue;
            if (AddPieceFile(file.c_str()))
                added = true;
        }
    }
    return true;
}
