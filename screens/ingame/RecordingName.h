#pragma once
// The names of recordings as the in-game screen asks for them: a recording runs
// into a temporary file ("Rec\noname.tmp.rec") until the player names it, and is
// then renamed to "Rec\<name>.rec".
#include <string>

// The file a recording started with F5 runs into (the RecStart argument).
constexpr const char* kTemporaryRecordingName = "noname.tmp.rec";

// The name the question offers for a recording file: the file name without its
// "Rec\" folder and its ".rec" ending, or "noname" for the temporary file.
std::string SuggestedRecordingName(const std::string& fileName);

// A typed name made safe as one file name inside "Rec\": every character but
// letters, digits, blank, '-', '_' and '.' becomes '_', leading dots and blanks
// go, trailing dots and blanks go; an empty result is "noname".
std::string SanitizeRecordingName(const std::string& typed);

// Moves the recorded file (a path of the game disk, complete) to
// "Rec\<sanitised typed>.rec". The move replaces an existing file in one step, so
// the old file stays whole until the new one takes its name; the same file (any
// case) is left alone. True when the recording is under the new name (or already
// was), false on failure (the recording stays where it was, and the log says why).
bool RenameRecording(const std::string& recorded, const std::string& typed);
