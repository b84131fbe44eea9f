#!/usr/bin/env python3
"""Writes the four procedural SVG sources: the paper (menu/paper.svg), the two desk linens
(bg/bg_base.svg, bg/bg_color_base.svg) and the mosaic picture (bg/waterfall.svg).

    python3 tools/assets/art/patterns.py

Seeded, so it writes the same files every time; the other SVGs are drawn by hand.
"""
import math
import os
import random

ART = os.path.dirname(os.path.abspath(__file__))
PAPER = "#f5f0e4"


def svg(path, w, h, body, comment, extra=""):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>\n'
            f'  <!-- {comment} -->\n{body}\n</svg>\n')
    with open(os.path.join(ART, path), "w") as f:
        f.write(text)


def wrapped(elems, W, H):
    """Draws each element at the 9 offsets, so the tile repeats seamlessly."""
    out = []
    for e in elems:
        for dx in (-W, 0, W):
            for dy in (-H, 0, H):
                out.append(f'<g transform="translate({dx} {dy})">{e}</g>' if (dx or dy) else e)
    return "".join(out)


def paper():
    # Fine fibres, periodic over 677 x 128 so the tile repeats in both directions.
    rnd = random.Random(7)
    W, H = 677, 128
    parts = [f'  <rect x="-700" y="-150" width="2100" height="430" fill="{PAPER}"/>']
    fib = []
    for i in range(340):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        a = rnd.uniform(0, math.pi)
        L = rnd.uniform(3, 11)
        bend = rnd.uniform(-2, 2)
        x2, y2 = x + L * math.cos(a), y + L * math.sin(a)
        mx, my = (x + x2) / 2 - bend * math.sin(a), (y + y2) / 2 + bend * math.cos(a)
        col = rnd.choice(["#b9aa8a", "#c7b99c", "#ffffff"])
        op = rnd.uniform(0.12, 0.30)
        for dx in (-W, 0, W):
            for dy in (-H, 0, H):
                fib.append(f'<path d="M{x+dx:.1f} {y+dy:.1f}Q{mx+dx:.1f} {my+dy:.1f} {x2+dx:.1f} {y2+dy:.1f}" stroke="{col}" stroke-opacity="{op:.2f}"/>')
    parts.append('  <g fill="none" stroke-width="0.9" stroke-linecap="round">' + "".join(fib) + '</g>')
    svg("menu/paper.svg", W, H, "\n".join(parts), "Sheet of paper: periodic over 677 x 128 so it tiles both ways (rendered with a 3 px bleed above and below, which the game crops).")


