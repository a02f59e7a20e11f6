#include "tests/tree/MapNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

namespace map_names {
namespace fs = std::filesystem;

namespace {

// What the tree holds: every file and folder (paths from the root, "/" between
// components), every word of its sources and the classes they define.
struct TreeNames {
    std::set<std::string> paths;
    std::unordered_set<std::string> words;
    std::unordered_set<std::string> definedTypes;
};

std::string WholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Files whose words count as names of the tree: sources, scripts, CMake files
// and the text files of the data and the tools.
bool IsSourceLike(const fs::path& path) {
    static const std::set<std::string> kSourceExtensions = {".h",   ".cpp", ".py", ".cmake",
                                                            ".txt", ".sh",  ".sss"};
    return kSourceExtensions.count(path.extension().string()) != 0;
}

// A top-level entry that is no part of the tree: version control, build folders
// and the fuzzers' findings.
bool IsOutsideTheTree(const fs::directory_entry& top) {
    const std::string name = top.path().filename().string();
    return name == ".git" || name == "fuzz-out" ||
           (top.is_directory() && name.rfind("build", 0) == 0);
}

// A file or folder of the tree: its path, its name without the extension as a
// word (a test file names its suite, a fuzz target or a benchmark its file), and
// the build's targets it makes: qr_<folder> of a top folder, <folder>_tests of a
// test folder, bench_<Name> and fuzz_<name> of a benchmark's or a fuzz target's
// source.
void AddTreePath(const fs::path& path, const fs::path& root, TreeNames* names) {
    const fs::path relative = path.lexically_relative(root);
    names->paths.insert(relative.generic_string());
    const std::string stem = path.stem().string();
    names->words.insert(stem);
    const std::string parent = relative.parent_path().generic_string();
    if (parent.empty())
        names->words.insert("qr_" + stem);
    else if (parent == "tests")
        names->words.insert(stem + "_tests");
    else if (path.extension() == ".cpp" && (parent == "bench" || parent == "fuzz"))
        names->words.insert(parent + "_" + stem);
}

// Splits a source into words and single punctuation characters, and notes the
// types it defines: "class|struct Name [final] {|:" and "using Name =".
void ReadSourceNames(const std::string& text, TreeNames* names) {
    std::string recent[3];  // the three tokens before the current one, newest last
    auto push = [&](std::string token) {
        const bool body = token == "{" || token == ":";
        if (body) {
            const bool plain = recent[1] == "class" || recent[1] == "struct";
            const bool final =
                (recent[0] == "class" || recent[0] == "struct") && recent[2] == "final";
            if (plain && IsWordStart(recent[2][0]))
                names->definedTypes.insert(recent[2]);
            else if (final && IsWordStart(recent[1][0]))
                names->definedTypes.insert(recent[1]);
        }
        if (token == "=" && recent[1] == "using" && IsWordStart(recent[2][0]))
            names->definedTypes.insert(recent[2]);
        recent[0] = std::move(recent[1]);
        recent[1] = std::move(recent[2]);
        recent[2] = std::move(token);
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsWordStart(c)) {
            size_t end = i + 1;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            std::string word = text.substr(i, end - i);
            names->words.insert(word);
            push(std::move(word));
            i = end;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            // "::" is one token, so "class A::B {" names no type A.
            const bool scope = c == ':' && i + 1 < text.size() && text[i + 1] == ':';
            push(scope ? "::" : std::string(1, c));
            i += scope ? 2 : 1;
        }
    }
}

TreeNames ReadTree(const fs::path& root) {
    TreeNames names;
    std::error_code ec;
    for (const fs::directory_entry& top : fs::directory_iterator(root, ec)) {
        if (IsOutsideTheTree(top))
            continue;
        AddTreePath(top.path(), root, &names);
        if (top.is_regular_file() && IsSourceLike(top.path()))
            ReadSourceNames(WholeFile(top.path()), &names);
        if (!top.is_directory())
            continue;
        for (fs::recursive_directory_iterator it(top.path(), ec), end; !ec && it != end;
             it.increment(ec)) {
            AddTreePath(it->path(), root, &names);
            if (it->is_regular_file() && IsSourceLike(it->path()))
                ReadSourceNames(WholeFile(it->path()), &names);
        }
    }
    return names;
}

// A code span of the document and the line it starts on.
struct Span {
    int line;
    std::string text;
};

// The code spans of a Markdown text, fenced blocks ("```") and indented blocks
// (four blanks after a blank line) left out. A span may run over a line break.
std::vector<Span> CodeSpans(const std::string& document) {
    std::vector<Span> spans;
    std::string prose;            // the lines outside code blocks, joined
    std::vector<int> proseLines;  // the document's line of each character of prose
    std::istringstream in(document);
    bool fenced = false, indentedCode = false, previousBlank = true;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const bool fence = line.rfind("```", 0) == 0;
        if (fence || fenced) {
            fenced = fence ? !fenced : fenced;
            previousBlank = false;
            continue;
        }
        const bool blank = line.find_first_not_of(" \t") == std::string::npos;
        indentedCode = line.rfind("    ", 0) == 0 && !blank && (previousBlank || indentedCode);
        previousBlank = blank;
        if (indentedCode)
            continue;
        prose += line + "\n";
        proseLines.insert(proseLines.end(), line.size() + 1, lineNumber);
    }
    for (size_t i = 0; i < prose.size();) {
        if (prose[i] != '`') {
            ++i;
            continue;
        }
        size_t run = prose.find_first_not_of('`', i);
        if (run == std::string::npos)
            break;
        const std::string ticks = prose.substr(i, run - i);
        const size_t close = prose.find(ticks, run);
        if (close == std::string::npos)
            break;
        std::string text = prose.substr(run, close - run);
        std::replace(text.begin(), text.end(), '\n', ' ');
        const size_t first = text.find_first_not_of(' ');
        const size_t last = text.find_last_not_of(' ');
        if (first != std::string::npos)
            spans.push_back({proseLines[i], text.substr(first, last - first + 1)});
        i = close + ticks.size();
    }
    return spans;
}

