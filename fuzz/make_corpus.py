#!/usr/bin/env python3
"""Writes the fuzz seed corpora: small valid and malformed files of every
reader, one folder per target under fuzz/corpus/. JPEG seeds are encoded by
ImageMagick (/usr/bin/convert) from pictures made here; everything else is
written byte by byte. Run again after a format changes; the output is
deterministic and committed."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def target(name):
    folder = os.path.join(CORPUS, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def put(file_name, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(data)

    return put


def gradient(width, height, channels):
    """Deterministic pixels: rows of width * channels bytes."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            for c in range(channels):
                row.append((x * 37 + y * 91 + c * 53) & 255)
        rows.append(bytes(row))
    return rows


# ------------------------------------------------------------------- PNG --

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data, crc=None):
    if crc is None:
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def ihdr(width, height, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def pack_samples(samples, depth):
    """Samples of one row at the given bit depth, big-endian, padded."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        value = 0
        group = samples[i:i + per_byte]
        for s in group:
            value = (value << depth) | (s & ((1 << depth) - 1))
        value <<= depth * (per_byte - len(group))
        out.append(value)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, colour, sample_rows, interlace=0, extra=b"", filters=(0,)):
    """sample_rows: per row, a list of samples (already per channel)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = bytearray()
    if interlace == 0:
        passes = [[(y, list(range(width))) for y in range(height)]]
    else:
        passes = []
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            if not xs:
                continue
            passes.append([(y, xs) for y in range(y0, height, dy)])
    n = 0
    for rows in passes:
        for y, xs in rows:
            samples = []
            for x in xs:
                samples.extend(sample_rows[y][x * channels:(x + 1) * channels])
            line = pack_samples(samples, depth)
            kind = filters[n % len(filters)]
            n += 1
            raw.append(kind)
            if kind == 1:  # Sub with one byte per pixel distance (fine for a seed)
                bpp = max(1, channels * depth // 8)
                line = bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 255 for i in range(len(line)))
            raw.extend(line)
    return (PNG_SIGNATURE + ihdr(width, height, depth, colour, interlace) + extra +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png_seeds():
    put = target("fuzz_image_png")
    rgb = gradient(5, 3, 3)
    put("rgb8.png", png(5, 3, 8, 2, rgb))
    put("rgba8.png", png(4, 4, 8, 6, gradient(4, 4, 4), filters=(0, 1)))
    put("grey8.png", png(3, 3, 8, 0, gradient(3, 3, 1)))
    put("grey_alpha8.png", png(2, 3, 8, 4, gradient(2, 3, 2)))
    put("grey1.png", png(9, 2, 1, 0, [[x & 1 for x in range(9)], [1 - (x & 1) for x in range(9)]]))
    put("rgb16.png", png(2, 2, 16, 2, [[v * 257 for v in row] for row in gradient(2, 2, 3)]))
    put("rgba16.png", png(1, 1, 16, 6, [[1000, 2000, 3000, 65535]]))
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]))
    trns = chunk(b"tRNS", bytes([0, 128]))
    put("palette2_trns.png", png(5, 2, 2, 3, [[x % 4 for x in range(5)], [3 - x % 4 for x in range(5)]],
                                 extra=palette + trns))
    put("grey8_trns.png", png(2, 2, 8, 0, [[0, 7], [7, 0]], extra=chunk(b"tRNS", b"\x00\x07")))
    put("interlaced_rgb.png", png(9, 7, 8, 2, gradient(9, 7, 3), interlace=1))
    put("interlaced_grey4.png", png(3, 10, 4, 0, [[(x + y) & 15 for x in range(3)] for y in range(10)], interlace=1))
    put("ancillary.png", png(1, 2, 8, 2, gradient(1, 2, 3),
                             extra=chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"tEXt", b"Comment\x00seed")))
    good = png(5, 3, 8, 2, rgb)
    put("bad_signature.png", b"\x89PNG\r\n\x1a\x0b" + good[8:])
    put("short_signature.png", PNG_SIGNATURE[:5])
    put("truncated_after_ihdr.png", good[:33])
    put("truncated_idat.png", good[:len(good) - 20])
    put("bad_crc.png", PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 5, 3, 8, 2, 0, 0, 0), crc=1) + good[33:])
    put("zero_width.png", PNG_SIGNATURE + ihdr(0, 3, 8, 2) + good[33:])
    put("too_wide.png", png(16385, 1, 1, 0, [[0] * 16385]))
    put("bad_depth.png", PNG_SIGNATURE + ihdr(2, 2, 3, 2) + good[33:])
    put("no_iend.png", good[:-12])
    put("bad_zlib.png", PNG_SIGNATURE + ihdr(1, 1, 8, 2) + chunk(b"IDAT", b"\x78\x9c\xff\xff\xff") + chunk(b"IEND", b""))
    put("missing_plte.png", png(2, 1, 8, 3, [[0, 1]]))


