#!/usr/bin/env python3
"""Writes the default game scene: content/scene/maps.json and content/levels/default_levels.json.

Deterministic (fixed seed), so re-running it reproduces the committed files. Edit the numbers
here and re-run rather than editing the JSON by hand, or hand-edit the JSON and stop using this.

Map layout, in map-local units (the map root sits at world (0, 0, z)):
  x runs from about +22 (behind the spawn) to -345; the player runs towards smaller x.
  The strip is 30 wide (z = -15..15) with rails on both sides and walls at both ends.
  Spawn at x = 5, end at x = -320, end portal at -322 (the full width). Behind the spawn, 12
  units back, the strip is split between the two portals of the map chain, each labelled: the
  next-map portal on the -z half (the right hand of a player turning back) and the
  previous-map portal on the +z half (not on the first map, where that half stays open).
  Climbers only ever run towards smaller x, so they never come near either.
  Climbable towers stand every ~24 units between x = -12 and -310, each with its climbing
  point at the foot of its +x face (the side the runners come from); obstacles sit between
  towers; neither ever closes the strip. A tower stands against a rail, and the rail rises
  beside it, and 3 units past either end, to 2.5 above the tower's top (a guard): the strip's
  rail alone is lower than the top, and a body walking or thrown off the top's outer side
  would fall past it off the map.
"""
import json
import os
import random
import sys

MAP_COUNT = 10
MAP_SPACING = 80.0  # along z; the strips are 31 wide, so neighbours stay 49 apart
HALF_WIDTH = 15.0
X_BACK, X_FRONT = 22.0, -345.0
SPAWN_X, END_X = 5.0, -320.0
TOWER_HEIGHT = 12.0
RAIL_HEIGHT = 2.5  # above the floor, and above a tower's top where it stands against the rail
GUARD_OVERHANG = 3.0  # past each end of its tower: a body that leaves the top falls on outwards
PORTAL_BACK = 12.0  # the chain's portals stand this far behind the spawn
CLIMB_HEIGHT = 10.8  # above the tallest wave (0.5 x scale 20 = 10), below the tower tops
WAVE_BASE_HEIGHT = 0.5

ICONS = ["icon_climber_red", "icon_climber_blue", "icon_climber_green", "icon_climber_yellow",
         "icon_climber_purple"]
CLIMBER_NAMES = ["Red", "Blue", "Green", "Yellow", "Purple"]
EGG_COLORS = [[1.0, 0.85, 0.3, 1.0], [0.45, 0.8, 1.0, 1.0], [0.6, 1.0, 0.45, 1.0],
              [0.85, 0.5, 1.0, 1.0], [1.0, 0.45, 0.4, 1.0]]
EGG_PRICES = [2, 5, 10, 16, 24]


def r(v, nd=2):
  return round(v + 0.0, nd)


def vec(*a):
  return [r(x) for x in a]


def box(name, cx, cy, cz, sx, sy, sz, yaw=0.0):
  b = {"name": name, "center": vec(cx, cy, cz), "size": vec(sx, sy, sz)}
  if yaw:
    b["yaw"] = r(yaw, 1)
  return b


def volume(name, cx, cy, cz, sx, sy, sz):
  return {"name": name, "center": vec(cx, cy, cz), "size": vec(sx, sy, sz)}


