#!/usr/bin/env python3
"""Fails when a text of the program has no Japanese translation.

Runs lupdate over the sources into a copy of translations/romhold_jpn.ts, so that every
text the source marks for translation is listed, and reports each one that is missing from
the committed file or not translated there. Also reports texts handed to the workers'
log helpers without a marker, which lupdate could not see.
usage: check_translation.py <source root> <lupdate>
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SCANNED = ["app", "ui", "workers"]
# logText("...") and text("...") take a text that must be marked where it is written
# (QT_TR_NOOP or QT_TRANSLATE_NOOP), so that lupdate finds it with its class as context.
UNMARKED = re.compile(r'\b(?:logText|text)\(\s*"')


def untranslated(ts_path):
    missing = []
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else None
            if kind in ("obsolete", "vanished"):
                continue
            text = (translation.text or "") if translation is not None else ""
            # A text with a number in it has its forms in <numerusform> elements.
            if translation is not None:
                text += "".join(form.text or "" for form in translation.iter("numerusform"))
            if kind == "unfinished" or not text.strip():
                missing.append(f"{name}: {message.findtext('source')!r}")
    return missing


def unmarked(root):
    found = []
    for folder in SCANNED:
        for path in sorted((root / folder).rglob("*.cpp")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if UNMARKED.search(line):
                    found.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    lupdate = sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        ts = pathlib.Path(scratch) / "romhold_jpn.ts"
        shutil.copyfile(root / "translations" / "romhold_jpn.ts", ts)
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-recursive",
                        *[str(root / d) for d in SCANNED], "-ts", str(ts)], check=True)
        missing = untranslated(ts)
    bare = unmarked(root)
    for line in missing:
        print(f"not translated: {line}")
    for line in bare:
        print(f"text without a translation marker: {line}")
    if missing or bare:
        print(f"{len(missing)} text(s) without a translation, {len(bare)} unmarked; "
              "mark the texts, run tools/update-translation.sh and translate them")
        return 1
    print("every text has its Japanese translation")
    return 0


if __name__ == "__main__":
    sys.exit(main())
