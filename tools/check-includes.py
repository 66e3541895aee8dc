#!/usr/bin/env python3
"""Fails when an include runs from a lower folder of the program up to a higher one.

The order, highest first: app and cli, ui, workers, data, device. The emulator stands
beside them and may use device only; nothing of the program includes the emulator.
An include is resolved the way the build resolves it: "folder/name.h" from the project
root, a bare "name.h" from the including file's folder or else from the folder that has it.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RANK = {"device": 0, "data": 1, "workers": 2, "ui": 3, "app": 4, "cli": 4}
MAY_USE = {name: {other for other, r in RANK.items() if r < rank} | {name} for name, rank in RANK.items()}
MAY_USE["emulator"] = {"emulator", "device"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main() -> int:
    sources = [p for folder in MAY_USE for p in (ROOT / folder).rglob("*") if p.suffix in (".h", ".cpp")]
    by_name = {}
    for path in sources:
        by_name.setdefault(path.name, []).append(path)
    faults = []
    for path in sources:
        folder = path.relative_to(ROOT).parts[0]
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if (path.parent / name).exists():
                target = path.parent / name
            elif (ROOT / name).exists():
                target = ROOT / name
            elif "/" not in name and name in by_name:
                target = by_name[name][0]
            else:
                continue  # generated (moc, ui) or outside the project
            used = target.resolve().relative_to(ROOT).parts[0]
            if used not in MAY_USE[folder]:
                faults.append(f"{path.relative_to(ROOT)}: includes {name} from {used}/, above {folder}/")
    for fault in faults:
        print(fault)
    print(f"include order: {len(faults)} include(s) run upwards" if faults else "include order: ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
