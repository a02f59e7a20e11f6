#include "shell/PlayerProfileFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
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

using Bytes = std::vector<uint8_t>;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool SameFileName(const std::string& a, const std::string& b) {
    return !a.empty() && Lower(a) == Lower(b);
}

void LogReadError(const std::string& name, const char* text) {
    if (CLog* log = GetGameLog())
        log->Error(">>> Profile \"%s\" read: Error, %s.", name.c_str(), text);
}

// The whole file; false after an error line. A file larger than a profile can be
// (the work buffer) is not read.
bool ReadProfileBytes(CDisk& disk, const std::string& path, Bytes* bytes) {
    const std::string name = BaseName(path);
    const int file = disk.Open(path.c_str(), CDisk::kRead);
    if (file < 0) {
        LogReadError(name, "could not open file");
        return false;
    }
    const int size = disk.GetSize(file);
    if (size == 0 || size < -1) {
        disk.Close(file);
        LogReadError(name, "file with null size");
        return false;
    }
    if (size < 0 || size > kProfileWorkBufferSize) {
        disk.Close(file);
        LogReadError(name, "file too large");
        return false;
    }
    bytes->assign(static_cast<size_t>(size), 0);
    const int read = disk.Read(file, bytes->data(), size);
    disk.Close(file);
    if (!read) {
        LogReadError(name, "could not read file");
        return false;
    }
    return true;
}

void LogStatus(const std::string& name, int status) {
    CLog* log = GetGameLog();
    for (int bit = 0; bit < 8 && log; ++bit) {
        if (!(status & (1 << bit)))
            continue;
        const char* text = CPlayerProfile::StatusText(bit);
        if (bit <= 1)
            log->Debug(">>> Profile \"%s\" read: %s", name.c_str(), text);
        else if (bit <= 3)
            log->Error(">>> Profile \"%s\" read: %s", name.c_str(), text);
        else
            log->Warning(">>> Profile \"%s\" read: %s", name.c_str(), text);
    }
}

bool FileHolds(const std::string& host, const Bytes& bytes) {
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f)
        return false;
    Bytes held(bytes.size() + 1);
    const size_t n = std::fread(held.data(), 1, held.size(), f);
    std::fclose(f);
    return n == bytes.size() && std::equal(bytes.begin(), bytes.end(), held.begin());
}

// Keeps the bytes of a profile file that was read damaged beside it, under a
// name no load reads: a copy "<file>.damaged", or "<file>.damaged(n)" when taken
// (written once: a copy that already holds these bytes is kept). Logs where the
// bytes went; false when they could not be kept.
bool KeepDamagedFile(CDisk& disk, const std::string& path, const Bytes& bytes) {
    CLog* log = GetGameLog();
    const std::string host = disk.HostPath(path.c_str());
    std::string aside, asidePath;
    for (int n = 0; n < kMaxProfileFiles && !host.empty(); ++n) {
        const std::string suffix = n == 0 ? ".damaged" : ".damaged(" + std::to_string(n) + ")";
        const std::string candidate = host + suffix;
        struct stat st;
        if (lstat(candidate.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode) && FileHolds(candidate, bytes))
                return true;
            continue;
        }
        aside = candidate;
        asidePath = path + suffix;
        break;
    }
    std::string why = "no free name";
    bool kept = false;
    if (!aside.empty())
        kept = WriteFileReplacing(disk, asidePath.c_str(), bytes.data(), bytes.size(), &why) != 0;
    if (log && kept)
        log->Warning(">>> Profile \"%s\" read: the damaged file was kept as \"%s\".",
                     BaseName(path).c_str(), BaseName(asidePath).c_str());
    else if (log)
        log->Error(">>> Profile \"%s\" read: Error, the damaged file could not be kept aside (%s).",
                   BaseName(path).c_str(), why.c_str());
    return kept;
}

