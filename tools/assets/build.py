#!/usr/bin/env python3
"""Builds the shipped assets from the sources in tools/assets.

    python3 tools/assets/build.py --pack build/<dir>/tools/assets/asset_pack
    (or: cmake --build build/<dir> --target assets)

Steps: string tables (strings/*.tsv -> assets/strings/<code>/Localizable.strings), the font,
the images (art/*.svg rendered with rsvg-convert at every folder's density and packed into
atlases with their .plist descriptions), and the music (music.py). The outputs are committed;
running it again on the same machine setup gives the same bytes.
"""
import argparse
import os
import re
import shutil
import string
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
ASSETS = ROOT / "assets"
LANGUAGES = ["en", "ar", "de", "es", "fr", "he", "it", "ja", "ko", "nl", "pt", "ru", "tr", "zh-CN", "zh-TW"]
FONT_SOURCE = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


# ---------------------------------------------------------------- string tables

def read_tables(folder):
    """Reads every strings/*.tsv: a header 'key' + language codes, then one row per key.
    Returns (ordered keys, {key: {code: value}}, {key: source file}). Raises ValueError."""
    keys, values, origin = [], {}, {}
    for path in sorted(Path(folder).glob("*.tsv")):
        lines = path.read_text(encoding="utf-8").split("\n")
        header = lines[0].rstrip("\r").split("\t")
        if header[0] != "key" or sorted(header[1:]) != sorted(LANGUAGES):
            raise ValueError(f"{path.name}: header must be 'key' and the {len(LANGUAGES)} language codes")
        for n, line in enumerate(lines[1:], start=2):
            line = line.rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != len(header):
                raise ValueError(f"{path.name}:{n}: {len(cells)} columns, expected {len(header)}")
            key = cells[0]
            problem = key_problem(key)
            if problem:
                raise ValueError(f"{path.name}:{n}: key {key!r} {problem}")
            if key in values:
                raise ValueError(f"{path.name}:{n}: key {key!r} already defined in {origin[key]}")
            row = dict(zip(header[1:], cells[1:]))
            for code, text in row.items():
                problem = value_problem(text)
                if problem:
                    raise ValueError(f"{path.name}:{n}: {code} value of {key!r} {problem}")
            keys.append(key)
            values[key] = row
            origin[key] = path.name
    return keys, values, origin


def key_problem(key):
    if not key or key != key.strip(" \t"):
        return "is empty or has blanks at its ends"
    if "=" in key or '"' in key:
        return "holds '=' or a double quote, which the table format cannot carry"
    return None


def value_problem(text):
    if text == "":
        return "is empty"
    if text != text.strip(" \t"):
        return "has blanks at its ends (the reader trims them)"
    if text.startswith('"'):
        return "starts with a double quote (the reader strips it)"
    return None


def strings_file_text(keys, values, code):
    lines = [f'"{key}" = "{values[key][code]}";' for key in keys]
    return "\n".join(lines) + "\n"


def build_strings():
    keys, values, _ = read_tables(HERE / "strings")
    for code in LANGUAGES:
        out = ASSETS / "strings" / code / "Localizable.strings"
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(strings_file_text(keys, values, code), encoding="utf-8")
    print(f"strings: {len(keys)} keys x {len(LANGUAGES)} languages")


# ---------------------------------------------------------------- images

def load_manifest():
    sys.path.insert(0, str(HERE))
    import atlases
    return {"folders": atlases.FOLDERS, "base": atlases.BASE, "vars": atlases.VARS, "images": atlases.IMAGES}


def evaluate(expr, names):
    if isinstance(expr, (int, float)):
        return expr
    return eval(expr, {"__builtins__": {}}, dict(names, round=round, max=max, min=min, int=int))


def folder_vars(manifest, kind, value):
    names = {"s": value / manifest["base"][kind], "value": value}
    for name, expr in manifest.get("vars", {}).get(kind, {}).items():
        names[name] = evaluate(expr, names)
    return names


def frame_pixels(spec, names):
    """Pixel size of a frame: 'px' gives expressions in pixels, 'size' base units times s."""
    if "px" in spec:
        return int(evaluate(spec["px"][0], names)), int(evaluate(spec["px"][1], names))
    w, h = spec["size"]
    return max(1, round(w * names["s"])), max(1, round(h * names["s"]))


