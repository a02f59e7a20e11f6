#pragma once
// Writing a whole file so that a failure never leaves a half-written file and
// never costs the file that was there: the bytes go to a temporary file beside
// the target ("<name>.tmp"), which replaces the target only once it was written,
// flushed to the disk and closed completely.
#include <cstddef>
#include <string>

class CDisk;

// The temporary file a write of `path` goes through.
std::string TemporaryPathOf(const std::string& path);

// Writes size bytes as the file at path (a path of disk, missing folders are
// created). Non-zero on success. On failure the temporary file is removed,
// whatever was at path before is still there, and *error (when given) says why.
// A temporary path that is no regular file (a FIFO, a folder) is refused.
int WriteFileReplacing(CDisk& disk, const char* path, const void* data, size_t size,
                       std::string* error = nullptr);
// The same with a host path the caller has resolved (its folder must exist).
int WriteHostFileReplacing(const std::string& hostPath, const void* data, size_t size,
                           std::string* error = nullptr);