# ------------------------------------------------------------------- TGA --

def tga_header(id_length, map_type, kind, map_length, map_bits, width, height, depth, descriptor=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, kind, 0, map_length, map_bits, 0, 0,
                       width, height, depth, descriptor)


def tga_seeds():
    put = target("fuzz_image_tga")
    bgr = bytes(b for px in range(6) for b in (px * 40, 255 - px * 40, 7))
    put("true24.tga", tga_header(0, 0, 2, 0, 0, 3, 2, 24) + bgr)
    put("true32.tga", tga_header(0, 0, 2, 0, 0, 2, 2, 32) + bytes(range(16)))
    put("true16.tga", tga_header(0, 0, 2, 0, 0, 2, 1, 16) + b"\x1f\x7c\xe0\x03")
    put("true15_id.tga", tga_header(3, 0, 2, 0, 0, 1, 1, 15) + b"abc" + b"\xff\x7f")
    put("grey8.tga", tga_header(0, 0, 3, 0, 0, 3, 1, 8) + b"\x00\x80\xff")
    put("grey16.tga", tga_header(0, 0, 3, 0, 0, 1, 2, 16) + b"\x10\x20\x30\x40")
    colour_map = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0])
    put("mapped8.tga", tga_header(0, 1, 1, 3, 24, 3, 1, 8) + colour_map + b"\x00\x01\x02")
    put("mapped16_map32.tga", tga_header(0, 1, 1, 2, 32, 2, 1, 16) + bytes(range(8)) + b"\x01\x00\x00\x00")
    put("mapped_map16.tga", tga_header(0, 1, 1, 2, 16, 2, 1, 8) + b"\x1f\x7c\xe0\x03" + b"\x01\x00")
    put("rle24.tga", tga_header(0, 0, 10, 0, 0, 5, 2, 24) + b"\x84\x01\x02\x03" + b"\x04" + bytes(range(15)))
    put("rle32.tga", tga_header(0, 0, 10, 0, 0, 3, 1, 32) + b"\xff\x01\x02\x03\x04")
    put("rle_mapped.tga", tga_header(0, 1, 9, 2, 24, 4, 1, 8) + colour_map[:6] + b"\x81\x01\x01\x00\x01")
    put("rle_grey.tga", tga_header(0, 0, 11, 0, 0, 4, 1, 8) + b"\x03\x01\x02\x03\x04")
    put("rle_grey16.tga", tga_header(0, 0, 11, 0, 0, 2, 1, 16) + b"\x81\x10\x20")
    put("unused_map.tga", tga_header(0, 1, 2, 1, 24, 1, 1, 24) + b"\x01\x02\x03" + b"\x04\x05\x06")
    put("no_image.tga", tga_header(0, 0, 0, 0, 0, 2, 2, 24))
    put("unknown_type.tga", tga_header(0, 0, 5, 0, 0, 1, 1, 24) + b"\x00\x00\x00")
    put("truncated_header.tga", tga_header(0, 0, 2, 0, 0, 1, 1, 24)[:10])
    put("truncated_pixels.tga", tga_header(0, 0, 2, 0, 0, 4, 4, 24) + b"\x00" * 10)
    put("truncated_rle.tga", tga_header(0, 0, 10, 0, 0, 4, 4, 24) + b"\x85\x01")
    put("index_beyond_map.tga", tga_header(0, 1, 1, 1, 24, 1, 1, 8) + b"\x01\x02\x03" + b"\x05")
    put("mapped_without_map.tga", tga_header(0, 0, 1, 0, 0, 1, 1, 8) + b"\x00")
    put("zero_width.tga", tga_header(0, 0, 2, 0, 0, 0, 1, 24))
    put("bad_depth.tga", tga_header(0, 0, 2, 0, 0, 1, 1, 8) + b"\x00")


