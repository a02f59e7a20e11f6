#include "support/TempBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/PathResolver.h"
#include "platform/HostResolver.h"

namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    return path;
}

bool SameName(const fs::path& name, const char* wanted) {
    const std::string text = name.string();
    const std::string want = wanted;
    return std::equal(text.begin(), text.end(), want.begin(), want.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// What the game writes below Game/ when it runs there (relative to Game/): never
// part of the sample data.
bool WrittenByARun(const fs::path& rel) {
    const fs::path first = *rel.begin();
    for (const char* top : {"game.log", "Profiles", "Rec", "Trophies"})
        if (SameName(first, top))
            return true;
    return SameName(rel.filename(), "TreeDensity.dat");
}

}  // namespace

std::string SampleTreePath(const std::string& relPath) {
    const std::string rel = Slashes(relPath);
    const std::string root = std::string(QR_SOURCE_DIR) + "/Game";
    return rel.empty() ? root : root + "/" + rel;
}

std::string ReadSourceFile(const std::string& relPath) {
    const std::string path = std::string(QR_SOURCE_DIR) + "/" + Slashes(relPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "ReadSourceFile: cannot read " << path;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempBase::TempBase() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec)
        tmp = "/tmp";
    std::string pattern = (tmp / "qr-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
        m_path = made;
    } else {
        ADD_FAILURE() << "TempBase: cannot create a temporary folder under " << tmp;
        m_path = tmp.string();
    }
    m_previousBase = PathResolver::GetBaseFolder();
    PathResolver::SetBaseFolder(m_path);
    const char* hostsOnly = std::getenv(HostResolver::kHostsOnlyVariable);
    if (hostsOnly == nullptr || std::string(hostsOnly) != "1")
        setenv(HostResolver::kHostsOnlyVariable, "1", 1);
}

TempBase::~TempBase() {
    PathResolver::SetBaseFolder(m_previousBase);
    std::error_code ec;
    if (m_path.find("qr-test-") != std::string::npos)
        fs::remove_all(m_path, ec);
}

std::string TempBase::HostPath(const std::string& relPath) const {
    std::string rel = relPath;
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    return rel.empty() ? m_path : m_path + "/" + rel;
}

void TempBase::WriteFile(const std::string& relPath, const std::string& bytes) {
    fs::path p = HostPath(relPath);
    std::error_code ec;
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "TempBase: cannot write " << p;
}

std::string TempBase::ReadFile(const std::string& relPath) const {
    fs::path p = HostPath(relPath);
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "TempBase: cannot read " << p;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempBase::Exists(const std::string& relPath) const {
    std::error_code ec;
    return fs::exists(HostPath(relPath), ec);
}

void TempBase::CopySampleTree(const std::string& relPath) {
    const std::string rel = Slashes(relPath);
    const fs::path game = SampleTreePath();
    const fs::path from = SampleTreePath(rel);
    const fs::path to = HostPath(rel.empty() ? "Game" : "Game/" + rel);
    std::error_code ec;
    const auto copyFile = [&](const fs::path& source, const fs::path& target) {
        fs::create_directories(target.parent_path(), ec);
        if (!ec)
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        if (ec)
            ADD_FAILURE() << "TempBase: cannot copy " << source << " to " << target << ": "
                          << ec.message();
        return !ec;
    };
    if (!fs::exists(from, ec)) {
        ADD_FAILURE() << "TempBase: no " << from << " in the sample tree";
        return;
    }
    if (!fs::is_directory(from, ec)) {
        copyFile(from, to);
        return;
    }
    fs::create_directories(to, ec);
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path inGame = it->path().lexically_relative(game);
        if (WrittenByARun(inGame)) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (!copyFile(it->path(), target)) {
            return;
        }
    }
    if (ec)
        ADD_FAILURE() << "TempBase: cannot copy the sample tree from " << from << ": "
                      << ec.message();
}
