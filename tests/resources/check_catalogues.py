#!/usr/bin/python3
"""Catalogue check: runs lupdate over the program's sources into a temporary copy of both
catalogues and fails when

- lupdate cannot read a text (a tr() without context, a text it cannot parse);
- a text of the sources is missing from resources/hek_en.ts or resources/hek_uk.ts;
- an entry is unfinished or empty, or its translation lost or added a %1-style argument;
- an English text still holds Cyrillic, or a Ukrainian one holds letters only Russian has;
- a Cyrillic string literal of the sources is not a catalogue text (it would show untranslated).
  A literal that is meant to stay as it is carries the comment "// untranslated" on its line;
- one source text has two translations in different contexts, unless CONTEXT_DEPENDENT lists it.

Usage: check_catalogues.py [source root]. Prints each fault as file:line or context: text."""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
LANGS = {"en": 2, "uk": 3}  # plural forms of each catalogue's language
CYRILLIC = re.compile("[\u0400-\u04ff]")
RUSSIAN_ONLY = re.compile("[ыэъёЫЭЪЁ]")
ARG = re.compile(r"%(?:\d+|n)")

# Source texts whose wording rightly differs by context: lang -> source -> why.
CONTEXT_DEPENDENT = {
    "en": {
        "Выход": "the main window's menu (Exit) beside an output row (Output)",
        "программы": "a column word (programme) beside an owner in a sentence (of programme)",
    },
    "uk": {
        "название программы": "a field label (назва) beside an object of a sentence (назву)",
    },
}

faults = []


def fault(text):
    faults.append(text)


def load(path):
    """(context, source) -> message element, in file order."""
    entries = {}
    for ctx in ET.parse(path).getroot().iter("context"):
        name = ctx.findtext("name") or ""
        for msg in ctx.iter("message"):
            entries[(name, msg.findtext("source") or "")] = msg
    return entries


def short(text):
    text = text.replace("\n", "\\n")
    return text if len(text) <= 90 else text[:87] + "..."


def translations(msg):
    tr = msg.find("translation")
    if tr is None:
        return None, []
    if msg.get("numerus") == "yes":
        return tr, [n.text or "" for n in tr.findall("numerusform")]
    return tr, [tr.text or ""]


def check_entries(lang, fresh, committed):
    for (ctx, src), msg in fresh.items():
        where = f"hek_{lang}.ts: {ctx}: \"{short(src)}\""
        if (ctx, src) not in committed:
            fault(f"{where}: missing (run scripts/tr-update and translate it)")
            continue
        tr, forms = translations(msg)
        if tr is None or tr.get("type") in ("unfinished", "vanished", "obsolete"):
            fault(f"{where}: unfinished")
            continue
        if msg.get("numerus") == "yes" and len(forms) != LANGS[lang]:
            fault(f"{where}: {len(forms)} plural forms, {LANGS[lang]} expected")
        for form in forms:
            if not form.strip():
                fault(f"{where}: empty translation")
            elif sorted(set(ARG.findall(form))) != sorted(set(ARG.findall(src))):
                fault(f"{where}: arguments differ in \"{short(form)}\"")
            elif lang == "en" and CYRILLIC.search(form):
                fault(f"{where}: Cyrillic in the English text \"{short(form)}\"")
            elif lang == "uk" and RUSSIAN_ONLY.search(form):
                fault(f"{where}: Russian letters in the Ukrainian text \"{short(form)}\"")


def check_one_wording(lang, fresh, committed):
    """Every live source text (with its disambiguation) keeps one wording across contexts."""
    wordings = {}
    for key, msg in fresh.items():
        if key not in committed:
            continue
        entry = committed[key]
        tr, forms = translations(entry)
        if tr is None or tr.get("type") in ("unfinished", "vanished", "obsolete"):
            continue
        src = (key[1], entry.findtext("comment") or "")
        wordings.setdefault(src, {}).setdefault(tuple(forms), []).append(key[0])
    allowed = CONTEXT_DEPENDENT.get(lang, {})
    for (src, comment), seen in sorted(wordings.items()):
        if len(seen) < 2 or (not comment and src in allowed):
            continue
        texts = "; ".join(f"\"{short(' | '.join(t))}\" ({', '.join(sorted(c))})"
                          for t, c in seen.items())
        fault(f"hek_{lang}.ts: \"{short(src)}\": {len(seen)} wordings: {texts}")


# C and C++ tokens that can hold a quote: comments, string and character literals.
TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|(?:u8|u|U|L)?R"([^(\s]*)\(.*?\)\1"|"""
                   r"""(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""", re.S)
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[0] == "x":
            return chr(int(e[1:], 16))
        if e[0] in "01234567" and len(e) > 1:
            return chr(int(e, 8))
        return ESCAPES.get(e, e)
    return re.sub(r"\\(x[0-9a-fA-F]+|[0-7]{1,3}|.)", one, body, flags=re.S)


def literal_runs(text):
    """Yields (line, text, exempt) for each run of adjacent string literals."""
    run, start, end = [], 0, 0
    for m in TOKEN.finditer(text):
        tok = m.group(0)
        if tok.startswith(("//", "/*", "'")):
            if tok.startswith("'") and run:
                yield start, "".join(run), end
                run = []
            continue
        if run and text[end:m.start()].strip():
            yield start, "".join(run), end
            run = []
        if not run:
            start = m.start()
        body = tok[tok.index('"'):]
        if m.group(1) is not None:  # a raw literal (a plain one may begin with "AR")
            delim = m.group(1)
            run.append(body[len(delim) + 2:-len(delim) - 2])
        else:
            run.append(unescape(body[1:-1]))
        end = m.end()
    if run:
        yield start, "".join(run), end


def check_literals(sources):
    dirs = subprocess.run([str(root / "scripts" / "tr-lupdate"), "--list"], capture_output=True,
                          text=True, check=True).stdout.split()
    for d in dirs:
        for path in sorted((root / d).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for start, literal, end in literal_runs(text):
                if not CYRILLIC.search(literal) or literal in sources:
                    continue
                line_start = text.rfind("\n", 0, start) + 1
                line_end = text.find("\n", end)
                if "// untranslated" in text[line_start:line_end if line_end >= 0 else None]:
                    continue
                line = text.count("\n", 0, start) + 1
                fault(f"{path.relative_to(root)}:{line}: \"{short(literal)}\" is not read by lupdate")


def main():
    with tempfile.TemporaryDirectory(prefix="hek-tr-") as tmp:
        for lang in LANGS:
            shutil.copy(root / "resources" / f"hek_{lang}.ts", tmp)
        run = subprocess.run([str(root / "scripts" / "tr-lupdate"), tmp], capture_output=True,
                             text=True)
        for line in dict.fromkeys((run.stderr or "").splitlines()):
            if line.strip():
                fault(f"lupdate: {line.replace(str(root) + '/', '')}")
        if run.returncode != 0:
            fault(f"lupdate failed with exit code {run.returncode}")
            return
        sources = set()
        for lang in LANGS:
            fresh = load(Path(tmp) / f"hek_{lang}.ts")
            committed = load(root / "resources" / f"hek_{lang}.ts")
            check_entries(lang, fresh, committed)
            check_one_wording(lang, fresh, committed)
            sources.update(src for _, src in fresh)
    check_literals(sources)


main()
for f in faults:
    print(f)
if faults:
    print(f"{len(faults)} catalogue faults", file=sys.stderr)
    sys.exit(1)
print("catalogues complete")
