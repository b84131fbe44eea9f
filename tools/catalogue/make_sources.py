#!/usr/bin/env python3
"""Writes the puzzle sources of levels 1 and up from freely licensed icon and emoji fonts.

    /usr/bin/python3 tools/catalogue/make_sources.py --tool build/<dir>/tools/catalogue/catalogue_tool

Needs the Debian packages python3-pil, fonts-font-awesome, fonts-material-design-icons-iconfont and
fonts-noto-color-emoji. Each subject below names its glyphs; every glyph is drawn at the sizes of
each level, reduced to a clean black-and-white shape (icon fonts) or to a few game colours
(emoji), proved by the catalogue tool, and the proven pictures are shared out over the levels.
The level 0 files (tutorial and small hand-drawn puzzles) are written by hand and kept.
Same fonts and tool, same output.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # --help works without it; drawing does not
    Image = ImageDraw = ImageFont = None

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
FA_FONT = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"
FA_CSS = "/usr/share/fonts-font-awesome/css/font-awesome.css"
MD_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
MD_CSS = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

CREDIT = {
    "fa": "Font Awesome 4.7 by Dave Gandy, SIL OFL 1.1: fa-{}",
    "md": "Material Icons by Google, Apache License 2.0: {}",
    "em": "Noto Color Emoji by Google, SIL OFL 1.1 and Apache License 2.0: U+{}",
}

# name key: icon glyphs (fa: Font Awesome, md: Material Icons) and an emoji code point.
SUBJECTS = [
    ("Heart", ["fa:heart", "md:favorite"], "2764"),
    ("Star", ["fa:star", "md:star"], "2B50"),
    ("House", ["fa:home", "md:home", "md:cottage"], "1F3E0"),
    ("Tree", ["fa:tree", "md:park", "md:forest"], "1F333"),
    ("Leaf", ["fa:leaf", "md:eco", "md:spa"], "1F343"),
    ("Flower", ["md:local_florist"], "1F33C"),
    ("Sun", ["fa:sun-o", "md:wb_sunny"], "1F31E"),
    ("Moon", ["fa:moon-o", "md:bedtime", "md:nightlight"], "1F319"),
    ("Cloud", ["fa:cloud", "md:cloud"], "2601"),
    ("Lightning", ["fa:bolt", "md:flash_on"], "26A1"),
    ("Snowflake", ["fa:snowflake-o", "md:ac_unit"], "2744"),
    ("Umbrella", ["fa:umbrella", "md:umbrella", "md:beach_access"], "2614"),
    ("Fire", ["fa:fire", "md:whatshot"], "1F525"),
    ("Drop", ["fa:tint", "md:opacity"], "1F4A7"),
    ("Mountain", ["md:terrain"], "26F0"),
    ("Key", ["fa:key", "md:vpn_key", "md:key"], "1F511"),
    ("Lock", ["fa:lock", "md:lock"], "1F512"),
    ("Bell", ["fa:bell", "md:notifications"], "1F514"),
    ("Gift", ["fa:gift", "md:card_giftcard"], "1F381"),
    ("Trophy", ["fa:trophy", "md:emoji_events"], "1F3C6"),
    ("Anchor", ["fa:anchor", "md:anchor"], "2693"),
    ("Camera", ["fa:camera", "fa:camera-retro", "md:photo_camera"], "1F4F7"),
    ("Music", ["fa:music", "md:music_note"], "1F3B5"),
    ("Headphones", ["fa:headphones", "md:headphones"], "1F3A7"),
    ("Light bulb", ["fa:lightbulb-o", "md:lightbulb"], "1F4A1"),
    ("Magnet", ["fa:magnet"], "1F9F2"),
    ("Bomb", ["fa:bomb"], "1F4A3"),
    ("Flask", ["fa:flask", "md:science"], "2697"),
    ("Rocket", ["fa:rocket", "fa:space-shuttle", "md:rocket_launch"], "1F680"),
    ("Car", ["fa:car", "md:directions_car"], "1F697"),
    ("Bicycle", ["fa:bicycle", "md:directions_bike", "md:pedal_bike"], "1F6B2"),
    ("Plane", ["fa:plane", "fa:fighter-jet", "md:flight"], "2708"),
    ("Ship", ["fa:ship", "md:directions_boat"], "1F6A2"),
    ("Train", ["fa:train", "fa:subway", "md:train"], "1F682"),
    ("Bus", ["fa:bus", "md:directions_bus"], "1F68C"),
    ("Truck", ["fa:truck", "md:local_shipping"], "1F69A"),
    ("Motorcycle", ["fa:motorcycle", "md:two_wheeler"], "1F3CD"),
    ("Sailboat", ["md:sailing"], "26F5"),
    ("Ball", ["fa:futbol-o", "md:sports_soccer"], "26BD"),
    ("Gamepad", ["fa:gamepad", "md:sports_esports"], "1F3AE"),
    ("Puzzle piece", ["fa:puzzle-piece", "md:extension"], "1F9E9"),
    ("Graduation cap", ["fa:graduation-cap", "md:school"], "1F393"),
    ("Diamond", ["fa:diamond", "md:diamond"], "1F48E"),
    ("Clock", ["fa:clock-o", "md:schedule"], "23F0"),
    ("Hourglass", ["fa:hourglass"], "231B"),
    ("Scissors", ["fa:scissors", "md:content_cut"], "2702"),
    ("Pencil", ["fa:pencil", "md:edit"], "270F"),
    ("Paintbrush", ["fa:paint-brush", "md:brush"], "1F58C"),
    ("Book", ["fa:book", "md:menu_book"], "1F4D6"),
    ("Envelope", ["fa:envelope", "md:email"], "2709"),
    ("Telephone", ["fa:phone", "md:call"], "1F4DE"),
    ("Compass", ["fa:compass", "md:explore"], "1F9ED"),
    ("Globe", ["fa:globe", "md:public"], "1F30D"),
    ("Flag", ["fa:flag", "md:flag"], "1F6A9"),
    ("Shopping cart", ["fa:shopping-cart", "md:shopping_cart"], "1F6D2"),
    ("Wrench", ["fa:wrench", "md:build"], "1F527"),
    ("Gear", ["fa:cog", "md:settings"], "2699"),
    ("Shield", ["fa:shield", "md:shield"], "1F6E1"),
    ("Microphone", ["fa:microphone", "md:mic"], "1F3A4"),
    ("Television", ["fa:television", "md:tv"], "1F4FA"),
    ("Smile", ["fa:smile-o", "md:sentiment_satisfied"], "1F600"),
    ("Ice cream", ["md:icecream"], "1F366"),
    ("Pizza", ["md:local_pizza"], "1F355"),
    ("Burger", ["md:lunch_dining"], "1F354"),
    ("Bug", ["fa:bug", "md:bug_report"], "1F41B"),
    ("Paw", ["fa:paw", "md:pets"], "1F43E"),
    ("Cake", ["fa:birthday-cake", "md:cake"], "1F382"),
    ("Coffee", ["fa:coffee", "md:local_cafe", "md:coffee"], "2615"),
    ("Castle", ["md:castle"], "1F3F0"),
    ("Basketball", ["md:sports_basketball"], "1F3C0"),
    ("Piano", ["md:piano"], "1F3B9"),
    ("Egg", ["md:egg"], "1F95A"),
    ("Cocktail", ["md:local_bar"], "1F378"),
    ("Wine", ["md:wine_bar"], "1F377"),
    ("Cookie", ["md:cookie"], "1F36A"),
    ("Rabbit", ["md:cruelty_free"], "1F407"),
    ("Piggy bank", ["md:savings"], None),
    ("Binoculars", ["fa:binoculars"], None),
    ("Lemon", ["fa:lemon-o"], "1F34B"),
    ("Bathtub", ["fa:bath"], "1F6C1"),
    ("Bed", ["fa:bed"], "1F6CF"),
    ("Thermometer", ["fa:thermometer"], "1F321"),
    ("Recycling", ["fa:recycle"], "267B"),
    ("Life ring", ["fa:life-ring"], "1F6DF"),
    ("Paper plane", ["fa:paper-plane"], None),
    ("Thumbs up", ["fa:thumbs-up"], "1F44D"),
    ("Handshake", ["fa:handshake-o"], "1F91D"),
    ("Taxi", ["fa:taxi"], "1F695"),
    ("Ticket", ["fa:ticket"], "1F3AB"),
    ("Suitcase", ["fa:suitcase"], "1F9F3"),
    ("Eye", ["fa:eye"], "1F441"),
    ("Cat", [], "1F408"),
    ("Dog", [], "1F415"),
    ("Fish", [], "1F41F"),
    ("Bird", [], "1F426"),
    ("Butterfly", [], "1F98B"),
    ("Snail", [], "1F40C"),
    ("Turtle", [], "1F422"),
    ("Elephant", [], "1F418"),
    ("Owl", [], "1F989"),
    ("Penguin", [], "1F427"),
    ("Octopus", [], "1F419"),
    ("Whale", [], "1F433"),
    ("Crab", [], "1F980"),
    ("Bee", [], "1F41D"),
    ("Ladybird", [], "1F41E"),
    ("Fox", [], "1F98A"),
    ("Frog", [], "1F438"),
    ("Pig", [], "1F416"),
    ("Chicken", [], "1F414"),
    ("Apple", [], "1F34E"),
    ("Cherries", [], "1F352"),
    ("Strawberry", [], "1F353"),
    ("Grapes", [], "1F347"),
    ("Watermelon", [], "1F349"),
    ("Banana", [], "1F34C"),
    ("Pear", [], "1F350"),
    ("Carrot", [], "1F955"),
    ("Pineapple", [], "1F34D"),
    ("Mushroom", [], "1F344"),
    ("Cactus", [], "1F335"),
    ("Palm tree", [], "1F334"),
    ("Tulip", [], "1F337"),
    ("Sunflower", [], "1F33B"),
    ("Rainbow", [], "1F308"),
    ("Snowman", [], "26C4"),
    ("Balloon", [], "1F388"),
    ("Crown", [], "1F451"),
    ("Ghost", [], "1F47B"),
    ("Robot", [], "1F916"),
    ("Pumpkin", [], "1F383"),
    ("Christmas tree", [], "1F384"),
    ("Teddy bear", [], "1F9F8"),
    ("Guitar", [], "1F3B8"),
    ("Doughnut", [], "1F369"),
    ("Candy", [], "1F36C"),
    ("Lollipop", [], "1F36D"),
    ("Corn", [], "1F33D"),
    ("Dinosaur", [], "1F995"),
    ("Unicorn", [], "1F984"),
    ("Hedgehog", [], "1F994"),
    ("Koala", [], "1F428"),
    ("Panda", [], "1F43C"),
    ("Lion", [], "1F981"),
    ("Tiger", [], "1F405"),
    ("Monkey", [], "1F412"),
    ("Dolphin", [], "1F42C"),
    ("Peach", [], "1F351"),
]

# level id, name key, sizes (the longer side), puzzles in the level.
LEVELS = [
    (1, "Easy", [10], 48),
    (2, "Medium", [15], 60),
    (3, "Hard", [20], 60),
    (4, "Expert", [25], 48),
    (5, "Master", [30], 36),
    (6, "Giant", [35, 40, 45], 24),
]
RESERVED = set(range(1851, 1875)) | {450, 451, 452, 453, 454, 1879, 2, 258, 259, 260, 261, 262, 263}
IRREGULAR_RATIO = 0.7  # a board whose shorter side is below this share of the longer is irregular
MAX_USES_PER_GLYPH = 3
# The zoom lesson of level 0, after the other lessons: its id and size, and the glyphs to try.
ZOOM = {"bw": (1879, 15, ["md:pets", "fa:paw", "fa:tree", "fa:heart"]),
        "color": (2, 15, ["em:1F41E", "em:1F408", "em:1F34E", "em:1F344"])}
MAX_USES_PER_SUBJECT = 4


def css_codepoints(path, prefix):
    """Class name -> code point from the "selectors { content: "\\code"; }" rules of a font's CSS."""
    text = Path(path).read_text(encoding="utf-8")
    out = {}
    for selectors, cp in re.findall(r'([^{}]+)\{\s*content:\s*"\\([0-9a-f]+)"', text):
        for name in re.findall(re.escape(prefix) + r"([a-z0-9_-]+):before", selectors):
            out[name] = int(cp, 16)
    return out


