#!/usr/bin/env python3
"""Checks the shipped assets against what the code asks for, and prints what is missing.

    python3 tools/assets/check.py                 # exit status 1 when anything is missing
    python3 tools/assets/check.py --sheets DIR    # also one contact sheet PNG per atlas and folder

The names the code uses are listed in tools/assets/required.txt. Besides those it checks the
atlas descriptions (frames inside their image, unrotated, untrimmed, not overlapping), the
frame geometry the board and the backgrounds rely on, the string tables of every language
(read with the same rules as the game's reader), the colour table, and, when the catalogues
are present, that every level and puzzle name is translated and every colour name exists.
"""
import argparse
import base64
import json
import plistlib
import re
import sqlite3
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
LANGUAGES = ["en", "ar", "de", "es", "fr", "he", "it", "ja", "ko", "nl", "pt", "ru", "tr", "zh-CN", "zh-TW"]
MUSIC_LIMIT = 500 * 1024


# ---------------------------------------------------------------- readers

def parse_strings(text):
    """The game's reader of a Localizable.strings file: {key: value} (later lines win)."""
    table = {}
    for line in text.split("\n"):
        at = line.find("=")
        if at < 0:
            continue
        key = line[:max(at - 1, 0)].strip(" \t").strip('"')
        value = line[at + 1:].strip(" \t").lstrip('"')
        cut = value.rfind(";")
        value = value[:cut] if cut >= 0 else value[:-1]
        value = value[:-1] if value else value
        table[key] = value.replace("\\n", "\n")
    return table


def image_size(path):
    """(width, height) of a PNG or baseline/progressive JPEG, or None."""
    data = Path(path).read_bytes()
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    return None


def read_required(path):
    """Lines of 'kind args...'; '#' starts a comment. Returns a list of (kind, [args], line no)."""
    items = []
    for n, line in enumerate(Path(path).read_text(encoding="utf-8").split("\n"), start=1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        kind, _, rest = line.partition(" ")
        if kind == "string":
            items.append((kind, [rest], n))
        else:
            items.append((kind, rest.split(), n))
    return items


# ---------------------------------------------------------------- the check

class Report:
    def __init__(self):
        self.problems = []
        self.checks = 0

    def need(self, ok, message):
        self.checks += 1
        if not ok:
            self.problems.append(message)
        return ok


def folders_of(imgs, kind):
    found = []
    if imgs.is_dir():
        for d in sorted(imgs.iterdir()):
            m = re.fullmatch(kind + r"_(\d+)", d.name)
            if d.is_dir() and m:
                found.append((int(m.group(1)), d))
    return [d for _, d in sorted(found)]


def load_atlas(report, folder, image_file):
    """Reads and checks one atlas description; returns {frame: (x, y, w, h)} or None."""
    image = folder / image_file
    plist = folder / (Path(image_file).stem + ".plist")
    where = f"{folder.name}/{plist.name}"
    if not report.need(plist.exists(), f"{where}: missing atlas description"):
        return None
    try:
        with open(plist, "rb") as f:
            desc = plistlib.load(f)
    except Exception as e:  # any parse error is a finding
        report.need(False, f"{where}: unreadable ({e})")
        return None
    size = image_size(image) if image.exists() else None
    report.need(desc.get("image") == image_file, f"{where}: image is {desc.get('image')!r}, not {image_file!r}")
    report.need(size == (desc.get("width"), desc.get("height")),
                f"{where}: size {desc.get('width')}x{desc.get('height')} differs from {image_file} {size}")
    frames = {}
    for name, fr in (desc.get("frames") or {}).items():
        try:
            x, y, w, h = (int(fr[k]) for k in ("x", "y", "w", "h"))
        except (KeyError, TypeError, ValueError):
            report.need(False, f"{where}: frame {name} lacks x, y, w or h")
            continue
        report.need(fr.get("rotated") is False, f"{where}: frame {name} is rotated")
        report.need(fr.get("offset_x") == 0 and fr.get("offset_y") == 0, f"{where}: frame {name} is trimmed (offset)")
        report.need(fr.get("source_w") == w and fr.get("source_h") == h, f"{where}: frame {name} is trimmed (source size)")
        if size:
            report.need(w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1],
                        f"{where}: frame {name} lies outside the image")
        frames[name] = (x, y, w, h)
    items = sorted(frames.items(), key=lambda t: t[1])
    for i, (a, ra) in enumerate(items):
        for b, rb in items[i + 1:]:
            overlap = ra[0] < rb[0] + rb[2] and rb[0] < ra[0] + ra[2] and ra[1] < rb[1] + rb[3] and rb[1] < ra[1] + ra[3]
            report.need(not overlap, f"{where}: frames {a} and {b} overlap")
    return frames


