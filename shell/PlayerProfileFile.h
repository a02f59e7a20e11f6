#pragma once
// Player profile files: one scrambled file per profile, "<folder>\<name>.pro"
// (or "<name>(n).pro" when the name is taken), loaded from a folder and the
// folders below it, saved, and deleted.
//
// A file is the profile's byte form (CPlayerProfile::Write, checksum
// included), scrambled whole with the profile seed built from its length.
//
// The forms without a disk use the engine's disk (GetGameDisk) and answer 0
// while there is none. Lines are logged on the game log when there is one.
#include <cstdint>
#include <vector>

#include "shell/PlayerProfile.h"

class CDisk;

// The scrambler seed of a profile file of `length` bytes:
// CScrambler::MakeSeed(length, kProfileSeedConstant), never 0.
constexpr uint32_t kProfileSeedConstant = 0x3C6EF372;
uint32_t MakeProfileSeed(uint32_t length);
// The room of the work buffer a profile is written into; a larger profile is not saved.
constexpr int kProfileWorkBufferSize = 262144;

// Loads every "*.pro" file in folder and below it, appending the profiles
// that are kept (all but bits 4 and 8); each with its file path set. Answers the
// number appended. Every status bit read is logged.
int LoadPlayerProfiles(CDisk& disk, const char* folder, std::vector<CPlayerProfile>& list);
int LoadPlayerProfiles(const char* folder, std::vector<CPlayerProfile>& list);

// Saves every profile under its sanitized player name; 1 when all were saved.
// A profile's file is replaced only by a completely written new file; its old
// file (when the path changed, e.g. after a rename) is deleted only after that.
int SavePlayerProfiles(CDisk& disk, const char* folder, std::vector<CPlayerProfile>& list);
int SavePlayerProfiles(const char* folder, std::vector<CPlayerProfile>& list);

// Deletes the profile's file (when it has one) and removes the entry; 0 for an
// index outside the list. The folder is not used.
int DeletePlayerProfile(CDisk& disk, const char* folder, std::vector<CPlayerProfile>& list,
                        int index);
int DeletePlayerProfile(const char* folder, std::vector<CPlayerProfile>& list, int index);

// The file name a player name is saved under: cut to 47 characters, control
// and non-ASCII bytes and \ / : * ? " + < % > . | turned into '_', leading and
// trailing blanks removed.
std::string ProfileFileName(const std::string& playerName);