FA_CODES = None
MD_CODES = None


def glyph_char(ref):
    global FA_CODES, MD_CODES
    kind, name = ref.split(":", 1)
    if kind == "fa":
        if FA_CODES is None:
            FA_CODES = css_codepoints(FA_CSS, ".fa-")
        return FA_FONT, chr(FA_CODES[name])
    if MD_CODES is None:
        MD_CODES = css_codepoints(MD_CSS, ".material-icons.")
    return MD_FONT, chr(MD_CODES[name])


_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def fit(width, height, n):
    s = max(width, height)
    return max(1, round(n * width / s)), max(1, round(n * height / s))


def icon_rows(ref, n, threshold):
    path, ch = glyph_char(ref)
    img = Image.new("L", (720, 720), 0)
    ImageDraw.Draw(img).text((60, 60), ch, font=font(path, 512), fill=255)
    box = img.getbbox()
    if not box:
        return None
    glyph = img.crop(box)
    w, h = fit(*glyph.size, n)
    small = glyph.resize((w, h), Image.BOX)
    return ["".join("#" if small.getpixel((x, y)) >= threshold * 255 else "." for x in range(w)) for y in range(h)]


def game_colours():
    data = json.loads((ROOT / "assets" / "colors.json").read_text(encoding="utf-8"))
    out = []
    for c in data["game_colors"]:
        hexa = c["c"]
        out.append((c["n"], tuple(int(hexa[i:i + 2], 16) for i in (2, 4, 6))))
    return out