def level_data():
  add_popint = [1, 2, 4, 7, 12, 20, 32, 50, 80, 125]
  add_cup = [1, 1, 2, 2, 3, 3, 4, 4, 5, 5]
  # Cups held to unlock each map. A finish pays 1 to 5 and the unlock screen after it offers a
  # rewarded unlock: with the scripted player taking one offer in thirty, the median player
  # reaches map 5 after about a quarter hour and map 10 after about an hour (docs/simulate.md).
  unlock_cup = [0, 5, 16, 38, 80, 240, 420, 630, 900, 1200]
  # Points beyond the previous map's mark per unit of extra speed: from map 3 on far more than
  # ten seconds of running, so the speed button does not take the runner to full speed at once.
  reach_point = [10, 20, 800, 1400, 2400, 200000, 320000, 500000, 800000, 1250000]
  wave_sequence = [16, 16, 15, 15, 14, 12, 11, 11, 10, 10]
  wave_notice = [4, 4, 3.5, 3.5, 3, 3, 3, 3, 3, 3]
  out = []
  max_point = 0
  for i in range(MAP_COUNT):
    # About 150 s of running on a map reaches its mark.
    max_point += 150 * add_popint[i]
    out.append({
        "maxPoint": float(round(max_point, -1) if max_point > 1000 else max_point),
        "addPopint": float(add_popint[i]),
        "reachPoint": float(reach_point[i]),
        "addCup": add_cup[i],
        "unlockCup": unlock_cup[i],
        "waveSequence": float(wave_sequence[i]),
        "waveNotice": float(wave_notice[i]),
    })
  return out


