#include "support/TempBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/PathResolver.h"

namespace fs = std::filesystem;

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
