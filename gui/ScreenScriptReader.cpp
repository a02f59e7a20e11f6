/*
 * Parses screen scripts into screen, control and property records and turns their id names into
 * numeric ids. ParseFile reads the file through the disk and hands the text to ParseText, which
 * takes the screen name and then cuts the rest into chunks ending at '}'. The Add methods check
 * each part, append it to the last screen and record its name in m_names, which invalidates the
 * folded lookup. AssignIds then numbers every screen and control from the sorted name set, after
 * each text or once after a whole folder. A child reader asks its parent for ids first and sends
 * its errors to the root.
 */
#include "gui/ScreenScriptReader.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>

#include "engine/core/Disk.h"
#include "gui/ScriptProperty.h"

namespace {

// ControlTypeFromName and ControlTypeName index this by type id; 17, the number of names, is the
// answer for an unknown name.
const char* const kControlTypeNames[17] = {
    "BaseControl", "Button",    "CheckBox",    "ControlLine", "Cursor", "Image",
    "List",        "ModelView", "Rect",        "Slider",      "Spin",   "Text",
    "TextControl", "TextInput", "ImageButton", "SingleList",  "Scroll",
};

// These are the six characters isspace accepts in the C locale, checked without any locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whitespace-delimited word at or after pos (blanks skipped first); pos moves
// past it. Empty when only blanks remain before end.
std::string NextWord(const std::string& text, size_t* pos, size_t end) {
    size_t p = *pos;
    while (p < end && IsBlank(text[p])) ++p;
    const size_t start = p;
    while (p < end && !IsBlank(text[p])) ++p;
    *pos = p;
    // Example: text "  Text ID {" from pos 0 gives "Text" and leaves pos at 6.
    return text.substr(start, p - start);
}

// Example: "_a1" passes; "1a", "a-b" and any name over 255 characters fail.
bool ValidId(const std::string& id) {
    if (id.empty() || id.size() > ScreenScriptReader::kMaxIdName)
        return false;
    if (!IsLetter(id[0]) && id[0] != '_')
        return false;
    for (char c : id) {
        if (!IsLetter(c) && !IsDigit(c) && c != '_')
            return false;
    }
    return true;
}

}  // namespace

// Compared without regard to case, so "rect" and "RECT" both give 8; a null name gives 17.
int ControlTypeFromName(const char* name) {
    if (!name)
        return 17;
    for (int i = 0; i < 17; ++i) {
        if (strcasecmp(name, kControlTypeNames[i]) == 0)
            return i;
    }
    return 17;
}

const char* ControlTypeName(int type) {
    return type >= 0 && type < 17 ? kControlTypeNames[type] : nullptr;
}

ScreenScriptReader::ScreenScriptReader(CDisk* disk) : m_disk(disk) {}

// A null parent makes this a root with a null disk, so ParseFile on it reports every file as not
// found.
ScreenScriptReader::ScreenScriptReader(ScreenScriptReader* parent)
    : m_disk(parent ? parent->m_disk : nullptr), m_parent(parent) {}

// ---- errors