def make_map(i, rng, levels):
  z = i * MAP_SPACING
  m = {"name": "Map %d" % (i + 1), "z": z,
       "front": "map_%02d_front" % (i + 1), "back": "map_%02d_back" % (i + 1)}

  # Ground: four stretches, flush tops at y = 0.
  cuts = [X_BACK, -70.0, -160.0, -250.0, X_FRONT]
  m["ground"] = []
  for k in range(4):
    x0, x1 = cuts[k], cuts[k + 1]
    m["ground"].append(box("Ground %d" % (k + 1), (x0 + x1) / 2, -1, 0, x0 - x1, 2, 2 * HALF_WIDTH))

  length = X_BACK - X_FRONT
  obstacles = [
      box("Rail Left", (X_BACK + X_FRONT) / 2, RAIL_HEIGHT / 2, -HALF_WIDTH - 0.25, length + 1,
          RAIL_HEIGHT, 0.5),
      box("Rail Right", (X_BACK + X_FRONT) / 2, RAIL_HEIGHT / 2, HALF_WIDTH + 0.25, length + 1,
          RAIL_HEIGHT, 0.5),
      box("Back Wall", X_BACK + 0.25, RAIL_HEIGHT / 2, 0, 0.5, RAIL_HEIGHT, 2 * HALF_WIDTH + 1),
      box("Front Wall", X_FRONT - 0.25, RAIL_HEIGHT / 2, 0, 0.5, RAIL_HEIGHT, 2 * HALF_WIDTH + 1),
  ]

  walls, points, mud, guards = [], [], [], []
  x = -12.0 - rng.uniform(0, 3)
  slot = 0
  side = rng.choice([-1.0, 1.0])
  while x > -312.0:
    if slot % 2 == 0:
      # Towers stand against a rail, alternating sides: they narrow the strip, never close it.
      # The first slot has one on each side, a refuge close to the spawn.
      for t in range(2 if slot == 0 else 1):
        sx, sz = rng.uniform(4.5, 6), rng.uniform(4.5, 6.5)
        side = -side
        tz = side * (HALF_WIDTH - sz / 2)
        h = TOWER_HEIGHT + rng.choice([0.0, 1.0, 2.0])
        n = len(walls) + 1
        walls.append(box("Tower %d" % n, x, h / 2, tz, sx, h, sz))
        gh = h + RAIL_HEIGHT
        guards.append(box("Guard %d" % n, x, gh / 2, side * (HALF_WIDTH + 0.25),
                          sx + 2 * GUARD_OVERHANG, gh, 0.5))
        # The foot of the +x face, where a body against the wall stands.
        points.append({"name": "Climb %d" % n, "position": vec(x + sx / 2 + 0.55, 0, tz),
                       "heightTarget": CLIMB_HEIGHT, "wall": "Tower %d" % n})
    else:
      h = r(rng.uniform(1.2, 2.5))
      name = "Block %d" % (len(obstacles) - 3)
      if rng.random() < 0.7:
        # A barrier jutting from one rail.
        w = rng.uniform(5, 11)
        bz = rng.choice([-1.0, 1.0]) * (HALF_WIDTH - w / 2)
        obstacles.append(box(name, x, h / 2, bz, rng.uniform(1.5, 3), h, w))
      else:
        # A free-standing block, sometimes turned.
        w = rng.uniform(3, 8)
        oz = rng.uniform(-HALF_WIDTH + w / 2 + 4, HALF_WIDTH - w / 2 - 4)
        yaw = rng.choice([0.0, rng.uniform(-30, 30)])
        obstacles.append(box(name, x, h / 2, oz, rng.uniform(1.5, 3), h, w, yaw))
    if rng.random() < 0.45:
      mx = x + rng.uniform(-6, 6)
      mz = rng.uniform(-9, 9)
      mud.append(box("Mud %d" % (len(mud) + 1), mx, -0.03, mz, rng.uniform(7, 13), 0.1,
                     rng.uniform(5, 10)))
    slot += 1
    x -= rng.uniform(10.5, 12)
  m["mud"] = mud
  m["obstacles"] = obstacles + guards
  m["walls"] = walls
  m["climbPoints"] = points

  m["spawn"] = {"position": vec(SPAWN_X, 0, 0), "yaw": -90.0}
  # Climbers stop within reachDistance (3) of their target: the target lies beyond the portal so
  # that they stop inside it and are sent back to race again.
  m["end"] = {"position": vec(END_X - 4.5, 0, 0)}
  gate = 2 * HALF_WIDTH - 0.5
  m["endPortal"] = volume("End Portal", END_X - 2, 2, 0, 2, 4, gate)
  # Each of the chain's portals takes one half of the strip, with a gap of one unit between them.
  px = SPAWN_X + PORTAL_BACK
  half_gate = HALF_WIDTH - 1.0
  half_z = HALF_WIDTH / 2 + 0.25
  m["nextPortal"] = volume("Next Map Portal", px, 2, -half_z, 2, 4, half_gate)
  if i > 0:
    m["previousPortal"] = volume("Previous Map Portal", px, 2, half_z, 2, 4, half_gate)
  m["celebration"] = vec(END_X - 2, 3, 0)

  count = 3 + i % 3
  lanes = [-6.0, -3.0, 3.0, 6.0, -9.0]
  base = 7.5 if i <= 1 else 6.0
  m["climbers"] = []
  for k in range(count):
    m["climbers"].append({"name": "Climber %s" % CLIMBER_NAMES[k],
                          "spawn": {"position": vec(SPAWN_X + 2.5, 0, lanes[k]), "yaw": -90.0},
                          "icon": ICONS[k], "speedLimit": r(base + 0.5 * k)})

  sweep = 9.0 - 0.2 * i
  start_x, stop_x = X_BACK + 6, X_FRONT - 5
  m["waves"] = {
      "root": "Waves",
      "position": vec(start_x, -12, 0),
      "scaleFactor": 2.0,
      "volumes": [
          {"name": "WaveLeft", "position": vec(0, 0, -HALF_WIDTH / 2),
           "colliders": [{"center": vec(0, WAVE_BASE_HEIGHT / 2, 0),
                          "size": vec(5, WAVE_BASE_HEIGHT, HALF_WIDTH)}]},
          {"name": "WaveRight", "position": vec(0, 0, HALF_WIDTH / 2),
           "colliders": [{"center": vec(0, WAVE_BASE_HEIGHT / 2, 0),
                          "size": vec(5, WAVE_BASE_HEIGHT, HALF_WIDTH)}]},
      ],
      # Rises behind the spawn, runs the whole strip, sinks past the end.
      "clip": {
          "name": "waves", "length": r(sweep + 1.5),
          "tracks": [{"target": "Waves", "property": "position",
                      "keys": [[0, start_x, -12, 0], [0.6, start_x, 0, 0],
                               [r(0.6 + sweep), stop_x, 0, 0], [r(1.2 + sweep), stop_x, -12, 0]]}],
          "events": [{"time": 0.6, "function": "ShakeCam"},
                     {"time": r(1.3 + sweep), "function": "OnEndWave"}],
      },
  }

  lv = levels[i]
  m["signs"] = {
      "addCup": {"position": vec(END_X - 2, 6.5, 0), "yaw": 90.0, "height": 2.0,
                 "text": "+%d" % lv["addCup"]},
      "unlockCup": {"position": vec(-10, 4.5, 0), "yaw": 90.0, "height": 1.2,
                    "text": "%d Wins Required" % lv["unlockCup"]},
      # Over the chain's portals, facing a player who turns back from the spawn.
      "nextPortal": {"position": vec(px, 5.5, -half_z), "yaw": -90.0, "height": 1.5,
                     "text": "Next Map"},
  }
  if i > 0:
    m["signs"]["previousPortal"] = {"position": vec(px, 5.5, half_z), "yaw": -90.0,
                                    "height": 1.5, "text": "Previous Map"}
  # A gantry board over the strip, facing the runners as they come: in view from the spawn on,
  # above the towers' tops so it is never hidden behind one.
  m["adSurface"] = {"position": vec(-60, TOWER_HEIGHT + 3, 0), "yaw": 90.0, "size": vec(16, 8)}

  # Just past the spawn, off the racing line: an egg on every other map on the right of a player
  # leaving the spawn, a speed pad on every map on the left.
  if i % 2 == 0:
    e = i // 2
    first = 2 * e
    m["eggs"] = [{"name": "Egg %d" % (e + 1), "center": vec(-2, 1.5, 10), "size": vec(3, 3, 3),
                  "id": [first, first + 1, first + 2, first + 3], "value": EGG_PRICES[e],
                  "color": EGG_COLORS[e], "idShop": e + 1}]
  m["speedPads"] = [{"name": "Speed Pad", "center": vec(-2, 1, -10), "size": vec(4, 2, 4),
                     "addCount": 1000000000.0, "adsCount": 2}]
  return m