PALETTE = None


def distance(a, b):
    # Weighted RGB distance, close enough to perception for picking among a few dozen colours.
    r = (a[0] + b[0]) / 2
    return (2 + r / 256) * (a[0] - b[0]) ** 2 + 4 * (a[1] - b[1]) ** 2 + (2 + (255 - r) / 256) * (a[2] - b[2]) ** 2


def emoji_rows(code, n, colours):
    global PALETTE
    if PALETTE is None:
        PALETTE = game_colours()
    img = Image.new("RGBA", (180, 180), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((20, 20), chr(int(code, 16)), font=font(EMOJI_FONT, 109), embedded_color=True)
    box = img.getbbox()
    if not box:
        return None
    glyph = img.crop(box)
    w, h = fit(*glyph.size, n)
    small = glyph.resize((w, h), Image.BOX)
    cells = []
    for y in range(h):
        for x in range(w):
            r, g, b, a = small.getpixel((x, y))
            if a < 128:
                cells.append(None)
                continue
            cells.append(min(range(len(PALETTE)), key=lambda i: distance(PALETTE[i][1], (r, g, b))))
    counts = Counter(c for c in cells if c is not None)
    keep = [c for c, _ in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))[:colours]]
    if not keep:
        return None

    def nearest(c):
        return min(keep, key=lambda k: (distance(PALETTE[k][1], PALETTE[c][1]), k))

    cells = [None if c is None else (c if c in keep else nearest(c)) for c in cells]
    used = [k for k in keep if k in cells]
    letters = {k: "abcdefghij"[i] for i, k in enumerate(used)}
    rows = ["".join("." if cells[y * w + x] is None else letters[cells[y * w + x]] for x in range(w)) for y in range(h)]
    names = []
    for k in used:
        name = PALETTE[k][0]
        names.append(name + "." if name == "white" else name)  # the white button carries a mark
    return rows, names


