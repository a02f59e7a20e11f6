#pragma once
// A fuzz target's scratch folder under /tmp: made new when the target starts and
// removed when it ends normally (libFuzzer ends a timed run with exit()), so that
// runs leave nothing behind. A target that crashed keeps it, beside its artifact.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_temp {

inline std::string& FolderToRemove() {
    static std::string folder;
    return folder;
}

// The new folder's path, "" when none could be made. One a target.
inline std::string MakeFolder(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data()))
        return "";
    FolderToRemove() = name.data();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(FolderToRemove(), ignored);
    });
    return name.data();
}

}  // namespace fuzz_temp