def dumps(v, ind=0):
  """JSON with objects spread over lines but short objects and number lists kept on one."""
  flat = json.dumps(v)
  if not isinstance(v, (dict, list)) or len(flat) + ind <= 98:
    return flat
  pad = " " * (ind + 1)
  if isinstance(v, list):
    return "[\n" + ",\n".join(pad + dumps(x, ind + 1) for x in v) + "\n" + " " * ind + "]"
  return ("{\n" + ",\n".join(pad + json.dumps(k) + ": " + dumps(x, ind + 1) for k, x in v.items())
          + "\n" + " " * ind + "}")


def main():
  root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
  rng = random.Random(20240611)
  levels = level_data()
  scene = {
      "format": 1,
      # Half-unit cells (one per agent radius) and monotone regions keep the build of all maps
      # cheap; the floor is flat boxes, so little is lost. Monotone regions alone run the length
      # of a map, and the path search, which judges polygons by their edges' middles, then picks
      # corridors that run tens of units back and forth: 16-unit squares keep them short.
      "navigation": {"cellSize": 0.5, "cellHeight": 0.2, "agentRadius": 0.5, "agentHeight": 2.0,
                     "agentMaxClimb": 0.6, "agentMaxSlope": 45.0, "edgeMaxLength": 0,
                     "edgeMaxError": 1.0, "partition": "monotone", "regionTileSize": 16.0},
      "maps": [make_map(i, rng, levels) for i in range(MAP_COUNT)],
  }
  os.makedirs(os.path.join(root, "scene"), exist_ok=True)
  os.makedirs(os.path.join(root, "levels"), exist_ok=True)
  with open(os.path.join(root, "scene", "maps.json"), "w") as f:
    f.write(dumps(scene) + "\n")
  with open(os.path.join(root, "levels", "default_levels.json"), "w") as f:
    f.write("[\n" + ",\n".join(" " + json.dumps(l) for l in levels) + "\n]\n")
  return 0


if __name__ == "__main__":
  sys.exit(main())
