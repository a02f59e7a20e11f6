#pragma once
// A fresh temporary base folder for one test. While a TempBase lives, the path
// resolver's base folder is that folder; on destruction the folder is removed and
// the previous base folder restored (several may live at once, one per program a
// test starts; the newest sets the resolver's base). It also sets QR_HOSTS_ONLY in
// the test's environment, which the programs it starts inherit: every name is
// looked up in the folder's "hosts.txt" only, never by the system's resolver
// (platform/HostResolver.h), so nothing a test runs asks off the machine.
//
//   TEST(Foo, Bar) {
//       TempBase base;
//       base.WriteFile("Game\\Data\\a.txt", "hello");
//       base.CopySampleTree("Data/Interface/Sounds");  // the checked-in sounds
//       CDisk disk("Game");
//       ...
//   }
#include <istream>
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

    // Copies the checked-in sample tree (the source tree's Game/) to Game/ below
    // the folder; with relPath ("Data/Interface/2D/Fonts", a file or a folder)
    // only that part of it, to the same place below Game/. Files a run of the
    // game in the source tree may have left there (its log, profiles, records,
    // trophies, tree density caches) are not copied: a test sees the sample data
    // only. Fails the current test when the copy fails.
    void CopySampleTree(const std::string& relPath = "");

private:
    std::string m_path;
    std::string m_previousBase;
};

// Host path of relPath in the checked-in sample tree (the source tree's Game/),
// for tests that read sample files where they lie.
std::string SampleTreePath(const std::string& relPath = "");

// The bytes of a file of the source tree, relPath from the project root
// ("Game/Data/Fx/Splash.tga", "gui/ScreenIds.h"); empty when it cannot be read
// (and the current test gets a failure).
std::string ReadSourceFile(const std::string& relPath);

// The bytes of a stream from where it stands to its end, read a block at a time
// (the tests compile unoptimised: a character at a time costs a sanitized test
// program seconds on a file of a few megabytes).
std::string ReadRest(std::istream& in);
