#!/usr/bin/env python3
"""Regenerates the built-in game tables (data/tables/*.tsv) from the reference lists.

Input: the MAME software lists and the No-Intro databases as tab-separated text (the
folder with mame-*.tsv, rom-db-*.tsv and gba-save-types.tsv). Output: one UTF-8 text file
per table, one record a line, fields separated by tabs, the first line naming the columns;
plus the GBA save-type cross-check section of data/README.md.

    tools/convert-tables.py [--source DIR] [--output DIR]   regenerate
    tools/convert-tables.py --check [--source DIR]          compare with the committed files

--check exits with 0 when a fresh conversion equals the committed files byte for byte,
1 when it does not, and 77 when the source folder is missing.
"""

import argparse
import difflib
import os
import re
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SOURCE = os.path.join(os.path.dirname(ROOT), "shared", "data")
DEFAULT_OUTPUT = os.path.join(ROOT, "data")
SKIP = 77

README_BEGIN = "<!-- begin: GBA save-type check (written by tools/convert-tables.py) -->"
README_END = "<!-- end: GBA save-type check -->"

# ---------------------------------------------------------------------------------------
# Records whose key is known although their ROM is larger than the 8 KB that Info reads.
# Each replaces the named list entry (None: a cartridge the lists lack, added at the end),
# with exactly these values. Among themselves they keep the order given here.

MD_KNOWN = [
    dict(mame="bob", title="B.O.B. (Euro, USA)", year="1993", publisher="Electronic Arts", alt_title="",
         rom_size=0x100000, key=0xB8DED99D),
    dict(mame="aworg", title="Aworg (Jpn, SegaNet)", year="1991", publisher="Sega", alt_title="",
         rom_size=0x40000, key=0xDD29139B),
    dict(mame="ggenie1", title="Game Genie (Euro, USA)", year="199?", publisher=">", alt_title="",
         rom_size=0x8000, key=0xA92194B1),
    dict(mame=None, title="[BIOS] X'Eye (USA) (v2.00)", year="19??", publisher="????", alt_title="????",
         rom_size=0x20000, key=0xF0B1A030),
]

SMS_KNOWN = [
    dict(mame="20em1", title="20 em 1 (Brazil)", rom_size=0x40000, key=0x31FE5DBB, rom_crc=0xF0F35C22),
    dict(mame="xevious", title="Micro Xevious, The (Korea) (Unl)", rom_size=0x8000, key=0x321B0C27,
         rom_crc=0x41CC2ADE),
    dict(mame=None, title="[BIOS] Sega Master System (USA, Europe) (v1.3)", rom_size=0x2000, key=0x0072ED54,
         rom_crc=0x0072ED54, year="", publisher="", alt_title=""),
]

MSX_KNOWN = [
    dict(mame="msx2_cart:hainomaj", name="Hai No Majutsushi", company="Konami", year="1989", rom_size=0x20000, mapper=3,
         key=0x42EDA781),
    dict(mame="msx1_cart:holein1p", name="Hole in One Professional (Japan)", company="HAL", year="1985", rom_size=0x8000,
         mapper=0, key=0x615F4E5D),
    dict(mame="msx1_cart:1942", name="1942", company="Ascii", year="1986", rom_size=0x20000, mapper=4, key=0x428F0CCC),
    dict(mame="msx2_cart:zanacex", name="Zanac-EX", company="Pony Canyon", year="1986", rom_size=0x20000, mapper=5,
         key=0xDDADA5FA),
]

