#!/usr/bin/env python3
"""Writes the sample screen scripts and gui/ScreenIds.h from tools/screen_ids.txt.

A control id is 1000 + the position of its name in the byte-wise sorted set of
every screen and control name of every script of a language's screens folder.
The table gives the numbers the screens use and a name for each; this tool
checks that the names sort in the order of their numbers, fills every gap below
the highest number with a reserved name (a TextControl chunk, which builds no
control, in "QR_Reserved.sss") and writes the same scripts into every language
folder, so every named id lands on its number.

Usage: tools/make_screen_scripts.py [repository root]   (stdlib only)
"""
import os
import re
import sys

FIRST_ID = 1000
LANGUAGES = ["English", "Portuguese"]
SCREENS_DIR = os.path.join("Game", "Data", "Interface", "Screens")
HEADER = os.path.join("gui", "ScreenIds.h")
RESERVED_SCRIPT = "QR_Reserved.sss"
ID_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def fail(message):
    sys.stderr.write("make_screen_scripts: %s\n" % message)
    sys.exit(1)


def read_table(path):
    entries = []
    with open(path, encoding="ascii") as f:
        for lineno, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 4:
                fail("%s:%d: expected number, type, scripts, name" % (path, lineno))
            number, kind, scripts, name = parts
            if not ID_RE.match(name):
                fail("%s:%d: %s is not a valid id name" % (path, lineno, name))
            entries.append((int(number), kind, scripts.split(","), name))
    return entries


def check_table(entries):
    numbers = [e[0] for e in entries]
    if numbers != sorted(set(numbers)) or numbers[0] < FIRST_ID:
        fail("numbers must rise from %d without repeats" % FIRST_ID)
    names = [e[3].encode("ascii") for e in entries]
    for a, b in zip(names, names[1:]):
        if not a < b:
            fail("%s must sort before %s" % (a.decode(), b.decode()))
    screens = {}
    for number, kind, scripts, name in entries:
        if kind == "screen":
            if len(scripts) != 1 or scripts[0] in screens:
                fail("a screen entry names exactly one script, once: %s" % name)
            screens[scripts[0]] = name
    for number, kind, scripts, name in entries:
        for s in scripts:
            if s not in screens:
                fail("script %s of %s has no screen entry" % (s, name))
    if RESERVED_SCRIPT not in screens:
        fail("the table needs a screen entry for %s" % RESERVED_SCRIPT)
    return screens


def filler_name(prev, nxt, number):
    if prev is None:
        candidates = ["IDC_BUTTON_QR_R%04d" % number]
    else:
        candidates = ["%s_R%04d" % (prev, number), "%s0R%04d" % (prev, number)]
    for c in candidates:
        if (prev is None or prev.encode() < c.encode()) and c.encode() < nxt.encode():
            return c
    fail("no reserved name fits between %s and %s" % (prev, nxt))


def all_names(entries):
    """Every name of the folder by number: the table's and the reserved ones.
    Reserved names extend the last table name before them, so they sort between
    it and the next one."""
    by_number = {e[0]: e[3] for e in entries}
    numbers = sorted(by_number)
    result = {}
    last = None
    for number in range(FIRST_ID, numbers[-1] + 1):
        if number in by_number:
            last = by_number[number]
            result[number] = (last, False)
        else:
            nxt = by_number[next(n for n in numbers if n > number)]
            result[number] = (filler_name(last, nxt, number), True)
    ordered = [result[n][0].encode() for n in sorted(result)]
    if ordered != sorted(ordered) or len({o.lower() for o in ordered}) != len(ordered):
        fail("the names do not sort into their numbers")
    return result


CONTROL_BODY = {
    "Text": "    Text = [%(name)s];\n    DrawTextBorder = TRUE;\n",
    "Rect": "    Color = 0 0 0 96;\n",
    "List": "    ListLineHeight = 0.04;\n",
    "ControlLine": "",
    "Cursor": "    Color = 255 255 255 255;\n",
}


def control_chunk(kind, name, index):
    top = 0.05 + 0.05 * (index % 16)
    body = "    Left = 0.1; Top = %.2f; Right = 0.9; Bottom = %.2f;\n" % (top, top + 0.04)
    body += CONTROL_BODY.get(kind, "") % {"name": name}
    if kind == "Cursor":
        body = "    ExplicitRender = TRUE;\n" + CONTROL_BODY["Cursor"]
    return "%s %s {\n%s}\n" % (kind, name, body)


def build_scripts(entries, screens, names):
    scripts = {s: [] for s in screens}
    for number, kind, files, name in entries:
        if kind == "screen":
            continue
        for s in files:
            scripts[s].append(control_chunk(kind, name, len(scripts[s])))
    for number in sorted(names):
        name, reserved = names[number]
        if reserved:
            scripts[RESERVED_SCRIPT].append("TextControl %s {\n}\n" % name)
    out = {}
    for s, chunks in scripts.items():
        header = screens[s] + "\n\n"
        out[s] = header + "\n".join(chunks)
    return out


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def header_text(entries, names):
    lines = [
        "#pragma once",
        "// The ids of the screens and controls the screens find by number. Written by",
        "// tools/make_screen_scripts.py from tools/screen_ids.txt together with the",
        "// sample scripts of Game/Data/Interface/Screens: edit the table, not this file.",
        "",
        "// Every name of a screens folder, reserved ones included.",
        "constexpr int kScreenScriptNameCount = %d;" % len(names),
        "",
    ]
    for number, kind, files, name in entries:
        lines.append("constexpr int %s = %d;" % (name, number))
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    entries = read_table(os.path.join(root, "tools", "screen_ids.txt"))
    screens = check_table(entries)
    names = all_names(entries)
    scripts = build_scripts(entries, screens, names)
    for language in LANGUAGES:
        folder = os.path.join(root, SCREENS_DIR, language)
        for s, text in sorted(scripts.items()):
            write(os.path.join(folder, s), text)
    write(os.path.join(root, HEADER), header_text(entries, names))


if __name__ == "__main__":
    main()