void ScreenScriptReader::ReportError(const char* format, ...) {
    // vsnprintf cuts the message at kMaxMessage characters and always terminates it.
    char buf[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    AppendError(buf);
}

void ScreenScriptReader::AppendError(const std::string& message) {
    if (m_parent)
        m_parent->AppendError(message);
    else
        m_errors.push_back(message);
}

const std::vector<std::string>& ScreenScriptReader::GetErrors() const {
    return m_parent ? m_parent->GetErrors() : m_errors;
}

// ---- ids

namespace {
std::string Folded(const std::string& name) {
    std::string f = name;
    for (char& c : f) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return f;
}
}  // namespace

int ScreenScriptReader::LocalId(const std::string& name) const {
    // The map is rebuilt lazily on the first lookup after AddScreen or AddControl cleared
    // m_foldedValid.
    if (!m_foldedValid) {
        m_foldedIds.clear();
        int position = 0;
        for (const std::string& n : m_names)
            m_foldedIds.emplace(Folded(n), kFirstId + position++);  // the first one stays
        m_foldedValid = true;
    }
    auto it = m_foldedIds.find(Folded(name));
    return it == m_foldedIds.end() ? -1 : it->second;
}

int ScreenScriptReader::GetId(const std::string& name) const {
    // The parent's answer wins, so a name both readers know gets the parent's id.
    if (m_parent) {
        const int id = m_parent->GetId(name);
        if (id >= 0)
            return id;
    }
    return LocalId(name);
}

const ScriptScreenRecord* ScreenScriptReader::GetScreen(int index) const {
    if (index < 0 || index >= GetScreenCount())
        return nullptr;
    return &m_screens[static_cast<size_t>(index)];
}

// ---- files

int ScreenScriptReader::ParseDirectory(const char* folder) {
    if (!m_disk || !folder)
        return 0;
    const int count = m_disk->FindAllFiles(folder, "*.sss", 255, false);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        char name[260];
        if (m_disk->GetFoundFile(i, name, sizeof name))
            files.push_back(name);
    }
    // A name a file adds moves the id of every name that sorts after it, so the
    // ids are given once, after the last file, not again after each one.
    int ok = 1;
    m_idsDeferred = true;
    for (const std::string& file : files) {
        if (!ParseFile(file.c_str())) {
            ReportError("Error parsing file %s", file.c_str());
            ok = 0;
        }
    }
    m_idsDeferred = false;
    // A failure in AssignIds turns the result into 0 even when every file parsed.
    return AssignIds() ? ok : 0;
}

int ScreenScriptReader::ParseFile(const char* path) {
    const char* shown = path ? path : "";
    const int handle = m_disk && path ? m_disk->Open(path, CDisk::kRead) : -1;
    if (handle < 0) {
        ReportError("Script file not found \"%s\"", shown);
        return 0;
    }
    const int size = m_disk->GetSize(handle);
    // A negative size leaves the buffer empty and makes read false, so it is reported as a missing
    // file too.
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const bool read = size >= 0 && m_disk->Read(handle, text.data(), size);
    m_disk->Close(handle);
    if (!read) {
        ReportError("Script file not found \"%s\"", shown);
        return 0;
    }
    return ParseText(text);
}

int ScreenScriptReader::ParseText(const std::string& text) {
    // A NUL ends the text, as it ends the text a C reader sees.
    m_text = text.substr(0, text.find('\0'));
    size_t pos = 0;
    while (pos < m_text.size() && !IsBlank(m_text[pos])) ++pos;
    // Everything before the first blank is the screen name; a text that starts with a blank gives
    // an empty name and "missing screen".
    if (!AddScreen(m_text.substr(0, pos)))
        return 0;
    bool ok = true;
    while (ok) {
        while (pos < m_text.size() && !IsLetter(m_text[pos])) ++pos;
        if (pos >= m_text.size())
            break;
        const size_t close = m_text.find('}', pos);
        if (close == std::string::npos) {
            ReportError("missing token '}'");
            return 0;
        }
        if (close - pos > kMaxChunk) {
            ReportError("chunk too large");
            return 0;
        }
        ok = ParseChunk(m_text.substr(pos, close - pos));
        pos = close + 1;
    }
    // Ids are assigned here only when no folder parse is deferring them.
    return ok && (m_idsDeferred || AssignIds()) ? 1 : 0;
}

// ---- chunks

bool ScreenScriptReader::ParseChunk(const std::string& chunk) {
    size_t pos = 0;
    // Only the first two words are read; any further words before the '{' are ignored.
    const std::string type = NextWord(chunk, &pos, chunk.size());
    const std::string id = NextWord(chunk, &pos, chunk.size());
    if (type.empty() || id.empty()) {
        ReportError("missing control type/ID");
        return false;
    }
    // The '{' is searched from the chunk start, so in "Text ID{" it is glued onto the id, which
    // ValidId then rejects.
    const size_t brace = chunk.find('{');
    if (brace == std::string::npos) {
        ReportError("missing token '{'");
        return false;
    }
    if (!AddControl(id, type))
        return false;
    return ParseProperties(chunk, brace + 1);
}

