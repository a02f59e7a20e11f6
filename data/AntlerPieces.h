#pragma once
// The antler pieces of one animal species: the model files of the "Antlers"
// folder of its profile, arranged as a tree by their file names.
//
// A piece's file name says what it is and where it hangs:
//   - the letter after the last "_" of the base name (the first letter when there
//     is no "_") gives its type: F main beam, S spike, G tine, E extra point,
//     A abnormal point (either case); any other letter rejects the file;
//   - a name with "_" hangs under the piece named by the path up to the last "_"
//     ("f1_g2_g1.j3d" under "f1_g2.j3d"); a name without "_" is a root;
//   - parenthesised parts mark variants: "f1_g2(2).j3d" is a second model of the
//     piece "f1_g2"; all files sharing a candidate name (the base name without its
//     parenthesised parts) are interchangeable.
// Tree order, used by every search and walk, is depth first with a piece before
// its children, roots and children each in the order in which they were added.
#include <memory>
#include <string>
#include <vector>

class CAnimalResource;

enum AntlerPieceType : int {
    kAntlerPieceMainBeam = 0,  // F
    kAntlerPieceSpike = 1,     // S
    kAntlerPieceTine = 2,      // G
    kAntlerPieceExtra = 3,     // E
    kAntlerPieceAbnormal = 4,  // A
};

struct AntlerPiece {
    std::string path;           // the model file's full path
    std::string baseName;       // file name without folder and extension: "f1_g2(2)"
    std::string candidateName;  // the base name without parenthesised parts: "f1_g2"
    int type = kAntlerPieceMainBeam;
    std::vector<std::unique_ptr<AntlerPiece>> children;

    // Fills path, names and type from a file path ("...\Antlers\f1_g2(2).j3d").
    // False, leaving the piece unchanged, when the path has no "\", the file name
    // has no ".", or the type letter is not one of F, S, G, E, A.
    bool ParseFileName(const char* filePath);
    // Whether a helper point of a parent piece (or of the head) is the place of
    // this piece: its name equals the piece's base name or its candidate name
    // (without regard to case). A helper is named after the piece ("f1_g2"), so
    // every variant of the piece ("f1_g2(2)") finds it too.
    bool MatchesHelper(const char* helperName) const;
};

class CAntlerPieceSet {
public:
    CAntlerPieceSet() = default;
    CAntlerPieceSet(const CAntlerPieceSet&) = delete;
    CAntlerPieceSet& operator=(const CAntlerPieceSet&) = delete;

    // Empties the tree (the profile link stays).
    void Clear() { m_roots.clear(); }
    // The animal profile that owns the set (and whose antler values the builder reads).
    CAnimalResource* GetProfile() const { return m_profile; }
    void SetProfile(CAnimalResource* profile) { m_profile = profile; }

    const std::vector<std::unique_ptr<AntlerPiece>>& GetRoots() const { return m_roots; }
    bool IsEmpty() const { return m_roots.empty(); }
    int Count() const;

    // The first piece in tree order whose path contains the given path (without
    // regard to case), or null.
    AntlerPiece* FindPieceByPath(const char* path) const;
    // Adds one file: as a root when its name has no "_", else as the last child of
    // its parent, which must already be in the set. False when the name is rejected
    // or the parent is missing.
    bool AddPieceFile(const char* filePath);
    // Builds the piece tree of an animal profile: empties the set, links it to the
    // profile, and adds every "*.j3d" file of the profile's folder + "Antlers" (at
    // most 255, that folder only) in passes, as long as a pass adds a file (a piece
    // may come before its parent in the listing). Files whose name is rejected or
    // whose parent never appears stay out. True, or false when no profile is given (the
    // folder may be missing: the set stays empty).
    bool LoadFromProfile(CAnimalResource* profile);

    // Every piece in tree order.
    std::vector<const AntlerPiece*> Collect() const;
    // The pieces with that candidate name (without regard to case), in tree order.
    std::vector<const AntlerPiece*> FindCandidates(const char* candidateName) const;

private:
    std::vector<std::unique_ptr<AntlerPiece>> m_roots;
    CAnimalResource* m_profile = nullptr;
};
