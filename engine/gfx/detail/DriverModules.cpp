#include "engine/gfx/detail/DriverModules.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

namespace {

// The paths of the shared objects loaded now (the program itself has none).
std::vector<std::string> LoadedObjects() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &paths);
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

CDriverModules::CDriverModules() : m_before(LoadedObjects()) {}

int CDriverModules::KeepNewOnesLoaded() const {
    int kept = 0;
    for (const std::string& path : LoadedObjects()) {
        if (std::binary_search(m_before.begin(), m_before.end(), path))
            continue;
        // Opened again without loading, marked never to be unloaded; the
        // reference taken here goes again at once.
        if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(handle);
            ++kept;
        }
    }
    return kept;
}