def trimmed(rows):
    """Rows and columns with nothing in them at the picture's edges make poor clues: drop them."""
    while rows and set(rows[0]) == {"."}:
        rows = rows[1:]
    while rows and set(rows[-1]) == {"."}:
        rows = rows[:-1]
    if not rows:
        return rows
    left = min(len(r) - len(r.lstrip(".")) for r in rows)
    right = min(len(r) - len(r.rstrip(".")) for r in rows)
    return [r[left:len(r) - right] for r in rows]


def candidates(colour):
    """(subject, glyph ref, size, rows, colour names) for every subject, glyph, size and variant."""
    out = []
    sizes = sorted({s for _, _, ss, _ in LEVELS for s in ss})
    for key, refs, emoji in SUBJECTS:
        glyphs = ([("em:" + emoji)] if emoji else []) if colour else refs
        for ref in glyphs:
            for n in sizes:
                variants = []
                if colour:
                    counts = [3, 4, 5] if n < 20 else [4, 5, 6]
                    for k in counts:
                        made = emoji_rows(ref[3:], n, k)
                        if made:
                            variants.append((trimmed(made[0]), made[1]))
                else:
                    for t in (0.5, 0.42, 0.58):
                        rows = icon_rows(ref, n, t)
                        if rows:
                            variants.append((trimmed(rows), []))
                seen = set()
                for rows, names in variants:
                    if len(rows) < 4 or len(rows[0]) < 4 or tuple(rows) in seen:
                        continue
                    seen.add(tuple(rows))
                    out.append((key, ref, n, rows, names))
    return out


def block(pid, level, irregular, name, source, names, rows):
    lines = [f"puzzle {pid} {level}" + (" irregular" if irregular else ""), f"name {name}", f"source {source}"]
    if names:
        lines.append("colors " + " ".join(f"{'abcdefghij'[i]}={n}" for i, n in enumerate(names)))
    lines.append("picture")
    lines.extend(rows)
    return "\n".join(lines) + "\n"


def credit(ref):
    kind, name = ref.split(":", 1)
    return CREDIT[kind].format(name)


def prove(tool, colour, cands, jobs):
    with tempfile.TemporaryDirectory() as tmp:
        path = Path(tmp) / "candidates.txt"
        with open(path, "w", encoding="utf-8") as f:
            for i, (key, ref, n, rows, names) in enumerate(cands):
                f.write(block(i + 1, 1, False, key, credit(ref), names, rows) + "\n")
        cmd = [tool, "check", "--jobs", str(jobs), "--seconds", "20"] + (["--color"] if colour else []) + [str(path)]
        result = subprocess.run(cmd, check=True, capture_output=True, text=True, cwd=ROOT)
    verdicts = {}
    for line in result.stdout.splitlines():
        _, pid, verdict, how, steps, _ = line.split()
        verdicts[int(pid) - 1] = (verdict == "unique" and how == "line", int(steps))
    return verdicts