def check_geometry(report, folder, atlases):
    """Sizes the code assumes of some frames."""
    where = folder.name
    menu = atlases.get("menu.png") or {}
    if "paper" in menu:
        report.need(menu["paper"][3] > 6, f"{where}: paper must be taller than 6 px (it is cropped by 6)")
    game = atlases.get("game.png") or {}
    blocks = [n for n in ("field_base_empty", "field_base_dot", "field_base_cross", "field_base_fill",
                          "field_base_fill_marked") if n in game]
    sizes = {game[n][2:] for n in blocks}
    report.need(len(sizes) <= 1, f"{where}: block pictures differ in size: {sorted(sizes)}")
    if blocks and "field_cell_fill" in game:
        w, h = game[blocks[0]][2:]
        cell = game["field_cell_fill"][2]
        gap = (w - 5 * cell) / 2
        report.need(w == h and gap >= 1 and gap == int(gap),
                    f"{where}: a block picture ({w}x{h}) must be 2 gaps + 5 cells ({cell}) square")
        for n in ("field_cell_color", "field_cell_cross", "field_cell_dot"):
            if n in game:
                report.need(game[n][2:] == (cell, cell), f"{where}: {n} must be one cell ({cell} px) square")
    for prefix in ("field_char_", "game_char_"):
        heights = {r[3] for n, r in game.items() if n.startswith(prefix)}
        report.need(len(heights) <= 1, f"{where}: {prefix}* frames differ in height: {sorted(heights)}")
    tiles = atlases.get("bg.jpg") or {}
    sizes = {r[2:] for n, r in tiles.items() if re.fullmatch(r"bg_\d\d", n)}
    report.need(len(sizes) <= 1, f"{where}: the mosaic tiles differ in size: {sorted(sizes)}")


def check_images(report, root, required):
    imgs = root / "assets" / "imgs"
    minimum = {args[0]: int(args[1]) for kind, args, _ in required if kind == "folders"}
    kinds = {}
    for kind, args, n in required:
        if kind in ("image", "atlas"):
            kinds[args[0]] = args[1]
    frames_of = {}
    for kind, args, n in required:
        if kind == "frame":
            frames_of.setdefault(args[0], []).append(args[1])
        elif kind == "nine" and args[1] != "-":
            frames_of.setdefault(args[0], []).append(args[1])
    atlas_files = {args[0] for kind, args, _ in required if kind == "atlas"}
    nines = [args for kind, args, _ in required if kind == "nine"]
    found = {}
    for kind in sorted(set(kinds.values()) | set(minimum)):
        folders = folders_of(imgs, kind)
        found[kind] = folders
        report.need(len(folders) >= minimum.get(kind, 1),
                    f"imgs: {len(folders)} {kind}_ folders, at least {minimum.get(kind, 1)} needed")
    for kind, folders in found.items():
        for folder in folders:
            atlases = {}
            for image_file, image_kind in sorted(kinds.items()):
                if image_kind != kind:
                    continue
                image = folder / image_file
                if not report.need(image.exists(), f"{folder.name}: missing {image_file}"):
                    continue
                report.need(image_size(image) is not None, f"{folder.name}: {image_file} is not a PNG or JPEG")
                if image_file in atlas_files:
                    frames = load_atlas(report, folder, image_file)
                    if frames is None:
                        continue
                    atlases[image_file] = frames
                    for name in frames_of.get(image_file, []):
                        report.need(name in frames, f"{folder.name}/{image_file}: missing frame {name}")
            for image_file, name, inset in ((a[0], a[1], float(a[2])) for a in nines):
                if kinds.get(image_file) != kind:
                    continue
                if name == "-":
                    size = image_size(folder / image_file) if (folder / image_file).exists() else None
                else:
                    size = (atlases.get(image_file) or {}).get(name, (0, 0, 0, 0))[2:] or None
                if size and size[0] and size[1]:
                    caps = (size[0] * inset, size[1] * inset)
                    report.need(min(caps) >= 1 and inset < 0.5,
                                f"{folder.name}: nine-slice {name} of {image_file} ({size[0]}x{size[1]}) has no room "
                                f"for insets of {inset}")
            check_geometry(report, folder, atlases)
    return found


