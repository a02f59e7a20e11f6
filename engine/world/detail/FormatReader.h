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

private:
    std::vector<Statement> m_statements;
};
