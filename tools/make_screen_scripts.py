#!/usr/bin/env python3
"""Checks the authored screen scripts against tools/screen_ids.txt and writes the
reserved-name script of every language folder and gui/ScreenIds.h.

A control id is 1000 + the position of its name in the byte-wise sorted set of
every screen and control name of every script of a language's screens folder.
The table gives each number the screens use a name that sorts into it, the
script (or scripts) that name belongs to and the control type the code expects.

Every script of a folder but "QR_Reserved.sss" is authored by hand and never
written here. For each authored script this tool checks that its first word is
the screen name the table gives the file, that it holds every name the table
assigns to it, and that every control it holds is one of those names (with the
table's type) or one of the shared decoration names (scripts "*"). The reserved
script, which this tool writes, holds a filler name (a TextControl chunk, which
builds no control) for every number the table leaves free, and every table name
that no authored script of the folder holds yet, so every named id lands on its
number whether or not its page is authored. Entries numbered "-" sort after the
last number: their position does not matter (screens no code finds by number,
and the decoration names).

Usage: tools/make_screen_scripts.py [--check] [--copy FROM] [repository root]
  --check      write nothing; fail when a written file would change
  --copy FROM  first copy every script authored in language FROM into the
               folders that lack it (never over an existing file)
(stdlib only)
"""
import os
import re
import shutil
import sys

FIRST_ID = 1000
LANGUAGES = ["English", "Portuguese"]
SCREENS_DIR = os.path.join("Game", "Data", "Interface", "Screens")
HEADER = os.path.join("gui", "ScreenIds.h")
RESERVED_SCRIPT = "QR_Reserved.sss"
ID_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
CONTROL_TYPES = [
    "BaseControl", "Button", "CheckBox", "ControlLine", "Cursor", "Image", "List",
    "ModelView", "Rect", "Slider", "Spin", "Text", "TextControl", "TextInput",
    "ImageButton", "SingleList", "Scroll",
]
TYPE_BY_LOWER = {t.lower(): t for t in CONTROL_TYPES}


class Entry:
    def __init__(self, number, kind, scripts, name, where):
        self.number = number  # int, or None for "-"
        self.kind = kind      # a control type, "screen" or "any"
        self.scripts = scripts
        self.name = name
        self.where = where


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
            where = "%s:%d" % (path, lineno)
            if len(parts) != 4:
                fail("%s: expected number, type, scripts, name" % where)
            number, kind, scripts, name = parts
            if not ID_RE.match(name):
                fail("%s: %s is not a valid id name" % (where, name))
            if kind not in ("screen", "any") and kind.lower() not in TYPE_BY_LOWER:
                fail("%s: %s is no control type" % (where, kind))
            if (kind == "any") != (scripts == "*"):
                fail("%s: the shared names (type any) and only they have the scripts *" % where)
            value = None if number == "-" else int(number)
            entries.append(Entry(value, kind, scripts.split(","), name, where))
    return entries


def check_table(entries):
    numbered = [e.number for e in entries if e.number is not None]
    if not numbered or numbered != sorted(set(numbered)) or numbered[0] < FIRST_ID:
        fail("numbers must rise from %d without repeats" % FIRST_ID)
    seen_unnumbered = False
    for e in entries:
        if e.number is None:
            seen_unnumbered = True
        elif seen_unnumbered:
            fail("%s: numbered entries come before the entries numbered -" % e.where)
    names = [e.name.encode("ascii") for e in entries]
    for a, b in zip(names, names[1:]):
        if not a < b:
            fail("%s must sort before %s" % (a.decode(), b.decode()))
    if len({n.lower() for n in names}) != len(names):
        fail("two names differ only in the case of letters")
    screens = {}
    for e in entries:
        if e.kind == "screen":
            if len(e.scripts) != 1 or e.scripts[0] in screens:
                fail("%s: a screen entry names exactly one script, once" % e.where)
            screens[e.scripts[0]] = e.name
    for e in entries:
        if e.kind != "any":
            for s in e.scripts:
                if s not in screens:
                    fail("%s: script %s has no screen entry" % (e.where, s))
    if RESERVED_SCRIPT not in screens:
        fail("the table needs a screen entry for %s" % RESERVED_SCRIPT)
    return screens


def filler_name(prev, nxt, number):
    candidates = ["%s_R%04d" % (prev, number), "%s0R%04d" % (prev, number)]
    for c in candidates:
        if prev.encode() < c.encode() < nxt.encode():
            return c
    fail("no reserved name fits between %s and %s" % (prev, nxt))


def fillers(entries):
    """The reserved names of the numbers the table leaves free. Each extends the
    last table name before it, so it sorts between that name and the next."""
    by_number = {e.number: e.name for e in entries if e.number is not None}
    numbers = sorted(by_number)
    if numbers[0] != FIRST_ID:
        fail("the table must name %d" % FIRST_ID)
    result = []
    last = None
    for number in range(FIRST_ID, numbers[-1] + 1):
        if number in by_number:
            last = by_number[number]
        else:
            nxt = by_number[next(n for n in numbers if n > number)]
            result.append(filler_name(last, nxt, number))
    return result


# ---- reading an authored script (the grammar of the screen-script reader)

