#!/usr/bin/env python3
"""Writes the demo's touch file (demo/content/touches.json), which `tessaro run
--input` replays: a pan, a pinch and a tap on the city, a tap on the sea, two
steering drags in the race. Times are seconds from the host's start; the scripts
reach each map well before (after the city's tap the scripts' steps are timed
from it, so the later touches keep their distance to them).

    demo/art/make_touches.py demo/content/touches.json
"""
import json
import sys

STEP = 0.04  # seconds between moves: one a frame at the host's 30 fps, or fewer
touches = []


def touch(t, phase, pos, finger=0):
    touches.append({"time": round(t, 3), "finger": finger, "phase": phase, "position": [round(pos[0]), round(pos[1])]})


def drag(t, start, end, seconds, finger=0):
    """A finger put down at start and drawn to end over `seconds`, then lifted."""
    touch(t, "began", start, finger)
    steps = max(1, int(seconds / STEP))
    for i in range(1, steps + 1):
        f = i / steps
        touch(t + i * STEP, "moved", (start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f), finger)
    touch(t + (steps + 1) * STEP, "ended", end, finger)
    return t + (steps + 1) * STEP


def pinch(t, centre, start_gap, end_gap, seconds):
    """Two fingers either side of centre, their gap going from start_gap to end_gap."""
    (cx, cy) = centre
    touch(t, "began", (cx - start_gap / 2, cy), 0)
    touch(t, "began", (cx + start_gap / 2, cy), 1)
    steps = max(1, int(seconds / STEP))
    for i in range(1, steps + 1):
        gap = start_gap + (end_gap - start_gap) * i / steps
        touch(t + i * STEP, "moved", (cx - gap / 2, cy), 0)
        touch(t + i * STEP, "moved", (cx + gap / 2, cy), 1)
    end = t + (steps + 1) * STEP
    touch(end, "ended", (cx - end_gap / 2, cy), 0)
    touch(end, "ended", (cx + end_gap / 2, cy), 1)
    return end


def tap(t, pos):
    touch(t, "began", pos)
    touch(t + 0.08, "ended", pos)


# The city opens at size 6 on its centre. Drag the map right and down: the view
# goes to the north-west corner (held there by the map's edge). Pinch the map
# smaller: the view widens past the largest size and springs back to 8, the
# corner now at (-1.78, 2). Tap the southern district (number 2) at (-8, -4.8),
# then the town hall's ground floor, at (-8, 5.6).
drag(6.0, (700, 620), (1240, 200), 0.6)
pinch(7.4, (960, 540), 520, 360, 0.5)
tap(8.4, (540, 80))
tap(8.8, (540, 783))
# The sea, seen whole at size 5 on its centre: tap the island's landing (5, -2)
# beyond the wall.
tap(15.0, (1824, 324))

# The race: steer the player's car left, then back right.
drag(23.2, (960, 300), (660, 300), 0.4)
drag(24.2, (960, 300), (1260, 300), 0.4)

out = sys.argv[1] if len(sys.argv) > 1 else "touches.json"
with open(out, "w") as f:
    f.write('{ "touches": [\n' + ",\n".join("  " + json.dumps(t) for t in touches) + "\n] }\n")
