#include "animals/Antler.h"

#include <string>

#include "data/AnimalResource.h"
#include "engine/Disk.h"
#include "engine/WorldServices.h"

const char* const kAntlerTypeNames[kAntlerTypeCount] = {"Typical", "Non-Typical", "Spike",
                                                        "Special", "NoAntler"};

namespace {
constexpr int kMaxPieceFiles = 255;
}  // namespace

CAntler::CAntler(CWorldServices* world) : m_world(world) {
    Reset(m_description);
}

CAntler::~CAntler() {
    FreePieces();
}

void CAntler::Reset(AntlerDescription& description) {
    description = AntlerDescription();
}

int CAntler::LoadPieceModels(CAntlerPieceSet* tree, CAnimalResource* profile) {
    if (!profile || !tree)
        return 0;
    tree->Clear();
    tree->SetProfile(profile);
    m_tree = tree;
    CDisk* disk = profile->GetContext().disk;
    if (!disk)
        return 1;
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
            if (tree->FindPieceByPath(file.c_str()))
                continue;
            if (tree->AddPieceFile(file.c_str()))
                added = true;
        }
    }
    return 1;
}

int CAntler::PreloadPieces() {
    FreePieces();
    if (!m_tree || !m_world)
        return 0;
    for (const AntlerPiece* piece : m_tree->Collect()) {
        const int handle = m_world->LoadResource(piece->path.c_str());
        if (handle >= 0)
            m_pieceHandles.push_back(handle);
    }
    return static_cast<int>(m_pieceHandles.size());
}

void CAntler::FreePieces() {
    if (m_world)
        for (int handle : m_pieceHandles) m_world->ReleaseResource(handle);
    m_pieceHandles.clear();
}
