#pragma once
// The folder a program runs in (its working folder) holds the game's data root,
// "Game/", and is used by one program at a time: the log, the settings, the
// profiles, the records and the server-list file are written there, and two
// programs writing them at once would garble the log and overwrite each other's
// files. Several programs run side by side each from a folder of its own with its
// own copy of Game/.
#include <string>

// The run folder while the program holds it. Claim checks that the folder has
// its data root and locks it (an advisory lock on the Game/ folder, which the
// kernel releases when the program ends in any way, a crash or SIGKILL too); the
// lock is released when the object goes.
class CRunFolder {
public:
    CRunFolder() = default;
    ~CRunFolder();
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    // True when `folder` has its Game/ folder and no other program holds it;
    // otherwise false with the one line that says why and what to do in
    // `problem`. Claim writes nothing in the folder.
    bool Claim(const std::string& folder, std::string* problem);
    bool IsClaimed() const { return m_lock >= 0; }

private:
    int m_lock = -1;
};

// The name of the data root's folder in `folder` ("Game", or the same name in
// another case, as the game's paths are matched), or empty when there is none.
std::string FindDataRoot(const std::string& folder);
