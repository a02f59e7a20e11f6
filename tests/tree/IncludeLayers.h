#pragma once
// Checks the include lines of a source tree against its layer table
// (cmake/Layers.txt): a folder may include headers of its own layer and of the
// lower folders its line names, and nothing outside engine/ may include the
// engine's internals (engine/<group>/detail/); nor may a public engine header,
// which game code includes. A folder of the table may be a sub-folder (the
// engine's groups, "engine/core"): its files are its own layer's, not the
// folder's above it, and a line that names a folder reaches all of it.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace include_layers {

// Folder -> the folders its sources may include (its own layer's folders too).
using Table = std::map<std::string, std::set<std::string>>;

// Reads a layer table; false with the reason in *error when a line is malformed
// or names a lower folder that no earlier line defines.
bool ReadTable(const std::string& path, Table* table, std::string* error);

// Every include of every .h/.cpp file under each folder of the table (below
// `root`) that the table does not allow, as "file:line: text".
std::vector<std::string> FindViolations(const std::string& root, const Table& table);

// Every quoted include under root/tests that does not name its header in the
// one spelling the tests use, as "file:line: text": the path from the project
// root ("tests/engine/WorldFixture.h", "engine/core/Log.h"), and for the shared
// helpers the path from tests/ ("support/TempBase.h"). The header must exist.
std::vector<std::string> FindTestIncludeSpellings(const std::string& root);

}  // namespace include_layers