def check_strings(report, root, required):
    keys = [args[0] for kind, args, _ in required if kind == "string"]
    keys += catalogue_names(report, root)
    tables = {}
    for code in LANGUAGES:
        path = root / "assets" / "strings" / code / "Localizable.strings"
        if not report.need(path.exists(), f"strings/{code}: missing Localizable.strings"):
            continue
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            report.need(False, f"strings/{code}: not UTF-8")
            continue
        tables[code] = parse_strings(text)
        for n, line in enumerate(text.split("\n"), start=1):
            if line.strip() and not re.fullmatch(r'"[^"=]+" = ".*";', line):
                report.need(False, f"strings/{code}:{n}: line not in the form \"key\" = \"value\";")
    english = tables.get("en", {})
    for code, table in tables.items():
        missing = [k for k in dict.fromkeys(keys) if not table.get(k)]
        for k in missing:
            report.need(False, f"strings/{code}: missing {k!r}")
        for k in english:
            if k not in missing:
                report.need(k in table, f"strings/{code}: missing {k!r} (present in English)")
        report.checks += len(keys)


def catalogue_names(report, root):
    """Level and puzzle names of the shipped catalogues (localization keys)."""
    names = []
    for db in sorted((root / "assets").glob("puzzles*.db")):
        try:
            con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
            for table in ("levels", "puzzles", "levels_color", "puzzles_color"):
                if con.execute("select 1 from sqlite_master where type='table' and name=?", (table,)).fetchone():
                    names += [r[0] for r in con.execute(f"select name from {table}") if r[0]]
            con.close()
        except sqlite3.Error as e:
            report.need(False, f"{db.name}: cannot read names ({e})")
    return names


def catalogue_colours(report, root):
    used = set()
    for db in sorted((root / "assets").glob("puzzles*.db")):
        try:
            con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
            for table in ("puzzles", "puzzles_color"):
                if not con.execute("select 1 from sqlite_master where type='table' and name=?", (table,)).fetchone():
                    continue
                for (text,) in con.execute(f"select colors from {table}"):
                    if not text:
                        continue
                    try:
                        used.update(str(n).rstrip(".") for n in json.loads(text))
                    except (ValueError, TypeError):
                        report.need(False, f"{db.name}: colors {text!r} is not a JSON array")
            con.close()
        except sqlite3.Error as e:
            report.need(False, f"{db.name}: cannot read colours ({e})")
    return sorted(used)


def check_colours(report, root, required):
    path = root / "assets" / "colors.json"
    if not report.need(path.exists(), "colors.json: missing"):
        return
    try:
        table = json.loads(path.read_text(encoding="utf-8"))
    except ValueError as e:
        report.need(False, f"colors.json: not JSON ({e})")
        return
    report.need(isinstance(table.get("subtractor"), (int, float)), "colors.json: subtractor must be a number")
    ui = table.get("ui_colors") or []
    game = table.get("game_colors") or []
    for k, c in enumerate(ui):
        report.need(isinstance(c.get("n"), str) and re.fullmatch(r"[0-9a-fA-F]{6}", str(c.get("c"))),
                    f"colors.json: ui_colors[{k}] needs a name and six hex digits")
    names = []
    for k, c in enumerate(game):
        ok = (isinstance(c.get("n"), str) and re.fullmatch(r"[0-9a-fA-F]{8}", str(c.get("c")))
              and isinstance(c.get("i"), bool))
        report.need(ok, f"colors.json: game_colors[{k}] needs a name, eight hex digits and a boolean i")
        names.append(c.get("n"))
    report.need(len(names) == len(set(names)), "colors.json: game colour names repeat")
    for kind, args, _ in required:
        if kind == "ui_colour":
            key = int(args[0])
            report.need(0 <= key + 1 < len(ui), f"colors.json: no interface colour {key}")
        elif kind == "colour":
            report.need(args[0] in names, f"colors.json: missing game colour {args[0]!r}")
    for name in catalogue_colours(report, root):
        report.need(name in names, f"colors.json: missing game colour {name!r} used by the catalogue")


def check_files(report, root, required):
    for kind, args, _ in required:
        if kind != "file":
            continue
        path = root / "assets" / args[0]
        if not report.need(path.exists() and path.stat().st_size > 0, f"{args[0]}: missing"):
            continue
        head = path.read_bytes()[:4]
        if path.suffix == ".ttf":
            report.need(head in (b"\x00\x01\x00\x00", b"true", b"OTTO"), f"{args[0]}: not a TrueType font")
        elif path.suffix == ".mp3":
            report.need(head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0), f"{args[0]}: not an MP3")
            report.need(path.stat().st_size < MUSIC_LIMIT, f"{args[0]}: larger than {MUSIC_LIMIT // 1024} KB")


