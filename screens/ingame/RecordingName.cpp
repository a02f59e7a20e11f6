/*
 * Works out the names of recording files on the game disk. It gives the name offered for a file,
 * reduces a typed name to characters allowed in one file name, and renames the recorded file to
 * "Rec\<name>.rec". The two matching helpers compare without case through tolower, so ".REC" or
 * "rec\" match like ".rec" and "Rec\".
 */
#include "screens/ingame/RecordingName.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"

namespace {

// An empty end always matches; an end longer than the text never does.
bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Returns the first position; an empty part is found at 0.
size_t FindNoCase(const std::string& text, const std::string& part) {
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < part.size() && std::tolower(static_cast<unsigned char>(text[at + i])) ==
                                      std::tolower(static_cast<unsigned char>(part[i])))
            ++i;
        if (i == part.size())
            return at;
    }
    return std::string::npos;
}

}  // namespace

// Both the folder and the ending are cut at their first match: "Data\Rec\Buck.rec" gives "Buck",
// and "Rec\old.recent.rec" gives "old", since ".rec" is first found in ".recent". Any name
// containing ".tmp.rec" gives "noname".
std::string SuggestedRecordingName(const std::string& fileName) {
    if (fileName.empty() || FindNoCase(fileName, ".tmp.rec") != std::string::npos)
        return "noname";
    std::string name = fileName;
    const size_t folder = FindNoCase(name, "Rec\\");
    if (folder != std::string::npos)
        name = name.substr(folder + 4);
    const size_t end = FindNoCase(name, ".rec");
    if (end != std::string::npos)
        name = name.substr(0, end);
    return name;
}

// Example: "  ..my/hunt?. " maps to "  ..my_hunt_. ", loses "  .." in front and ". " at the end,
// and gives "my_hunt_". The unsigned char cast keeps isalnum defined for bytes above 127.
std::string SanitizeRecordingName(const std::string& typed) {
    std::string name;
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        name += std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.' ? c : '_';
    }
    size_t first = 0;
    while (first < name.size() && (name[first] == '.' || name[first] == ' ')) ++first;
    name = name.substr(first);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    return name.empty() ? "noname" : name;
}

// Host paths that come back empty are logged and fail before any move.
bool RenameRecording(const std::string& recorded, const std::string& typed) {
    CDisk* disk = GetGameDisk();
    if (disk == nullptr || recorded.empty())
        return false;
    const std::string target = "Rec\\" + SanitizeRecordingName(typed) + ".rec";
    const std::string from = disk->HostPath(recorded.c_str());
    const std::string to = disk->HostPath(target.c_str(), true);
    if (from.empty() || to.empty()) {
        LogGameErrorFormat("Could not rename the recording \"%s\" to \"%s\".", recorded.c_str(),
                           target.c_str());
        return false;
    }
    // equivalent reports false with an error when a path does not exist, so a missing target falls
    // through to the rename; a recorded name equal to the target in any case also counts as done.
    std::error_code error;
    if (std::filesystem::equivalent(from, to, error) ||
        (EndsWithNoCase(recorded, target) && recorded.size() == target.size()))
        return true;
    std::filesystem::rename(from, to, error);
    if (error) {
        LogGameErrorFormat("Could not rename the recording \"%s\" to \"%s\".", recorded.c_str(),
                           target.c_str());
        return false;
    }
    if (CLog* log = GetGameLog())
        log->Normal("*** Recording saved as \"%s\".", target.c_str());
    return true;
}
