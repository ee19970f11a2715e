"""Small world files written field by field, as the engine reads them."""

import struct

STONE = ["stone.png"] * 6
GRASS = ["grass_top.png", "dirt.png", "grass_side.png", "grass_side.png", "grass_side.png", "grass_side.png"]


def cube_type(names, repeat=1, full_scale=1, fixed_offset=1, collidable=1):
    data = b""
    for name in names:
        data += struct.pack("<i", len(name)) + name.encode()
    return data + bytes([repeat, full_scale, fixed_offset, collidable])


def zone_record(center, size, type_index):
    data = struct.pack("<3f3fii", *center, *size, type_index, 0)
    return data + struct.pack("<i", 0) * 6  # six empty shadow lists


def world_file(types, zones_by_region, objects_by_region=None, origin=(-1, -1, -1), size=(2, 2, 2)):
    """zones_by_region: {(x, y, z) table cell: [(center, size, type), ...]}."""
    objects_by_region = objects_by_region or {}
    data = b"WORLD" + struct.pack("<ii", 1, len(types))
    for t in types:
        data += cube_type(*t) if isinstance(t, tuple) else cube_type(t)
    data += struct.pack("<3i", *origin) + struct.pack("<3i", *size)
    for x in range(size[0]):
        for y in range(size[1]):
            for z in range(size[2]):
                zones = zones_by_region.get((x, y, z), [])
                data += struct.pack("<ii", len(zones), 0)
                for center, zone_size, type_index in zones:
                    data += zone_record(center, zone_size, type_index)
                objects = objects_by_region.get((x, y, z), [])
                data += struct.pack("<ii", len(objects), 0)
                for position, type_number in objects:
                    data += struct.pack("<3fi", *position, type_number)
    return data


def two_region_world():
    """A grass slab under the origin and a stone pillar in another region.

    Geometry: the slab has three face pictures (3 buffers, 6 quads), the
    pillar one (1 buffer, 6 quads): 2 regions, 4 buffers, 48 vertices.
    """
    return world_file(
        [STONE, GRASS],
        {
            (1, 0, 1): [((50.0, -5.0, 50.0), (100.0, 10.0, 100.0), 1)],   # region (0, -1, 0)
            (0, 1, 0): [((-55.0, 15.0, -55.0), (10.0, 30.0, 10.0), 0)],   # region (-1, 0, -1)
        })
