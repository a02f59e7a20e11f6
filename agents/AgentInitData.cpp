/*
 * Write and Read of the creation-data records hand the whole record, with the buffer and its room,
 * to the shared WriteFields and ReadFields, and return their result. The order of fields on the
 * wire is the one each class's Fields template gives, so one field list serves both directions.
 */
#include "agents/AgentInitData.h"

#include "common/Packing.h"

int CMovableInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CMovableInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// The train and car records use these two, since neither class declares its own Write or Read.
int CIndexedInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CIndexedInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int CPlayerInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CPlayerInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int CAnimalInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CAnimalInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int CBottleInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CBottleInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