VIEWBOX = re.compile(r'viewBox="([-\d.\s]+)"')


def render_svg(svg_path, names, width, height, bleed, out_png, workdir):
    """Renders an SVG template to a PNG of width x height (+ bleed pixels on each side)."""
    text = string.Template(svg_path.read_text(encoding="utf-8")).substitute(names, W=width, H=height)
    bx, by = bleed
    if bx or by:
        match = VIEWBOX.search(text)
        if not match:
            raise ValueError(f"{svg_path}: a bleed needs a viewBox")
        x, y, w, h = (float(v) for v in match.group(1).split())
        ux, uy = w / width, h / height
        box = f"{x - bx * ux:.6f} {y - by * uy:.6f} {w + 2 * bx * ux:.6f} {h + 2 * by * uy:.6f}"
        text = text[:match.start()] + f'viewBox="{box}" preserveAspectRatio="none"' + text[match.end():]
    src = Path(workdir) / (out_png.stem + ".svg")
    src.write_text(text, encoding="utf-8")
    subprocess.run(["rsvg-convert", "-w", str(width + 2 * bx), "-h", str(height + 2 * by),
                    "-o", str(out_png), str(src)], check=True)


def next_pow2(n):
    p = 1
    while p < n:
        p *= 2
    return p


def shelf_pack(items, width, pad):
    """items: [(name, w, h)]; returns ({name: (x, y)}, used height) or None if one is too wide."""
    x = y = shelf = 0
    places = {}
    for name, w, h in items:
        cw, ch = w + 2 * pad, h + 2 * pad
        if cw > width:
            return None
        if x + cw > width:
            x, y, shelf = 0, y + shelf, 0
        places[name] = (x + pad, y + pad)
        x += cw
        shelf = max(shelf, ch)
    return places, y + shelf


def pack(sizes, pad):
    """Places frames in the smallest power-of-two image (ties: the squarer one)."""
    items = sorted(((n, w, h) for n, (w, h) in sizes.items()), key=lambda t: (-t[2], -t[1], t[0]))
    best = None
    for width in (64, 128, 256, 512, 1024, 2048, 4096):
        packed = shelf_pack(items, width, pad)
        if not packed:
            continue
        places, used = packed
        height = next_pow2(used)
        score = (width * height, abs(width - height))
        if best is None or score < best[0]:
            best = (score, width, height, places)
    if best is None:
        raise ValueError("frames do not fit a 4096-wide image")
    return best[1], best[2], best[3]


