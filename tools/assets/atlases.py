"""What build.py renders: every image file, the folder kind it goes to, and its frames.

Sizes are in base units (pixels at width 720 for the width folders, dp for the bg and hud
folders), scaled by s = folder value / base; "px" sizes are pixel expressions of the folder's
variables (the board geometry must be whole pixels). "vars" are substituted into the SVG
template; "edge" is how the padding around a frame is filled (see pack.cpp).
"""

FOLDERS = {"width": [480, 720, 1080], "bg": [240, 320, 480], "hud": [240, 320, 480]}
BASE = {"width": 720, "bg": 160, "hud": 160}
VARS = {
    "width": {
        "cell": "round(44*s)",            # board cell
        "gap": "max(1, round(2*s))",      # margin around each 5 x 5 block
        "cells5": "5*cell",
        "frame_h": "round(32*s)",         # paper strip around the board
        "digit_w": "round(cell*0.42)",    # two digits, 0.45 w either side of a cell's centre, fill
                                          # 0.8 of the cell and leave the rest to the next clue
        "digit_h": "round(cell*0.72)",
        "highlight": "round(cell*1.3)",
    },
}


def frame(name, svg, edge="none", **kw):
    d = {"name": name, "svg": svg}
    d.update(kw)
    if edge != "none":
        d["edge"] = edge
    return d


# ---------------------------------------------------------------- game.png (board)

CROSS = '<path d="M31 31L69 69M69 31L31 69" stroke="#8796a1" stroke-width="8" stroke-linecap="round"/>'
DOT = '<circle cx="50" cy="50" r="9.5" fill="#8796a1"/>'
COLOUR_MARK = '<path d="M100 100H70L100 70Z" fill="#a8a8a8"/>'
EMPTY = {"face": "#f7f2e6", "line": "#ddd3bf", "margin": "#8f9ba4", "mark": ""}
# The fill pictures are tinted at run time; their margin stays clear, so the block separators
# (drawn by an empty piece underneath) keep their colour beside a filled run.
WHITE = {"face": "#ffffff", "line": "#e3e3e3", "margin": "none", "mark": ""}
BLOCK = "5*cell+2*gap"
SLASH = "M7 64L41 8"


def game_frames():
    f = [
        frame("field_base_empty", "game/field_base.svg", "extend", px=[BLOCK, BLOCK], vars=EMPTY),
        frame("field_base_dot", "game/field_base.svg", "extend", px=[BLOCK, BLOCK], vars=dict(EMPTY, mark=DOT)),
        frame("field_base_cross", "game/field_base.svg", "extend", px=[BLOCK, BLOCK], vars=dict(EMPTY, mark=CROSS)),
        frame("field_base_fill", "game/field_base.svg", "extend", px=[BLOCK, BLOCK], vars=WHITE),
        frame("field_base_fill_marked", "game/field_base.svg", "extend", px=[BLOCK, BLOCK],
              vars=dict(WHITE, mark=COLOUR_MARK)),
        frame("field_cell_fill", "game/field_cell.svg", "extend", px=["cell", "cell"], vars={"face": "#ffffff", "mark": ""}),
        frame("field_cell_color", "game/field_cell.svg", "extend", px=["cell", "cell"], vars={"face": "#ffffff", "mark": ""}),
        frame("field_cell_cross", "game/field_cell.svg", px=["cell", "cell"], vars={"face": "none", "mark": CROSS}),
        frame("field_cell_dot", "game/field_cell.svg", px=["cell", "cell"], vars={"face": "none", "mark": DOT}),
        frame("field_frame", "game/field_frame.svg", "wrapx", px=["round(128*s)", "frame_h"]),
        frame("field_frame_corner", "game/field_frame_corner.svg", "extend", px=["frame_h", "frame_h"]),
        frame("ic_battery_empty", "game/battery_empty.svg", size=[44, 22]),
        frame("ic_battery_full", "game/battery_full.svg", size=[44, 22]),
    ]
    for d in range(10):
        f.append(frame(f"field_char_{d}", "game/digit.svg", px=["digit_w", "digit_h"],
                       vars={"glyph": str(d), "ink": "1", "slash": ""}))
        f.append(frame(f"field_char_slashed_{d}", "game/digit.svg", px=["digit_w", "digit_h"],
                       vars={"glyph": str(d), "ink": "0.42", "slash": SLASH}))
        f.append(frame(f"game_char_{d}", "game/char.svg", size=[17, 30], vars={"glyph": str(d), "vw": "17", "cx": "8.5"}))
    for name, glyph, w in (("colon", ":", 9), ("dot", ".", 9), ("number", "#", 22), ("x", "x", 16)):
        f.append(frame(f"game_char_{name}", "game/char.svg", size=[w, 30],
                       vars={"glyph": glyph, "vw": str(w), "cx": str(w / 2)}))
    f += [
        frame("game_label_nonograms", "game/label_nonograms.svg", size=[132, 26]),
        frame("cell_highlight", "game/cell_highlight.svg", px=["highlight", "highlight"]),
        frame("counter_bg", "game/counter_bg.svg", "extend", size=[64, 64]),
    ]
    return f