# ------------------------------------------------------------------ JPEG --

def ppm(width, height, channels):
    rows = gradient(width, height, channels)
    magic = b"P6" if channels == 3 else b"P5"
    return magic + b"\n%d %d\n255\n" % (width, height) + b"".join(rows)


def convert(source, options, suffix=".jpg"):
    convert_program = "/usr/bin/convert"
    if not os.path.exists(convert_program):
        sys.exit("ImageMagick's /usr/bin/convert is needed for the JPEG seeds")
    with tempfile.TemporaryDirectory() as folder:
        src = os.path.join(folder, "in.pnm")
        dst = os.path.join(folder, "out" + suffix)
        with open(src, "wb") as out:
            out.write(source)
        subprocess.run([convert_program, src, "-strip"] + options + [dst], check=True)
        with open(dst, "rb") as result:
            return result.read()


def jpeg_sof_offset(data):
    i = 2
    while i + 4 <= len(data):
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            return i
        i += 2 + length
    raise ValueError("no SOF marker")


def jpeg_seeds():
    put = target("fuzz_image_jpeg")
    base = convert(ppm(8, 8, 3), ["-quality", "75", "-sampling-factor", "1x1"])
    put("baseline444.jpg", base)
    put("baseline420.jpg", convert(ppm(17, 9, 3), ["-quality", "50", "-sampling-factor", "2x2"]))
    put("grey.jpg", convert(ppm(16, 16, 1), ["-quality", "80"]))
    put("progressive.jpg", convert(ppm(12, 20, 3), ["-quality", "60", "-interlace", "JPEG"]))
    put("restart.jpg", convert(ppm(16, 16, 3), ["-quality", "70", "-define", "jpeg:restart-interval=1"]))
    put("optimized.jpg", convert(ppm(5, 3, 3), ["-quality", "90", "-define", "jpeg:optimize-coding=true"]))
    put("cmyk.jpg", convert(ppm(4, 4, 3), ["-colorspace", "CMYK", "-quality", "80"]))
    put("arithmetic.jpg", convert(ppm(8, 8, 3), ["-define", "jpeg:arithmetic-coding=true"]))
    put("truncated.jpg", base[:len(base) // 2])
    put("header_only.jpg", base[:jpeg_sof_offset(base) + 19])
    put("no_soi.jpg", base[2:])
    corrupt = bytearray(base)
    corrupt[len(corrupt) - 12] ^= 0x5A
    put("corrupt_scan.jpg", bytes(corrupt))
    sof = jpeg_sof_offset(base)
    zero = bytearray(base)
    zero[sof + 5:sof + 9] = struct.pack(">HH", 0, 8)
    put("zero_height.jpg", bytes(zero))
    put("empty.jpg", b"")
    put("soi_eoi.jpg", b"\xff\xd8\xff\xd9")


# ----------------------------------------------------------------- world --

def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def cube_type(names=("a.png", "b.png", "c.png", "d.png", "e.png", "f.png"), flags=(1, 1, 1, 1)):
    out = b""
    for name in names:
        out += i32(len(name)) + name.encode()
    return out + bytes(flags)


def zone(center, size, kind, faces=None, reserved=0):
    out = b"".join(f32(v) for v in center) + b"".join(f32(v) for v in size) + i32(kind) + i32(reserved)
    faces = faces if faces is not None else [[]] * 6
    for face in faces:
        if face == -1:
            out += i32(-1)
        else:
            out += i32(len(face))
            for point in face:
                out += b"".join(f32(v) for v in point)
    return out


def section(entries, extra=b""):
    return i32(len(entries)) + i32(len(extra)) + b"".join(entries) + extra


def obj_record(position, kind):
    return b"".join(f32(v) for v in position) + i32(kind)


def world(types, origin, size, regions):
    """regions: (zones, objects) per cell, x outer, z inner; missing cells are empty."""
    out = b"WORLD" + i32(1) + i32(len(types)) + b"".join(types)
    out += b"".join(i32(v) for v in origin) + b"".join(i32(v) for v in size)
    count = size[0] * size[1] * size[2]
    for n in range(count):
        zones, objects = regions.get(n, ([], []))
        out += section(zones) + section(objects)
    return out


def world_seeds():
    put = target("fuzz_world_file")
    put("empty.dat", world([], (-1, -1, -1), (2, 2, 2), {}))
    shadow = [(1.0, 2.0, 3.0), (2.0, 3.0, 4.0), (3.0, 4.0, 5.0)]
    one = world([cube_type()], (-1, -1, -1), (2, 2, 2),
                {7: ([zone((5, 5, 5), (10, 10, 10), 0, [shadow, -1, [], -1, shadow[:2], []])],
                     [obj_record((1.5, 2.5, 3.5), 3)])})
    put("one_zone.dat", one)
    types = [cube_type(), cube_type(("t", "", "x.jpg", "y.tga", "z", "w"), (0, 0, 0, 1)),
             cube_type(flags=(1, 0, 0, 0))]
    dense = [zone((5 + 10 * (i % 4), 5 + 10 * (i // 4 % 4), 5 + 10 * (i // 16)), (10, 10, 10), i % 3)
             for i in range(20)]
    put("dense_region.dat", world(types, (-1, -1, -1), (2, 2, 2), {7: (dense, [])}))
    big = [zone((40, 15, 40), (80, 30, 80), 0), zone((40, 35, 40), (10, 10, 10), 1),
           zone((300, 5, 5), (20, 10, 10), 2)]
    put("shifted_table.dat", world(types, (0, 0, 0), (1, 1, 2),
                                   {0: (big, [obj_record((10, 10, 10), 1), obj_record((20, 20, 20), 2)]),
                                    1: ([zone((5, 5, 325), (10, 10, 10), 0)], [])}))
    put("far_table.dat", world([cube_type()], (40, -3, 7), (1, 1, 1),
                               {0: ([zone((12805, -955, 2245), (10, 10, 10), 0)], [])}))
    extra = (b"WORLD" + i32(1) + i32(0) + b"".join(i32(v) for v in (-1, -1, -1)) +
             b"".join(i32(v) for v in (1, 1, 1)) + section([], b"xyz") + section([], b"\0" * 5))
    put("extra_lengths.dat", extra)
    put("negative_type_index.dat", world([cube_type()], (-1, -1, -1), (2, 2, 2),
                                         {7: ([zone((5, 5, 5), (10, 10, 10), -4)], [])}))
    put("type_index_past_list.dat", world([cube_type()], (-1, -1, -1), (2, 2, 2),
                                          {7: ([zone((5, 5, 5), (10, 10, 10), 9)] * 17, [])}))
    nan = float("nan")
    put("odd_floats.dat", world([cube_type()], (-1, -1, -1), (2, 2, 2),
                                {7: ([zone((nan, 5, 5), (10, float("inf"), 10), 0),
                                      zone((5, 5, 5), (-10, 0, 1e30), 0)], [obj_record((nan, nan, 0), -1)])}))
    put("bad_magic.dat", b"WORLE" + one[5:])
    put("short_magic.dat", b"WOR")
    put("version2.dat", b"WORLD" + i32(2) + one[9:])
    put("no_version.dat", b"WORLD\x01\x00")
    put("negative_type_count.dat", b"WORLD" + i32(1) + i32(-1))
    put("huge_type_count.dat", b"WORLD" + i32(1) + i32(0x7FFFFFFF) + cube_type())
    put("negative_name_length.dat", b"WORLD" + i32(1) + i32(1) + i32(-5) + b"abc")
    put("zero_table.dat", b"WORLD" + i32(1) + i32(0) + i32(0) * 3 + i32(0) * 3)
    put("huge_table.dat", b"WORLD" + i32(1) + i32(0) + i32(0) * 3 + i32(4096) * 3 + b"\0" * 64)
    put("out_of_bounds_table.dat", b"WORLD" + i32(1) + i32(0) + i32(0x7FFFFFF0) * 3 + i32(1) * 3 + b"\0" * 16)
    put("negative_zone_count.dat", world([], (0, 0, 0), (1, 1, 1), {})[:-16] + i32(-1) + i32(0) + i32(0) * 2)
    put("negative_extra.dat", world([], (0, 0, 0), (1, 1, 1), {})[:-16] + i32(0) + i32(-2) + i32(0) * 2)
    put("negative_shadow_count.dat", world([cube_type()], (0, 0, 0), (1, 1, 1),
                                           {0: ([zone((5, 5, 5), (10, 10, 10), 0)], [])})[:-32] + i32(-7) + b"\0" * 24)
    for cut in (20, 60, len(one) - 70, len(one) - 1):
        put("truncated_%d.dat" % cut, one[:cut])


# ------------------------------------------------------------------- OBJ --

def obj_seeds():
    put = target("fuzz_obj_model")
    sep = "\n%%MTL%%\n"
    cube = ("mtllib m.mtl\n"
            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
            "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\n"
            "g front\nusemtl red\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
            "g back\nusemtl blue\nf 5/1 6/2 7/3\nf 5//2 7//2 8//2\n"
            "g sides\nusemtl missing\nf 1 2 6 5 # a comment ends the corners\n")
    mtl = ("# materials\nnewmtl red\nKa 0.1 0.1 0.1\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 500\nmap_Kd red.png\n"
           "newmtl blue\nKd 0 0 1\nmap_Kd -s 2 2 1 blue.png\nmap_Ka ambient.png\nmap_Kd ignored.png\n")
    put("cube_material", "\x00" + cube + sep + mtl)
    put("cube_material_weld_scale", "\x03" + cube + sep + mtl)
    put("triangle", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
    put("triangle_crlf_weld", "\x01v 0 0 0\r\nv 0.0001 0 0\r\nv 0 1 0\r\nv 1 0 0\r\nf 1 2 3\r\nf 2 4 3\r\n")
    put("fan_and_groups", "\x02v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\ng a b\nf 1 2 3 4 5\ng  a b\nf 5 4 3\n"
        "g a b\nf 1 3 5\n")
    put("two_libraries", "\x00mtllib a.mtl\nmtllib b.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl x\nf 1 2 3\n" + sep +
        "newmtl x\nmap_Kd t.png\nnewmtl\nKd 1 1 1\nmap_Kd  spaced name.png\n")
    put("negative_index", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 2 3\n")
    put("shared_vertex_normals", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 3 4\nf 1 1 2\n")
    put("exponents", "\x00v 1e30 -1e-30 +3\nv 0x10 inf nan\nv .5 5. -0\nf 1 2 3\n")
    put("no_faces", "\x00v 1 2 3\nvn 0 1 0\nvt 0.5 0.5\n# nothing else\n\n")
    put("empty", "\x00")
    put("bad_token", "\x00v 0 0 0\nvx 1 2 3\n")
    put("index_out_of_range", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n")
    put("zero_index", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n")
    put("texture_index_missing", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n")
    put("two_corners", "\x00v 0 0 0\nv 1 0 0\nf 1 2\n")
    put("bad_corner", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2/ 3\n")
    put("mixed_formats", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2 3\n")
    put("missing_number", "\x00v 0 0\n")
    put("missing_library", "\x00mtllib gone.mtl\nv 0 0 0\n")
    put("map_without_name", "\x00mtllib m.mtl\n" + sep + "newmtl a\nmap_Kd\n")
    put("bad_colour", "\x00mtllib m.mtl\n" + sep + "newmtl a\nKd 1 x 0\n")
    put("huge_index", "\x00v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n")


# ------------------------------------------------------------------- Lua --

def lua_seeds():
    put = target("fuzz_script")
    put("callbacks.lua", """-- a small game
local count = 0
function lua_onInitGame()
  setGlobalVar("level", 1)
  setGlobalVar(7, 2.75)
  print(getGlobalVar("level"))
  print(addToGlobalVar("level", -3))
  setFogColor(10, 20.5, 255)
  setWaterEnable(0)
end
function lua_loop()
  count = count + 1
  if getTime() < 0 then quitGame() end
  print("frame " .. count)
end
function lua_getNbObjects() return 2.5 end
""")
    put("globals.lua", "setGlobalVar('a', 1e300)\nsetGlobalVar('b', 0/0)\naddToGlobalVar('a', -2147483648)\n"
        "print(getGlobalVar('zz'))\nprint(nil)\nprint({})\nprint(-2.5)\nprint(1e300)\n")
    put("assert_rounds_to_zero.lua", "assert(0.4)\n")
    put("assert_true.lua", "assert(1)\nassert(-0.6)\n")
    put("assert_false.lua", "assert(0.5)\n")
    put("wrong_argument_count.lua", "setGlobalVar('x')\n")
    put("not_a_string.lua", "getGlobalVar({})\n")
    put("fog_out_of_range.lua", "setFogColor(256, 0, 0)\n")
    put("world_needed.lua", "print(isCollidingPoint(1, 2, 3))\n")
    put("player_needed.lua", "function lua_onInitGame() setPlayerMovementFly() end\n")
    put("object_functions.lua", "draw2DSprite(nil, 1, 2)\nplaySound(5)\n")
    put("not_available.lua", "load3DModel('a.obj')\n")
    put("needs_window.lua", "setColor(1, 2, 3, 4)\n")
    put("shebang.lua", "#!/usr/bin/env game\nprint('after the first line')\n")
    put("syntax_error.lua", "function lua_loop(\n  print('x'\nend\n")
    put("runtime_error.lua", "local t = nil\nprint(t.x)\n")
    put("concat_error.lua", "local x = {} .. 1\n")
    put("callback_error.lua", "function lua_loop() local t = nil; t() end\n")
    put("nb_objects_not_number.lua", "function lua_getNbObjects() return 'two' end\n")
    put("nb_objects_huge.lua", "function lua_getNbObjects() return 1e12 end\n")
    put("binary_chunk.lua", "\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00")
    put("endless_loop.lua", "while true do end\n")
    put("endless_recursion.lua", "local function f() return 1 + f() end\nf()\n")
    put("memory_hog.lua", "local s = 'x'\nwhile true do s = s .. s end\n")
    put("tables.lua", "local t = {}\nfor i = 1, 1000 do t[i] = {i, tostring} end\nprint(#t)\n")
    put("objects.lua", """function lua_load_1() setGlobalVar("loaded", 1) end
function lua_manage_1()
  local x, y, z = getCurrentObjectPosition()
  setObjectLocalVariable1(x + getObjectLocalVariable1())
  setObjectLocalVariable2(getDistanceToPlayer())
  print(getObjectLocalVariable2())
end
function lua_unload_1() addToGlobalVar("loaded", -1) end
function lua_load_2() end
function lua_manage_2() setModelAnimationSpeed(nil, 0) end
""")
    put("object_without_unload.lua", "function lua_manage_0() end\n")
    put("empty.lua", "")
    put("nul_in_string.lua", "setGlobalVar('a\\0b', 3)\nprint(getGlobalVar('a\\0b'))\n")


def double_seeds():
    put = target("fuzz_script_numbers")
    values = [0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -1.5, 0.49999999999999994, 2147483647.0, 2147483647.5,
              2147483648.0, -2147483648.0, -2147483648.5, -2147483649.0, 1e300, -1e300, float("inf"),
              float("-inf"), float("nan"), 5e-324, 4503599627370497.0, 3.4028235677973366e38]
    put("edges", b"".join(struct.pack("<d", v) for v in values))
    put("halves", b"".join(struct.pack("<d", k + 0.5) for k in range(-8, 8)))
    put("negative_nan", struct.pack("<Q", 0xFFF8000000000001))


def save_seeds():
    put = target("fuzz_game_save")

    def save(position, angles, kind, variables):
        out = b"".join(f32(v) for v in position) + b"".join(f32(v) for v in angles) + i32(kind)
        out += i32(len(variables))
        for name, value in variables:
            out += i32(len(name)) + name + i32(value)
        return out

    put("no_variables", save((1, 2, 3), (45, -10), 2, []))
    put("two_variables", save((0, 0, 0), (0, 0), 0, [(b"a", -1), (b"b", 2)]))
    put("zero_in_name", save((5, 5, 5), (1, 1), 3, [(b"ab\0cd", 7), (b"ab", 8)]))
    put("player_only", save((1, 2, 3), (4, 5), 1, [])[:24])
    put("not_finite", save((float("nan"), float("inf"), 3), (float("-inf"), 0), 9, []))
    put("short", b"\x00\x00\x80\x3f\x00")
    put("negative_count", save((0, 0, 0), (0, 0), 0, [])[:24] + i32(-3))
    put("huge_count", save((0, 0, 0), (0, 0), 0, [])[:24] + i32(0x7FFFFFFF) + i32(1) + b"x")
    put("huge_length", save((0, 0, 0), (0, 0), 0, [])[:24] + i32(1) + i32(0x7FFFFFF0) + b"abc")
    put("missing_value", save((0, 0, 0), (0, 0), 0, [])[:24] + i32(1) + i32(2) + b"ab")
    put("name_safe", b"saves/slot1.sav")
    put("name_parent", b"../outside.sav")
    put("name_absolute", b"/tmp/x.sav")
    put("name_backslash", b"saves\\..\\..\\x")


def editor_seeds():
    """Command sequences for fuzz_editor: a command byte (its value modulo 8
    picks the kind) and its argument bytes, as the target reads them."""
    put = target("fuzz_editor")
    keys = ["Left", "Right", "Up", "Down", "PageUp", "PageDown", " ", "d", "Delete", "g", "h", "i", "l", "s",
            "m", "q", "r", "x", "t", "a", "z", "Ctrl+Z", "Ctrl+Y", "Escape", "Enter", "y", "n", "p"]
    F2, F3 = 1, 2

    def key(name, held=0):
        return bytes([0, keys.index(name), held])

    def menu(open_menu, entry):
        return bytes([2, open_menu, entry])

    def move(axis, big=False, negative=False):
        return bytes([3, axis | (4 if big else 0) | (8 if negative else 0)])

    def name(index):
        return bytes([4, index])

    undo, redo = bytes([5, 0]), bytes([5, 1])

    def script(what):
        return bytes([7, what])

    box = key(" ") + move(0) + move(0) + move(1) + move(2) + key(" ")
    put("box_undo_redo", box + undo + redo + undo)
    put("box_across_border", key(" ") + move(0, True) + move(0, True) + move(0) + move(1) + move(2) + key(" ")
        + undo + redo)
    put("objects_and_deletes", key("x") + move(0) + key("x") + key("Delete") + key("d") + key("d", F2) + undo
        + undo + redo)
    put("generate_and_shadows", move(0, True) + key("g") + key("h") + key("h", F2) + undo + undo + redo)
    put("hillside", key("g", 8 | (2 << 4)) + undo + redo)
    put("clear_all", key("Delete", F2) + undo + redo + undo)
    put("dialog_add", key("q", F3) + name(0) * 6 + key("y") + key("n") + key("y") + key("y"))
    put("dialog_missing_picture", key("q", F3) + name(0) * 2 + name(2) + name(0) * 3 + key("n") * 4)
    put("dialog_modify_removed_type", key("PageUp", F3) + key("m", F3) + menu(0, 1) + menu(0, 3) + name(1) * 6
        + key("y") * 4)
    put("menus_clear_and_compact", menu(0, 4) + menu(0, 3) + menu(0, 4) + undo + redo)
    put("menus_generation_settings", menu(0, 3) + menu(0, 0) + menu(1, 6) + menu(0, 3) + undo)
    put("save_edit_load", key("s") + box + key("l") + undo + box + undo + redo)
    put("script_moves_object", box + key("x") + script(0) + script(0x2b) + undo + undo + redo + redo)


# ------------------------------------------------------------ voxel model --

def vox_seeds():
    sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "tools"))
    import vox_files as vox
    put = target("fuzz_vox_model")
    cube = vox.model((2, 2, 2), [(x, y, z, 1 + (x + y + z) % 3) for x in range(2) for y in range(2) for z in range(2)])
    put("one_model_default_palette.vox", vox.vox_file([cube]))
    put("one_model_palette.vox", vox.vox_file([cube, vox.palette({1: (200, 10, 10, 255), 2: (10, 200, 10, 128),
                                                                   3: (10, 10, 200, 255)})]))
    put("pack.vox", vox.vox_file([vox.pack(2), cube, vox.model((3, 1, 1), [(0, 0, 0, 7), (2, 0, 0, 8)])]))
    quarter = vox.rotation_byte([(1, -1), (0, 1), (2, 1)])
    put("scene_two_models.vox", vox.vox_file(
        [cube, vox.model((3, 1, 2), [(0, 0, 0, 4), (2, 0, 1, 5)])] +
        vox.scene([(0, None, (0, 0, 0)), (1, quarter, (5, -3, 2))])))
    put("nested_groups.vox", vox.vox_file(
        [cube, vox.transform(0, 1), vox.group(1, [2]), vox.transform(2, 3, 20, (1, 2, 3)), vox.group(3, [4, 6]),
         vox.transform(4, 5, None, (4, 0, 0)), vox.shape(5, 0), vox.transform(6, 7, 105, (0, 4, 0)),
         vox.shape(7, 0)]))
    put("bad_rotation.vox", vox.vox_file([cube] + [vox.transform(0, 1, 3), vox.shape(1, 0)]))
    put("loop.vox", vox.vox_file([cube, vox.transform(0, 1), vox.group(1, [0])]))
    put("truncated.vox", vox.vox_file([cube])[:-5])


def main():
    vox_seeds()
    editor_seeds()
    png_seeds()
    tga_seeds()
    jpeg_seeds()
    world_seeds()
    obj_seeds()
    lua_seeds()
    double_seeds()
    save_seeds()
    for name in sorted(os.listdir(CORPUS)):
        folder = os.path.join(CORPUS, name)
        files = os.listdir(folder)
        size = sum(os.path.getsize(os.path.join(folder, f)) for f in files)
        print("%-22s %3d files %7d bytes" % (name, len(files), size))


if __name__ == "__main__":
    main()