def plist_text(image, width, height, frames):
    """frames: [(name, x, y, w, h)] in name order."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<plist version="1.0"><dict>',
           f'  <key>image</key><string>{image}</string>',
           f'  <key>width</key><integer>{width}</integer><key>height</key><integer>{height}</integer>',
           '  <key>frames</key><dict>']
    for name, x, y, w, h in frames:
        out += [f'    <key>{name}</key><dict>',
                f'      <key>x</key><integer>{x}</integer><key>y</key><integer>{y}</integer>',
                f'      <key>w</key><integer>{w}</integer><key>h</key><integer>{h}</integer>',
                '      <key>rotated</key><false/>',
                '      <key>offset_x</key><real>0</real><key>offset_y</key><real>0</real>',
                f'      <key>source_w</key><integer>{w}</integer><key>source_h</key><integer>{h}</integer>',
                '    </dict>']
    out += ['  </dict>', '</dict></plist>']
    return "\n".join(out) + "\n"


def run_pack(packer, job_lines, workdir, name):
    job = Path(workdir) / (name + ".job")
    job.write_text("\n".join(job_lines) + "\n", encoding="utf-8")
    subprocess.run([packer, str(job)], check=True)


def build_image(spec, kind, value, manifest, packer, workdir):
    names = folder_vars(manifest, kind, value)
    folder = ASSETS / "imgs" / f"{kind}_{value}"
    folder.mkdir(parents=True, exist_ok=True)
    file_name = spec["file"]
    out = folder / file_name
    fmt = "jpg" if file_name.endswith(".jpg") else "png"
    quality = str(spec.get("quality", 90))
    tag = f"{kind}_{value}_{Path(file_name).stem}"

    if "grid" in spec:
        cols, rows = spec["grid"]
        tw, th = frame_pixels({"size": spec["tile"]}, names)
        png = Path(workdir) / f"{tag}.png"
        render_svg(HERE / "art" / spec["svg"], names, tw * cols, th * rows, (0, 0), png, workdir)
        run_pack(packer, [f"image {out} {tw * cols} {th * rows} {fmt} {quality}", f"frame {png} 0 0 0 none"],
                 workdir, tag)
        frames = [(spec["names"] % (i + 1), (i % cols) * tw, (i // cols) * th, tw, th) for i in range(cols * rows)]
        plist = folder / (Path(file_name).stem + ".plist")
        plist.write_text(plist_text(file_name, tw * cols, th * rows, sorted(frames)), encoding="utf-8")
        return

    if "frames" not in spec:
        w, h = frame_pixels(spec, names)
        png = Path(workdir) / f"{tag}.png"
        render_svg(HERE / "art" / spec["svg"], names, w, h, (0, 0), png, workdir)
        run_pack(packer, [f"image {out} {w} {h} {fmt} {quality}", f"frame {png} 0 0 0 none"], workdir, tag)
        return

    pad = spec.get("pad", 2)
    sizes, pngs, modes = {}, {}, {}
    for frame in spec["frames"]:
        w, h = frame_pixels(frame, names)
        bleed = tuple(frame.get("bleed", (0, 0)))
        png = Path(workdir) / f"{tag}__{frame['name']}.png"
        local = dict(names, **frame.get("vars", {}))
        render_svg(HERE / "art" / frame["svg"], local, w, h, bleed, png, workdir)
        sizes[frame["name"]] = (w + 2 * bleed[0], h + 2 * bleed[1])
        pngs[frame["name"]] = png
        modes[frame["name"]] = frame.get("edge", "none")
    width, height, places = pack(sizes, pad)
    job = [f"image {out} {width} {height} {fmt} {quality}"]
    for name in sorted(places):
        x, y = places[name]
        job.append(f"frame {pngs[name]} {x} {y} {pad} {modes[name]}")
    run_pack(packer, job, workdir, tag)
    frames = sorted((n, places[n][0], places[n][1], sizes[n][0], sizes[n][1]) for n in places)
    plist = folder / (Path(file_name).stem + ".plist")
    plist.write_text(plist_text(file_name, width, height, frames), encoding="utf-8")


def build_images(packer, only=None):
    manifest = load_manifest()
    with tempfile.TemporaryDirectory() as workdir:
        for spec in manifest["images"]:
            if only and spec["file"] not in only:
                continue
            kind = spec["kind"]
            for value in manifest["folders"][kind]:
                build_image(spec, kind, value, manifest, packer, workdir)
            print(f"images: {spec['file']} in {len(manifest['folders'][kind])} {kind} folders")


# ---------------------------------------------------------------- font, music

def build_font():
    if not FONT_SOURCE.exists():
        sys.exit(f"missing {FONT_SOURCE}: install fonts-dejavu-core (scripts/setup.sh)")
    shutil.copyfile(FONT_SOURCE, ASSETS / "f.ttf")
    print("font: f.ttf from fonts-dejavu-core")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pack", help="path of the asset_pack program (needed for images)")
    parser.add_argument("--only", nargs="*", choices=["strings", "font", "images", "music"],
                        help="build only these parts")
    parser.add_argument("--image", nargs="*", help="with images: only these image files")
    args = parser.parse_args()
    parts = args.only or ["strings", "font", "images", "music"]
    os.chdir(ROOT)
    if "strings" in parts:
        build_strings()
    if "font" in parts:
        build_font()
    if "images" in parts:
        if not args.pack:
            sys.exit("images need --pack <asset_pack program>")
        build_images(str(Path(args.pack).resolve()), args.image)
    if "music" in parts:
        subprocess.run([sys.executable, str(HERE / "music.py")], check=True)


if __name__ == "__main__":
    try:
        main()
    except (ValueError, subprocess.CalledProcessError) as e:
        sys.exit(f"build: {e}")
