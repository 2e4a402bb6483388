#!/usr/bin/env python3
"""Draws the city's NPC cars and writes their bundle (demo/content/update/model/npc/npc):
the sprite atlas and its list, the material the cars fade through, the car
template the city's car manager copies, one direction model per car and heading
("npc@taxi_LU" ...) and the headlight glow ("npc@CarLight"). Plain Python: run it
again after changing a drawing.

    demo/art/make_npc_cars.py demo/content/update/model/npc/npc

The city is seen from above with straight roads, so the four diagonal headings a
car gets from its route stand for the four road directions: LU drives west, RU
north, RD east and LD south. A route leg therefore leans a little towards its
diagonal (a west leg rises a hair, a north leg drifts right, and so on), and the
model shows the car straight along the road.

The headlight glow goes to the model's front right corner at a fixed place per
heading; the west and east cars are centred on their route point, the north and
south cars sit so that this corner falls on their front right: their middle is
0.2 to the right and 0.2 behind the point (north: +0.2, -0.2; south: -0.2, +0.2).
"""
import json
import math
import struct
import sys
import zlib

W, H = 560, 304
pixels = [[(0, 0, 0, 0)] * W for _ in range(H)]  # rows from the top
sprites = []
BUNDLE = "model/npc/npc"
PX = 0.01  # world units a pixel

CAR_W, CAR_H = 100, 50            # a car facing west, in pixels
LAMP_W, LAMP_H = 170, 90          # its lamps: beams reach 70 pixels ahead
LAMP_CAR = (70, 20)               # where the car's rectangle sits in the lamp drawing
# The model's origin in the west-facing car's pixels (from its top left), per heading.
ORIGIN = {"W": (50, 25), "E": (50, 25), "N": (30, 45), "S": (30, 45)}
HEADING_OF = {"LU": "W", "RU": "N", "RD": "E", "LD": "S"}
CARS = {"taxi": (246, 196, 38, 255), "van": (66, 118, 206, 255), "sedan": (208, 58, 52, 255)}


def blend(dst, c):
    r, g, b, a = c
    if a >= 255:
        return c
    pr, pg, pb, pa = dst
    fa = a / 255
    na = a + pa * (1 - fa)
    if na <= 0:
        return dst
    mix = lambda s, d: int((s * a + d * pa * (1 - fa)) / na)
    return (mix(r, pr), mix(g, pg), mix(b, pb), int(na))


def canvas(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def put(grid, x, y, c):
    if 0 <= y < len(grid) and 0 <= x < len(grid[0]):
        grid[y][x] = blend(grid[y][x], c)


def shade(c, f):
    return tuple(min(255, int(v * f)) for v in c[:3]) + (255,)


def rounded(x, y, x0, y0, x1, y1, r):
    """Whether pixel (x, y) lies in the rectangle x0..x1, y0..y1 with corners of radius r."""
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x + 0.5, x0 + r), x1 - r)
    cy = min(max(y + 0.5, y0 + r), y1 - r)
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r


def draw_car(color):
    """A car seen from above, nose to the left, 100 by 50 pixels."""
    g = canvas(CAR_W, CAR_H)
    dark = shade(color, 0.62)
    for y in range(CAR_H):
        for x in range(CAR_W):
            # Wheels peeking out at the sides.
            if (14 <= x < 30 or 70 <= x < 86) and (y < 5 or y >= 45):
                g[y][x] = (34, 34, 38, 255)
            if not rounded(x, y, 2, 3, 98, 47, 12):
                continue
            c = color
            if not rounded(x, y, 4, 5, 96, 45, 10):
                c = dark                                   # the body's rim
            elif 24 <= x < 38 and 9 <= y < 41:
                c = (58, 74, 96, 255)                      # windscreen
            elif 74 <= x < 84 and 11 <= y < 39:
                c = (58, 74, 96, 255)                      # rear window
            elif 38 <= x < 74 and 10 <= y < 40:
                c = shade(color, 1.12)                     # roof
            g[y][x] = c
    for ly in (9, 37):                                     # head and tail lamps, unlit
        for y in range(ly, ly + 4):
            for x in range(4, 8):
                g[y][x] = (250, 246, 214, 255)
            for x in range(93, 96):
                g[y][x] = (150, 36, 30, 255)
    return g


def draw_lamps():
    """The lit lamps of a car facing west: two beams ahead, two tail lights behind."""
    g = canvas(LAMP_W, LAMP_H)
    cx, cy = LAMP_CAR
    for ly in (11, 39):
        sx, sy = cx + 5, cy + ly
        for y in range(LAMP_H):
            for x in range(0, sx):
                dx, dy = sx - x, y - sy
                spread = 0.42 * dx + 3
                if abs(dy) <= spread:
                    fall = (1 - dx / (sx + 1)) * (1 - 0.7 * abs(dy) / spread)
                    put(g, x, y, (255, 244, 196, int(150 * fall)))
        for y in range(sy - 4, sy + 4):
            for x in range(sx - 3, sx + 3):
                if math.hypot(x + 0.5 - sx, y + 0.5 - sy) < 3.5:
                    put(g, x, y, (255, 252, 236, 255))
        tx, ty = cx + 95, cy + ly
        for y in range(ty - 7, ty + 7):
            for x in range(tx - 7, tx + 8):
                d = math.hypot(x + 0.5 - tx, y + 0.5 - ty)
                if d < 2.5:
                    put(g, x, y, (255, 70, 50, 255))
                elif d < 7:
                    put(g, x, y, (255, 40, 30, int(140 * (1 - d / 7))))
    return g


