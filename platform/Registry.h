#pragma once
// The system registry the program keeps a few values in, here a small text file
// under the base folder. Keys and value names match without regard to case.
// Every failure is answered with false and otherwise ignored: callers treat the
// registry as optional.
#include <string>

namespace Registry {

// The file below the base folder that holds all values.
constexpr const char* kFileName = "registry.txt";

// Stores a string value (key such as "SOFTWARE\Listwell\games", name such as
// "qrwoned"); the key is created when missing.
bool SetString(const std::string& key, const std::string& name, const std::string& value);
// Reads a string value; false when absent or unreadable.
bool GetString(const std::string& key, const std::string& name, std::string* value);
// Removes a value; true when it existed and the file was rewritten.
bool DeleteValue(const std::string& key, const std::string& name);
// Why the last read or write of the file failed ("\"registry.txt\": it is not a
// regular file", ...); a missing file is no failure.
const std::string& LastError();

}  // namespace Registry