bool HasPathExtension(const std::string& name) {
    static const std::set<std::string> kPathExtensions = {
        ".h",   ".cpp", ".py",  ".txt", ".md",  ".cmake", ".sh",  ".sss", ".j3d", ".skl",
        ".mtg", ".tex", ".ray", ".lit", ".par", ".lay",   ".ter", ".jpg", ".png"};
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && kPathExtensions.count(name.substr(dot)) != 0;
}

// A name that stands for one path of the tree: no blanks, no pattern, no option.
bool IsPathName(const std::string& name) {
    if (name.empty() || name[0] == '-' || name.find_first_of(" <>*=\"'(\\:,") != std::string::npos)
        return false;
    if (name.rfind("build/", 0) == 0 || name.rfind("fuzz-out/", 0) == 0)
        return false;
    // An extension alone (".cpp") is no path.
    if (name[0] == '.' && name.find('/') == std::string::npos && name.rfind('.') == 0)
        return false;
    return name.find('/') != std::string::npos || HasPathExtension(name);
}

bool PathIsInTree(const TreeNames& tree, std::string name) {
    if (name.rfind("./", 0) == 0)
        name.erase(0, 2);
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (name.empty() || tree.paths.count(name) != 0)
        return true;
    const std::string tail = "/" + name;
    return std::any_of(tree.paths.begin(), tree.paths.end(), [&](const std::string& p) {
        return p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
    });
}

// "C" and an upper-case letter or a digit, with a lower-case letter somewhere
// after: CHunterEngine, C3DObject, CMat4; not CRC or CMake's words.
bool IsClassName(const std::string& word) {
    if (word.size() < 3 || word[0] != 'C')
        return false;
    if (!std::isupper(static_cast<unsigned char>(word[1])) &&
        !std::isdigit(static_cast<unsigned char>(word[1])))
        return false;
    return std::any_of(word.begin() + 2, word.end(),
                       [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (!IsWordStart(text[i]) || (i > 0 && IsWordChar(text[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && IsWordChar(text[end])) ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The components of a code name ("CLog::Debug", "SetPhase(reason)", "~CAgent"),
// or nothing when the span is no plain name.
std::vector<std::string> CodeNameParts(std::string text) {
    const size_t paren = text.find('(');
    if (paren != std::string::npos) {
        if (text.back() != ')')
            return {};
        text.erase(paren);
    }
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t sep = text.find("::", start);
        std::string part = text.substr(start, sep == std::string::npos ? sep : sep - start);
        if (!part.empty() && part[0] == '~')
            part.erase(0, 1);
        if (part.empty() || !IsWordStart(part[0]) ||
            !std::all_of(part.begin(), part.end(), IsWordChar))
            return {};
        parts.push_back(part);
        if (sep == std::string::npos)
            return parts;
        start = sep + 2;
    }
}

}  // namespace

std::vector<std::string> FindMissingNames(const std::string& root, const std::string& docPath) {
    const TreeNames tree = ReadTree(root);
    const std::string where = fs::path(docPath).filename().string() + ":";
    std::vector<std::string> missing;
    auto report = [&](const Span& span, const std::string& name, const char* why) {
        missing.push_back(where + std::to_string(span.line) + ": `" + name + "`: " + why);
    };
    for (const Span& span : CodeSpans(WholeFile(docPath))) {
        if (IsPathName(span.text)) {
            if (!PathIsInTree(tree, span.text))
                report(span, span.text, "no such file or folder");
            continue;
        }
        for (const std::string& word : WordsOf(span.text))
            if (IsClassName(word) && tree.definedTypes.count(word) == 0)
                report(span, word, "no class of that name is defined");
        for (const std::string& part : CodeNameParts(span.text))
            if (!IsClassName(part) && tree.words.count(part) == 0)
                report(span, part, "no source names it");
    }
    return missing;
}

}  // namespace map_names