bool ScreenScriptReader::ParseProperties(const std::string& chunk, size_t pos) {
    while (pos < chunk.size()) {
        size_t wordStart = pos;
        while (wordStart < chunk.size() && IsBlank(chunk[wordStart])) ++wordStart;
        const std::string name = NextWord(chunk, &pos, chunk.size());
        // A chunk whose last ';' is followed only by blanks ends here with success.
        if (name.empty())
            return true;
        // The "=" is searched from the word on: one glued to the name ends up in
        // the name, which then is no property name.
        const size_t equals = chunk.find('=', wordStart);
        if (equals == std::string::npos) {
            ReportError("missing token '='");
            return false;
        }
        // The value may contain '=' but not ';', since the first ';' after the '=' ends it.
        const size_t semi = chunk.find(';', equals + 1);
        if (semi == std::string::npos) {
            ReportError("missing token ';'");
            return false;
        }
        size_t start = equals + 1;
        while (start < semi && chunk[start] == ' ') ++start;
        if (!AddProperty(name, chunk.substr(start, semi - start)))
            return false;
        pos = semi + 1;
    }
    return true;
}

bool ScreenScriptReader::AddScreen(const std::string& name) {
    if (name.empty()) {
        ReportError("missing screen");
        return false;
    }
    if (name.size() > kMaxScreenName) {
        ReportError("screen name too large");
        return false;
    }
    // A screen name already present, in any case, is not added again, and the controls that follow
    // go to m_screens.back(), whichever screen that is.
    for (const ScriptScreenRecord& s : m_screens) {
        if (strcasecmp(s.name.c_str(), name.c_str()) == 0)
            return true;
    }
    ScriptScreenRecord screen;
    screen.name = name;
    m_screens.push_back(std::move(screen));
    // m_names is a set, so a name used twice counts once and all its uses share one id.
    m_names.insert(name);
    m_foldedValid = false;
    return true;
}

bool ScreenScriptReader::AddControl(const std::string& id, const std::string& type) {
    if (type.size() > kMaxTypeName || ControlTypeFromName(type.c_str()) == 17) {
        ReportError("invalid control type \"%s\"", type.c_str());
        return false;
    }
    if (!ValidId(id)) {
        ReportError("invalid control ID \"%s\"", id.c_str());
        return false;
    }
    if (m_screens.empty()) {
        ReportError("missing screen");
        return false;
    }
    ScriptControlRecord control;
    control.idName = id;
    control.typeName = type;
    m_screens.back().controls.push_back(std::move(control));
    m_names.insert(id);
    m_foldedValid = false;
    return true;
}

bool ScreenScriptReader::AddProperty(const std::string& name, const std::string& value) {
    if (name.size() > kMaxIdName || PropertyIdFromName(name.c_str()) == kPropCount) {
        ReportError("invalid property name \"%s\"", name.c_str());
        return false;
    }
    if (value.size() > kMaxValue) {
        ReportError("value too large");
        return false;
    }
    if (m_screens.empty()) {
        ReportError("Missing screen");
        return false;
    }
    if (m_screens.back().controls.empty()) {
        ReportError("Missing control");
        return false;
    }
    m_screens.back().controls.back().properties.push_back({name, value});
    return true;
}

bool ScreenScriptReader::AssignIds() {
    // Stops at the first name without an id; records after it keep the id they had, -1 if never
    // given one.
    for (ScriptScreenRecord& screen : m_screens) {
        screen.id = GetId(screen.name);
        if (screen.id < 0) {
            ReportError("ID not found %s", screen.name.c_str());
            return false;
        }
        for (ScriptControlRecord& control : screen.controls) {
            control.id = GetId(control.idName);
            if (control.id < 0) {
                ReportError("ID not found %s", control.idName.c_str());
                return false;
            }
        }
    }
    return true;
}
