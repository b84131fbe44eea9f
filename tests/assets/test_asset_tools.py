"""Tests of the asset tools: string tables, the atlas packer and the asset check."""
import os
import random
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

ROOT = Path(os.environ.get("KELO_SOURCE_DIR", Path(__file__).resolve().parents[2]))
sys.path.insert(0, str(ROOT / "tools" / "assets"))
import build  # noqa: E402
import check  # noqa: E402

PACK = os.environ.get("ASSET_PACK")


def png_bytes(w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_png(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG into (w, h, bytes)."""
    data = Path(path).read_bytes()
    w, h = struct.unpack(">II", data[16:24])
    i, idat = 8, b""
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        if data[i + 4:i + 8] == b"IDAT":
            idat += data[i + 8:i + 8 + n]
        i += 12 + n
    raw, out, prev = zlib.decompress(idat), bytearray(), bytearray(w * 4)
    stride = w * 4
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bytes(out)


class StringTables(unittest.TestCase):
    def test_values_survive_the_games_reader(self):
        values = {
            "plain": "Hello",
            "line break": "one\\ntwo",
            "inner quotes": 'say "hi" now',
            "semicolon and equals": "a; b = c",
            "unicode": "Головоломка «пять» 日本語",
            "trailing semicolon": "end;",
        }
        keys = list(values)
        table = {k: {code: v for code in build.LANGUAGES} for k, v in values.items()}
        parsed = check.parse_strings(build.strings_file_text(keys, table, "de"))
        for key, value in values.items():
            with self.subTest(key=key):
                self.assertEqual(parsed[key], value.replace("\\n", "\n"))

    def test_reader_follows_the_file_rules(self):
        cases = [
            ('"k" = "v";', {"k": "v"}),
            ('no equals sign here', {}),
            ('"k" = "";', {"k": ""}),
            ('  "k"\t=\t"v"; // note', {"k": "v"}),
            ('"a" = "1";\n"a" = "2";', {"a": "2"}),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(check.parse_strings(text), expected)

    def test_shipped_tables_match_their_sources(self):
        keys, values, _ = build.read_tables(ROOT / "tools" / "assets" / "strings")
        for code in build.LANGUAGES:
            with self.subTest(code=code):
                shipped = (ROOT / "assets" / "strings" / code / "Localizable.strings").read_text(encoding="utf-8")
                self.assertEqual(shipped, build.strings_file_text(keys, values, code),
                                 "rebuild with: python3 tools/assets/build.py --only strings")

    def test_bad_sources_are_refused(self):
        header = "key\t" + "\t".join(build.LANGUAGES)
        row = lambda key, value="x": key + "\t" + "\t".join([value] * len(build.LANGUAGES))  # noqa: E731
        cases = [
            ("key with equals", {"a.tsv": [header, row("a = b")]}, "'='"),
            ("key with quote", {"a.tsv": [header, row('say "x"')]}, "double quote"),
            ("empty value", {"a.tsv": [header, row("k", "")]}, "empty"),
            ("value with blank end", {"a.tsv": [header, row("k", "x ")]}, "blanks"),
            ("short row", {"a.tsv": [header, "k\tx"]}, "columns"),
            ("missing language", {"a.tsv": [header.rsplit("\t", 1)[0], "k"]}, "header"),
            ("key in two files", {"a.tsv": [header, row("k")], "b.tsv": [header, row("k")]}, "already defined"),
        ]
        for name, files, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                for file, lines in files.items():
                    Path(d, file).write_text("\n".join(lines) + "\n", encoding="utf-8")
                with self.assertRaises(ValueError) as caught:
                    build.read_tables(d)
                self.assertIn(message, str(caught.exception))


class Packing(unittest.TestCase):
    def test_frames_never_overlap_and_keep_their_padding(self):
        rnd = random.Random(4)
        for trial in range(30):
            sizes = {f"f{i}": (rnd.randint(1, 300), rnd.randint(1, 300)) for i in range(rnd.randint(1, 40))}
            pad = rnd.choice([0, 2, 4])
            width, height, places = build.pack(sizes, pad)
            rects = [(places[n][0] - pad, places[n][1] - pad, w + 2 * pad, h + 2 * pad) for n, (w, h) in sizes.items()]
            for x, y, w, h in rects:
                self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height)
            for i, a in enumerate(rects):
                for b in rects[i + 1:]:
                    self.assertFalse(a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3],
                                     f"trial {trial}: {a} and {b} overlap")

    @unittest.skipUnless(PACK, "ASSET_PACK names the packer")
    def test_padding_modes(self):
        # A 2 x 2 frame: red, green / blue, white; placed at (2, 2) with 2 pixels of padding.
        px = [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255]
        at = lambda img, x, y: tuple(img[2][(y * img[0] + x) * 4:(y * img[0] + x) * 4 + 4])  # noqa: E731
        red, green, blue = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
        cases = [
            ("none", {(1, 2): (0, 0, 0, 0), (0, 0): (0, 0, 0, 0)}),
            ("extend", {(1, 2): red, (0, 0): red, (2, 5): blue, (5, 2): green}),
            ("wrap", {(1, 2): green, (2, 1): blue, (1, 1): (255, 255, 255, 255)}),
            ("wrapx", {(1, 2): green, (2, 1): red, (4, 3): blue, (6, 3): (0, 0, 0, 0)}),
        ]
        with tempfile.TemporaryDirectory() as d:
            src = Path(d, "f.png")
            src.write_bytes(png_bytes(2, 2, px))
            for mode, expected in cases:
                with self.subTest(mode=mode):
                    out = Path(d, f"{mode}.png")
                    job = Path(d, "job")
                    job.write_text(f"image {out} 8 6 png\nframe {src} 2 2 2 {mode}\n")
                    subprocess.run([PACK, str(job)], check=True)
                    img = read_png(out)
                    self.assertEqual(at(img, 2, 2), red)
                    self.assertEqual(at(img, 3, 3), (255, 255, 255, 255))
                    for (x, y), colour in expected.items():
                        self.assertEqual(at(img, x, y), colour, f"pixel {x},{y}")

    @unittest.skipUnless(PACK, "ASSET_PACK names the packer")
    def test_bad_jobs_fail(self):
        with tempfile.TemporaryDirectory() as d:
            src = Path(d, "f.png")
            src.write_bytes(png_bytes(2, 2, [255] * 16))
            for name, job in [("outside", f"image {d}/o.png 4 4 png\nframe {src} 3 3 0 none\n"),
                              ("no room for padding", f"image {d}/o.png 4 4 png\nframe {src} 0 0 1 extend\n"),
                              ("unknown mode", f"image {d}/o.png 4 4 png\nframe {src} 0 0 0 mirror\n"),
                              ("missing frame", f"image {d}/o.png 4 4 png\nframe {d}/none.png 0 0 0 none\n")]:
                with self.subTest(name):
                    Path(d, "job").write_text(job)
                    self.assertNotEqual(subprocess.run([PACK, str(Path(d, "job"))], capture_output=True).returncode, 0)


REQUIRED = """folders width 1
folders hud 1
atlas menu.png width
image back.png hud
frame menu.png btn
frame menu.png paper
nine menu.png btn 0.25
ui_colour 0
colour green
string OK
"""


class AssetCheck(unittest.TestCase):
    """A small valid asset tree, then one planted fault at a time."""

    def make_tree(self, d):
        root = Path(d)
        width, hud = root / "assets/imgs/width_720", root / "assets/imgs/hud_320"
        width.mkdir(parents=True)
        hud.mkdir(parents=True)
        (width / "menu.png").write_bytes(png_bytes(64, 32, [200] * 64 * 32 * 4))
        (hud / "back.png").write_bytes(png_bytes(4, 4, [9] * 64))
        frames = [("btn", 0, 0, 16, 16), ("paper", 20, 0, 40, 10)]
        (width / "menu.plist").write_text(build.plist_text("menu.png", 64, 32, frames))
        for code in check.LANGUAGES:
            p = root / "assets/strings" / code / "Localizable.strings"
            p.parent.mkdir(parents=True)
            p.write_text('"OK" = "Fine";\n', encoding="utf-8")
        (root / "assets/colors.json").write_text(
            '{"subtractor": 5, "ui_colors": [{"n": "t", "c": "ffffff"}, {"n": "ink", "c": "000000"}],'
            ' "game_colors": [{"n": "green", "c": "ff00ff00", "i": false}]}')
        (root / "required.txt").write_text(REQUIRED)
        return root

    def problems(self, root):
        report, _, _ = check.run_check(root, root / "required.txt")
        return report.problems

    def test_valid_tree_passes(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(self.problems(self.make_tree(d)), [])

    def test_planted_faults_are_reported(self):
        def plist(root, frames, size=(64, 32)):
            (root / "assets/imgs/width_720/menu.plist").write_text(build.plist_text("menu.png", size[0], size[1], frames))

        def catalogue(root, name, colors):
            con = sqlite3.connect(root / "assets/puzzles.db")
            con.execute("create table levels (id integer primary key, level_id integer, name text)")
            con.execute("create table puzzles (id integer primary key, name text, colors text)")
            con.execute("insert into levels (level_id, name) values (0, 'OK')")
            con.execute("insert into puzzles (name, colors) values (?, ?)", (name, colors))
            con.commit()
            con.close()

        cases = [
            ("missing frame", lambda r: plist(r, [("btn", 0, 0, 16, 16)]), "missing frame paper"),
            ("frame outside", lambda r: plist(r, [("btn", 0, 0, 16, 16), ("paper", 40, 0, 40, 10)]), "outside"),
            ("frames overlap", lambda r: plist(r, [("btn", 0, 0, 16, 16), ("paper", 10, 0, 40, 10)]), "overlap"),
            ("wrong size", lambda r: plist(r, [("btn", 0, 0, 16, 16), ("paper", 20, 0, 40, 10)], (64, 64)), "differs"),
            ("short paper", lambda r: plist(r, [("btn", 0, 0, 16, 16), ("paper", 20, 0, 40, 6)]), "taller than 6"),
            ("rotated frame", lambda r: (r / "assets/imgs/width_720/menu.plist").write_text(
                (r / "assets/imgs/width_720/menu.plist").read_text().replace("<false/>", "<true/>", 1)), "rotated"),
            ("tiny nine-slice", lambda r: plist(r, [("btn", 0, 0, 3, 3), ("paper", 20, 0, 40, 10)]), "no room"),
            ("no hud folder", lambda r: shutil.rmtree(r / "assets/imgs/hud_320"), "hud_ folders"),
            ("missing image", lambda r: (r / "assets/imgs/hud_320/back.png").unlink(), "missing back.png"),
            ("untranslated key", lambda r: (r / "assets/strings/ja/Localizable.strings").write_text('"Other" = "x";\n'),
             "strings/ja: missing 'OK'"),
            ("broken line", lambda r: (r / "assets/strings/fr/Localizable.strings").write_text('"OK" = "Bien"\n'),
             "not in the form"),
            ("missing colour", lambda r: (r / "assets/colors.json").write_text(
                '{"subtractor": 5, "ui_colors": [{"n": "t", "c": "ffffff"}, {"n": "i", "c": "000000"}],'
                ' "game_colors": [{"n": "red", "c": "ffff0000", "i": false}]}'), "missing game colour 'green'"),
            ("too few ui colours", lambda r: (r / "assets/colors.json").write_text(
                '{"subtractor": 5, "ui_colors": [{"n": "t", "c": "ffffff"}],'
                ' "game_colors": [{"n": "green", "c": "ff00ff00", "i": false}]}'), "no interface colour 0"),
            ("catalogue name untranslated", lambda r: catalogue(r, "Cat", ""), "missing 'Cat'"),
            ("catalogue colour unknown", lambda r: catalogue(r, "OK", '["green", "teal."]'), "'teal' used by the catalogue"),
        ]
        for name, damage, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                root = self.make_tree(d)
                damage(root)
                found = self.problems(root)
                self.assertTrue(any(message in p for p in found), f"expected {message!r} in {found}")


if __name__ == "__main__":
    unittest.main()
