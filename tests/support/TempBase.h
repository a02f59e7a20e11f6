#pragma once
// A fresh temporary base folder for one test. While a TempBase lives, the path
// resolver's base folder is that folder; on destruction the folder is removed and
// the previous base folder restored.
//
//   TEST(Foo, Bar) {
//       TempBase base;
//       base.WriteFile("Game\\Data\\a.txt", "hello");
//       CDisk disk("Game");
//       ...
//   }
#include <string>

class TempBase {
public:
    TempBase();
    ~TempBase();
    TempBase(const TempBase&) = delete;
    TempBase& operator=(const TempBase&) = delete;

    // Host path of the temporary folder (no trailing separator).
    const std::string& Path() const { return m_path; }
    // Writes bytes to relPath ("/" or "\" separators, taken as written, no case
    // folding), creating folders on the way. Fails the current test on error.
    void WriteFile(const std::string& relPath, const std::string& bytes);
    // The whole content of relPath; empty when it cannot be read (and the current
    // test gets a failure).
    std::string ReadFile(const std::string& relPath) const;
    // True when relPath exists (file or folder).
    bool Exists(const std::string& relPath) const;
    // Host path of relPath below the folder.
    std::string HostPath(const std::string& relPath) const;

private:
    std::string m_path;
    std::string m_previousBase;
};
