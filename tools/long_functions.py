#!/usr/bin/env python3
"""Lists the C++ functions longer than a number of lines in the given folders,
longest first, as "path:first-last  lines  name". A function's lines run from
the line its name stands on to its closing brace.

The scan matches braces after taking out comments, string and character
literals (raw strings too) and preprocessor lines; it descends into namespaces,
classes and extern blocks and measures every other block whose head reads like
a function signature. Lambdas and local classes count as part of the function
around them. It reads text only and is meant for finding candidates, so an odd
declaration may be missed or misnamed.

    python3 tools/long_functions.py [--min N] FOLDER...   (default: 80 lines)
"""
import argparse
import os
import re
import sys

EXTENSIONS = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl")
CONTAINER = re.compile(r"\b(namespace|class|struct|union)\b|\bextern\s*\"\"")


def strip_code(text):
    """Answers the text with comments, literals and preprocessor lines blanked
    out (newlines kept, so line numbers stay)."""
    out = []
    i = 0
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            out.append(" ")
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A string or character literal; a quote after a digit or letter is a
            # digit separator (1'000) and stands as it is.
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def function_name(head):
    """Answers the name in a function's head, or None when the head does not read
    like a function signature."""
    head = head.strip()
    if not head or "(" not in head:
        return None
    if re.match(r"\s*enum\b", head):
        return None
    # Cut the head to the parameter list that closes last before the body
    # (skipping a constructor's initializer list and trailing words).
    depth = 0
    start = None
    for pos in range(len(head) - 1, -1, -1):
        ch = head[pos]
        if ch == ")":
            depth += 1
        elif ch == "(":
            depth -= 1
            if depth == 0:
                start = pos
                before = head[:pos].rstrip()
                if not re.search(r"[\w>\]~=!<*+\-/%&|^]$|operator\s*\(\s*\)$", before):
                    continue
                # A constructor's member list: "X::X(...) : a(1), b(2)".
                top = re.split(r"\)\s*:(?!:)", head[:pos])
                if len(top) > 1 and "(" in top[0]:
                    continue
                break
    if start is None:
        return None
    # After the parameters only qualifiers, a trailing return type or a
    # constructor's member list may stand ("std::function<void()> f{}" is no function).
    close = start + 1
    depth = 1
    while depth and close < len(head):
        depth += {"(": 1, ")": -1}.get(head[close], 0)
        close += 1
    rest = head[close:].strip()
    words = r"(?:const|noexcept(?:\s*\(.*\))?|override|final|volatile|mutable|try|&&?)"
    if not re.fullmatch(words + r"?(?:\s*" + words + r")*\s*(?:->.*)?(?::(?!:).*)?", rest, re.S):
        return None
    before = head[:start].rstrip()
    if "=" in re.sub(r"operator\s*\S+", "", before):
        return None  # an initializer, not a signature
    match = re.search(r"((?:[\w~]+\s*::\s*)*(?:operator\s*(?:\(\)|[^\s(]+)|[~\w]+))\s*$", before)
    if not match:
        return None
    name = re.sub(r"\s+", "", match.group(1))
    if name in {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"}:
        return None
    return name


def scan(path, text):
    """Yields (first line, last line, name) for every function in the text."""
    code = strip_code(text)
    line_of = []
    line = 1
    for ch in code:
        line_of.append(line)
        if ch == "\n":
            line += 1
    stack = []  # one entry an open brace outside blocks: "container", "member"
    head_start = 0
    block = 0  # the depth inside a function or another block read as a whole
    block_is_function = False
    function_start = None
    name = None
    for pos, ch in enumerate(code):
        if ch == "{":
            if block:
                block += 1
                continue
            head = code[head_start:pos]
            if CONTAINER.search(head) and "(" not in head.split("=")[0]:
                stack.append("container")
                head_start = pos + 1
                continue
            if re.search(r"[\w>]\s*$", head) and re.search(r"\)\s*:(?!:)", head):
                # A braced member initializer, "X::X() : a{1}": part of the head.
                stack.append("member")
                continue
            name = function_name(head)
            block = 1
            block_is_function = name is not None
            if name:
                name_at = head.rfind(name.split("::")[-1])
                function_start = line_of[head_start + max(name_at, 0)]
        elif ch == "}":
            if block:
                block -= 1
                if block == 0:
                    if block_is_function:
                        yield function_start, line_of[pos], name
                    head_start = pos + 1
                continue
            kind = stack.pop() if stack else "container"
            if kind != "member":
                head_start = pos + 1
        elif block:
            continue
        elif ch == ";":
            head_start = pos + 1
        elif ch == ":" and re.search(r"\b(public|private|protected)\s*$", code[head_start:pos]):
            head_start = pos + 1


def main():
    parser = argparse.ArgumentParser(description="Lists C++ functions over N lines.")
    parser.add_argument("--min", type=int, default=80, help="list functions longer than this")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    found = []
    for folder in args.folders:
        paths = [folder] if os.path.isfile(folder) else []
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            paths += [os.path.join(root, f) for f in sorted(files) if f.endswith(EXTENSIONS)]
        for path in paths:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for first, last, name in scan(path, text):
                length = last - first + 1
                if length > args.min:
                    found.append((length, path, first, last, name))
    found.sort(key=lambda item: (-item[0], item[1], item[2]))
    for length, path, first, last, name in found:
        print(f"{path}:{first}-{last}  {length}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
