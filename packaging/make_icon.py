#!/usr/bin/env python3
"""Draws the mascot's head, cell by cell as the game prints it, into an SVG icon."""
C = 0  # columns relative to the anchor column
rows = [  # (row offset, column offset, colour, text) in the order the game draws them
    (0, 7, 'r', '▄███████████▄'),
    (1, 6, 'r', '███████████████'), (1, 10, 'w', '███ ███'),
    (2, 5, 'r', '██████▄███▄██████'), (2, 10, 'w', '█▄█ █▄█'),
    (3, 5, 'r', '▀███████████████▀'),
    (4, 4, 'r', '▄█████████████████▄'), (4, 11, 'w', '°-─-°'),
    (5, 3, 'r', '█████████████████████'),
    (6, 2, 'r', '▐█████████████████████▌'),
    (7, 3, 'r', '▀█▀███████████████▀█▀ '),
    (8, 7, 'r', '▀█████▀█████▀'),
    (9, 7, 'r', '▄▄▄█▄    ▄█▄▄▄'),
]
RED, WHITE, BLACK = '#AA0000', '#FFFFFF', '#000000'
W, H = 8, 16
cells = {}
for dr, dc, colour, text in rows:
    for i, ch in enumerate(text):
        cells[(dr, dc + i)] = (colour, ch)
rects = []
for (r, c), (colour, ch) in cells.items():
    fg, bg = (RED, BLACK) if colour == 'r' else (WHITE, RED)
    x, y = (c - 2) * W, r * H
    if bg != BLACK:
        rects.append((x, y, W, H, bg))
    parts = {'█': [(0, 0, W, H)], '▄': [(0, H // 2, W, H // 2)], '▀': [(0, 0, W, H // 2)],
             '▌': [(0, 0, W // 2, H)], '▐': [(W // 2, 0, W // 2, H)],
             '-': [(1, 7, 6, 2)], '─': [(0, 7, W, 2)], '°': [(2, 2, 4, 4)]}.get(ch, [])
    for px, py, pw, ph in parts:
        rects.append((x + px, y + py, pw, ph, fg))
width, height = 23 * W, 10 * H
side = max(width, height) + 16
ox, oy = (side - width) // 2, (side - height) // 2
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 {side} {side}" shape-rendering="crispEdges">',
       f'<rect width="{side}" height="{side}" rx="16" fill="{BLACK}"/>']
for x, y, w, h, fill in rects:
    out.append(f'<rect x="{x + ox}" y="{y + oy}" width="{w}" height="{h}" fill="{fill}"/>')
out.append('</svg>')
open('zeko7000.svg', 'w').write('\n'.join(out) + '\n')
