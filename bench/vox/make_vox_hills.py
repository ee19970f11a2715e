#!/usr/bin/env python3
"""Writes a voxel model of hills for the paste benchmark: 96 x 96 x 48
voxels, about 155,000 of them (the insides thinned by a fixed pattern, a
translucent lake below height 14), seven colours, always the same bytes.

    make_vox_hills.py OUT.vox
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tools"))
import vox_files as vox  # noqa: E402

SIZE = (96, 96, 48)
PALETTE = {1: (70, 140, 60, 255), 2: (110, 90, 60, 255), 3: (140, 140, 140, 255), 4: (240, 240, 245, 255),
           5: (60, 120, 200, 160), 6: (200, 180, 120, 255), 7: (90, 160, 70, 255)}


def hills():
    rng = random.Random(5)
    sx, sy, sz = SIZE
    cells = []
    for x in range(sx):
        for y in range(sy):
            h = 22 + 8 * math.sin(x / 9.0) * math.cos(y / 11.0) + 6 * math.sin((x + y) / 15.0) + \
                4 * math.cos(x / 5.0 - y / 7.0)
            h = int(max(1, min(sz - 1, h)))
            for z in range(h):
                if z < h - 4 and (x * 3 + y + z) % 7 < 2:
                    continue
                top = z == h - 1
                colour = 4 if top and h > 34 else 1 if top else 2 if z > h - 4 else 3
                if top and rng.random() < 0.1:
                    colour = 7
                cells.append((x, y, z, colour))
            cells.extend((x, y, z, 5) for z in range(h, 14))
    return cells


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_vox_hills.py OUT.vox\n")
        return 2
    cells = hills()
    with open(argv[1], "wb") as f:
        f.write(vox.vox_file([vox.model(SIZE, cells), vox.palette(PALETTE)]))
    print("%s: %d voxels" % (argv[1], len(cells)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