SFC_KNOWN = [
    dict(mame="96zenko", title="'96 Zenkoku Koukou Soccer Senshuken (Jpn)", year="1996", company="Magical",
         alt_name="96全国高校サッカー選手権", rom_size=0x180000, ram_size=0x2000, map_type=1, key=0xBD6D38F2),
    dict(mame="2020bbj", title="2020 Super Baseball (Jpn)", year="1993", company="KAC",
         alt_name="2020年 スーパーベースボール", rom_size=0x180000, ram_size=0, map_type=2, key=0xD8D5D4B3),
    dict(mame="starocn", title="Star Ocean (Jpn)", year="1996", company="Enix", alt_name="スターオーシャン",
         rom_size=0x600000, ram_size=0x2000, map_type=1, key=0x74D8DFAB),
    dict(mame="tophant", title="Tales of Phantasia (Jpn)", year="1995", company="Namco",
         alt_name="テイルズ オブ ファンタジア", rom_size=0x600000, ram_size=0x2000, map_type=3, key=0x11E08794),
    dict(mame="super4wd", title="Super 4WD - The Baja (Jpn)", year="1994", company="Nichibutsu",
         rom_size=0x100000, ram_size=0, map_type=1, key=0xC13FD83D),
    dict(mame="super8", title="Super 8 (USA)", year="199?", company=">", alt_name="", rom_size=0x2000, ram_size=0,
         map_type=1, key=0xC13FD83D),
]

# GBA records shown with values other than the list's own.
GBA_KNOWN = [
    dict(mame="2hotwhel", codes="AGB-BQJE-USA, AGB-BQJP"),
]

# ---------------------------------------------------------------------------------------
# MSX: MAME slot name -> the settings panel's MSX mapper value. Slots not listed have no
# value of ours; such a cartridge gets 0 when its ROM is 32 KB or less (the dump then reads
# it in one piece whatever the mapper), else none.
MSX_MAPPERS = {
    "": 0,                   # plain ROM
    "konami_scc": 2,         # konami5 with SCC
    "konami": 3,             # konami4 without SCC
    "majutsushi": 3,         # Konami layout plus a DAC
    "ascii8": 4,
    "ascii16": 5,
    "gamemaster2": 6,
    "ascii8_sram": 7,
    "ascii16_sram": 8,
    "rtype": 9,
    "fmpac": 11,
    "superloderunner": 12,
    "synthesizer": 13,
    "cross_blaim": 14,
    "disk_vy0010": 15,       # Philips disk ROM
    "korean_80in1": 16,
    "korean_126in1": 17,
}
MSX_SMALL_ROM = 0x8000

GBA_SAVE_TYPES = {
    "gba_sram": "gba_sram",
    "gba_drilldoz": "gba_sram",
    "gba_wariotws": "gba_sram",
    "gba_eeprom_4k": "gba_eeprom_4k",
    "gba_eeprom_64k": "gba_eeprom_64k",
    "gba_boktai": "gba_eeprom_64k",
    "gba_eeprom": "gba_eeprom",
    "gba_yoshiug": "gba_eeprom",
    "gba_flash": "gba_flash",
    "gba_flash_rtc": "gba_flash",
    "gba_flash_512": "gba_flash_512",
    "gba_flash_1m": "gba_flash_1m",
    "gba_flash_1m_rtc": "gba_flash_1m",
    "gba_3dmatrix": "",
    "": "",
}

# What the GBA information run makes of a save type: (RAM type, RAM size), by the first
# name the text contains.
GBA_SAVE_RULE = [
    ("gba_sram", ("SRAM", 32768)),
    ("gba_eeprom_4k", ("EEP", 512)),
    ("gba_eeprom_64k", ("EEP", 8192)),
    ("gba_eeprom", ("EEP", 512)),
    ("gba_flash_512", ("FLASH", 65536)),
    ("gba_flash_1m", ("FLASH", 131072)),
    ("gba_flash", ("FLASH", 65536)),
]

# gba-save-types.tsv values -> the same pair; "eeprom" and "flash" leave the size open.
REFERENCE_SAVE_TYPES = {
    "sram": ("SRAM", 32768),
    "eeprom_4k": ("EEP", 512),
    "eeprom_64k": ("EEP", 8192),
    "eeprom": ("EEP", None),
    "flash_512": ("FLASH", 65536),
    "flash_1m": ("FLASH", 131072),
    "flash": ("FLASH", None),
    "none": ("NONE", 0),
}

