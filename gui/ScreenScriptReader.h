#pragma once
// Screen scripts ("*.sss"): one screen name, then chunks, each a control type, an
// id name, "{", property assignments "Name = value;" and "}".
//
//   QR_Example
//   Text IDC_TEXT_QR_EXAMPLE_TITLE {
//       Text = [Example_title];
//       Left = 0.1; Top = 0.1; Right = 0.9; Bottom = 0.2;
//   }
//
// The file starts with the screen name (the first whitespace-delimited word).
// Before each chunk every character that is not a letter is skipped, so blanks,
// digits and punctuation between chunks are ignored; a chunk runs to the next
// "}". Its first two words are the type (one of the 17 control type names, any
// case) and the id (a letter or "_" first, then letters, digits and "_"); the
// properties follow the first "{": a word (the property name, one of the 57, any
// case), the first "=" after it, the value (leading spaces skipped, up to the next
// ";", trailing blanks kept). Limits: a chunk 2048 bytes, the screen name 515
// characters, the type 259, the id and property names 255, a value 1031.
//
// Control ids: 1000 + the position of the name in the byte-wise sorted set of
// every screen and control id name this reader parsed (upper case before "_"
// before lower case; a name before the longer names it begins). A child reader
// asks its parent first. A lookup compares without regard to case and answers
// the first name that matches; an unknown name has id -1.
//
// Every failure appends one message to the root reader's error list.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"  // QR_PRINTF

class CDisk;

struct ScriptPropertyRecord {
    std::string name;
    std::string value;
};

struct ScriptControlRecord {
    std::string idName;
    std::string typeName;
    int id = -1;
    std::vector<ScriptPropertyRecord> properties;
};

struct ScriptScreenRecord {
    std::string name;
    int id = -1;
    std::vector<ScriptControlRecord> controls;
};

class ScreenScriptReader {
public:
    static constexpr size_t kMaxChunk = 2048;
    static constexpr size_t kMaxScreenName = 515;
    static constexpr size_t kMaxTypeName = 259;
    static constexpr size_t kMaxIdName = 255;
    static constexpr size_t kMaxValue = 1031;
    static constexpr size_t kMaxMessage = 1027;
    static constexpr int kFirstId = 1000;

    // A root reader on a disk.
    explicit ScreenScriptReader(CDisk* disk);
    // A child reader: the parent's disk, the parent's ids first, errors to the root.
    explicit ScreenScriptReader(ScreenScriptReader* parent);
    ScreenScriptReader(const ScreenScriptReader&) = delete;
    ScreenScriptReader& operator=(const ScreenScriptReader&) = delete;

    // Parses every "*.sss" file of the folder in the order found. Every file is
    // parsed, also after one failed (stopping there would shift the ids of every
    // name that sorts after the missing ones); each failed file adds "Error
    // parsing file <name>". 1 when every file parsed.
    int ParseDirectory(const char* folder);
    // Reads and parses one file; 1 on success, 0 after recording the message.
    int ParseFile(const char* path);
    // Parses a script given as text (what ParseFile does after reading).
    int ParseText(const std::string& text);

    // Null when there is no screen of that index.
    const ScriptScreenRecord* GetScreen(int index) const;
    int GetScreenCount() const { return static_cast<int>(m_screens.size()); }
    int GetId(const std::string& name) const;
    const std::set<std::string>& GetNames() const { return m_names; }
    // Formats a message (cut to 1027 characters) onto the root's error list.
    void ReportError(const char* format, ...) QR_PRINTF(2, 3);
    // The root's error list (a child answers its root's).
    const std::vector<std::string>& GetErrors() const;
    ScreenScriptReader* GetParent() const { return m_parent; }

private:
    bool ParseChunk(const std::string& chunk);
    bool ParseProperties(const std::string& chunk, size_t pos);
    bool AddScreen(const std::string& name);
    bool AddControl(const std::string& id, const std::string& type);
    bool AddProperty(const std::string& name, const std::string& value);
    bool AssignIds();
    void AppendError(const std::string& message);
    int LocalId(const std::string& name) const;

    CDisk* m_disk;
    std::string m_text;
    std::vector<ScriptScreenRecord> m_screens;
    std::set<std::string> m_names;  // std::string orders bytes as unsigned chars
    ScreenScriptReader* m_parent = nullptr;
    std::vector<std::string> m_errors;
    // Lower-cased name -> id of the first name that matches it, rebuilt after the
    // set changed.
    mutable std::map<std::string, int> m_foldedIds;
    mutable bool m_foldedValid = false;
    bool m_idsDeferred = false;  // a folder is being parsed: ids are given after it
};

// The type id of a control type name (any case); 17 for any other name.
int ControlTypeFromName(const char* name);
// The script name of a type id, null outside 0..16.
const char* ControlTypeName(int type);
