#include "tests/tree/IncludeLayers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace include_layers {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Engine sources and engine internals may include internals; a public engine
// header may not, or game code would reach them through it.
bool MayIncludeInternals(const std::string& relative) {
    if (relative.rfind("engine/", 0) != 0)
        return false;
    const bool header = relative.size() > 2 && relative.compare(relative.size() - 2, 2, ".h") == 0;
    return !header || relative.find("/detail/") != std::string::npos;
}

// The quoted name of an include line (`#include "name"`, blanks allowed around
// the '#'), or false when the line is no quoted include. A plain scan: the check
// reads every line of the tree, and a regular expression per line is slow in the
// sanitizer build.
bool QuotedInclude(const std::string& line, std::string* name) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return false;
    const size_t end = line.find('"', i + 1);
    if (end == std::string::npos)
        return false;
    *name = line.substr(i + 1, end - i - 1);
    return true;
}

// The deepest folder of the table that holds a path from the root ("engine/gfx"
// for "engine/gfx/detail/Font.h" when the engine's groups have lines); "tests"
// for a path under tests/ that no folder of the table holds; empty for others.
std::string OwningFolder(const Table& table, const std::string& path) {
    std::string owner;
    for (size_t slash = path.find('/'); slash != std::string::npos && slash != 0;
         slash = path.find('/', slash + 1))
        if (table.count(path.substr(0, slash)) != 0)
            owner = path.substr(0, slash);
    if (owner.empty() && path.rfind("tests/", 0) == 0)
        owner = "tests";
    return owner;
}

// Whether a layer reaches a folder: its line (or its own layer) names the folder
// or a folder that holds it.
bool Reaches(const std::set<std::string>& allowed, std::string folder) {
    while (allowed.count(folder) == 0) {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            return false;
        folder.resize(slash);
    }
    return true;
}

void CheckFile(const fs::path& file, const std::string& relative, const std::string& folder,
               const Table& table, std::vector<std::string>* out) {
    const std::set<std::string>& allowed = table.at(folder);
    std::ifstream in(file);
    std::string line;
    std::string name;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!QuotedInclude(line, &name))
            continue;
        const std::string target = OwningFolder(table, name);
        const bool internal =
            name.rfind("engine/", 0) == 0 && name.find("/detail/", 6) != std::string::npos;
        if ((!target.empty() && !Reaches(allowed, target)) ||
            (internal && !MayIncludeInternals(relative)))
            out->push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
}

bool IsHeaderAt(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

bool ReadTable(const std::string& path, Table* table, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    table->clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            *error = "no colon: " + line;
            return false;
        }
        const std::vector<std::string> own = Words(line.substr(0, colon));
        const std::vector<std::string> below = Words(line.substr(colon + 1));
        for (const std::string& b : below)
            if (table->count(b) == 0) {
                *error = "unknown lower folder " + b + ": " + line;
                return false;
            }
        for (const std::string& f : own) {
            std::set<std::string>& allowed = (*table)[f];
            allowed.insert(own.begin(), own.end());
            allowed.insert(below.begin(), below.end());
        }
    }
    return true;
}

std::vector<std::string> FindViolations(const std::string& root, const Table& table) {
    std::vector<std::string> out;
    for (const auto& [folder, allowed] : table) {
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            // A file in a sub-folder with a line of its own is that layer's.
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            if (OwningFolder(table, relative) == folder)
                CheckFile(entry.path(), relative, folder, table, &out);
        }
    }
    return out;
}

std::vector<std::string> FindTestIncludeSpellings(const std::string& root) {
    std::vector<std::string> out;
    const fs::path tests = fs::path(root) / "tests";
    if (!fs::is_directory(tests))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(tests)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::string name;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!QuotedInclude(line, &name))
                continue;
            const bool shared = name.rfind("support/", 0) == 0;
            const bool fine = shared ? IsHeaderAt(tests / name)
                                     : name.rfind("tests/support/", 0) != 0 &&
                                           name.find('/') != std::string::npos &&
                                           IsHeaderAt(fs::path(root) / name);
            if (!fine)
                out.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
    }
    return out;
}

}  // namespace include_layers
