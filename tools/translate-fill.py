#!/usr/bin/env python3
"""Fills unfinished entries of translations/romhold_jpn.ts from a table of source -> Japanese.

tools/translate-fill.py TABLE.tsv   (one entry per line: source text, a tab, the translation)
Sources are written as they appear in the code (not XML-escaped); numerus entries take the
one Japanese form. Exits 1 naming every source of the table that matches no unfinished entry.
"""
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

ts = Path(__file__).resolve().parent.parent / "translations" / "romhold_jpn.ts"
text = ts.read_text(encoding="utf-8")
missing = []
for line in Path(sys.argv[1]).read_text(encoding="utf-8").splitlines():
    if not line.strip():
        continue
    source, translation = line.split("\t", 1)
    pattern = re.compile(
        r"(<source>" + re.escape(escape(source, {"'": "&apos;", '"': "&quot;"})) + r"</source>\s*<translation)"
        r' type="unfinished">(?:[^<]*|\s*<numerusform>[^<]*</numerusform>\s*)(</translation>)')
    replacement = escape(translation)
    text, count = pattern.subn(
        lambda m: m.group(1) + ">" + (replacement if "<numerusform>" not in m.group(0)
                                      else "\n            <numerusform>" + replacement + "</numerusform>\n        ")
        + m.group(2), text)
    if count == 0:
        missing.append(source)
ts.write_text(text, encoding="utf-8")
if missing:
    print("no unfinished entry for:\n  " + "\n  ".join(missing), file=sys.stderr)
    sys.exit(1)
