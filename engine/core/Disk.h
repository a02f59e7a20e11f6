#pragma once
// Files for the game. A CDisk is rooted at a folder below the base folder (the
// program's working folder, or a test's temporary folder). Paths use "\" or "/"
// and each component matches without regard to case. Absolute paths and ".."
// that would leave the base are refused.
#include <cstdint>
#include <string>
#include <vector>

class CDisk {
public:
    enum OpenMode {
        kRead = 1,    // existing file, read only
        kAppend = 2,  // write at the end, create when missing
        kWrite = 4,   // create or truncate; missing folders are created
    };
    enum SeekOrigin { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

    // root: folder below the base folder ("Game" for the engine's own disk, "" for
    // the base itself).
    explicit CDisk(const char* root = "");
    // Closes the files still open.
    ~CDisk();
    CDisk(const CDisk&) = delete;
    CDisk& operator=(const CDisk&) = delete;

    // A handle (1 or more), or -1 on failure. flags is accepted for compatibility.
    int Open(const char* path, int mode, int flags = 255);
    // Reads size bytes; non-zero only when all of them were read (0 bytes succeed).
    // *bytesRead gets the count actually read when given.
    int Read(int handle, void* buffer, int size, int* bytesRead = nullptr);
    // Writes size bytes; non-zero on success.
    int Write(int handle, const void* buffer, int size);
    // Moves the position (origin a SeekOrigin); answers the new position, or -1
    // for a bad handle or origin or a position before the start.
    int Seek(int handle, int offset, int origin);
    // The position, -1 for a bad handle.
    int Tell(int handle);
    // Size of an open file in bytes, -1 for a bad handle.
    int GetSize(int handle);
    // Closes a file; a bad or closed handle is ignored.
    void Close(int handle);
    // Reads a whole file into *out, refusing files larger than maxBytes. False, with
    // *out empty and the reason in *error, when the file cannot be opened, sized or
    // read or is too large.
    bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* out,
                       std::string* error);
    // Non-zero when the path names an existing file.
    int Exist(const char* path);
    // Non-zero when the file was deleted.
    int Delete(const char* path);
    // Searches files matching pattern ("*" and "?", case-insensitive) in folder and,
    // when recursive, below it. Keeps at most maxCount hits, sorted; answers the count.
    // Hits are paths relative to this disk's root with "\" separators, starting with
    // the folder as given ("Data\Hunters\Buck\Profile.txt").
    int FindAllFiles(const char* folder, const char* pattern, int maxCount = 255,
                     bool recursive = true);
    // Copies hit i of the last search into buffer (at most size - 1 characters);
    // non-zero on success, 0 for a bad index or a buffer too small.
    int GetFoundFile(int index, char* buffer, int size);
    // The number of hits of the last search.
    int GetFoundCount() const { return static_cast<int>(m_found.size()); }
    // Data packs are not used by this engine: answers 1 when the folder exists.
    int LoadPacks(const char* folder);

    // Full host path of a game path (for code that must hand one to a library);
    // empty when the path is refused.
    std::string HostPath(const char* path, bool forWrite = false) const;
    // The folder below the base folder this disk is rooted at.
    const std::string& Root() const { return m_root; }

private:
    struct File;
    File* Get(int handle) const;  // null for a bad or closed handle
    std::string m_root;
    std::vector<File*> m_files;  // index = handle - 1; null when closed
    std::vector<std::string> m_found;
};

// FileExists as the game uses it: 1 when the path (relative to the base folder)
// can be opened for reading.
int FileExists(const char* path);
