#!/usr/bin/env python3
"""The manual page of romhold-cli says what `romhold-cli --help` says: every option, exit
code, command and console of the help text has its entry in the page, and the page lists
no option the program does not take.

man_page.py <romhold-cli> <romhold-cli.1>
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*)(?![\w-])")
# Placeholders of the help text, not options.
NOT_OPTIONS = {"--option"}


def help_text(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{program} --help exited {result.returncode}: {result.stderr}")
    return result.stdout


def page_text(path):
    """The page as a reader sees it, near enough: escapes and font changes undone, the
    arguments of the alternating-font macros joined the way troff joins them."""
    lines = []
    with open(path, encoding="utf-8") as page:
        for line in page:
            line = line.rstrip("\n").replace("\\-", "-").replace("\\(em", "-")
            line = re.sub(r"\\f[BIRP]", "", line)
            line = line.replace("\\", "")
            macro = re.match(r"\.(BR|BI|IB|IR|RB|RI)\s+(.*)", line)
            if macro:
                words = re.findall(r'"([^"]*)"|(\S+)', macro.group(2))
                line = "".join(quoted or bare for quoted, bare in words)
            elif re.match(r"\.(B|I)\s", line):
                line = line[3:]
            lines.append(line)
    return lines


def section(lines, start, stop):
    """The lines from the first matching `start` up to the next matching `stop`."""
    found = []
    inside = False
    for line in lines:
        if inside and re.match(stop, line):
            break
        if inside:
            found.append(line)
        elif re.match(start, line):
            inside = True
    return found


def options_of(text):
    return {o for o in OPTION.findall(text) if o not in NOT_OPTIONS}


def main():
    program, page_path = sys.argv[1:3]
    help_lines = help_text(program).splitlines()
    page = page_text(page_path)
    page_joined = "\n".join(page)
    faults = []

    help_options = options_of("\n".join(l for l in help_lines if not l.startswith("Consoles:")))
    page_options = options_of(page_joined)
    for option in sorted(help_options - page_options):
        faults.append(f"option {option} of --help is missing from the manual page")
    for option in sorted(page_options - help_options - NOT_OPTIONS):
        faults.append(f"the manual page names {option}, which --help does not list")

    exits = section(help_lines, r"Exit codes:", r"\S")
    help_codes = set()
    for line in exits:
        help_codes.update(re.findall(r"(?:^\s+|;\s*)(\d+)\b", line))
    page_codes = set()
    status = section(page, r"\.SH EXIT STATUS", r"\.SH ")
    for line in status:
        page_codes.update(re.findall(r"\b(\d+)\b", line) if not line.startswith(".") else [])
    if not help_codes:
        faults.append("no exit codes found in --help")
    for code in sorted(help_codes - page_codes, key=int):
        faults.append(f"exit code {code} of --help is missing from EXIT STATUS")
    for code in sorted(page_codes - help_codes, key=int):
        faults.append(f"EXIT STATUS lists {code}, which --help does not")

    usage = section(help_lines, r"Usage:", r"\s*$")
    commands = {m for l in usage for m in re.findall(r"romhold-cli ([a-z]+)\b", l)}
    synopsis = "\n".join(section(page, r"\.SH SYNOPSIS", r"\.SH "))
    for command in sorted(commands):
        if not re.search(rf"romhold-cli {command}\b", synopsis):
            faults.append(f"command {command} is missing from SYNOPSIS")

    consoles = next((l.split(":", 1)[1] for l in help_lines if l.startswith("Consoles:")), "")
    for console in re.findall(r"[a-z0-9]+", consoles):
        if not re.search(rf"(?<![\w-]){console}(?![\w-])", page_joined):
            faults.append(f"console {console} of --help is missing from the manual page")

    # Every mapper of the help's lists, by value and name, in the page's list of its console.
    mappers = section(help_lines, r"Mappers", r"\s*$")
    console_mappers = {}
    name = None
    for line in mappers:
        start = re.match(r"  (\w+)\s+(.*)", line)
        if start:
            name = start.group(1)
            console_mappers[name] = start.group(2)
        elif name:
            console_mappers[name] += " " + line.strip()
    page_entries = " ".join(page)
    for console, entries in console_mappers.items():
        for entry in (e.strip() for e in entries.split(",")):
            if entry not in page_entries:
                faults.append(f"mapper '{entry}' of {console} in --help is missing from the manual page")
    if not console_mappers:
        faults.append("no mapper lists found in --help")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(help_options)} options, exit codes {sorted(help_codes, key=int)}, commands {sorted(commands)}: "
          "the manual page has them all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