// Reads and keeps one file; false when it is skipped. A profile read defaulted,
// whole or in sections, is listed under its file's path like any other, and
// the file as it was is first copied aside, so the next save, which writes over
// the file or deletes it, costs none of its bytes. A damaged file that cannot be
// kept aside is not listed: the next start tries again.
bool LoadOne(CDisk& disk, const std::string& path, CPlayerProfile* profile) {
    const std::string name = BaseName(path);
    Bytes bytes;
    if (!ReadProfileBytes(disk, path, &bytes))
        return false;
    Bytes plain = bytes;
    GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(plain.size())), plain.data(),
                            plain.size());
    profile->SetDefaults();
    const int status = profile->Read(plain.data(), static_cast<int>(plain.size()));
    LogStatus(name, status);
    if (status & (CPlayerProfile::kUnrecoverable | CPlayerProfile::kIncompatible))
        return false;
    const int lost = CPlayerProfile::kDefaulted | CPlayerProfile::kControlsLost |
                     CPlayerProfile::kHuntersLost | CPlayerProfile::kSettingsLost;
    if ((status & lost) && !KeepDamagedFile(disk, path, bytes))
        return false;
    profile->filePath = path;
    return true;
}

// A temporary file left by a save that was stopped: a complete one (a profile
// that reads without loss) takes the place of its file, anything else is
// removed.
void FinishInterruptedSave(CDisk& disk, const std::string& tempPath) {
    CLog* log = GetGameLog();
    const std::string target = tempPath.substr(0, tempPath.size() - 4);
    const std::string hostTemp = disk.HostPath(tempPath.c_str());
    const std::string hostTarget = disk.HostPath(target.c_str(), true);
    Bytes bytes;
    bool complete = false;
    const int file = disk.Open(tempPath.c_str(), CDisk::kRead);
    const int size = file >= 0 ? disk.GetSize(file) : -1;
    if (size > 0 && size <= kProfileWorkBufferSize) {
        bytes.assign(static_cast<size_t>(size), 0);
        if (disk.Read(file, bytes.data(), size)) {
            GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(size)), bytes.data(),
                                    bytes.size());
            CPlayerProfile profile;
            complete = profile.Read(bytes.data(), size) == CPlayerProfile::kOk;
        }
    }
    if (file >= 0)
        disk.Close(file);
    if (complete && !hostTarget.empty() && std::rename(hostTemp.c_str(), hostTarget.c_str()) == 0) {
        if (log)
            log->Warning(">>> Profile \"%s\": the file of an interrupted save was complete and used.",
                         BaseName(target).c_str());
        return;
    }
    disk.Delete(tempPath.c_str());
    if (log)
        log->Warning(">>> Profile \"%s\": the file of an interrupted save was removed.",
                     BaseName(target).c_str());
}

std::vector<std::string> FindFiles(CDisk& disk, const std::string& dir, const char* pattern,
                                   bool recursive) {
    const int found = disk.FindAllFiles(dir.c_str(), pattern, kMaxProfileFiles, recursive);
    std::vector<std::string> paths;
    for (int i = 0; i < found; ++i) {
        char path[1024];
        if (disk.GetFoundFile(i, path, sizeof path))
            paths.emplace_back(path);
    }
    return paths;
}

// The files of the folder a save writes into, as the save knows them: listed
// once, then kept up to date with the save's own writes and deletes. The "(n)"
// search asks this and not the disk, and each file is written to the host path
// the folder's listing gives it (an existing file alike but for case is
// replaced), so saving many profiles neither lists the folder again for every
// file nor tries every "(n)" from 1 for every profile.
class ProfileSaveFolder {
public:
    ProfileSaveFolder(CDisk& disk, const std::string& dir) : m_disk(disk), m_dir(dir) {
        for (const std::string& path : FindFiles(disk, dir, "*", false))
            m_byLower[Lower(path)].insert(path);
    }

    // The first of "<name>.pro", "<name>(1).pro", "<name>(2).pro"... that no
    // file of the folder has, or that is `own` (the profile's own file).
    std::string FreePath(const std::string& name, const std::string& own) {
        const std::string stem = m_dir + name;
        const std::string key = Lower(stem);
        // Every candidate below `first` is known to be taken.
        int& first = m_firstFree[key];
        const int ownIndex = CandidateIndex(Lower(own), key);
        if (ownIndex >= 0 && ownIndex < first)
            return Candidate(stem, ownIndex);
        int n = first;
        while (Taken(Candidate(stem, n)) && !SameFileName(Candidate(stem, n), own)) ++n;
        first = n;
        return Candidate(stem, n);
    }