WHOLE_ROM_KEY_SIZE = 8192


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    header = lines[0].split("\t")
    rows = []
    for line in lines[1:]:
        if line == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(header):
            raise SystemExit(f"{path}: {len(fields)} fields where {len(header)} were expected: {line[:60]}")
        rows.append(dict(zip(header, fields)))
    return rows


def text(value):
    value = "" if value is None else str(value)
    if "\t" in value or "\n" in value or "\r" in value:
        raise SystemExit(f"field holds a tab or line break: {value!r}")
    return value


def hex32(value):
    return "" if value is None else f"{value:08x}"


def write_tsv(path, columns, rows):
    lines = ["\t".join(columns)]
    for row in rows:
        lines.append("\t".join(text(row[c]) for c in columns))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def publisher(value):
    # MAME's placeholder for an unknown publisher, in the tables' own form.
    return "????" if value == "<unknown>" else value


def nvram_bytes(value):
    total = 0
    for item in filter(None, value.split(";")):
        _, _, size = item.partition("=")
        total += int(size)
    return total


def single_good_file(row):
    """CRC-32 of the entry's ROM when it is one file and a good dump, else None."""
    crcs = row["rom_crc32"].split("+") if row["rom_crc32"] else []
    if len(crcs) != 1 or row["rom_status"] or row["rom_loadflag"]:
        return None
    return int(crcs[0], 16)


def whole_rom_key(row, known_sizes):
    """The key of an entry whose whole ROM is exactly the 8 KB Info reads.

    The list's CRC-32 is that of the ROM file; it is the key only when the file is the
    whole 8 KB. The list gives the ROM area's size, not the file's, so the file size is
    taken from the No-Intro database, which must know the CRC-32 with 8192 bytes.
    """
    if int(row["rom_size"]) != WHOLE_ROM_KEY_SIZE:
        return None
    crc = single_good_file(row)
    if crc is None or WHOLE_ROM_KEY_SIZE not in known_sizes.get(crc, ()):
        return None
    return crc


def known_sizes_of(rows):
    sizes = {}
    for r in rows:
        sizes.setdefault(int(r["crc32"], 16), set()).add(int(r["size"]))
    return sizes


def place_known(records, known, make_extra):
    """Puts the known records in: each replaces its list entry, those the lists lack go at
    the end, and all of them take the places they occupy in the order they are given."""
    by_name = {r["mame"]: i for i, r in enumerate(records)}
    slots = []
    replacements = []
    for k in known:
        if k["mame"] is None:
            record = make_extra(k)
            records.append(record)
            slots.append(len(records) - 1)
        else:
            if k["mame"] not in by_name:
                raise SystemExit(f"list entry {k['mame']} is missing")
            i = by_name[k["mame"]]
            record = dict(records[i])
            record.update({f: v for f, v in k.items() if f != "mame"})
            slots.append(i)
        replacements.append(record)
    for i, record in zip(sorted(slots), replacements):
        records[i] = record
    return records


# ---------------------------------------------------------------------------------------

def convert_md(src):
    known = known_sizes_of(read_tsv(os.path.join(src, "rom-db-md.tsv")))
    records = []
    for r in read_tsv(os.path.join(src, "mame-megadriv.tsv")):
        records.append(dict(key=whole_rom_key(r, known), rom_size=int(r["rom_size"]),
                            ram_size=nvram_bytes(r["nvram_size"]), title=r["description"], year=r["year"],
                            publisher=publisher(r["publisher"]), alt_title=r["alt_title"], mame=r["shortname"]))
    records = place_known(records, MD_KNOWN, lambda k: dict(k, ram_size=0, mame=""))
    for rec in records:
        rec["key"] = hex32(rec["key"])
    return ["key", "rom_size", "ram_size", "title", "year", "publisher", "alt_title", "mame"], records