def turn(grid, heading):
    """The west-facing drawing turned to face `heading`."""
    h, w = len(grid), len(grid[0])
    if heading == "W":
        return [row[:] for row in grid]
    if heading == "E":
        return [[grid[h - 1 - y][w - 1 - x] for x in range(w)] for y in range(h)]
    if heading == "N":  # nose up: the car's right side (the top) goes right
        return [[grid[h - 1 - x][y] for x in range(h)] for y in range(w)]
    return [[grid[x][w - 1 - y] for x in range(h)] for y in range(w)]  # S


def turn_point(p, size, heading):
    (x, y), (w, h) = p, size
    return {"W": (x, y), "E": (w - x, h - y), "N": (h - y, x), "S": (y, w - x)}[heading]


def place(name, grid, x0, y0, origin):
    """Blits a drawing into the atlas and lists it; `origin` is the model's origin in
    the drawing's pixels (from its top left)."""
    h, w = len(grid), len(grid[0])
    for y in range(h):
        for x in range(w):
            if grid[y][x][3]:
                pixels[y0 + y][x0 + x] = grid[y][x]
    # The list's rects are in pixels from the bottom left, as the packer reads them.
    sprites.append({"name": name, "rect": [x0, H - y0 - h, w, h],
                    "pivot": [round(origin[0] / w, 4), round(1 - origin[1] / h, 4)]})


def offset(heading, point):
    """Where a point of the west-facing car's pixels lies from the model's origin, in
    world units, once the car faces `heading`."""
    px, py = turn_point(point, (CAR_W, CAR_H), heading)
    ox, oy = turn_point(ORIGIN[heading], (CAR_W, CAR_H), heading)
    return [round((px - ox) * PX, 3), round(-(py - oy) * PX, 3), 0]


# ---- the atlas ------------------------------------------------------------------

for row, (name, color) in enumerate(CARS.items()):
    car = draw_car(color)
    y = row * 100
    for heading, (x0, y0) in (("W", (0, y)), ("E", (0, y + 50)), ("N", (100, y)), ("S", (150, y))):
        place(f"{name}_{heading}", turn(car, heading), x0, y0, turn_point(ORIGIN[heading], (CAR_W, CAR_H), heading))

lamps = draw_lamps()
for heading, (x0, y0) in (("W", (200, 0)), ("E", (200, 90)), ("N", (370, 0)), ("S", (460, 0))):
    ox, oy = ORIGIN[heading]
    place(f"lamps_{heading}", turn(lamps, heading), x0, y0,
          turn_point((LAMP_CAR[0] + ox, LAMP_CAR[1] + oy), (LAMP_W, LAMP_H), heading))

# The headlight glow: round, so the headlight's turns leave it as it is.
glow = canvas(64, 64)
for y in range(64):
    for x in range(64):
        d = math.hypot(x - 31.5, y - 31.5) / 32
        if d < 1:
            put(glow, x, y, (255, 236, 170, int(200 * (1 - d) ** 1.6)))
place("glow", glow, 200, 180, (32, 32))

# Exhaust: a little grey puff.
puff = canvas(24, 24)
for y in range(24):
    for x in range(24):
        d = math.hypot(x - 11.5, y - 11.5) / 12
        if d < 1:
            put(puff, x, y, (214, 214, 220, int(170 * (1 - d))))
place("puff", puff, 264, 180, (12, 12))


def write_png(path):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- the templates --------------------------------------------------------------

CAR_ORDER = 30    # over the roads and under the map's night overlay (40)
LAMP_ORDER = 46   # over the overlay and the buildings' lit windows (45)


def sprite(name, order):
    return {"type": "SpriteRenderer", "sprite": f"{BUNDLE}@{name}", "material": f"{BUNDLE}@car",
            "sortingOrder": order}


def model(car, diagonal):
    heading = HEADING_OF[diagonal]
    return {
        "name": f"npc@{car}_{diagonal}",
        "components": [sprite(f"{car}_{heading}", CAR_ORDER), {"type": "FadeInAndFadeOut"}, {"type": "CarLight"}],
        "children": [
            # Lit at night by the car manager, which keeps every "CarLight" node.
            {"name": "lamps", "tag": "CarLight", "components": [sprite(f"lamps_{heading}", LAMP_ORDER)]},
            # Switched on as the car fades in.
            {"name": "uieffect_exhaust", "active": False, "position": offset(heading, (110, 36)),
             "components": [sprite("puff", CAR_ORDER - 1)]},
        ],
    }


def write(folder, name, value):
    with open(f"{folder}/{name}", "w") as f:
        f.write(json.dumps(value, indent=2) + "\n")


folder = sys.argv[1] if len(sys.argv) > 1 else "."
write_png(folder + "/atlas.png")
with open(folder + "/atlas.sprites.json", "w") as f:
    f.write("[\n" + ",\n".join("  " + json.dumps(s) for s in sprites) + "\n]\n")
write(folder, "car.mat.json", {"shader": "Sprites/Default", "properties": {"_Color": [1, 1, 1, 1]}})
# The car the manager copies for each route: its models come under it.
write(folder, "npc@Car.prefab.json", {"name": "Car", "components": [{"type": "NpcController"}]})
write(folder, "npc@CarLight.prefab.json",
      {"name": "CarLight", "tag": "CarLight", "components": [sprite("glow", LAMP_ORDER)]})
for car in CARS:
    for diagonal in HEADING_OF:
        write(folder, f"npc@{car}_{diagonal}.prefab.json", model(car, diagonal))
