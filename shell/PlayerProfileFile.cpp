#include "shell/PlayerProfileFile.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "common/ProgramContext.h"
#include "common/SafeFile.h"
#include "common/Scrambler.h"

namespace {

constexpr int kMaxProfileFiles = 100000;

std::string WithBackslash(const char* folder) {
    std::string f = folder ? folder : "";
    if (!f.empty() && f.back() != '\\')
        f += '\\';
    return f;
}

std::string BaseName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool SamePath(CDisk& disk, const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    const std::string ha = disk.HostPath(a.c_str());
    return !ha.empty() && ha == disk.HostPath(b.c_str());
}

// Reads and keeps one file; false when it is skipped.
bool LoadOne(CDisk& disk, const std::string& path, CPlayerProfile* profile) {
    CLog* log = GetGameLog();
    const std::string name = BaseName(path);
    const int file = disk.Open(path.c_str(), CDisk::kRead);
    if (file < 0) {
        if (log)
            log->Error(">>> Profile \"%s\" read: Error, could not open file.", name.c_str());
        return false;
    }
    const int size = disk.GetSize(file);
    if (size <= 0) {
        disk.Close(file);
        if (log)
            log->Error(">>> Profile \"%s\" read: Error, file with null size.", name.c_str());
        return false;
    }
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) {
        disk.Close(file);
        if (log)
            log->Error(">>> Profile \"%s\" read: Error, out of memory to read file.", name.c_str());
        return false;
    }
    const int read = disk.Read(file, bytes.get(), size);
    disk.Close(file);
    if (!read) {
        if (log)
            log->Error(">>> Profile \"%s\" read: Error, could not read file.", name.c_str());
        return false;
    }
    GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(size)), bytes.get(),
                            static_cast<size_t>(size));
    profile->SetDefaults();
    const int status = profile->Read(bytes.get(), size);
    for (int bit = 0; bit < 8; ++bit) {
        if (!(status & (1 << bit)) || !log)
            continue;
        const char* text = CPlayerProfile::StatusText(bit);
        if (bit <= 1)
            log->Debug(">>> Profile \"%s\" read: %s", name.c_str(), text);
        else if (bit <= 3)
            log->Error(">>> Profile \"%s\" read: %s", name.c_str(), text);
        else
            log->Warning(">>> Profile \"%s\" read: %s", name.c_str(), text);
    }
    if (status & (CPlayerProfile::kUnrecoverable | CPlayerProfile::kIncompatible))
        return false;
    profile->filePath = path;
    return true;
}

}  // namespace

uint32_t MakeProfileSeed(uint32_t length) {
    return CScrambler::MakeSeed(length, kProfileSeedConstant);
}

std::string ProfileFileName(const std::string& playerName) {
    std::string name = playerName.substr(0, 47);
    const size_t nul = name.find('\0');
    if (nul != std::string::npos)
        name.resize(nul);
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 128 || std::strchr("\\/:*?\"+<%>.|", c))
            c = '_';
    }
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

int LoadPlayerProfiles(CDisk& disk, const char* folder, std::vector<CPlayerProfile>& list) {
    const std::string dir = WithBackslash(folder);
    // Every "*.pro" file in the folder and in the folders below it.
    const int found = disk.FindAllFiles(dir.c_str(), "*.pro", kMaxProfileFiles, true);
    std::vector<std::string> paths;
    for (int i = 0; i < found; ++i) {
        char path[1024];
        if (disk.GetFoundFile(i, path, sizeof path))
            paths.emplace_back(path);
    }
    int count = 0;
    for (const std::string& path : paths) {
        CPlayerProfile profile;
        if (!LoadOne(disk, path, &profile))
            continue;
        list.push_back(std::move(profile));
        ++count;
    }
    return count;
}

int LoadPlayerProfiles(const char* folder, std::vector<CPlayerProfile>& list) {
    CDisk* disk = GetGameDisk();
    return disk ? LoadPlayerProfiles(*disk, folder, list) : 0;
}

int SavePlayerProfiles(CDisk& disk, const char* folder, std::vector<CPlayerProfile>& list) {
    const std::string dir = WithBackslash(folder);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kProfileWorkBufferSize]);
    if (!buffer)
        return 0;
    int result = 1;
    for (CPlayerProfile& profile : list) {
        const int length = profile.Write(buffer.get(), kProfileWorkBufferSize);
        if (length < 0) {
            result = 0;  // too large: its old file stays as it was
            continue;
        }
        // A path taken by another file gets "(n)"; the profile's own file is
        // not "taken": it is replaced.
        const std::string name = ProfileFileName(profile.playerName);
        std::string path = dir + name + ".pro";
        for (int n = 1; disk.Exist(path.c_str()) && !SamePath(disk, path, profile.filePath); ++n)
            path = dir + name + "(" + std::to_string(n) + ").pro";

        GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(length)), buffer.get(),
                                static_cast<size_t>(length));
        if (!WriteFileReplacing(disk, path.c_str(), buffer.get(), static_cast<size_t>(length))) {
            result = 0;
            continue;
        }
        if (!profile.filePath.empty() && !SamePath(disk, profile.filePath, path))
            disk.Delete(profile.filePath.c_str());
        profile.filePath = path;
    }
    return result;
}

int SavePlayerProfiles(const char* folder, std::vector<CPlayerProfile>& list) {
    CDisk* disk = GetGameDisk();
    return disk ? SavePlayerProfiles(*disk, folder, list) : 0;
}

int DeletePlayerProfile(CDisk& disk, const char*, std::vector<CPlayerProfile>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return 0;
    const std::string& path = list[static_cast<size_t>(index)].filePath;
    if (!path.empty())
        disk.Delete(path.c_str());
    list.erase(list.begin() + index);
    return 1;
}

int DeletePlayerProfile(const char* folder, std::vector<CPlayerProfile>& list, int index) {
    CDisk* disk = GetGameDisk();
    return disk ? DeletePlayerProfile(*disk, folder, list, index) : 0;
}