def backgrounds():
    # Linen: a blue-grey weave, periodic over 200 x 200.
    rnd = random.Random(5)
    W = H = 200
    threads = []
    for i in range(50):
        y = i * 4 + 1
        op = rnd.uniform(0.05, 0.16)
        col = rnd.choice(["#ffffff", "#7e8f99"])
        threads.append(f'<rect x="0" y="{y}" width="{W}" height="1.6" fill="{col}" fill-opacity="{op:.2f}"/>')
    for i in range(50):
        x = i * 4 + 2.5
        op = rnd.uniform(0.05, 0.15)
        col = rnd.choice(["#ffffff", "#7e8f99"])
        threads.append(f'<rect x="{x}" y="0" width="1.6" height="{H}" fill="{col}" fill-opacity="{op:.2f}"/>')
    slubs = []
    for i in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        L = rnd.uniform(6, 20)
        horiz = rnd.random() < 0.5
        col = rnd.choice(["#ffffff", "#6f808b"])
        op = rnd.uniform(0.08, 0.2)
        e = (f'<rect x="{x:.1f}" y="{y:.1f}" width="{L:.1f}" height="1.4" rx="0.7" fill="{col}" fill-opacity="{op:.2f}"/>' if horiz else
             f'<rect x="{x:.1f}" y="{y:.1f}" width="1.4" height="{L:.1f}" rx="0.7" fill="{col}" fill-opacity="{op:.2f}"/>')
        slubs.append(e)
    body = (f'  <rect width="{W}" height="{H}" fill="#c3ced3"/>\n  <g>{"".join(threads)}</g>\n  <g>{wrapped(slubs, W, H)}</g>')
    svg("bg/bg_base.svg", W, H, body, "Desk linen behind the paper, black-and-white edition: repeats seamlessly.", ' preserveAspectRatio="none"')

    # colour edition: warm linen with a few soft paint chips
    rnd = random.Random(9)
    chips = []
    palette = ["#e07a5f", "#e9b949", "#4f9a94", "#8cc8e6", "#b59ad6", "#6fa35a"]
    for i in range(16):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        s = rnd.uniform(7, 13)
        a = rnd.uniform(0, 90)
        col = palette[i % len(palette)]
        chips.append(f'<rect x="{x-s/2:.1f}" y="{y-s/2:.1f}" width="{s:.1f}" height="{s:.1f}" rx="2" fill="{col}" fill-opacity="0.30" transform="rotate({a:.0f} {x:.1f} {y:.1f})"/>')
    threads2 = [t.replace("#7e8f99", "#9b8768") for t in threads]
    body = (f'  <rect width="{W}" height="{H}" fill="#e3d7c3"/>\n  <g>{"".join(threads2)}</g>\n  <g>{wrapped(chips, W, H)}</g>')
    svg("bg/bg_color_base.svg", W, H, body, "Desk linen behind the paper, colour edition: warm, with a few paint chips; repeats seamlessly.", ' preserveAspectRatio="none"')

    # the 25-tile mosaic: a paper-cut waterfall, 5 x 5 tiles of 160 dp
    rnd = random.Random(21)
    W = H = 800
    def ridge(y0, amp, step, seed):
        r = random.Random(seed)
        pts = []
        x = -20
        while x <= W + 20:
            pts.append((x, y0 + r.uniform(-amp, amp)))
            x += step
        return pts
    def layer(pts, fill, shadow=True):
        d = "M-20 820 " + " ".join(f"L{x:.1f} {y:.1f}" for x, y in pts) + " L820 820Z"
        s = f'<path d="{d}" transform="translate(0 5)" fill="#102030" fill-opacity="0.18"/>' if shadow else ""
        return s + f'<path d="{d}" fill="{fill}"/>'
    parts = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a9c7d1"/>'
             '<stop offset="0.6" stop-color="#d8e4e0"/><stop offset="1" stop-color="#eee9da"/></linearGradient>'
             '<linearGradient id="water" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e8f3f5"/><stop offset="1" stop-color="#b9d9df"/></linearGradient></defs>',
             f'<rect width="{W}" height="{H}" fill="url(#sky)"/>',
             '<circle cx="600" cy="150" r="56" fill="#f3ead1"/>']
    for k in range(5):
        cx, cy = rnd.uniform(40, 760), rnd.uniform(60, 260)
        parts.append(f'<ellipse cx="{cx:.0f}" cy="{cy:.0f}" rx="{rnd.uniform(50,90):.0f}" ry="{rnd.uniform(12,20):.0f}" fill="#f6f3ea" fill-opacity="0.7"/>')
    parts.append(layer(ridge(330, 30, 40, 1), "#9db7b7"))
    parts.append(layer(ridge(410, 26, 36, 2), "#7fa39e"))
    # cliffs with the fall between them
    cliff_l = "M-20 820L-20 300L120 290L210 330L300 318L352 360L356 820Z"
    cliff_r = "M820 820L820 280L690 300L600 286L500 330L444 350L440 820Z"
    for d, col in ((cliff_l, "#5f8580"), (cliff_r, "#587d79")):
        parts.append(f'<path d="{d}" transform="translate(0 6)" fill="#102030" fill-opacity="0.2"/><path d="{d}" fill="{col}"/>')
    parts.append('<path d="M-20 820L-20 700L820 700L820 820Z" fill="#587d79"/>')
    parts.append('<path d="M350 352L446 346L452 640L344 640Z" fill="url(#water)"/>')
    for i in range(9):
        x = 356 + i * 10.5 + rnd.uniform(-2, 2)
        parts.append(f'<path d="M{x:.1f} 356V{600 + rnd.uniform(0, 40):.0f}" stroke="#ffffff" stroke-opacity="{rnd.uniform(0.35, 0.8):.2f}" stroke-width="{rnd.uniform(2, 4):.1f}" stroke-linecap="round"/>')
    # pool and foreground banks
    parts.append('<ellipse cx="400" cy="660" rx="250" ry="60" fill="#a8cfd6"/>')
    parts.append('<path d="M250 650q150 -30 300 0" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4" fill="none" stroke-linecap="round"/>')
    parts.append('<path d="M290 690q110 -20 220 0" stroke="#ffffff" stroke-opacity="0.45" stroke-width="3" fill="none" stroke-linecap="round"/>')
    for i in range(12):
        x = rnd.uniform(330, 470); y = rnd.uniform(620, 650)
        parts.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(6, 14):.0f}" fill="#ffffff" fill-opacity="0.5"/>')
    parts.append(layer([(-20, 690), (80, 700), (180, 730), (240, 760), (260, 820)], "#4d7470"))
    parts.append(layer([(560, 820), (590, 750), (680, 720), (760, 700), (820, 690)], "#4a706c"))
    parts.append(layer(ridge(770, 10, 30, 3), "#3f625f"))
    # trees on the cliffs
    for (tx, ty, s) in ((60, 300, 1.1), (120, 290, 0.9), (260, 322, 0.8), (650, 296, 1.0), (730, 286, 1.2), (560, 300, 0.75)):
        parts.append(f'<path d="M{tx} {ty-70*s:.0f}L{tx+22*s:.0f} {ty:.0f}H{tx-22*s:.0f}Z" fill="#3d5f5b"/>')
    # a few birds
    for (bx, by) in ((180, 150), (215, 170), (520, 110)):
        parts.append(f'<path d="M{bx} {by}q8 -7 14 0q6 -7 14 0" stroke="#4a5d66" stroke-width="2.5" fill="none" stroke-linecap="round"/>')
    # tile seams: a faint grout line on each tile's edges
    seams = []
    for k in range(1, 5):
        seams.append(f'<path d="M{k*160} 0V{H}M0 {k*160}H{W}"/>')
    parts.append(f'<g stroke="#ffffff" stroke-opacity="0.35" stroke-width="3">{"".join(seams)}</g>')
    svg("bg/waterfall.svg", W, H, "  " + "\n  ".join(parts), "The mosaic background: one paper-cut picture of a waterfall, cut into 5 x 5 tiles of 160 dp.", ' preserveAspectRatio="none"')


if __name__ == "__main__":
    paper()
    backgrounds()