def run_check(root, required_path):
    report = Report()
    required = read_required(required_path)
    found = check_images(report, root, required)
    check_strings(report, root, required)
    check_colours(report, root, required)
    check_files(report, root, required)
    return report, found, required


# ---------------------------------------------------------------- contact sheets

SHEET_W = 1500


def xml(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def sheet_svg(title, image_path, frames, scale=1.0, limit=340):
    """One sheet: every frame at its size (large ones scaled down), on a checkerboard, named."""
    mime = "image/jpeg" if image_path.suffix == ".jpg" else "image/png"
    data = base64.b64encode(image_path.read_bytes()).decode("ascii")
    iw, ih = image_size(image_path)
    cells, x, y, row_h = [], 20, 70, 0
    for name, (fx, fy, fw, fh) in sorted(frames.items()):
        k = min(scale, limit / max(fw, fh))
        dw, dh = fw * k, fh * k
        cw = max(dw, 8.6 * (len(name) + 8)) + 16
        if x + cw > SHEET_W - 10:
            x, y, row_h = 20, y + row_h, 0
        cells.append(
            f'<rect x="{x}" y="{y}" width="{dw:.1f}" height="{dh:.1f}" fill="url(#check)"/>'
            f'<svg x="{x}" y="{y}" width="{dw:.1f}" height="{dh:.1f}" viewBox="{fx} {fy} {fw} {fh}" '
            f'preserveAspectRatio="none"><use href="#atlas"/></svg>'
            f'<text x="{x}" y="{y + dh + 16:.1f}" font-family="DejaVu Sans" font-size="13" fill="#222">'
            f'{xml(name)} {fw}x{fh}</text>')
        x += cw
        row_h = max(row_h, dh + 34)
    height = int(y + row_h + 20)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{SHEET_W}" height="{height}" viewBox="0 0 {SHEET_W} {height}">'
            f'<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
            f'<rect width="16" height="16" fill="#8d979e"/><rect width="8" height="8" fill="#a3acb2"/>'
            f'<rect x="8" y="8" width="8" height="8" fill="#a3acb2"/></pattern>'
            f'<image id="atlas" width="{iw}" height="{ih}" href="data:{mime};base64,{data}"/></defs>'
            f'<rect width="{SHEET_W}" height="{height}" fill="#f2f2f0"/>'
            f'<text x="20" y="40" font-family="DejaVu Sans" font-size="22" fill="#222">{xml(title)}</text>'
            + "".join(cells) + "</svg>")


def write_sheets(root, found, required, out_dir):
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    kinds = {args[0]: args[1] for kind, args, _ in required if kind in ("image", "atlas")}
    atlas_files = {args[0] for kind, args, _ in required if kind == "atlas"}
    written = []
    with tempfile.TemporaryDirectory() as work:
        for image_file, kind in sorted(kinds.items()):
            for folder in found.get(kind, []):
                image = folder / image_file
                if not image.exists():
                    continue
                if image_file in atlas_files and (folder / (image.stem + ".plist")).exists():
                    with open(folder / (image.stem + ".plist"), "rb") as f:
                        desc = plistlib.load(f)
                    frames = {n: (fr["x"], fr["y"], fr["w"], fr["h"]) for n, fr in desc["frames"].items()}
                else:
                    w, h = image_size(image)
                    frames = {image_file: (0, 0, w, h)}
                svg = Path(work) / f"{folder.name}_{image.stem}.svg"
                svg.write_text(sheet_svg(f"{folder.name}/{image_file}", image, frames,
                                         limit=700 if len(frames) == 1 else 340), encoding="utf-8")
                out = out_dir / f"{folder.name}_{image.stem}.png"
                subprocess.run(["rsvg-convert", "-o", str(out), str(svg)], check=True)
                written.append(out)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=str(HERE.parent.parent), help="repository root (default: this one)")
    parser.add_argument("--required", default=str(HERE / "required.txt"), help="list of required names")
    parser.add_argument("--sheets", metavar="DIR", help="write contact sheets (PNG) into DIR")
    args = parser.parse_args()
    root = Path(args.root)
    report, found, required = run_check(root, args.required)
    for problem in report.problems:
        print("missing or wrong:", problem)
    if args.sheets:
        for path in write_sheets(root, found, required, args.sheets):
            print("sheet:", path)
    if report.problems:
        print(f"asset check: {len(report.problems)} problems in {report.checks} checks")
        return 1
    print(f"asset check: ok ({report.checks} checks)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
