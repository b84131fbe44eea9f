#!/usr/bin/env python3
"""Draws the small test atlas (atlas.png) and writes its description (atlas.plist).

Run from anywhere: python3 tests/data/engine/make_atlas.py
Frames: plain, one stored rotated (arrow) and one trimmed with an offset (star), a tile, a
cross and the digits 0-9 as seven-segment glyphs. Standard library only.
"""
import math
import os
import struct
import zlib

W, H = 128, 128
pixels = [[(0, 0, 0, 0)] * W for _ in range(H)]
frames = []  # (name, x, y, w, h, rotated, offset_x, offset_y, source_w, source_h)


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pixels[y][x] = c


def frame(name, x, y, w, h, draw, rotated=False, offset=(0, 0), source=None):
    """draw(u, v) gives the colour of frame pixel (u, v), v from the top."""
    if rotated:
        # Stored turned 90 degrees clockwise: frame (u, v) lies at (x + h - 1 - v, y + u).
        for v in range(h):
            for u in range(w):
                put(x + h - 1 - v, y + u, draw(u, v))
    else:
        for v in range(h):
            for u in range(w):
                put(x + u, y + v, draw(u, v))
    sw, sh = source if source else (w, h)
    frames.append((name, x, y, w, h, rotated, offset[0], offset[1], sw, sh))


def square(u, v):
    if u < 2 or v < 2 or u > 29 or v > 29:
        return (60, 60, 60, 255)
    return (255, 255, 255, 255)


def circle(u, v):
    d = math.hypot(u + 0.5 - 16, v + 0.5 - 16)
    a = max(0.0, min(1.0, 15.0 - d))
    return (255, 255, 255, int(round(a * 255)))


def arrow(u, v):
    # 24 x 40, pointing up: a triangle head over a shaft, red head, white shaft.
    if v < 16:
        half = (v + 1) * 12 / 16
        if abs(u + 0.5 - 12) <= half:
            return (230, 40, 40, 255)
        return (0, 0, 0, 0)
    if 8 <= u < 16:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def star(u, v):
    # 30 x 20 trimmed piece of a 48 x 48 frame: a yellow diamond with a dark dot.
    du, dv = abs(u + 0.5 - 15) / 15, abs(v + 0.5 - 10) / 10
    if du + dv <= 1:
        if math.hypot(u + 0.5 - 15, v + 0.5 - 10) < 3:
            return (40, 40, 120, 255)
        return (250, 210, 40, 255)
    return (0, 0, 0, 0)


def tile(u, v):
    edge = u == 0 or v == 0 or u == 15 or v == 15
    return (150, 150, 150, 255) if edge else (245, 245, 240, 255)


def fill(u, v):
    return (255, 255, 255, 255) if 1 <= u <= 14 and 1 <= v <= 14 else (0, 0, 0, 0)


def cross(u, v):
    if abs(u - v) <= 1 or abs(u - (15 - v)) <= 1:
        return (255, 255, 255, 255) if 1 <= u <= 14 else (0, 0, 0, 0)
    return (0, 0, 0, 0)


SEGMENTS = {  # a b c d e f g
    '0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc',
    '5': 'afgcd', '6': 'afgedc', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg',
}


def digit(ch):
    on = SEGMENTS[ch]

    def draw(u, v):
        lit = False
        lit |= 'a' in on and v in (1, 2) and 2 <= u <= 9
        lit |= 'g' in on and v in (9, 10) and 2 <= u <= 9
        lit |= 'd' in on and v in (17, 18) and 2 <= u <= 9
        lit |= 'f' in on and u in (1, 2) and 2 <= v <= 9
        lit |= 'b' in on and u in (9, 10) and 2 <= v <= 9
        lit |= 'e' in on and u in (1, 2) and 10 <= v <= 17
        lit |= 'c' in on and u in (9, 10) and 10 <= v <= 17
        return (255, 255, 255, 255) if lit else (0, 0, 0, 0)
    return draw


frame('square.png', 0, 0, 32, 32, square)
frame('circle.png', 32, 0, 32, 32, circle)
frame('arrow.png', 64, 0, 24, 40, arrow, rotated=True)
frame('star.png', 0, 32, 30, 20, star, offset=(4, -6), source=(48, 48))
frame('tile.png', 32, 32, 16, 16, tile)
frame('fill.png', 48, 32, 16, 16, fill)
frame('cross.png', 64, 32, 16, 16, cross)
for i, ch in enumerate('0123456789'):
    frame('digit_%s.png' % ch, i * 12, 64, 12, 20, digit(ch))


def png(path):
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def plist(path):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>',
           '  <key>image</key><string>atlas.png</string>',
           '  <key>width</key><integer>%d</integer>' % W,
           '  <key>height</key><integer>%d</integer>' % H,
           '  <key>frames</key>', '  <dict>']
    for name, x, y, w, h, rot, ox, oy, sw, sh in frames:
        out.append('    <key>%s</key>' % name)
        out.append('    <dict>')
        out.append('      <key>x</key><integer>%d</integer><key>y</key><integer>%d</integer>' % (x, y))
        out.append('      <key>w</key><integer>%d</integer><key>h</key><integer>%d</integer>' % (w, h))
        out.append('      <key>rotated</key>%s' % ('<true/>' if rot else '<false/>'))
        out.append('      <key>offset_x</key><real>%g</real><key>offset_y</key><real>%g</real>' % (ox, oy))
        out.append('      <key>source_w</key><integer>%d</integer>'
                   '<key>source_h</key><integer>%d</integer>' % (sw, sh))
        out.append('    </dict>')
    out += ['  </dict>', '</dict>', '</plist>', '']
    with open(path, 'w') as f:
        f.write('\n'.join(out))


here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, 'atlas.png'))
plist(os.path.join(here, 'atlas.plist'))
