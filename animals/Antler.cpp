#include "animals/Antler.h"

#include <string>

#include "data/AnimalResource.h"
#include "engine/core/Disk.h"
#include "engine/world/WorldServices.h"

const char* const kAntlerTypeNames[kAntlerTypeCount] = {"Typical", "Non-Typical", "Spike",
                                                        "Special", "NoAntler"};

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
    if (!tree || !tree->LoadFromProfile(profile))
        return 0;
    m_tree = tree;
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
