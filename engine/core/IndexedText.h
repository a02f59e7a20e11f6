#pragma once
// The language text store: texts looked up by their bracketed key
// ("[hud_no_item_selected]"). Files are read through a CDisk; the format is
// described at the reader (IndexedText.cpp). Keys match without regard to case,
// and a key read later replaces the same key read earlier.
#include <cstddef>
#include <string>
#include <unordered_map>

class CDisk;
class CLog;

class CIndexedText {
public:
    // Longest key (brackets included) and longest text kept; longer ones are cut.
    static constexpr size_t kMaxKey = 259;
    static constexpr size_t kMaxText = 4095;
    // Larger files are refused.
    static constexpr int kMaxFileBytes = 16 * 1024 * 1024;

    // log, when given, receives one warning per malformed line.
    explicit CIndexedText(CDisk& disk, CLog* log = nullptr);
    CIndexedText(const CIndexedText&) = delete;
    CIndexedText& operator=(const CIndexedText&) = delete;

    // Reads one text file (path relative to the disk's root) and adds its
    // entries. Non-zero when the file was read (malformed lines are skipped), 0
    // when it could not be opened or read or is too large.
    int ProcessFile(const char* path);
    // Adds the entries of a text already in memory; name is used in warnings.
    // Answers the number of entries taken.
    int ProcessBuffer(const char* data, size_t size, const char* name = "");
    // The text of key ("[key]", any case); null when absent. The pointer stays
    // valid until the key is replaced or the store is cleared.
    const char* GetText(const char* key) const;
    // The number of keys held.
    int Count() const { return static_cast<int>(m_texts.size()); }
    // Lines skipped as malformed since construction or the last Clear.
    int MalformedLines() const { return m_malformed; }
    // Forgets every text.
    void Clear();

private:
    void Warn(const char* name, int line, const char* what);

    CDisk& m_disk;
    CLog* m_log;
    std::unordered_map<std::string, std::string> m_texts;  // lower-case key -> text
    int m_malformed = 0;
};