def convert_sms(src):
    known = known_sizes_of(read_tsv(os.path.join(src, "rom-db-sms.tsv")))
    records = []
    for r in read_tsv(os.path.join(src, "mame-sms.tsv")):
        records.append(dict(key=whole_rom_key(r, known), rom_crc=single_good_file(r), rom_size=int(r["rom_size"]),
                            ram_size=nvram_bytes(r["nvram_size"]), title=r["description"], year=r["year"],
                            publisher=publisher(r["publisher"]), alt_title=r["alt_title"], mame=r["shortname"]))
    records = place_known(records, SMS_KNOWN, lambda k: dict(k, ram_size=0, mame=""))
    for rec in records:
        rec["key"] = hex32(rec["key"])
        rec["rom_crc"] = hex32(rec["rom_crc"])
    return ["key", "rom_crc", "rom_size", "ram_size", "title", "year", "publisher", "alt_title", "mame"], records


def msx_mapper(slot, rom_size):
    if slot in MSX_MAPPERS:
        return MSX_MAPPERS[slot]
    return 0 if rom_size <= MSX_SMALL_ROM else None


def convert_msx(src):
    known = known_sizes_of(read_tsv(os.path.join(src, "rom-db-msx.tsv")))
    records = []
    for name in ("msx1_cart", "msx2_cart"):
        # Short names are unique within one list only.
        for r in read_tsv(os.path.join(src, f"mame-{name}.tsv")):
            rom_size = int(r["rom_size"])
            records.append(dict(key=whole_rom_key(r, known), rom_size=rom_size,
                                ram_size=nvram_bytes(r["nvram_size"]), mapper=msx_mapper(r["slot"], rom_size),
                                name=r["description"], company=publisher(r["publisher"]), year=r["year"],
                                alt_title=r["alt_title"], mame_slot=r["slot"], mame=f"{name}:{r['shortname']}"))
    records = place_known(records, MSX_KNOWN, lambda k: k)
    for rec in records:
        rec["key"] = hex32(rec["key"])
    columns = ["key", "rom_size", "ram_size", "mapper", "name", "company", "year", "alt_title", "mame_slot", "mame"]
    return columns, records


SFC_EXHIROM_ABOVE = 0x400000


SFC_SPC7110_SLOTS = ("hirom_spc7110", "hirom_spcrtc")


def sfc_map_type(slot, pcb, rom_size):
    """The map type whose dump routine reads the board: LoROM boards by the LoROM routine,
    HiROM boards by the HiROM routine, which reads a HiROM board of more than 4 MB as
    EX-HIROM. SPC7110 boards above 4 MB bank their data ROM, which no routine does. Where
    the list names no slot, the board's PCB code tells: SHVC-1A.. is LoROM, SHVC-1J.. HiROM."""
    if not slot:
        board = re.match(r"SHVC-\d+([AJ])", pcb)
        slot = {"A": "lorom", "J": "hirom"}[board.group(1)] if board else ""
    if slot == "lorom" or slot.startswith("lorom_"):
        return 1
    if slot == "hirom" or slot.startswith("hirom_"):
        if rom_size > SFC_EXHIROM_ABOVE:
            return None if slot in SFC_SPC7110_SLOTS else 3
        return 2
    return None


def convert_sfc(src):
    records = []
    for r in read_tsv(os.path.join(src, "mame-snes.tsv")):
        rom_size = int(r["rom_size"])
        # No whole-ROM keys here: the 8 KB boards of this list are pass-through adapters,
        # and the one whose key is known shows that Info reads something else through them.
        records.append(dict(key=None, rom_size=rom_size, ram_size=nvram_bytes(r["nvram_size"]),
                            map_type=sfc_map_type(r["slot"], r["pcb"], rom_size), title=r["description"], year=r["year"],
                            company=publisher(r["publisher"]), alt_name=r["alt_title"], mame_slot=r["slot"],
                            mame=r["shortname"]))
    records = place_known(records, SFC_KNOWN, lambda k: k)
    for rec in records:
        rec["key"] = hex32(rec["key"])
        rec["map_type"] = "" if rec["map_type"] is None else rec["map_type"]
    columns = ["key", "rom_size", "ram_size", "map_type", "title", "year", "company", "alt_name", "mame_slot", "mame"]
    return columns, records


