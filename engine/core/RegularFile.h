#pragma once
// Opening a file only when it is a regular file. A FIFO at a path the game reads
// or writes would block the open (or the first read) forever, and a device would
// swallow or invent data; both are refused, and no open ever blocks.
#include <string>

// Opens the host path with the open(2) flags given (O_RDONLY, or O_WRONLY with
// O_CREAT, O_TRUNC, ...) and answers the descriptor (close-on-exec, blocking),
// or -1 with the reason in *error ("it is not a regular file", or the system's
// text). A path that exists and is no regular file is refused before it is opened.
int OpenRegularFile(const std::string& host, int flags, std::string* error = nullptr);

// "it is not a regular file" when the host path exists and is something else
// (a folder, a FIFO, a device); empty when it is a regular file or missing.
std::string NotRegularReason(const std::string& host);
