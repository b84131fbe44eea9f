#!/usr/bin/env python3
"""Writes lines-colour-10000.txt: 10,000 random colour lines for line-solver benchmarks and
differential tests. Same seed, same file.

One line each: n=LEN clues="LENGTHS" colours="GAME COLOURS" cells=TEXT allowed="C=FLAGS ..."
  cells: '_' unknown, 'X' empty, a digit the game colour of a filled cell;
  allowed: per colour of the line's palette, one flag per cell (set: the crossing line has a clue
  of that colour), the colour rule of colour puzzles, in hex digits of four cells each, the first
  cell in the lowest bit.

A line is 10 to 100 cells with a palette of 2 to 5 of the game colours 0-9. Its solution fills a
cell with probability 0.2 to 0.8, keeping the colour of a filled neighbour with probability 0.6,
so runs of one colour often touch runs of another. The clues are the solution's runs (the clue 0
when it has none). Every colour is allowed where the solution has it and elsewhere with
probability 0.65. 0 to 60% of the cells are given from the solution, and a tenth of the lines have
one to three cells set at random, so some lines are contradictions.
"""
import os
import random

rng = random.Random(20261229)
out = []
for _ in range(10000):
    n = rng.randint(10, 100)
    palette = rng.sample(range(10), rng.randint(2, 5))
    density = rng.uniform(0.2, 0.8)
    solution = []
    for i in range(n):
        if rng.random() >= density:
            solution.append(-1)
        elif i > 0 and solution[-1] >= 0 and rng.random() < 0.6:
            solution.append(solution[-1])
        else:
            solution.append(rng.choice(palette))
    clues, colours = [], []
    i = 0
    while i < n:
        if solution[i] < 0:
            i += 1
            continue
        j = i
        while j < n and solution[j] == solution[i]:
            j += 1
        clues.append(j - i)
        colours.append(solution[i])
        i = j
    if not clues:
        clues, colours = [0], [palette[0]]
    allowed = []
    for c in palette:
        flags = [solution[k] == c or rng.random() < 0.65 for k in range(n)]
        digits = "".join("%x" % sum(1 << b for b in range(4) if k + b < n and flags[k + b])
                         for k in range(0, n, 4))
        allowed.append("%d=%s" % (c, digits))
    reveal = rng.uniform(0.0, 0.6)
    cells = ["_"] * n
    for k in range(n):
        if rng.random() < reveal:
            cells[k] = "X" if solution[k] < 0 else str(solution[k])
    if rng.random() < 0.1:
        for _ in range(rng.randint(1, 3)):
            cells[rng.randrange(n)] = rng.choice(["X"] + [str(c) for c in palette])
    out.append('n=%d clues="%s" colours="%s" cells=%s allowed="%s"' % (
        n, " ".join(map(str, clues)), " ".join(map(str, colours)), "".join(cells),
        " ".join(allowed)))

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lines-colour-10000.txt")
with open(path, "w") as f:
    f.write("\n".join(out) + "\n")