def convert_gba(src):
    records = []
    for r in read_tsv(os.path.join(src, "mame-gba.tsv")):
        if r["slot"] not in GBA_SAVE_TYPES:
            raise SystemExit(f"GBA slot {r['slot']} has no save type")
        records.append(dict(codes=r["serial"], rom_size=int(r["rom_size"]), save_type=GBA_SAVE_TYPES[r["slot"]],
                            title=r["description"], year=r["year"], company=publisher(r["publisher"]),
                            alt_title=r["alt_title"], mame_slot=r["slot"], mame=r["shortname"],
                            sha1=r["rom_sha1"], parent=r["cloneof"] or r["shortname"]))
    by_name = {rec["mame"]: rec for rec in records}
    for k in GBA_KNOWN:
        by_name[k["mame"]].update({f: v for f, v in k.items() if f != "mame"})
    columns = ["codes", "rom_size", "save_type", "title", "year", "company", "alt_title", "mame_slot", "mame"]
    return columns, records


def gba_header_codes(src, gba_records):
    """The header game code of each GBA entry whose ROM the No-Intro database knows by SHA-1
    (and gives a serial), where the entry's own codes do not already list it. Codes that
    ROMs of different games share (placeholders of prototypes such as AGBJ) are left out."""
    by_sha1 = {}
    for r in read_tsv(os.path.join(src, "rom-db-gba.tsv")):
        if r["serial"]:
            by_sha1.setdefault(r["sha1"], r["serial"])
    found = []
    games_by_code = {}
    for rec in gba_records:
        code = by_sha1.get(rec["sha1"])
        if code:
            games_by_code.setdefault(code, set()).add(rec["parent"])
            if code not in game_codes(rec["codes"]):
                found.append((rec["mame"], code))
    rows = [dict(mame=m, code=c) for m, c in found if len(games_by_code[c]) == 1]
    return ["mame", "code"], rows


def game_codes(codes):
    """The four-character game codes in a codes text, as the program reads them."""
    found = []
    for token in re.findall(r"[A-Za-z0-9]+", codes):
        if len(token) == 4 and token not in found:
            found.append(token)
    return found


def save_pair(save_type):
    for name, pair in GBA_SAVE_RULE:
        if name in save_type:
            return pair
    return ("NONE", 0)


def gba_save_check(src, gba_records, header_codes):
    """Compares each record's save type with gba-save-types.tsv for the codes it is found by."""
    reference = {}
    for r in read_tsv(os.path.join(src, "gba-save-types.tsv")):
        reference.setdefault(r["game_code"], []).append(r["save_type"])
    extra = {}
    for row in header_codes:
        extra.setdefault(row["mame"], []).append(row["code"])
    disagreements = []
    unchecked = 0
    for rec in gba_records:
        codes = game_codes(rec["codes"]) + extra.get(rec["mame"], [])
        ours = save_pair(rec["save_type"])
        checked = False
        for code in codes:
            if code not in reference:
                continue
            checked = True
            matches = [REFERENCE_SAVE_TYPES[v] for v in reference[code]]
            if not any(m[0] == ours[0] and (m[1] is None or m[1] == ours[1]) for m in matches):
                disagreements.append((code, rec, "/".join(reference[code])))
        if not checked:
            unchecked += 1
    lines = [README_BEGIN, ""]
    lines.append(f"Records whose codes gba-save-types.tsv does not list (not checked): {unchecked}.")
    lines.append(f"Disagreements (code, record, our save type, gba-save-types.tsv): {len(disagreements)}.")
    lines.append("")
    if disagreements:
        lines.append("| code | record | ours | gba-save-types.tsv |")
        lines.append("|---|---|---|---|")
        for code, rec, theirs in disagreements:
            ours_text = rec["save_type"] or "(none)"
            lines.append(f"| {code} | {rec['mame']}: {rec['title']} | {ours_text} | {theirs} |")
        lines.append("")
    lines.append(README_END)
    return "\n".join(lines) + "\n"


