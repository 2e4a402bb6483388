#!/usr/bin/env python3
"""Draws the demo maps' sprite atlas (demo/content/update/model/map/map/atlas.png)
and its sprite list. Plain Python: run it again after changing a drawing.

    demo/art/make_map_atlas.py demo/content/update/model/map/map
"""
import json
import math
import random
import struct
import sys
import zlib

W, H = 512, 256
pixels = [[(0, 0, 0, 0)] * W for _ in range(H)]  # rows from the top
sprites = []


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        r, g, b, a = c
        if a >= 255:
            pixels[y][x] = c
            return
        pr, pg, pb, pa = pixels[y][x]
        fa = a / 255
        na = a + pa * (1 - fa)
        if na <= 0:
            return
        mix = lambda s, d: int((s * a + d * pa * (1 - fa)) / na)
        pixels[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), int(na))


def rect(x0, y0, w, h, c):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            put(x, y, c)


def sprite(name, x, y, w, h, pivot=(0.5, 0.5)):
    # The list's rects are in pixels from the bottom left, as the packer reads them.
    sprites.append({"name": name, "rect": [x, H - y - h, w, h], "pivot": list(pivot)})


def shade(c, f):
    return (min(255, int(c[0] * f)), min(255, int(c[1] * f)), min(255, int(c[2] * f)), c[3])


random.seed(7)

# Sea tile (seamless: the loop background and the sea map).
for y in range(64):
    for x in range(64):
        wave = math.sin((x + y * 0.5) * math.pi / 16) * math.sin(y * math.pi / 32)
        put(x, y, shade((42, 108, 172, 255), 1 + 0.06 * wave))
# Drawn seamless over 64 pixels; the sprite is the inner 60 so that sampling at its
# edges stays on the water.
sprite("waves", 2, 2, 60, 60, (0, 0))

# Ground: grass with a sand rim, drawn to be stretched over the city.
for y in range(64):
    for x in range(64):
        edge = min(x, y, 63 - x, 63 - y)
        if edge < 3:
            put(64 + x, y, (226, 206, 140, 255))
        else:
            put(64 + x, y, shade((88, 164, 72, 255), 0.94 + 0.08 * random.random()))
sprite("ground", 64, 0, 64, 64)

# Plaza: paving stones.
for y in range(64):
    for x in range(64):
        joint = x % 16 == 0 or y % 16 == 0
        put(128 + x, y, (176, 170, 160, 255) if joint else (208, 202, 190, 255))
sprite("plaza", 128, 0, 64, 64)