def used_ids(folder):
    ids = set()
    for path in Path(folder).glob("*.txt"):
        for m in re.finditer(r"^puzzle (\d+) ", path.read_text(encoding="utf-8"), re.M):
            ids.add(int(m.group(1)))
    return ids


def choose(cands, verdicts):
    """Shares the proven pictures out over the levels: each glyph at most three times, each
    subject at most four times, a glyph never twice in one level; the subjects least used so far come first."""
    glyph_uses, subject_uses = Counter(), Counter()
    chosen = {}
    for level, _, sizes, count in LEVELS:
        pool = [i for i, c in enumerate(cands) if c[2] in sizes and verdicts.get(i, (False, 0))[0]]
        picked, in_level = [], set()
        # Spread over the sizes of the level, then over subjects.
        rounds = 0
        while len(picked) < count and rounds < 4:
            rounds += 1
            for i in sorted(pool, key=lambda i: (subject_uses[cands[i][0]], glyph_uses[cands[i][1]],
                                                 sizes.index(cands[i][2]), hash_key(cands[i], level))):
                key, ref = cands[i][0], cands[i][1]
                if len(picked) >= count:
                    break
                if (key, ref) in in_level or key in {cands[j][0] for j in picked} and rounds < 3:
                    continue
                if glyph_uses[ref] >= MAX_USES_PER_GLYPH or subject_uses[key] >= MAX_USES_PER_SUBJECT:
                    continue
                picked.append(i)
                in_level.add((key, ref))
                glyph_uses[ref] += 1
                subject_uses[key] += 1
        chosen[level] = sorted(picked, key=lambda i: (verdicts[i][1], i))
    return chosen


def hash_key(cand, level):
    # A fixed, platform-independent shuffle (Python's hash() of strings varies per process).
    text = f"{cand[0]}|{cand[1]}|{cand[2]}|{level}"
    h = 2166136261
    for ch in text.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


def make(kind, tool, jobs):
    colour = kind == "color"
    folder = HERE / "sources" / kind
    cands = candidates(colour)
    print(f"{kind}: {len(cands)} candidates")
    verdicts = prove(tool, colour, cands, jobs)
    good = sum(1 for v in verdicts.values() if v[0])
    print(f"{kind}: {good} proven unique and solvable line by line")
    zoom_id, zoom_size, zoom_refs = ZOOM[kind]
    zoom = [i for ref in zoom_refs for i, c in enumerate(cands)
            if c[1] == ref and c[2] == zoom_size and verdicts[i][0]]
    if not zoom:
        raise SystemExit(f"{kind}: the zoom lesson's picture is not proven")
    key, ref, n, rows, names = cands[zoom[0]]
    (folder / "01_zoom.txt").write_text(
        "# Beginner: the zoom lesson, a larger board right after the other lessons.\n\n"
        + block(zoom_id, 0, False, key, credit(ref), names, rows), encoding="utf-8")
    chosen = choose(cands, verdicts)
    for old in folder.glob("1*_*.txt"):
        old.unlink()
    taken = used_ids(folder)
    next_id = 3 if colour else 1
    for level, name, _, count in LEVELS:
        text = [f"# {name}: pictures reduced from freely licensed fonts (see tools/catalogue/LICENSES.md)\n"]
        irregular_count = 0
        for i in chosen[level]:
            key, ref, n, rows, names = cands[i]
            while next_id in RESERVED or next_id in taken:
                next_id += 1
            w, h = len(rows[0]), len(rows)
            irregular = min(w, h) < IRREGULAR_RATIO * max(w, h)
            irregular_count += irregular
            text.append(block(next_id, level, irregular, key, credit(ref), names, rows))
            next_id += 1
        (folder / f"1{level}_{name.lower()}.txt").write_text("\n".join(text), encoding="utf-8")
        print(f"{kind} level {level} {name}: {len(chosen[level])} of {count} ({irregular_count} irregular)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--kind", choices=["bw", "color", "both"], default="both")
    args = parser.parse_args()
    if Image is None:
        sys.exit("make_sources: needs python3-pil")
    tool = os.path.abspath(args.tool)
    for kind in (["bw", "color"] if args.kind == "both" else [args.kind]):
        make(kind, tool, args.jobs)


if __name__ == "__main__":
    main()
