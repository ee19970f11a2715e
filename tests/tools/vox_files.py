"""Voxel model files (the chunked "VOX " format) written byte by byte, for
the tests and the fuzz seeds: models, palettes and scenes of transform,
group and shape nodes."""

import struct


def chunk(kind, content=b"", children=b""):
    return kind + struct.pack("<ii", len(content), len(children)) + content + children


def text(value):
    data = value.encode("latin-1")
    return struct.pack("<i", len(data)) + data


def attributes(pairs=()):
    return struct.pack("<i", len(pairs)) + b"".join(text(k) + text(v) for k, v in pairs)


def size(x, y, z):
    return chunk(b"SIZE", struct.pack("<3i", x, y, z))


def voxels(cells):
    """XYZI of (x, y, z, colour index) tuples."""
    return chunk(b"XYZI", struct.pack("<i", len(cells)) + b"".join(bytes(c) for c in cells))


def model(dimensions, cells):
    return size(*dimensions) + voxels(cells)


def palette(colours):
    """RGBA chunk: {colour index (1 to 255): (r, g, b, a)}; index i is the
    file's colour i - 1."""
    data = bytearray(256 * 4)
    for index, rgba in colours.items():
        data[(index - 1) * 4:index * 4] = bytes(rgba)
    return chunk(b"RGBA", bytes(data))


def pack(count):
    return chunk(b"PACK", struct.pack("<i", count))


def rotation_byte(rows):
    """The rotation byte of a signed permutation given as three rows, each
    (index of its non-zero column, sign)."""
    (a0, s0), (a1, s1), (_, s2) = rows
    return a0 | a1 << 2 | (s0 < 0) << 4 | (s1 < 0) << 5 | (s2 < 0) << 6


def transform(node, child, rotation=None, translation=None):
    frame = []
    if rotation is not None:
        frame.append(("_r", str(rotation)))
    if translation is not None:
        frame.append(("_t", " ".join(str(v) for v in translation)))
    content = struct.pack("<i", node) + attributes() + struct.pack("<iiii", child, -1, 0, 1) + attributes(frame)
    return chunk(b"nTRN", content)


def group(node, children):
    return chunk(b"nGRP", struct.pack("<i", node) + attributes() + struct.pack("<i", len(children)) +
                 b"".join(struct.pack("<i", c) for c in children))


def shape(node, model_index):
    return chunk(b"nSHP", struct.pack("<i", node) + attributes() + struct.pack("<ii", 1, model_index) + attributes())


def vox_file(chunks, version=150):
    return b"VOX " + struct.pack("<i", version) + chunk(b"MAIN", b"", b"".join(chunks))


def scene(placements, first_id=0):
    """The nodes of a scene holding each (model index, rotation byte or
    None, translation or None) under one root group."""
    nodes = [transform(0, 1), None]
    children = []
    next_id = 2
    for model_index, rotation, translation in placements:
        children.append(next_id)
        nodes.append(transform(next_id, next_id + 1, rotation, translation))
        nodes.append(shape(next_id + 1, model_index))
        next_id += 2
    nodes[1] = group(1, children)
    return nodes