    // Writes the file (path: a game path of the folder); false when it failed.
    bool Write(const std::string& path, const void* data, size_t size) {
        std::string host;
        if (m_hostDir.empty()) {
            // The first write resolves the whole path, making the folder when
            // it is missing; the others are put beside it.
            host = m_disk.HostPath(path.c_str(), true);
            const size_t slash = host.find_last_of('/');
            if (slash == std::string::npos)
                return false;
            m_hostDir = host.substr(0, slash + 1);
        }
        const std::string actual = ActualPath(path);
        if (!m_hostDir.empty())
            host = m_hostDir + BaseName(actual);
        if (!WriteHostFileReplacing(host, data, size))
            return false;
        m_byLower[Lower(actual)].insert(actual);
        return true;
    }

    // The save deleted this file.
    void Removed(const std::string& path) {
        const auto it = m_byLower.find(Lower(path));
        if (it == m_byLower.end())
            return;
        it->second.erase(ActualPath(path));
        if (it->second.empty())
            m_byLower.erase(it);
        m_firstFree.clear();  // a name below a kept start may be free again
    }

private:
    static std::string Candidate(const std::string& stem, int n) {
        return n == 0 ? stem + ".pro" : stem + "(" + std::to_string(n) + ").pro";
    }

    // n when `lowerPath` is candidate n of `key` (both lower case), else -1.
    static int CandidateIndex(const std::string& lowerPath, const std::string& key) {
        if (lowerPath.size() <= key.size() || lowerPath.compare(0, key.size(), key) != 0)
            return -1;
        const std::string rest = lowerPath.substr(key.size());
        if (rest == ".pro")
            return 0;
        if (rest.size() < 7 || rest.size() > 16 || rest[0] != '(' ||
            rest.compare(rest.size() - 5, 5, ").pro") != 0)
            return -1;
        const std::string digits = rest.substr(1, rest.size() - 6);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        const long n = std::strtol(digits.c_str(), nullptr, 10);
        return n > 0 && n <= INT_MAX && std::to_string(n) == digits ? static_cast<int>(n) : -1;
    }

    bool Taken(const std::string& path) const { return m_byLower.count(Lower(path)) != 0; }

    // The file a path names as the folder's listing resolves it: that very
    // name when it is there, else the first in byte order of the names alike but
    // for case, else the path as written.
    std::string ActualPath(const std::string& path) const {
        const auto it = m_byLower.find(Lower(path));
        if (it == m_byLower.end() || it->second.count(path))
            return path;
        return *it->second.begin();
    }

    CDisk& m_disk;
    std::string m_dir, m_hostDir;
    std::map<std::string, std::set<std::string>> m_byLower;  // lower path -> the paths
    std::map<std::string, int> m_firstFree;                  // lower stem -> first candidate
};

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
    for (const std::string& temp : FindFiles(disk, dir, "*.pro.tmp", true))
        FinishInterruptedSave(disk, temp);
    // Every "*.pro" file in the folder and in the folders below it.
    int count = 0;
    for (const std::string& path : FindFiles(disk, dir, "*.pro", true)) {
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
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kProfileWorkBufferSize);
    ProfileSaveFolder saved(disk, dir);
    int result = 1;
    for (CPlayerProfile& profile : list) {
        const int length = profile.Write(buffer.get(), kProfileWorkBufferSize);
        if (length < 0) {
            result = 0;  // too large: its old file stays as it was
            continue;
        }
        // A path taken by another file gets "(n)"; the profile's own file is
        // not "taken": it is replaced.
        const std::string path = saved.FreePath(ProfileFileName(profile.playerName), profile.filePath);

        GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(length)), buffer.get(),
                                static_cast<size_t>(length));
        if (!saved.Write(path, buffer.get(), static_cast<size_t>(length))) {
            result = 0;
            continue;
        }
        if (!profile.filePath.empty() && !SameFileName(profile.filePath, path) &&
            disk.Delete(profile.filePath.c_str()))
            saved.Removed(profile.filePath);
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
    // A file that is there and cannot be deleted keeps its entry: otherwise the
    // profile would come back at the next start after being reported removed.
    const std::string& path = list[static_cast<size_t>(index)].filePath;
    if (!path.empty() && disk.Exist(path.c_str()) && !disk.Delete(path.c_str()))
        return 0;
    list.erase(list.begin() + index);
    return 1;
}

int DeletePlayerProfile(const char* folder, std::vector<CPlayerProfile>& list, int index) {
    CDisk* disk = GetGameDisk();
    return disk ? DeletePlayerProfile(*disk, folder, list, index) : 0;
}
