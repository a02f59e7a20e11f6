#pragma once
// The reader of our text data formats (models, animations, the level
// manifest, effect files). It splits bytes into statements and tokens; each
// format's reader then checks its own statements.
//
// Common rules of every text format: one statement per line; tokens are separated
// by blanks or tabs; a token in double quotes may hold blanks (no escapes, no line
// breaks); '#' outside quotes starts a comment; empty lines are skipped. A line is
// at most 4096 bytes and holds at most 64 tokens; a NUL byte, an unclosed quote or
// a longer line refuses the whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFormatReader {
public:
    static constexpr size_t kMaxLine = 4096;
    static constexpr size_t kMaxTokens = 64;

    struct Statement {
        int line = 0;  // 1-based line number in the file
        std::vector<std::string> tokens;
    };

    // Splits the bytes; false (with the reason in *error) when they break the rules.
    bool Parse(const char* data, size_t size, std::string* error);
    const std::vector<Statement>& Statements() const { return m_statements; }

    // Token conversions: false unless the whole token is a finite number (in range).
    static bool ToFloat(const std::string& token, float* out);
    static bool ToInt(const std::string& token, int minValue, int maxValue, int* out);
    // count numbers from token first on into out; false unless all are there.
    static bool ToFloats(const Statement& st, size_t first, size_t count, float* out);

    // Sets *error to "line N: what"; answers false, for a reader to return.
    static bool LineError(std::string* error, int line, const std::string& what);
    // Whether the statements open with a format's heading, "<magic> 1".
    static bool HasHeading(const std::vector<Statement>& statements, const char* magic);

    // A step of a format's statement reader: the first word of the statements it
    // reads, and the reader's call that reads one (false after setting the error).
    template <class Reader>
    struct Step {
        const char* key;
        bool (Reader::*read)(const Statement&);
    };
    // Hands the statements after the heading one by one to the steps their first
    // words name. An unknown word, a statement after "end" (once ended is set) or
    // a failed step stops the reading: false, with the reason in *error.
    template <class Reader, size_t N>
    static bool RunSteps(Reader& reader, const std::vector<Statement>& statements,
                         const Step<Reader> (&steps)[N], const bool& ended, std::string* error);

private:
    std::vector<Statement> m_statements;
};

template <class Reader, size_t N>
bool CFormatReader::RunSteps(Reader& reader, const std::vector<Statement>& statements,
                             const Step<Reader> (&steps)[N], const bool& ended,
                             std::string* error) {
    for (size_t i = 1; i < statements.size(); ++i) {
        const Statement& st = statements[i];
        if (ended)
            return LineError(error, st.line, "statement after \"end\"");
        const Step<Reader>* step = nullptr;
        for (const Step<Reader>& s : steps)
            if (st.tokens[0] == s.key) {
                step = &s;
                break;
            }
        if (!step)
            return LineError(error, st.line,
                             "unknown statement \"" + st.tokens[0].substr(0, 32) + "\"");
        if (!(reader.*step->read)(st))
            return false;
    }
    return true;
}
