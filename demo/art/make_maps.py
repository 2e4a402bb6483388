#!/usr/bin/env python3
"""Writes the demo's map templates (city, home building, sea, racing map, track
segment, cars) into demo/content/update/model/map/map as .prefab.json files.
The layout lives here so that positions, colliders and sprites stay in step.

    demo/art/make_maps.py demo/content/update/model/map/map
"""
import json
import sys

ATLAS = "model/map/map@"


def obj(name, pos=None, scale=None, rot=None, components=None, children=None, active=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 3) for v in (list(pos) + [0])[:3]]
    if rot is not None:
        o["rotation"] = [0, 0, rot]
    if scale is not None:
        o["scale"] = [round(v, 4) for v in (list(scale) + [1])[:3]]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def sprite(name, order=0, color=None, **more):
    c = {"type": "SpriteRenderer", "sprite": ATLAS + name, "sortingOrder": order}
    if color:
        c["color"] = color
    c.update(more)
    return c


def box(w, h, offset=None, trigger=None):
    c = {"type": "BoxCollider2D", "size": [w, h]}
    if offset:
        c["offset"] = offset
    if trigger is not None:
        c["isTrigger"] = trigger
    return c


def polygon(points):
    return {"type": "PolygonCollider2D", "paths": [[list(p) for p in points]]}


