/*
 * Gives the record base its companion handling and the object reference its eight-byte wire form.
 */
#include "common/Serializable.h"

#include <utility>

#include "common/Packing.h"

CSerializable::~CSerializable() {
    DropCompanion();
}

int CSerializable::Write(uint8_t* buffer, int room) const {
    return 0;
}

int CSerializable::Read(const uint8_t* buffer, int room) {
    return 0;
}

void CSerializable::SetCompanion(std::unique_ptr<CRecordCompanion> companion) {
    DropCompanion();
    m_companion = std::move(companion);
}

void CSerializable::DropCompanion() {
    if (!m_companion)
        return;
    // The back-link is cleared only while it still names this record, so the companion's
    // destructor, run by the reset, no longer sees this record as its owner.
    if (m_companion->m_owner == this)
        m_companion->m_owner = nullptr;
    m_companion.reset();
}

int CObjectRef::Write(uint8_t* buffer, int room) const {
    if (room < 8)
        return -1;
    PackU32(id, buffer, room);
    PackU32(index, buffer + 4, room - 4);
    return 8;
}

int CObjectRef::Read(const uint8_t* buffer, int room, bool allowInvalid) {
    if (room < 8)
        return -1;
    UnpackU32(buffer, room, &id);
    UnpackU32(buffer + 4, room - 4, &index);
    // Both words are stored before validity is checked, so a refused reference still leaves its id
    // and index in this object.
    return IsValid() || allowInvalid ? 8 : -1;
}