# ---------------------------------------------------------------- menu.png (screens and dialogs)

MENU_SIZES = {
    "logo": (540, 130), "logo_color_part": (150, 100), "btn_play": (300, 300), "ic_play": (120, 120),
    "btn_music": (112, 112), "btn_settings": (112, 112), "btn_next": (96, 96), "dot": (22, 22),
    "flask": (72, 72), "loading": (96, 96), "bg_puzzle_status": (72, 72),
    "puzzle_status_solved": (44, 44), "puzzle_status_irregular": (44, 44), "puzzle_status_save": (44, 44),
    "puzzle_status_load": (44, 44), "divider": (560, 24),
    "ic_back": (64, 64), "ic_next": (64, 64), "ic_close": (64, 64), "ic_confirm": (64, 64), "ic_dot": (64, 64),
    "ic_puzzles": (64, 64), "ic_trash": (64, 64), "ic_counter": (64, 64), "ic_facebook": (64, 64),
    "ic_twitter": (64, 64), "tutorial_arrow": (120, 120), "tutorial_yin_yang": (180, 180),
    "tutorial_controls": (180, 180),
}
MENU_NINE = {"bg_darken": (48, 48), "bg_tutorial_message": (80, 80), "btn": (96, 96), "btn_controls": (160, 160)}


def menu_frames():
    f = [frame("paper", "menu/paper.svg", "wrap", size=[677, 128], bleed=[0, 3]),
         frame("paper_header", "menu/paper_header.svg", size=[677, 28])]
    f += [frame(n, f"menu/{n}.svg", size=list(wh)) for n, wh in MENU_SIZES.items()]
    f += [frame(n, f"menu/{n}.svg", "extend", size=list(wh)) for n, wh in MENU_NINE.items()]
    return f


# ---------------------------------------------------------------- hud.png (board controls, dp)

HUD_ICONS = ["arrow", "menu", "puzzles", "trash", "undo", "fill", "cross", "hint", "confirm", "save", "load",
             "controls"]


def hud_frames():
    f = [frame("btn_hud", "hud/btn_hud.svg", "extend", size=[56, 56]),
         frame("btn_hud_2", "hud/btn_hud_2.svg", size=[56, 56])]
    for name in HUD_ICONS:
        f.append(frame(f"ic_hud_{name}", f"hud/ic_hud_{name}.svg", size=[32, 32]))
        f.append(frame(f"ic_hud_{name}_2", f"hud/ic_hud_{name}_2.svg", size=[32, 32]))
    f += [frame("ic_hud_color", "hud/ic_hud_color.svg", size=[38, 38]),
          frame("ic_hud_color_marked", "hud/ic_hud_color_marked.svg", size=[38, 38]),
          frame("ic_hud_dot", "hud/ic_hud_dot.svg", size=[32, 32]),
          frame("hud_loading", "hud/hud_loading.svg", size=[33, 33]),
          frame("hud_loading_light", "hud/hud_loading_light.svg", size=[33, 33]),
          frame("filler_fill_bg", "hud/filler_fill_bg.svg", size=[56, 82]),
          frame("filler_fill", "hud/filler_fill.svg", size=[56, 82]),
          frame("filler_dot_bg", "hud/filler_dot_bg.svg", size=[56, 56]),
          frame("filler_dot", "hud/filler_dot.svg", size=[56, 56]),
          frame("filler_cross", "hud/filler_cross.svg", size=[56, 56])]
    return f


IMAGES = [
    {"file": "menu.png", "kind": "width", "pad": 2, "frames": menu_frames()},
    {"file": "game.png", "kind": "width", "pad": 4, "frames": game_frames()},
    {"file": "tutorial.png", "kind": "width", "pad": 2,
     "frames": [frame("hand", "tutorial/hand.svg", size=[120, 150])]},
    {"file": "hourglass.png", "kind": "width", "pad": 2,
     "frames": [frame("hourglass", "hourglass/hourglass.svg", size=[200, 280]),
                frame("hourglass2", "hourglass/hourglass2.svg", size=[200, 280])]},
    {"file": "hud.png", "kind": "hud", "pad": 2, "frames": hud_frames()},
    # Backgrounds: whole images, and the mosaic picture cut into 25 tiles (bg_01 top left, row by row).
    {"file": "bg_base.jpg", "kind": "bg", "svg": "bg/bg_base.svg", "size": [200, 200], "quality": 88},
    {"file": "bg_color_base.jpg", "kind": "bg", "svg": "bg/bg_color_base.svg", "size": [200, 200], "quality": 88},
    {"file": "bg_shadow.png", "kind": "bg", "svg": "bg/bg_shadow.svg", "size": [96, 96]},
    {"file": "bg.jpg", "kind": "bg", "svg": "bg/waterfall.svg", "grid": [5, 5], "tile": [160, 160],
     "names": "bg_%02d", "quality": 86},
]