def rect_points(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# Sprite sizes in world units (100 pixels a unit).
PX = 0.01


# ---- city -----------------------------------------------------------------------

CITY_W, CITY_H = 32, 20          # the map rectangle the camera keeps to
GROUND_W, GROUND_H = 28, 16      # the island inside it, sea around


def building(name, pos, floors, held=3, tint=None, scale=3.0):
    """A building of stacked parts: bottom, `held` middle floors, roof; `floors`
    of them stay. Local units are sprite units (the root is scaled)."""
    bottom_h, middle_h = 24 * PX, 16 * PX
    order = 20 - int(pos[1])  # nearer the bottom of the map draws in front
    children = [obj("bottom", (0, 0), components=[sprite("bottom", order),
                                                  polygon(rect_points(-0.28, 0, 0.28, bottom_h))])]
    for i in range(1, held + 1):
        children.append(obj(f"middle{i}", (0, bottom_h + middle_h * (i - 1)), components=[sprite("middle", order)]))
    children.append(obj("roof", (0, bottom_h + middle_h * held), components=[sprite("roof", order)]))
    # At night: the roof in the dark and the kept floors' windows lit, the lights above
    # the map's night overlay.
    lowered = bottom_h + middle_h * floors
    night = [obj("roof", (0, lowered), components=[sprite("roof_night", order)]),
             obj("lights", (0, 0), components=[sprite("lights_bottom", 45)])]
    night += [obj(f"lights{i}", (0, bottom_h + middle_h * (i - 1)), components=[sprite("lights_middle", 45)])
              for i in range(1, floors + 1)]
    children.append(obj("night", active=False, children=night))
    item = {"type": "BuildingItem", "building_bottom": "bottom", "building_middle": "middle1", "building_roof": "roof",
            "dayObj": "roof", "nightObj": "night", "middleHeight": middle_h, "middleNum": floors, "maxMiddleNum": held}
    if tint:
        item["defultColor"] = tint
    return obj(name, pos, scale=(scale, scale), components=[item], children=children)


def shop(name, pos, scale=3.0):
    order = 20 - int(pos[1])
    part = obj("shop", (0, 0), components=[sprite("shop", order), polygon(rect_points(-0.3, 0, 0.3, 0.6)),
                                           box(0.6, 0.6, [0, 0.3])])
    return obj(name, pos, scale=(scale, scale), components=[{"type": "BuildingItem", "shopBuilding": "shop"}],
               children=[part])


def tree(name, pos, s=2.2):
    return obj(name, pos, scale=(s, s), components=[sprite("tree", 19 - int(pos[1]))])


def road(name, a, b, width=1.2):
    (x0, y0), (x1, y1) = a, b
    length = abs(x1 - x0) + abs(y1 - y0)
    vertical = x0 == x1
    return obj(name, ((x0 + x1) / 2, (y0 + y1) / 2), rot=90 if vertical else None,
               scale=(length / (64 * PX), width / (16 * PX)), components=[sprite("road", -3)])


def city():
    half_w, half_h = GROUND_W / 2, GROUND_H / 2
    tiles = [obj(f"tile{i}", scale=(CITY_W * 1.02 / (60 * PX), CITY_H * 1.02 / (60 * PX)), components=[sprite("waves", -10)])
             for i in range(4)]
    background = obj("background", (-CITY_W / 2, -CITY_H / 2),
                     components=[{"type": "LoopMap", "baseMaps": [f"tile{i}" for i in range(4)],
                                  "mapWidth": CITY_W, "mapHeight": CITY_H}], children=tiles)
    ground = obj("ground", (0, 0), scale=(GROUND_W / (64 * PX), GROUND_H / (64 * PX)), components=[sprite("ground", -6)])
    plaza = obj("plaza", (-8, 4.2), scale=(6 / (64 * PX), 4 / (64 * PX)), components=[sprite("plaza", -4)])
    roads = obj("roads", children=[road("main street", (-13.4, -1.6), (13.4, -1.6)),
                                   road("harbour road", (3, -7.4), (3, 7.4)),
                                   road("market lane", (-13.4, 1.6), (-3, 1.6), 0.8)])
    buildings = obj("buildings", children=[
        building("town hall", (-8, 5.2), 3, tint="#FFF4E0", scale=3.4),
        building("bakery", (-11.5, -0.6), 1),
        building("school", (-6.5, -0.6), 2, tint="#E8F0FF"),
        building("library", (6.5, 2.2), 3),
        building("tower", (10, 2.2), 3, tint="#FFE8E8", scale=3.6),
        building("inn", (-10.5, -6.8), 2),
        building("mill", (-6, -6.8), 1, tint="#F0FFE8"),
        shop("market", (8.5, -6.6)),
        shop("fish stall", (11.8, -6.6)),
    ])
    trees = obj("trees", children=[tree(f"tree{i}", p) for i, p in enumerate(
        [(-13, 6.5), (-12.2, 3.2), (-3.5, 6.2), (-1.8, 3.3), (0.8, 6.8), (5, 6.8), (12.6, 6.6), (13, 0.2),
         (-1.2, -3.4), (0.8, -6.4), (5.2, -3.4), (-13.2, -3.6), (-2.6, -7.2), (13.1, -4.0)])])
    # District 2: the southern quarter; a touch on it tells the scripts its number.
    district = obj("2", children=[obj("area", (0, 0), components=[
        {"type": "DepartmentArea"}, polygon(rect_points(-13.2, -7.6, -3.4, -3.0)),
    ], children=[obj("shade", (-8.3, -5.3), scale=(9.8 / (16 * PX), 4.6 / (16 * PX)),
                     components=[sprite("white", -2, [1, 0.9, 0.3, 0.16])])])])
    # The old quarter: a map section the scripts tint and fade.
    section = obj("old quarter", (8.3, 4.6), components=[
        {"type": "SecMgr"}, polygon(rect_points(-4.7, -2.8, 4.7, 2.8)),
    ], children=[obj("shade", scale=(9.4 / (16 * PX), 5.6 / (16 * PX)),
                     components=[sprite("white", -2, [0.3, 0.6, 1, 0.16])])])
    # The fountain on the plaza: a map item with a click shape.
    fountain = obj("fountain", (-8, 3.2), components=[
        {"type": "mapItem"}, polygon(rect_points(-0.6, -0.4, 0.6, 0.6)),
    ], children=[obj("basin", scale=(1.2 / (16 * PX), 0.8 / (16 * PX)),
                     components=[sprite("white", 3, [0.55, 0.75, 0.95, 1])])])
    home = obj("home", (-1.2, 3.6))
    flag = obj("flag", (0.9, 3.2), scale=(3, 3), components=[{"type": "flagObj"}, sprite("flag", 12)])
    night = obj("night", (0, 0), scale=(CITY_W * 3 / (16 * PX), CITY_H * 3 / (16 * PX)), active=False,
                components=[sprite("white", 40, [0.04, 0.06, 0.22, 0.5])])
    # The NPC cars: the scripts send their routes; the car and its models come from
    # the bundle model/npc/npc (demo/art/make_npc_cars.py).
    cars = obj("cars", components=[{"type": "NpcManager", "NpcObj": "model/npc/npc@npc@Car"}])
    return obj("City", components=[{"type": "mapObj", "nightObj": "night", "homeBuilding": "home", "flag": "flag"}],
               children=[background, ground, plaza, roads, district, section, buildings, fountain, trees, home,
                         flag, cars, night])


def home_building():
    order = 15
    return obj("Home", scale=(3.2, 3.2), components=[{"type": "HomeBuildingItem", "dayObj": "day", "nightObj": "night"}],
               children=[obj("day", components=[sprite("bottom", order, [0.85, 1, 0.85, 1])],
                             children=[obj("roof", (0, 24 * PX), components=[sprite("roof", order)])]),
                         obj("night", active=False, components=[sprite("bottom_night", order)],
                             children=[obj("roof", (0, 24 * PX), components=[sprite("roof_night", order)])])])


# ---- sea ------------------------------------------------------------------------

SEA_W, SEA_H = 9, 5  # half sizes in cells: x -9..9, y -5..5


def sea():
    water = obj("water", (-SEA_W - 1, -SEA_H - 1), scale=((2 * SEA_W + 2) / (60 * PX), (2 * SEA_H + 2) / (60 * PX)),
                components=[sprite("waves", -10)])
    # A wall of rocks down the middle with a passage at the top.
    rocks = [obj(f"rock{y}", (0, y), scale=(1.5, 1.5), components=[sprite("rock", 1)]) for y in range(-SEA_H, 3)]
    walls = obj("walls", children=[obj("wall", (0, -1.5), components=[box(1.2, 7.6)])] + rocks)
    headings = [180, 135, 90, 45, 0, -45, -90, -135]
    ship = obj("ship", (-6, -2), components=[{"type": "ShipDir", "shipEffect": [f"h{i}" for i in range(8)]}],
               children=[obj(f"h{i}", rot=r, scale=(1.6, 1.6), active=(i == 4), components=[sprite("ship", 5)])
                         for i, r in enumerate(headings)])
    isle = obj("isle", (6, -2), components=[{"type": "SeaNpcObj", "npcId": "isle", "notOpenState": "closed",
                                              "hasOpenState": "open"}, box(2, 2)],
               children=[obj("closed", scale=(3, 3), components=[sprite("island", 2, [0.8, 0.8, 0.8, 1])]),
                         obj("open", scale=(3, 3), active=False, components=[sprite("island", 2)])])
    npc = obj("npc", children=[isle])
    return obj("Sea", components=[{"type": "SeaMapObj", "mapWidth": SEA_W, "mapHeight": SEA_H, "player": "ship",
                                   "npc": "npc", "randomEvent": "events"}],
               children=[water, walls, npc, ship, obj("events")])


# ---- racing ---------------------------------------------------------------------

TRACK_W = TRACK_H = 1024  # pixels, 100 a unit
VIEW_H = TRACK_W / 100 * 1080 / 1920  # the world height the racing camera shows


def racing():
    # The racing camera looks at the origin; the road starts at the bottom of its view.
    track = obj("track", (0, -VIEW_H / 2),
                components=[{"type": "TrackMgr", "tracks": ["slot0", "slot1", "slot2"], "trackWidth": TRACK_W,
                             "trackHeight": TRACK_H, "limitY": VIEW_H / 2 + 1, "moveLRRate": 1.5}],
                children=[obj(f"slot{i}") for i in range(3)])
    return obj("Racing", children=[track, obj("Player"), obj("Npc")])


def track_segment():
    """A road segment: asphalt, kerbs at both edges (the two road-edge colliders)
    and lane marks; drawn a little taller than it is so segments meet without a seam."""
    w, h = TRACK_W / 100, TRACK_H / 100
    edge = 0.5
    over = 1.02
    parts = [obj("asphalt", scale=(w / (40 * PX), h * over / (56 * PX)), components=[sprite("asphalt", -6)])]
    for side in (-1, 1):
        parts.append(obj(f"kerb{side}", (side * (w - edge) / 2, 0), scale=(edge / (8 * PX), h * over / (64 * PX)),
                         components=[sprite("kerb", -5)]))
    for lane in (-1, 1):
        for i in range(4):
            parts.append(obj(f"mark{lane}.{i}", (lane * w / 6, -h / 2 + h / 8 + i * h / 4), scale=(0.12 / (16 * PX), 1.0 / (16 * PX)),
                             components=[sprite("white", -5, [0.92, 0.92, 0.92, 1])]))
    return obj("segment", tag="Track", components=[box(edge, h, [-(w - edge) / 2, 0]), box(edge, h, [(w - edge) / 2, 0])],
               children=parts)


def car(name, color, size=(0.56, 1.2), art="car", art_scale=2.0, trigger=False, order=5):
    return obj(name, components=[{"type": "Rigidbody2D", "mass": 100}, box(size[0], size[1], trigger=trigger),
                                 {"type": "CarMgr"}],
               children=[obj("body", scale=(art_scale, art_scale), components=[sprite(art, order, color)])])


def finish_line():
    w = TRACK_W / 100
    return obj("Finish", components=[{"type": "Rigidbody2D"}, box(w - 1.2, 0.3, trigger=True), {"type": "CarMgr"}],
               children=[obj("band", scale=((w - 1.2) / (64 * PX), 2), components=[sprite("finish", 3)])])


def dump(value, indent=0, width=110):
    """JSON with every value that fits in `width` columns on one line."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(folder, name, o):
    with open(f"{folder}/map@{name}.prefab.json", "w") as f:
        f.write(dump(o) + "\n")


folder = sys.argv[1] if len(sys.argv) > 1 else "."
write(folder, "City", city())
write(folder, "Home", home_building())
write(folder, "Sea", sea())
write(folder, "Racing", racing())
write(folder, "Track", track_segment())
write(folder, "Car", car("Car", [0.9, 0.2, 0.2, 1]))
write(folder, "Rival", car("Rival", [0.25, 0.45, 0.95, 1]))
write(folder, "Traffic", car("Traffic", [0.95, 0.85, 0.3, 1]))
write(folder, "Item", car("Item", None, (0.6, 0.6), "item", 2.0, trigger=True, order=4))
write(folder, "Finish", finish_line())