# Road: asphalt with a dashed centre line.
for y in range(16):
    for x in range(64):
        c = (92, 92, 100, 255)
        if y in (0, 15):
            c = (210, 210, 210, 255)
        elif y in (7, 8) and (x // 8) % 2 == 0:
            c = (240, 220, 120, 255)
        put(192 + x, y, c)
sprite("road", 192, 0, 64, 16)

# White: tinted by its renderers (night overlay, district areas, lights).
rect(192, 16, 16, 16, (255, 255, 255, 255))
sprite("white", 192, 16, 16, 16)


def floor_part(x0, y0, h, lit, door=False):
    rect(x0 + 4, y0, 56, h, (236, 226, 204, 255))
    rect(x0 + 4, y0, 2, h, (200, 188, 166, 255))
    rect(x0 + 58, y0, 2, h, (200, 188, 166, 255))
    win = (255, 214, 110, 255) if lit else (122, 170, 222, 255)
    for wx in (12, 28, 44):
        if door and wx == 28:
            rect(x0 + 26, y0 + h - 18, 12, 18, (120, 78, 44, 255))
        else:
            rect(x0 + wx, y0 + 4, 8, 8, win)


# Building parts, day (top row) and night (lit windows, row below).
for row, lit in ((0, False), (1, True)):
    y = 32 + row * 56
    floor_part(208, y, 24, lit, door=True)      # bottom 208..272 x, 24 high
    sprite("bottom_night" if lit else "bottom", 208, y, 64, 24, (0.5, 0))
    floor_part(272, y, 16, lit)                  # middle floor
    sprite("middle_night" if lit else "middle", 272, y, 64, 16, (0.5, 0))
    # Roof: a red gable.
    for ry in range(32):
        half = int(32 * (ry + 1) / 32)
        rect(336 + 32 - half, y + ry, 2 * half, 1, shade((190, 60, 48, 255), 0.8 if lit else 1.0))
    sprite("roof_night" if lit else "roof", 336, y, 64, 32, (0.5, 0))

# Lit windows alone, drawn over a building at night above the night overlay.
for x0, h, name, door in ((400, 24, "lights_bottom", True), (400, 16, "lights_middle", False)):
    y0 = 64 if door else 96
    for wx in (12, 28, 44):
        if door and wx == 28:
            continue
        rect(x0 + wx, y0 + 4, 8, 8, (255, 214, 110, 255))
    sprite(name, x0, y0, 64, h, (0.5, 0))

# Shop: a market stall with a striped awning.
for y in range(64):
    for x in range(64):
        if y < 20:
            if abs(x - 32) <= 30:
                put(400 + x, y, (220, 70, 60, 255) if (x // 8) % 2 == 0 else (250, 246, 236, 255))
        elif y < 26:
            pass
        elif 6 <= x < 58:
            put(400 + x, y, (196, 150, 98, 255) if y < 60 else (150, 108, 70, 255))
rect(410, 34, 44, 10, (240, 190, 80, 255))
sprite("shop", 400, 0, 64, 64, (0.5, 0))

# Tree: a round crown on a trunk.
for y in range(32):
    for x in range(32):
        d = math.hypot(x - 16, y - 12)
        if d < 11:
            put(464 + x, y, shade((54, 128, 58, 255), 1.1 - d / 40))
        elif 14 <= x < 18 and 18 <= y < 31:
            put(464 + x, y, (110, 74, 42, 255))
sprite("tree", 464, 0, 32, 32, (0.5, 0.05))

# Flag: a blue pennant on a pole.
rect(496, 0, 2, 32, (80, 70, 60, 255))
for y in range(12):
    rect(498, y + 2, 14 - y, 1, (40, 90, 200, 255))
sprite("flag", 496, 0, 16, 32, (0.1, 0))

# Ship seen from above, bow to the right.
for y in range(32):
    for x in range(64):
        t = x / 63
        half = 14 * (1 - max(0, t - 0.6) / 0.4) ** 0.7 if t > 0.6 else 14
        if abs(y - 16) < half and 4 <= x < 62:
            put(x, 144 + y, (132, 86, 50, 255) if abs(y - 16) > half - 3 else (176, 128, 82, 255))
rect(26, 158, 16, 4, (80, 54, 32, 255))
for y in range(20):
    rect(30, 150 + y, 10, 1, (246, 244, 236, 230))
sprite("ship", 0, 144, 64, 32)

# Island for the sea NPC: sand ring and a green centre.
for y in range(64):
    for x in range(64):
        d = math.hypot(x - 31.5, y - 31.5)
        if d < 22:
            put(64 + x, 128 + y, shade((76, 160, 70, 255), 0.95 + 0.1 * random.random()))
        elif d < 30:
            put(64 + x, 128 + y, (230, 210, 150, 255))
sprite("island", 64, 128, 64, 64)

# Rock: a grey wall block.
for y in range(64):
    for x in range(64):
        d = max(abs(x - 31.5), abs(y - 31.5))
        if d < 30:
            put(128 + x, 128 + y, shade((120, 116, 112, 255), 0.85 + 0.25 * random.random()))
sprite("rock", 128, 128, 64, 64)

# Kerb: red and white blocks, stretched down a road edge.
for y in range(64):
    for x in range(8):
        put(192 + x, 128 + y, (220, 40, 40, 255) if (y // 8) % 2 == 0 else (245, 245, 245, 255))
sprite("kerb", 192, 128, 8, 64)

# Asphalt: dark grey with a little grain, stretched over a road segment.
for y in range(64):
    for x in range(48):
        put(208 + x, 128 + y, shade((84, 86, 92, 255), 0.96 + 0.06 * random.random()))
sprite("asphalt", 212, 132, 40, 56)

# Finish line: a chequered band.
for y in range(16):
    for x in range(64):
        put(256 + x, 128 + y, (20, 20, 20, 255) if ((x // 8) + (y // 8)) % 2 == 0 else (250, 250, 250, 255))
sprite("finish", 256, 128, 64, 16)

# Car seen from above, nose up.
for y in range(64):
    for x in range(32):
        if 4 <= x < 28 and 2 <= y < 62 and not ((x < 6 or x >= 26) and (y < 6 or y > 57)):
            c = (250, 250, 250, 255)
            if 8 <= y < 22 or 40 <= y < 50:
                c = (150, 200, 240, 255) if 7 <= x < 25 else c
            put(320 + x, 128 + y, c)
    for wy in (10, 46):
        rect(320 + 1, 128 + wy, 3, 10, (30, 30, 30, 255))
        rect(320 + 28, 128 + wy, 3, 10, (30, 30, 30, 255))
sprite("car", 320, 128, 32, 64)

# Item: a gold star in a box.
for y in range(32):
    for x in range(32):
        ang = math.atan2(y - 16, x - 16)
        r = math.hypot(x - 16, y - 16)
        star = 8 + 5 * math.cos(5 * ang + math.pi / 2)
        if r < star:
            put(352 + x, 128 + y, (250, 200, 40, 255))
        elif max(abs(x - 15.5), abs(y - 15.5)) > 13.5:
            put(352 + x, 128 + y, (160, 110, 30, 255))
sprite("item", 352, 128, 32, 32)


def write_png(path):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


folder = sys.argv[1] if len(sys.argv) > 1 else "."
write_png(folder + "/atlas.png")
with open(folder + "/atlas.sprites.json", "w") as f:
    f.write("[\n" + ",\n".join("  " + json.dumps(s) for s in sprites) + "\n]\n")