def convert_known_dumps(src, name):
    rows = []
    for r in read_tsv(os.path.join(src, f"rom-db-{name}.tsv")):
        rows.append(dict(crc32=r["crc32"], sha1=r["sha1"], size=r["size"], name=r["name"]))
    return ["crc32", "sha1", "size", "name"], rows


def md_serial(value):
    """A Mega Drive serial as the header's is compared with it: upper case, no spaces."""
    return "".join(value.split()).upper()


def convert_md_serials(src):
    rows = []
    for r in read_tsv(os.path.join(src, "rom-db-md.tsv")):
        serial = md_serial(r["serial"])
        if serial:
            rows.append(dict(serial=serial, size=r["size"], name=r["name"]))
    return ["serial", "size", "name"], rows


def update_readme(path, section):
    with open(path, encoding="utf-8") as f:
        content = f.read()
    start = content.find(README_BEGIN)
    end = content.find(README_END)
    if start < 0 or end < 0:
        raise SystemExit(f"{path}: the markers of the GBA save-type check are missing")
    end += len(README_END) + 1
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content[:start] + section + content[end:])


def generate(src, out):
    tables = os.path.join(out, "tables")
    os.makedirs(tables, exist_ok=True)
    write_tsv(os.path.join(tables, "md-games.tsv"), *convert_md(src))
    write_tsv(os.path.join(tables, "sms-games.tsv"), *convert_sms(src))
    write_tsv(os.path.join(tables, "msx-games.tsv"), *convert_msx(src))
    write_tsv(os.path.join(tables, "sfc-games.tsv"), *convert_sfc(src))
    gba_columns, gba_records = convert_gba(src)
    write_tsv(os.path.join(tables, "gba-games.tsv"), gba_columns, gba_records)
    header_columns, header_rows = gba_header_codes(src, gba_records)
    write_tsv(os.path.join(tables, "gba-header-codes.tsv"), header_columns, header_rows)
    for name in ("md", "sms", "msx", "snes", "gb", "gbc", "gba"):
        write_tsv(os.path.join(tables, f"known-{name}.tsv"), *convert_known_dumps(src, name))
    write_tsv(os.path.join(tables, "md-serials.tsv"), *convert_md_serials(src))
    update_readme(os.path.join(out, "README.md"), gba_save_check(src, gba_records, header_rows))


def check(src):
    committed = os.path.join(ROOT, "data")
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "data")
        os.makedirs(fresh)
        shutil.copyfile(os.path.join(committed, "README.md"), os.path.join(fresh, "README.md"))
        generate(src, fresh)
        names = ["README.md"] + sorted("tables/" + n for n in os.listdir(os.path.join(fresh, "tables")))
        committed_tables = sorted("tables/" + n for n in os.listdir(os.path.join(committed, "tables")))
        failed = False
        for name in committed_tables:
            if name not in names:
                print(f"data/{name}: not made by the converter")
                failed = True
        for name in names:
            with open(os.path.join(fresh, name), "rb") as f:
                want = f.read()
            path = os.path.join(committed, name)
            have = open(path, "rb").read() if os.path.exists(path) else None
            if have != want:
                failed = True
                print(f"data/{name}: differs from a fresh conversion")
                if have is not None:
                    diff = difflib.unified_diff(have.decode("utf-8", "replace").splitlines(),
                                                want.decode("utf-8").splitlines(), "committed", "converted",
                                                lineterm="", n=0)
                    for i, line in enumerate(diff):
                        if i == 20:
                            print("...")
                            break
                        print(line)
        return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", default=DEFAULT_SOURCE, help="folder of the reference lists")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="data folder to write")
    parser.add_argument("--check", action="store_true", help="compare a fresh conversion with data/")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.source, "mame-megadriv.tsv")):
        print(f"reference lists not found in {args.source}; nothing converted")
        return SKIP if args.check else 1
    if args.check:
        return check(args.source)
    generate(args.source, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