def parse_script(path):
    """(screen name, [(type, id)]) of a script, or fails with the reader's kind
    of message."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    words = text.split(None, 1)
    if not words:
        fail("%s: empty script" % path)
    screen = text.split()[0]
    pos = len(text) - len(text.lstrip()) + len(screen)
    controls = []
    while True:
        while pos < len(text) and not text[pos].isalpha():
            pos += 1
        if pos >= len(text):
            break
        end = text.find("}", pos)
        if end < 0:
            fail("%s: missing token '}'" % path)
        chunk = text[pos:end]
        parts = chunk.split()
        if len(parts) < 2 or "{" not in chunk:
            fail("%s: a chunk needs a type, an id and '{': %r" % (path, chunk[:40]))
        kind, name = parts[0], parts[1]
        if kind.lower() not in TYPE_BY_LOWER:
            fail("%s: invalid control type %s" % (path, kind))
        if not ID_RE.match(name):
            fail("%s: invalid control ID %s" % (path, name))
        controls.append((TYPE_BY_LOWER[kind.lower()], name))
        pos = end + 1
    return screen, controls


def check_script(path, script, screens, by_name, assigned):
    screen, controls = parse_script(path)
    if screen != screens[script]:
        fail("%s: the screen is named %s in the table, not %s" % (path, screens[script], screen))
    held = set()
    for kind, name in controls:
        entry = by_name.get(name)
        if entry is None or entry.kind == "screen":
            fail("%s: %s is no control name of the table (add it there, or use a shared "
                 "IDS_ name for a decoration)" % (path, name))
        if entry.kind != "any":
            if script not in entry.scripts:
                fail("%s: the table gives %s to %s" % (path, name, ",".join(entry.scripts)))
            if entry.kind.lower() != kind.lower():
                fail("%s: %s is a %s in the table, not a %s" % (path, name, entry.kind, kind))
        held.add(name)
    missing = [n for n in assigned.get(script, []) if n not in held]
    if missing:
        fail("%s: lacks %s" % (path, ", ".join(missing)))
    return {screen} | held


def reserved_text(screens, names):
    chunks = ["TextControl %s {\n}\n" % n for n in names]
    return screens[RESERVED_SCRIPT] + "\n\n" + "\n".join(chunks)


def folder_names(folder, entries, screens):
    """Checks the authored scripts of a folder; answers the text of its reserved
    script."""
    by_name = {e.name: e for e in entries}
    assigned = {}
    for e in entries:
        if e.kind not in ("screen", "any"):
            for s in e.scripts:
                assigned.setdefault(s, []).append(e.name)
    present = set()
    for script in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not script.endswith(".sss") or script == RESERVED_SCRIPT:
            continue
        if script not in screens:
            fail("%s: the table has no screen entry for this script" % os.path.join(folder, script))
        present |= check_script(os.path.join(folder, script), script, screens, by_name, assigned)
    reserved = [e.name for e in entries if e.name not in present and e.name != screens[RESERVED_SCRIPT]]
    reserved += fillers(entries)
    all_names = sorted(present | set(reserved) | {screens[RESERVED_SCRIPT]},
                       key=lambda n: n.encode())
    for e in entries:
        if e.number is not None and all_names.index(e.name) + FIRST_ID != e.number:
            fail("%s: %s would get %d, not %d" % (folder, e.name,
                                                  all_names.index(e.name) + FIRST_ID, e.number))
    return reserved_text(screens, sorted(reserved, key=lambda n: n.encode())), len(all_names)


def header_text(entries, count):
    lines = [
        "#pragma once",
        "// The ids of the screens and controls the screens find by number. Written by",
        "// tools/make_screen_scripts.py from tools/screen_ids.txt: edit the table, not",
        "// this file.",
        "",
        "// Every name of a screens folder, reserved ones included.",
        "constexpr int kScreenScriptNameCount = %d;" % count,
        "",
    ]
    for e in entries:
        if e.number is not None:
            lines.append("constexpr int %s = %d;" % (e.name, e.number))
    return "\n".join(lines) + "\n"


def write(path, text, check, changed):
    old = None
    if os.path.exists(path):
        with open(path, encoding="ascii", newline="") as f:
            old = f.read()
    if old == text:
        return
    changed.append(path)
    if check:
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def copy_missing(root, source):
    src = os.path.join(root, SCREENS_DIR, source)
    for language in LANGUAGES:
        dst = os.path.join(root, SCREENS_DIR, language)
        if language == source:
            continue
        for script in sorted(os.listdir(src)):
            if script.endswith(".sss") and script != RESERVED_SCRIPT and \
                    not os.path.exists(os.path.join(dst, script)):
                shutil.copyfile(os.path.join(src, script), os.path.join(dst, script))
                print("copied %s to %s" % (script, language))


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    source = None
    if "--copy" in args:
        i = args.index("--copy")
        if i + 1 >= len(args):
            fail("--copy needs a language")
        source = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    entries = read_table(os.path.join(root, "tools", "screen_ids.txt"))
    screens = check_table(entries)
    if source and not check:
        copy_missing(root, source)
    changed = []
    count = None
    for language in LANGUAGES:
        folder = os.path.join(root, SCREENS_DIR, language)
        text, n = folder_names(folder, entries, screens)
        count = n if count is None else count
        if n != count:
            fail("the folders hold different numbers of names")
        write(os.path.join(folder, RESERVED_SCRIPT), text, check, changed)
    write(os.path.join(root, HEADER), header_text(entries, count), check, changed)
    for path in changed:
        print(("would change " if check else "wrote ") + path)
    if check and changed:
        sys.exit(1)


if __name__ == "__main__":
    main()
