#pragma once
// Checks a map of the source tree (a Markdown file such as HACKING.md) against
// the tree: what it names in backticks must be there.
//
// - A path (a name with a "/" or a file extension, no blanks) names a file or a
//   folder from the root ("engine/core/Log.h", "tests/tree/"), or the tail of one
//   ("support/TempBase.h", "Zelvo.h"). Paths under build/ and fuzz-out/ are what
//   a build or a run makes, and names with a pattern in them ("<folder>", "*")
//   stand for many: both are left alone.
// - A class with the C prefix ("CHunterEngine", also inside a longer span) is
//   defined in a source: "class CName" or "struct CName" before its body or its
//   bases, or "using CName =". A forward declaration alone does not count.
// - Any other code name ("RunMainLoop", "CLog::Debug", "SetPhase(reason)",
//   "kGameControls") appears as a word in a source, a script or a CMake file.
// Fenced and indented code blocks are left out: they show code, not names.
#include <string>
#include <vector>

namespace map_names {

// What the document at docPath names that the tree below root does not hold, one
// line each: "HACKING.md:12: `engine/Gone.h`: no such file or folder".
std::vector<std::string> FindMissingNames(const std::string& root, const std::string& docPath);

}  // namespace map_names
