#!/usr/bin/python3
"""Makes the bundled plug-in's conformance pictures and what an independent
decoder reads from each, at build time (nothing of it is kept in the
repository).

    make_conformance.py FOLDER

PNG and GIF files are written here, byte by byte, so that every colour type,
depth, transparency, interlace and LZW form the formats allow is present; the
picture each one is meant to show is checked against ImageMagick (libpng) for
PNG and Pillow for GIF before it is kept, and that reading is the reference.
JPEG files are made by cjpeg (every sampling, progressive twins, arithmetic
coding, restart markers, grey), Pillow (CMYK) and ImageMagick (YCCK); their
reference is djpeg, libjpeg-turbo's own decoder. TIFF files are written here
uncompressed in every photometric kind, depth, alpha kind and orientation,
and tiffcp makes their LZW, Deflate, PackBits, JPEG, tiled, planar and
big-endian variants; ImageMagick (libtiff) reads the reference, checked
against the picture meant, or libtiff's tiff2rgba where ImageMagick 6
misreads. WebP files are made by cwebp, img2webp and webpmux; dwebp reads
the reference (an animation's first frame as webpmux takes it out). JPEG XL
files are made by cjxl (lossy, lossless, alpha, grey, JPEGs stored
losslessly with every EXIF orientation); their reference is djxl, libjxl's
own decoder. PSD files are written here in every colour mode and depth, raw
and PackBits, and by ImageMagick; ImageMagick reads the reference, or Pillow
where ImageMagick 6 refuses the file (see make_psd_suite).
TGA files (every type, depth, map entry size and origin, raw
and with run-length packets that cross rows) and PNM files (P1 to P6,
plain and binary, maxvals from 1 to 65535, comments) are written here; the
picture each one is meant to show is checked against Pillow and ImageMagick
(or the one of them that reads the file), and the first one's reading is
the reference.

FOLDER/manifest.txt lists one case a line:
    picture NAME WIDTH HEIGHT BITS TOLERANCE HIDDEN TWIN
        NAME.ref holds the reference, WIDTH x HEIGHT pixels of red, green,
        blue, alpha, rows top-down. BITS is the depth the DIB must have (32
        when the format can be see-through). TOLERANCE is the largest
        difference allowed per channel. HIDDEN 1: the colour of a pixel with
        alpha 0 is compared too. TWIN names a picture whose decode must be
        equal byte for byte, or "-".
    broken NAME
        a damaged file: a result code, or the same picture in every run.
    colour NAME WIDTH HEIGHT BITS TOLERANCE
        a picture with a colour profile (or PNG colour chunks): NAME.ref is
        what lcms2's own tificc makes of its pixels through the profile into
        sRGB, to be met within 2 levels on average and 6 at most; NAME.blind
        is the independent decoder's reading of the stored numbers, which a
        decode with colour profiles off must meet within TOLERANCE.
"""

import math
import os
import struct
import subprocess
import sys
import warnings
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colour_profiles  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import picture_files  # noqa: E402

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
manifest = []


def write(name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def write_reference(name, width, height, rgba):
    assert len(rgba) == width * height * 4, name
    write(name + ".ref", bytes(rgba))


def picture(name, width, height, bits, rgba, tolerance=0, hidden=1, twin="-"):
    write_reference(name, width, height, rgba)
    manifest.append(f"picture {name} {width} {height} {bits} {tolerance} {hidden} {twin}")


def broken(name, data):
    write(name, data)
    manifest.append(f"broken {name}")


# ---------------------------------------------------------------- PNG

GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        group = samples[i:i + per_byte]
        for j, s in enumerate(group):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return out


def png_bytes(width, height, colour_type, depth, rows, palette=None, trns=None, interlace=False):
    """rows[y][x] is a tuple of samples. Rows are filtered with every filter
    type in turn, so that each of libpng's unfilter routines is used."""
    channels = CHANNELS[colour_type]
    bpp = max(1, channels * depth // 8)
    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    kind = 0
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        if not xs:
            continue
        prior = None
        for y in range(y0, height, dy):
            row = pack_row([s for x in xs for s in rows[y][x]], depth)
            if prior is None:
                prior = bytes(len(row))
            raw += filter_row(kind % 5, row, prior, bpp)
            kind += 1
            prior = row
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0))
    if palette is not None:
        data += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    compressed = zlib.compress(bytes(raw), 9)
    # Two IDAT chunks, the way streaming encoders split the data.
    half = len(compressed) // 2
    data += chunk(b"IDAT", compressed[:half]) + chunk(b"IDAT", compressed[half:])
    data += chunk(b"IEND", b"")
    return data


def magick_rgba(path, width, height):
    """ImageMagick's reading (through libpng) at 16 bits a sample, narrowed to
    the high byte as the plug-in narrows: 8-bit samples come out exactly,
    lower depths scaled up by bit replication, as libpng scales them."""
    out = subprocess.run(["convert", path, "-endian", "MSB", "-depth", "16", "rgba:-"], check=True, capture_output=True).stdout
    assert len(out) == width * height * 8, path
    return bytes(out[i] for i in range(0, len(out), 2))


def scaled(sample, depth):
    if depth == 16:
        return sample >> 8
    return sample * 255 // ((1 << depth) - 1)


def sample_at(x, y, c, depth):
    top = (1 << depth) - 1
    return (x * 7 + y * 13 + c * 5 + (x * y) % 3) * (top // 15 if top >= 15 else 1) % (top + 1)


def make_png(name, width, height, colour_type, depth, with_trns=False, interlace=False):
    channels = CHANNELS[colour_type]
    palette = None
    trns = None
    if colour_type == PALETTE:
        entries = 1 << depth
        palette = [((i * 73) % 256, (i * 151 + 40) % 256, (255 - i * 29) % 256) for i in range(entries)]
        rows = [[((x + 3 * y) % entries,) for x in range(width)] for y in range(height)]
        if with_trns:
            # Fewer opacities than entries: the rest are opaque.
            trns = bytes((i * 97) % 256 for i in range(max(1, entries // 2 + 1) if entries > 2 else 1))
    else:
        rows = [[tuple(sample_at(x, y, c, depth) for c in range(channels)) for x in range(width)]
                for y in range(height)]
        if with_trns:
            key = rows[1][1]
            trns = b"".join(struct.pack(">H", s) for s in key)
    data = png_bytes(width, height, colour_type, depth, rows, palette, trns, interlace)
    write(name, data)
    # What the picture means, by the standard.
    intended = bytearray()
    for y in range(height):
        for x in range(width):
            samples = rows[y][x]
            if colour_type == PALETTE:
                index = samples[0]
                colour = palette[index]
                alpha = trns[index] if trns is not None and index < len(trns) else 255
            elif colour_type in (GREY, GREY_ALPHA):
                grey = scaled(samples[0], depth)
                colour = (grey, grey, grey)
                alpha = scaled(samples[1], depth) if colour_type == GREY_ALPHA else 255
            else:
                colour = tuple(scaled(s, depth) for s in samples[:3])
                alpha = scaled(samples[3], depth) if colour_type == RGBA else 255
            if with_trns and colour_type in (GREY, RGB) and samples == rows[1][1]:
                alpha = 0
            intended += bytes(colour) + bytes([alpha])
    reference = magick_rgba(os.path.join(folder, name), width, height)
    assert reference == bytes(intended), f"{name}: ImageMagick reads another picture than the one written"
    see_through = colour_type in (GREY_ALPHA, RGBA) or trns is not None
    picture(name, width, height, 32 if see_through else 24, reference)
    return data


def make_png_suite():
    combinations = [(GREY, d) for d in (1, 2, 4, 8, 16)] + [(RGB, 8), (RGB, 16)] + \
                   [(PALETTE, d) for d in (1, 2, 4, 8)] + [(GREY_ALPHA, 8), (GREY_ALPHA, 16), (RGBA, 8), (RGBA, 16)]
    kept = {}
    for colour_type, depth in combinations:
        trns_choices = [False, True] if colour_type in (GREY, RGB, PALETTE) else [False]
        for with_trns in trns_choices:
            for interlace in (False, True):
                name = f"png_type{colour_type}_{depth}bit{'_trns' if with_trns else ''}{'_adam7' if interlace else ''}.png"
                kept[name] = make_png(name, 13, 11, colour_type, depth, with_trns, interlace)
    # Pictures smaller than the interlace grid leave passes empty.
    make_png("png_type6_16bit_adam7_3x2.png", 3, 2, RGBA, 16, interlace=True)
    make_png("png_type0_4bit_adam7_1x1.png", 1, 1, GREY, 4, interlace=True)

    # Damaged copies.
    whole = kept["png_type2_8bit.png"]
    broken("png_truncated.png", whole[:len(whole) * 2 // 3])
    idat = whole.index(b"IDAT")
    bad_crc = bytearray(whole)
    bad_crc[idat + 4 + 2] ^= 0x40  # data byte inside the first IDAT, checksum left as it was
    broken("png_bad_crc.png", bytes(bad_crc))
    bad_zlib = bytearray(whole)
    length = struct.unpack(">I", whole[idat - 4:idat])[0]
    bad_zlib[idat + 4 + 3] ^= 0x55
    bad_zlib[idat + 4 + length:idat + 8 + length] = struct.pack(
        ">I", zlib.crc32(bytes(bad_zlib[idat:idat + 4 + length])) & 0xFFFFFFFF)
    broken("png_bad_deflate.png", bytes(bad_zlib))
    # Indices up to 15 over a palette of 3 colours.
    rows = [[((x + y) % 16,) for x in range(13)] for y in range(11)]
    short = png_bytes(13, 11, PALETTE, 4, rows, palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255)])
    broken("png_short_palette.png", short)
    broken("png_short_palette_trns.png",
           png_bytes(13, 11, PALETTE, 4, rows, palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255)], trns=b"\x00\x80"))


# ---------------------------------------------------------------- GIF

def lzw(indices, min_code_size, initial_clear):
    clear = 1 << min_code_size
    end = clear + 1
    codes = []

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, size = reset()
    if initial_clear:
        codes.append((clear, size))
    current = ()
    for index in indices:
        longer = current + (index,)
        if longer in table:
            current = longer
            continue
        codes.append((table[current], size))
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table, next_code, size = reset()
        current = (index,)
    codes.append((table[current], size))
    codes.append((end, size))
    bits = 0
    count = 0
    out = bytearray()
    for code, width in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out.append(len(piece))
        out += piece
    out.append(0)
    return bytes(out)


def gif_bytes(screen, frame, indices, colours, transparent=None, interlace=False, initial_clear=True,
              local=False, second_frame=True):
    """screen (w, h); frame (left, top, w, h); indices row by row, top-down."""
    entries = len(colours)
    bits = max(1, (entries - 1).bit_length())
    table = b"".join(bytes(c) for c in colours) + bytes(3 * ((1 << bits) - entries))
    sw, sh = screen
    left, top, w, h = frame
    flags = 0x80 | (bits - 1) if not local else 0
    data = b"GIF89a" + struct.pack("<HHBBB", sw, sh, flags, 0, 0)
    if not local:
        data += table
    if transparent is not None:
        data += b"\x21\xF9\x04" + bytes([0x01]) + struct.pack("<H", 0) + bytes([transparent]) + b"\x00"
    order = list(range(h))
    if interlace:
        order = list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2))
    stream = [indices[y * w + x] for y in order for x in range(w)]
    image_flags = (0x40 if interlace else 0) | ((0x80 | (bits - 1)) if local else 0)
    data += b"\x2C" + struct.pack("<HHHHB", left, top, w, h, image_flags)
    if local:
        data += table
    # Indices beyond the colour table still need codes of their own.
    min_code_size = max(2, bits, max(indices).bit_length())
    data += bytes([min_code_size]) + sub_blocks(lzw(stream, min_code_size, initial_clear))
    if second_frame:
        # A second frame all of colour 0: only the first may be shown.
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, sw, sh, 0)
        data += bytes([min_code_size]) + sub_blocks(lzw([0] * (sw * sh), min_code_size, True))
    return data + b"\x3B"


def pillow_rgba(path):
    with Image.open(path) as image:
        image.seek(0)
        return image.convert("RGBA").tobytes(), image.size


def make_gif(name, screen, frame, colours, transparent=None, interlace=False, initial_clear=True, local=False):
    sw, sh = screen
    left, top, w, h = frame
    indices = [(x * 3 + y * 5 + (x * y) % 7) % len(colours) for y in range(h) for x in range(w)]
    data = gif_bytes(screen, frame, indices, colours, transparent, interlace, initial_clear, local)
    write(name, data)
    width, height = max(sw, left + w), max(sh, top + h)
    intended = bytearray(width * height * 4)
    for y in range(h):
        for x in range(w):
            index = indices[y * w + x]
            if index == transparent:
                continue
            at = ((top + y) * width + left + x) * 4
            intended[at:at + 4] = bytes(colours[index]) + b"\xff"
    reference, size = pillow_rgba(os.path.join(folder, name))
    assert size == (width, height), f"{name}: Pillow reads {size}"
    # Pillow's reading agrees with the picture written, pixel by pixel; the
    # colour under a see-through pixel is nobody's business. Where the frame
    # leaves the screen uncovered the decoders differ (Pillow paints the
    # screen's background colour, ImageMagick white); the plug-in leaves it
    # see-through, as web browsers show it.
    for i in range(width * height):
        x, y = i % width, i // width
        if not (left <= x < left + w and top <= y < top + h):
            continue
        theirs, ours = reference[4 * i:4 * i + 4], intended[4 * i:4 * i + 4]
        assert theirs[3] == ours[3] and (ours[3] == 0 or theirs == ours), f"{name}: Pillow reads pixel {i} {theirs}"
    see_through = transparent is not None or frame != (0, 0, sw, sh)
    picture(name, width, height, 32 if see_through else 24, intended, hidden=0)
    return data


def make_gif_suite():
    colours = [((i * 53) % 256, (i * 97 + 20) % 256, (i * 31 + 200) % 256) for i in range(13)]
    make_gif("gif_opaque.gif", (29, 17), (0, 0, 29, 17), colours)
    make_gif("gif_transparent.gif", (29, 17), (0, 0, 29, 17), colours, transparent=4)
    make_gif("gif_interlaced.gif", (29, 17), (0, 0, 29, 17), colours, interlace=True)
    whole = make_gif("gif_no_clear_code.gif", (29, 17), (0, 0, 29, 17), colours, initial_clear=False)
    make_gif("gif_no_clear_code_two_colours.gif", (31, 19), (0, 0, 31, 19), colours[:2], initial_clear=False)
    make_gif("gif_large_lzw.gif", (200, 120), (0, 0, 200, 120), colours * 19 + colours[:9])
    make_gif("gif_frame_on_screen.gif", (40, 30), (7, 5, 21, 13), colours, local=True)

    broken("gif_truncated.gif", whole[:len(whole) // 2])
    # Indices up to 12 over a colour table of 4 entries.
    indices = [(x + y) % 13 for y in range(17) for x in range(29)]
    broken("gif_short_colour_table.gif", gif_bytes((29, 17), (0, 0, 29, 17), indices, colours[:4]))
    lzw_garbage = bytearray(whole)
    start = whole.index(b"\x2C") + 10 + 1 + 1
    for i in range(start, start + 20):
        lzw_garbage[i] ^= 0xA5
    broken("gif_bad_lzw.gif", bytes(lzw_garbage))


def gif_without_table(screen, indices, min_code_size, transparent=None):
    """A GIF with neither a global nor a local colour table."""
    w, h = screen
    data = b"GIF89a" + struct.pack("<HHBBB", w, h, 0, 0, 0)
    if transparent is not None:
        data += b"\x21\xF9\x04" + bytes([0x01]) + struct.pack("<H", 0) + bytes([transparent]) + b"\x00"
    data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
    return data + bytes([min_code_size]) + sub_blocks(lzw(indices, min_code_size, True)) + b"\x3B"


def make_gif_without_table_cases():
    """No colour table at all: Pillow shows index i as grey level i, whatever
    the code size (giflib's gif2rgb and ImageMagick refuse such a file); the
    picture meant is checked against Pillow's reading, which is the
    reference."""
    for name, min_code_size, top, transparent in (("gif_no_table.gif", 8, 256, None),
                                                  ("gif_no_table_code_size_3.gif", 3, 8, None),
                                                  ("gif_no_table_transparent.gif", 5, 32, 9)):
        w, h = 23, 14
        indices = [(x * 7 + y * 3) % top for y in range(h) for x in range(w)]
        write(name, gif_without_table((w, h), indices, min_code_size, transparent))
        intended = b"".join(b"\0\0\0\0" if i == transparent else bytes((i, i, i, 255)) for i in indices)
        reference, size = pillow_rgba(os.path.join(folder, name))
        assert size == (w, h), name
        for i in range(w * h):
            theirs, ours = reference[4 * i:4 * i + 4], intended[4 * i:4 * i + 4]
            assert theirs[3] == ours[3] and (ours[3] == 0 or theirs == ours), f"{name}: Pillow reads pixel {i} {theirs}"
        picture(name, w, h, 24 if transparent is None else 32, intended, hidden=0)


# ---------------------------------------------------------------- JPEG

JPEG_WIDTH, JPEG_HEIGHT = 61, 47


def source_picture():
    """Smooth shading with hard colour edges, some on odd columns, so that
    every upsampler's edge columns matter."""
    pixels = bytearray()
    for y in range(JPEG_HEIGHT):
        for x in range(JPEG_WIDTH):
            if x >= JPEG_WIDTH - 3:
                colour = (250, 20, 30) if y % 6 < 3 else (20, 40, 240)
            elif (x // 9 + y // 7) % 2:
                colour = (x * 4, 255 - y * 5, (x * y) % 256)
            else:
                colour = (30, 200, 60 + x * 3)
            pixels += bytes(colour)
    return pixels


def djpeg_rgba(path):
    out = subprocess.run(["djpeg", "-pnm", path], check=False, capture_output=True).stdout
    header, rest = out.split(b"\n", 1)
    size, rest = rest.split(b"\n", 1)
    _, rest = rest.split(b"\n", 1)
    width, height = map(int, size.split())
    channels = 3 if header == b"P6" else 1
    assert len(rest) == width * height * channels, path
    rgba = bytearray()
    for i in range(width * height):
        colour = rest[i * channels:(i + 1) * channels]
        rgba += (colour if channels == 3 else colour * 3) + b"\xff"
    return bytes(rgba), width, height


def jpeg_case(name, tolerance=2, twin="-"):
    reference, width, height = djpeg_rgba(os.path.join(folder, name))
    picture(name, width, height, 24, reference, tolerance, 1, twin)


def make_jpeg_suite():
    source = os.path.join(folder, "jpeg_source.ppm")
    with open(source, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (JPEG_WIDTH, JPEG_HEIGHT) + source_picture())
    samplings = {"444": "1x1", "422": "2x1", "420": "2x2", "440": "1x2", "411": "4x1", "441": "1x4"}

    def cjpeg(name, *options):
        subprocess.run(["cjpeg", "-quality", "90", *options, "-outfile", os.path.join(folder, name), source],
                       check=True)

    for label, factors in samplings.items():
        cjpeg(f"jpeg_{label}.jpg", "-sample", factors)
        cjpeg(f"jpeg_{label}_progressive.jpg", "-sample", factors, "-progressive")
        jpeg_case(f"jpeg_{label}.jpg")
        jpeg_case(f"jpeg_{label}_progressive.jpg", twin=f"jpeg_{label}.jpg")
    cjpeg("jpeg_arithmetic.jpg", "-sample", "2x2", "-arithmetic")
    jpeg_case("jpeg_arithmetic.jpg", twin="jpeg_420.jpg")
    cjpeg("jpeg_arithmetic_progressive.jpg", "-sample", "2x2", "-arithmetic", "-progressive")
    jpeg_case("jpeg_arithmetic_progressive.jpg", twin="jpeg_420.jpg")
    cjpeg("jpeg_restart.jpg", "-sample", "2x2", "-restart", "1")
    jpeg_case("jpeg_restart.jpg", twin="jpeg_420.jpg")
    cjpeg("jpeg_grey.jpg", "-grayscale")
    jpeg_case("jpeg_grey.jpg")
    cjpeg("jpeg_grey_progressive.jpg", "-grayscale", "-progressive")
    jpeg_case("jpeg_grey_progressive.jpg", twin="jpeg_grey.jpg")

    # CMYK as Pillow writes it and YCCK as ImageMagick writes it, both with
    # Adobe's marker and its inverted samples.
    with Image.open(source) as image:
        image.convert("CMYK").save(os.path.join(folder, "jpeg_cmyk.jpg"), quality=90)
    jpeg_case("jpeg_cmyk.jpg")
    subprocess.run(["convert", source, "-colorspace", "CMYK", "-quality", "90",
                    os.path.join(folder, "jpeg_ycck.jpg")], check=True)
    jpeg_case("jpeg_ycck.jpg")

    # A progressive photo cut off in its scans, as a partly downloaded file
    # is: shown as far as it decodes, as djpeg shows it.
    with open(os.path.join(folder, "jpeg_420_progressive.jpg"), "rb") as f:
        progressive = f.read()
    write("jpeg_truncated_progressive.jpg", progressive[:len(progressive) * 3 // 5])
    jpeg_case("jpeg_truncated_progressive.jpg")

    with open(os.path.join(folder, "jpeg_420.jpg"), "rb") as f:
        baseline = f.read()
    broken("jpeg_truncated_header.jpg", baseline[:baseline.index(b"\xFF\xDA") + 6])
    garbage = bytearray(baseline)
    scan = baseline.index(b"\xFF\xDA") + 14
    for i in range(scan, len(garbage) - 2, 7):
        garbage[i] = 0xFF if i % 2 else 0x00
    broken("jpeg_corrupt_scan.jpg", bytes(garbage))
    os.remove(source)


def without_segment(data, marker):
    """The JPEG with every segment of this marker before the first scan cut out."""
    out, at = bytearray(data[:2]), 2
    while data[at + 1] != 0xDA:
        length = struct.unpack_from(">H", data, at + 2)[0]
        if data[at + 1] != marker:
            out += data[at:at + 2 + length]
        at += 2 + length
    assert len(out) < at, f"no segment FF{marker:02X}"
    return bytes(out + data[at:])


def exif_segment(big_endian, entry_type, count, field):
    """An Exif APP1 segment, written by hand, whose IFD0 holds only an
    orientation entry of this type, count and 4-byte value field."""
    order = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(order + "HI", 42, 8)
    tiff += struct.pack(order + "HHHI", 1, 0x0112, entry_type, count) + field + struct.pack(order + "I", 0)
    body = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body


def make_jpeg_exif_and_cmyk_cases():
    """Orientations stored as SLONG, LONG and SSHORT as well as SHORT, and a
    CMYK JPEG without Adobe's APP14 marker. The reference is djpeg's
    pixels, turned as ImageMagick (-auto-orient) and Pillow (exif_transpose)
    both turn them, each checked here to agree."""
    from PIL import ImageOps
    with open(os.path.join(folder, "jpeg_420.jpg"), "rb") as f:
        baseline = f.read()
    stored, width, height = djpeg_rgba(os.path.join(folder, "jpeg_420.jpg"))
    cases = (("jpeg_exif_slong.jpg", False, 9, 1, struct.pack("<i", 6), 6),
             ("jpeg_exif_slong_big_endian.jpg", True, 9, 1, struct.pack(">i", 8), 8),
             ("jpeg_exif_long.jpg", False, 4, 1, struct.pack("<I", 5), 5),
             ("jpeg_exif_sshort.jpg", True, 8, 1, struct.pack(">hh", 3, 0), 3),
             ("jpeg_exif_short_two_values.jpg", False, 3, 2, struct.pack("<HH", 7, 1), 7))
    for name, big_endian, entry_type, count, field, orientation in cases:
        path = os.path.join(folder, name)
        write(name, baseline[:2] + exif_segment(big_endian, entry_type, count, field) + baseline[2:])
        reference, shown_w, shown_h = oriented(stored, width, height, orientation)
        magick, magick_w, magick_h = magick_tiff_rgba(path)
        with Image.open(path) as image, warnings.catch_warnings():
            # Pillow warns of two values where it expects one, and takes the first.
            warnings.simplefilter("ignore")
            pillow = ImageOps.exif_transpose(image)
            pillow_rgba, pillow_size = rgba_of(pillow), pillow.size
        assert (magick_w, magick_h) == (shown_w, shown_h) == pillow_size, (name, magick_w, magick_h, pillow_size)
        for theirs in (magick, pillow_rgba):
            assert max(abs(a - b) for a, b in zip(theirs, reference)) <= 2, name
        picture(name, shown_w, shown_h, 24, reference, 2)

    # Pillow's CMYK file with its APP14 marker cut out: djpeg, ImageMagick
    # and Pillow all read it as the file with the marker, inverted.
    with open(os.path.join(folder, "jpeg_cmyk.jpg"), "rb") as f:
        cmyk = f.read()
    write("jpeg_cmyk_no_adobe.jpg", without_segment(cmyk, 0xEE))
    reference, width, height = djpeg_rgba(os.path.join(folder, "jpeg_cmyk_no_adobe.jpg"))
    magick = subprocess.run(["convert", os.path.join(folder, "jpeg_cmyk_no_adobe.jpg"), "-colorspace", "sRGB",
                             "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    assert max(abs(a - b) for a, b in zip(magick, reference)) <= 2, "ImageMagick reads another picture"
    assert reference == djpeg_rgba(os.path.join(folder, "jpeg_cmyk.jpg"))[0]
    picture("jpeg_cmyk_no_adobe.jpg", width, height, 24, reference, 2, 1, "jpeg_cmyk.jpg")


# ---------------------------------------------------------------- colour

COLOUR_WIDTH, COLOUR_HEIGHT = 48, 32


def colour_source():
    return colour_profiles.colour_ramps(COLOUR_WIDTH, COLOUR_HEIGHT)


def grey_source():
    return bytes((x * 5 + y * 3) % 256 for y in range(COLOUR_HEIGHT) for x in range(COLOUR_WIDTH))


def cmyk_source():
    out = bytearray()
    for y in range(COLOUR_HEIGHT):
        for x in range(COLOUR_WIDTH):
            out += bytes((x * 5 % 256, y * 8 % 256, (x + y) * 3 % 256, (x * y) % 97))
    return bytes(out)


def rgba_of(image):
    return image.convert("RGBA").tobytes()


def tificc_rgba(name, mode, raw, profile, alpha=None, size=(COLOUR_WIDTH, COLOUR_HEIGHT)):
    return colour_profiles.tificc_rgba(folder, name, mode, raw, profile, size, alpha)


def colour(name, bits, reference, blind, tolerance, size=(COLOUR_WIDTH, COLOUR_HEIGHT)):
    """Every case must matter: the profile moves the picture clearly away
    from its stored numbers."""
    mean, worst = colour_profiles.mean_and_worst(reference, blind)
    assert mean >= 3 and worst >= 15, (name, mean, worst)
    write_reference(name, size[0], size[1], reference)
    write(name + ".blind", blind)
    manifest.append(f"colour {name} {size[0]} {size[1]} {bits} {tolerance}")


def rgb_profiles():
    return {
        "adobe_rgb": colour_profiles.read(colour_profiles.ADOBE_RGB),
        "prophoto": colour_profiles.read(colour_profiles.PROPHOTO_RGB),
        "display_p3": colour_profiles.display_p3(),
        "swapped_red_green": colour_profiles.read(colour_profiles.SWAPPED_RED_GREEN),
    }


def srgb_profiles():
    return {"srgb_colord": colour_profiles.read(colour_profiles.COLORD_SRGB),
            "srgb_lcms2": colour_profiles.srgb_builtin()}


def make_colour_jpeg_suite(rgb):
    """JPEG with its profile in APP2 segments, as Pillow writes them (a
    profile over 64 KiB in several, in order); the blind reading is djpeg's,
    and the profile's reading tificc's of djpeg's samples."""
    image = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)

    def save(name, picture, **options):
        picture.save(os.path.join(folder, name), quality=95, subsampling=0, **options)

    def stored(name):
        return djpeg_rgba(os.path.join(folder, name))[0]

    for label, profile in rgb_profiles().items():
        name = f"colour_jpeg_{label}.jpg"
        save(name, image, icc_profile=profile)
        blind = stored(name)
        raw = bytes(b for i, b in enumerate(blind) if i % 4 != 3)
        colour(name, 24, tificc_rgba(name, "RGB", raw, profile), blind, 2)
    grey = Image.frombytes("L", (COLOUR_WIDTH, COLOUR_HEIGHT), grey_source())
    save("colour_jpeg_grey_gamma18.jpg", grey, icc_profile=colour_profiles.grey_gamma(1.8))
    blind = stored("colour_jpeg_grey_gamma18.jpg")
    colour("colour_jpeg_grey_gamma18.jpg", 24,
           tificc_rgba("colour_jpeg_grey_gamma18.jpg", "L", blind[0::4], colour_profiles.grey_gamma(1.8)), blind, 2)
    # CMYK as Pillow writes it (Adobe's marker, inverted samples), its
    # profile larger than one segment holds. The blind reading is the plain
    # ink sum the plug-in has always used; Pillow's reading of the inks is
    # what tificc converts.
    cmyk_profile = colour_profiles.cmyk_printer(11)
    assert len(cmyk_profile) > 65519
    cmyk = Image.frombytes("CMYK", (COLOUR_WIDTH, COLOUR_HEIGHT), cmyk_source())
    save("colour_jpeg_cmyk.jpg", cmyk, icc_profile=cmyk_profile)
    save("colour_jpeg_cmyk_untagged.jpg", cmyk)
    with Image.open(os.path.join(folder, "colour_jpeg_cmyk.jpg")) as decoded:
        inks = decoded.tobytes()
    blind = stored_cmyk_blind(inks)
    colour("colour_jpeg_cmyk.jpg", 24, tificc_rgba("colour_jpeg_cmyk.jpg", "CMYK", inks, cmyk_profile), blind, 2)
    # Without a profile, and with sRGB's in two makers' bytes: the same
    # picture, byte for byte.
    save("colour_jpeg_untagged.jpg", image)
    jpeg_case("colour_jpeg_untagged.jpg")
    for label, profile in srgb_profiles().items():
        save(f"colour_jpeg_{label}.jpg", image, icc_profile=profile)
        jpeg_case(f"colour_jpeg_{label}.jpg", twin="colour_jpeg_untagged.jpg")
    jpeg_case("colour_jpeg_cmyk_untagged.jpg")
    # Large enough that the plug-in converts its rows on worker threads
    # while they are decoded.
    large = (1536, 1024)
    name = "colour_jpeg_display_p3_large.jpg"
    save(name, image.resize(large, Image.BILINEAR), icc_profile=colour_profiles.display_p3())
    blind = stored(name)
    raw = bytes(b for i, b in enumerate(blind) if i % 4 != 3)
    colour(name, 24, tificc_rgba(name, "RGB", raw, colour_profiles.display_p3(), size=large), blind, 2, size=large)
    # Malformed profiles: shown as stored, never refused.
    for label, profile in malformed_profiles().items():
        save(f"colour_jpeg_{label}.jpg", image, icc_profile=profile)
        jpeg_case(f"colour_jpeg_{label}.jpg", twin="colour_jpeg_untagged.jpg")


def malformed_profiles():
    """Profiles as a hostile or broken file carries them: cut short, a
    colorant tag that points past the end, a curve that claims four billion
    entries, and noise with a valid-looking header."""
    good = colour_profiles.read(colour_profiles.ADOBE_RGB)
    past_end = bytearray(good)
    huge_curve = bytearray(good)
    count = struct.unpack_from(">I", good, 128)[0]
    for i in range(count):
        tag, offset, _ = struct.unpack_from(">4sII", good, 132 + 12 * i)
        if tag == b"rXYZ":
            struct.pack_into(">I", past_end, 132 + 12 * i + 4, len(good) * 16)
        if tag == b"rTRC":
            struct.pack_into(">I", huge_curve, offset + 8, 0xFFFFFFFF)
    noise = bytearray(good[:128]) + bytes((i * 37 + 11) % 256 for i in range(600))
    return {"profile_cut": good[:len(good) // 3], "profile_past_end": bytes(past_end),
            "profile_huge_curve": bytes(huge_curve), "profile_noise": bytes(noise)}


def stored_cmyk_blind(inks):
    """The ink sum: red is what cyan and black leave of white."""
    out = bytearray()
    for i in range(0, len(inks), 4):
        c, m, y, k = inks[i:i + 4]
        white = 255 - k
        out += bytes(((255 - c) * white + 127) // 255 for c in (c, m, y)) + b"\xff"
    return bytes(out)


def png_with_chunks(image, chunks):
    """Pillow's PNG of `image` with extra chunks just after IHDR."""
    path = os.path.join(folder, "chunks.tmp.png")
    image.save(path)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    after_header = 8 + 8 + 13 + 4
    return data[:after_header] + b"".join(chunk(kind, body) for kind, body in chunks) + data[after_header:]


def make_colour_png_suite(rgb):
    """PNG with an iCCP profile, with cHRM and gAMA alone, and with the
    chunks that mean sRGB. The blind reading is the stored samples."""
    image = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)
    blind = rgba_of(image)
    for label, profile in rgb_profiles().items():
        name = f"colour_png_{label}.png"
        image.save(os.path.join(folder, name), icc_profile=profile)
        colour(name, 24, tificc_rgba(name, "RGB", rgb, profile), blind, 0)
    alpha = bytes((x * 11 + y * 7) % 256 for y in range(COLOUR_HEIGHT) for x in range(COLOUR_WIDTH))
    rgba = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)
    rgba.putalpha(Image.frombytes("L", (COLOUR_WIDTH, COLOUR_HEIGHT), alpha))
    rgba.save(os.path.join(folder, "colour_png_display_p3_alpha.png"), icc_profile=colour_profiles.display_p3())
    colour("colour_png_display_p3_alpha.png", 32,
           tificc_rgba("colour_png_display_p3_alpha.png", "RGB", rgb, colour_profiles.display_p3(), alpha),
           rgba.tobytes(), 0)
    grey = grey_source()
    grey_image = Image.frombytes("L", (COLOUR_WIDTH, COLOUR_HEIGHT), grey)
    grey_image.save(os.path.join(folder, "colour_png_grey_gamma18.png"), icc_profile=colour_profiles.grey_gamma(1.8))
    colour("colour_png_grey_gamma18.png", 24,
           tificc_rgba("colour_png_grey_gamma18.png", "L", grey, colour_profiles.grey_gamma(1.8)),
           rgba_of(grey_image), 0)
    # cHRM and gAMA alone: wide primaries, a warm white and gamma 1.8
    # (gAMA 0.55556), as the PNG standard has a decoder take them.
    white, primaries, file_gamma = (0.3457, 0.3585), [(0.70, 0.29), (0.17, 0.78), (0.13, 0.05)], 55556
    chrm = struct.pack(">8I", *(round(v * 100000) for point in [white] + primaries for v in point))
    write("colour_png_chrm_gama.png", png_with_chunks(image, [(b"gAMA", struct.pack(">I", file_gamma)),
                                                             (b"cHRM", chrm)]))
    profile = colour_profiles.rgb_from_chromaticities(white, primaries, 100000 / file_gamma)
    colour("colour_png_chrm_gama.png", 24, tificc_rgba("colour_png_chrm_gama.png", "RGB", rgb, profile), blind, 0)
    # The same numbers, untagged and tagged as sRGB in every way PNG has.
    image.save(os.path.join(folder, "colour_png_untagged.png"))
    picture("colour_png_untagged.png", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind)
    srgb_chunk = [(b"sRGB", b"\x00"), (b"gAMA", struct.pack(">I", 45455))]
    write("colour_png_srgb_chunk.png", png_with_chunks(image, srgb_chunk))
    write("colour_png_gama_45455.png", png_with_chunks(image, [(b"gAMA", struct.pack(">I", 45455))]))
    srgb_chrm = struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)
    write("colour_png_srgb_chrm_gama.png",
          png_with_chunks(image, [(b"gAMA", struct.pack(">I", 45455)), (b"cHRM", srgb_chrm)]))
    twins = ["colour_png_srgb_chunk.png", "colour_png_gama_45455.png", "colour_png_srgb_chrm_gama.png"]
    for label, profile in srgb_profiles().items():
        image.save(os.path.join(folder, f"colour_png_{label}.png"), icc_profile=profile)
        twins.append(f"colour_png_{label}.png")
    for label, profile in malformed_profiles().items():
        image.save(os.path.join(folder, f"colour_png_{label}.png"), icc_profile=profile)
        twins.append(f"colour_png_{label}.png")
    for name in twins:
        picture(name, COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind, twin="colour_png_untagged.png")


def psd_bytes(rgb, profile):
    """A flat RGB Photoshop file: no colour mode data, the ICC profile as
    image resource 1039, no layers, the raw composite."""
    resources = b""
    if profile is not None:
        resources = b"8BIM" + struct.pack(">H", 1039) + b"\x00\x00" + struct.pack(">I", len(profile)) + profile
        if len(profile) % 2:
            resources += b"\x00"
    # A resource before it, with a name of odd length, that the reader must step over.
    resources = b"8BIM" + struct.pack(">H", 1005) + b"\x03abc" + struct.pack(">I", 3) + b"xyz\x00" + resources
    header = b"8BPS" + struct.pack(">H", 1) + bytes(6) + struct.pack(">HIIHH", 3, COLOUR_HEIGHT, COLOUR_WIDTH, 8, 3)
    planes = b"".join(rgb[c::3] for c in range(3))
    return (header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources + struct.pack(">I", 0) +
            struct.pack(">H", 0) + planes)


def make_colour_psd_suite(rgb):
    blind = rgba_of(Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb))
    for label in ["adobe_rgb", "display_p3"]:
        profile = rgb_profiles()[label]
        name = f"colour_psd_{label}.psd"
        write(name, psd_bytes(rgb, profile))
        colour(name, 24, tificc_rgba(name, "RGB", rgb, profile), blind, 0)
    write("colour_psd_untagged.psd", psd_bytes(rgb, None))
    picture("colour_psd_untagged.psd", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind)
    write("colour_psd_srgb.psd", psd_bytes(rgb, colour_profiles.read(colour_profiles.COLORD_SRGB)))
    picture("colour_psd_srgb.psd", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind, twin="colour_psd_untagged.psd")
    write("colour_psd_profile_cut.psd", psd_bytes(rgb, malformed_profiles()["profile_cut"]))
    picture("colour_psd_profile_cut.psd", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind, twin="colour_psd_untagged.psd")


def make_colour_tiff_suite(rgb):
    """TIFF with the ICC tag, as Pillow writes it (uncompressed RGB strips,
    which the plug-in decodes straight into the DIB, and grey)."""
    image = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)
    blind = rgba_of(image)
    for label, profile in rgb_profiles().items():
        name = f"colour_tiff_{label}.tif"
        image.save(os.path.join(folder, name), icc_profile=profile)
        colour(name, 24, tificc_rgba(name, "RGB", rgb, profile), blind, 0)
    grey = grey_source()
    grey_image = Image.frombytes("L", (COLOUR_WIDTH, COLOUR_HEIGHT), grey)
    grey_image.save(os.path.join(folder, "colour_tiff_grey_gamma18.tif"), icc_profile=colour_profiles.grey_gamma(1.8))
    colour("colour_tiff_grey_gamma18.tif", 24,
           tificc_rgba("colour_tiff_grey_gamma18.tif", "L", grey, colour_profiles.grey_gamma(1.8)),
           rgba_of(grey_image), 0)
    # 8-bit CMYK strips with a CMYK profile: through the profile. The blind
    # reading is libtiff's ink sum, which truncates where the plug-in's
    # JPEG one rounds.
    cmyk_profile = colour_profiles.cmyk_printer(9)
    inks = cmyk_source()
    Image.frombytes("CMYK", (COLOUR_WIDTH, COLOUR_HEIGHT), inks).save(os.path.join(folder, "colour_tiff_cmyk.tif"),
                                                                      icc_profile=cmyk_profile)
    colour("colour_tiff_cmyk.tif", 24, tificc_rgba("colour_tiff_cmyk.tif", "CMYK", inks, cmyk_profile),
           stored_cmyk_blind(inks), 1)
    image.save(os.path.join(folder, "colour_tiff_untagged.tif"))
    picture("colour_tiff_untagged.tif", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind)
    image.save(os.path.join(folder, "colour_tiff_srgb.tif"), icc_profile=colour_profiles.read(colour_profiles.COLORD_SRGB))
    picture("colour_tiff_srgb.tif", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind, twin="colour_tiff_untagged.tif")


def make_colour_webp_suite(rgb):
    """Lossless WebP with an ICCP chunk, as Pillow writes it: opaque (decoded
    straight into the DIB) and with alpha."""
    image = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)
    blind = rgba_of(image)
    for label in ["adobe_rgb", "prophoto", "display_p3"]:
        profile = rgb_profiles()[label]
        name = f"colour_webp_{label}.webp"
        image.save(os.path.join(folder, name), lossless=True, icc_profile=profile)
        colour(name, 24, tificc_rgba(name, "RGB", rgb, profile), blind, 0)
    alpha = bytes((x * 11 + y * 7) % 256 for y in range(COLOUR_HEIGHT) for x in range(COLOUR_WIDTH))
    rgba = image.copy()
    rgba.putalpha(Image.frombytes("L", (COLOUR_WIDTH, COLOUR_HEIGHT), alpha))
    rgba.save(os.path.join(folder, "colour_webp_display_p3_alpha.webp"), lossless=True, exact=True,
              icc_profile=colour_profiles.display_p3())
    colour("colour_webp_display_p3_alpha.webp", 32,
           tificc_rgba("colour_webp_display_p3_alpha.webp", "RGB", rgb, colour_profiles.display_p3(), alpha),
           rgba.tobytes(), 0)
    image.save(os.path.join(folder, "colour_webp_untagged.webp"), lossless=True)
    picture("colour_webp_untagged.webp", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind)
    image.save(os.path.join(folder, "colour_webp_srgb.webp"), lossless=True,
               icc_profile=colour_profiles.read(colour_profiles.COLORD_SRGB))
    picture("colour_webp_srgb.webp", COLOUR_WIDTH, COLOUR_HEIGHT, 24, blind, twin="colour_webp_untagged.webp")


def make_colour_grey_gamma_cases():
    """Grey PNGs whose only colour chunk is a gAMA of 1.0 (linear light), at
    8 and 16 bits, 16 with a tRNS too: the reference is sRGB's curve
    computed exactly from each stored sample, checked against lcms2's tificc
    with its precalculation off (-c0: at its default it interpolates a
    33-point table and is as dark in the shadows), and the blind reading is
    ImageMagick's of the same file without its gAMA (ImageMagick narrows a
    16-bit file to 8 bits before it takes the gAMA). Each file is also a
    picture case of its own, held to 2 levels at worst, shadows included."""
    def srgb(light):
        return 12.92 * light if light <= 0.0031308 else 1.055 * light ** (1 / 2.4) - 0.055

    size = (COLOUR_WIDTH, COLOUR_HEIGHT)
    count = COLOUR_WIDTH * COLOUR_HEIGHT
    gama = [(b"gAMA", struct.pack(">I", 100000))]
    # Every 8-bit code; at 16 bits the darkest 400 codes one by one, then the rest.
    eight = [i % 256 for i in range(count)]
    sixteen = [i if i < 400 else (i * 4099) % 65536 for i in range(count)]
    for name, depth, samples, trns in (("colour_png_grey_linear.png", 8, eight, None),
                                       ("colour_png_grey16_linear.png", 16, sixteen, None),
                                       ("colour_png_grey16_linear_trns.png", 16, sixteen, sixteen[500])):
        top = (1 << depth) - 1
        rows = [[(v,) for v in samples[y * COLOUR_WIDTH:(y + 1) * COLOUR_WIDTH]] for y in range(COLOUR_HEIGHT)]
        data = png_bytes(COLOUR_WIDTH, COLOUR_HEIGHT, 0, depth, rows,
                         trns=None if trns is None else struct.pack(">H", trns))
        blind = magick_rgba_of(data, name)
        data = data[:33] + b"".join(chunk(kind, body) for kind, body in gama) + data[33:]
        alpha = [0 if v == trns else 255 for v in samples]
        reference = b"".join(bytes([round(255 * srgb(v / top))] * 3 + [a]) for v, a in zip(samples, alpha))
        lcms2 = tificc_unoptimised(name, samples, depth)
        for i, v in enumerate(samples):
            assert abs(blind[4 * i] - round(v * 255 / top)) <= 1, (name, i)
            assert abs(lcms2[3 * i] - reference[4 * i]) <= 1, (name, i, lcms2[3 * i], reference[4 * i])
        write(name, data)
        bits = 24 if trns is None else 32
        colour(name, bits, reference, blind, 1, size)
        exact = name.replace(".png", "_exact.png")
        write(exact, data)
        picture(exact, COLOUR_WIDTH, COLOUR_HEIGHT, bits, reference, 2, 0)


def tificc_unoptimised(name, samples, depth):
    """lcms2's tificc, every pixel through the whole transform (-c0), from a
    TIFF of these grey samples with a linear grey profile, to 8-bit red,
    green, blue."""
    source = os.path.join(folder, name + ".in.tif")
    target = os.path.join(folder, name + ".out.tif")
    image = Image.new("L" if depth == 8 else "I;16", (COLOUR_WIDTH, COLOUR_HEIGHT))
    image.putdata(samples)
    image.save(source, icc_profile=colour_profiles.grey_gamma(1.0))
    subprocess.run(["tificc", "-c0", "-w8", source, target], check=True, capture_output=True)
    with Image.open(target) as converted:
        rgb = converted.convert("RGB").tobytes()
    os.remove(source)
    os.remove(target)
    return rgb


def magick_rgba_of(data, name):
    path = os.path.join(folder, name + ".tmp.png")
    with open(path, "wb") as f:
        f.write(data)
    out = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    os.remove(path)
    return out


def make_colour_cmyk_without_adobe_case():
    """The profiled CMYK JPEG with Adobe's APP14 marker cut out: the same
    picture through the same profile."""
    with open(os.path.join(folder, "colour_jpeg_cmyk.jpg"), "rb") as f:
        data = f.read()
    name = "colour_jpeg_cmyk_no_adobe.jpg"
    write(name, without_segment(data, 0xEE))
    with open(os.path.join(folder, "colour_jpeg_cmyk.jpg.ref"), "rb") as f:
        reference = f.read()
    with open(os.path.join(folder, "colour_jpeg_cmyk.jpg.blind"), "rb") as f:
        blind = f.read()
    assert djpeg_rgba(os.path.join(folder, name))[0] == djpeg_rgba(os.path.join(folder, "colour_jpeg_cmyk.jpg"))[0]
    colour(name, 24, reference, blind, 2)


def make_colour_suite():
    rgb = colour_source()
    make_colour_jpeg_suite(rgb)
    make_colour_png_suite(rgb)
    make_colour_psd_suite(rgb)
    make_colour_tiff_suite(rgb)
    make_colour_webp_suite(rgb)
# ---------------------------------------------------------------- TIFF

TIFF_WIDTH, TIFF_HEIGHT = 37, 23
SHORT, LONG = 3, 4


def pack_tiff_row(samples, depth):
    """Samples of any depth as one stream of bits, the first in the highest
    bits, the row ending on a whole byte."""
    out = bytearray()
    held, count = 0, 0
    for s in samples:
        held, count = (held << depth) | s, count + depth
        while count >= 8:
            count -= 8
            out.append((held >> count) & 0xFF)
    if count:
        out.append((held << (8 - count)) & 0xFF)
    return bytes(out)


def tiff_bytes(width, height, photometric, bits, samples, rows_per_strip=5, extra=None, orientation=None,
               colormap=None, ink_set=None, subsampling=None, pixel_rows=None, planar=False):
    """An uncompressed little-endian TIFF in strips, written here tag by tag.
    pixel_rows[y] holds the row's samples, already laid out as the file
    stores them (without the bit packing); for YCbCr with subsampling the
    "rows" are rows of sample blocks. `planar`: the samples of each pixel
    go to planes of their own, each plane in strips."""
    planes = [[row[p::samples] for row in pixel_rows] for p in range(samples)] if planar else [pixel_rows]
    rows_per_unit = subsampling[1] if subsampling else 1
    units_per_strip = rows_per_strip // rows_per_unit
    strips = []
    for plane in planes:
        packed_rows = []
        for row in plane:
            packed_rows.append(b"".join(struct.pack("<H", s) for s in row) if bits == 16 else
                               bytes(row) if bits == 8 else pack_tiff_row(row, bits))
        strips += [b"".join(packed_rows[i:i + units_per_strip]) for i in range(0, len(packed_rows), units_per_strip)]
    entries = [(256, LONG, [width]), (257, LONG, [height]), (258, SHORT, [bits] * samples), (259, SHORT, [1]),
               (262, SHORT, [photometric]), (273, LONG, [0] * len(strips)), (277, SHORT, [samples]),
               (278, LONG, [rows_per_strip]), (279, LONG, [len(s) for s in strips]), (284, SHORT, [2 if planar else 1])]
    if orientation is not None:
        entries.append((274, SHORT, [orientation]))
    if colormap is not None:
        entries.append((320, SHORT, [c[0] for c in colormap] + [c[1] for c in colormap] + [c[2] for c in colormap]))
    if ink_set is not None:
        entries.append((332, SHORT, [ink_set]))
    if extra is not None:
        entries.append((338, SHORT, [extra]))
    if subsampling is not None:
        entries.append((530, SHORT, list(subsampling)))
    entries.sort()
    ifd_size = 2 + 12 * len(entries) + 4
    # Values longer than 4 bytes go after the directory, then the strips.
    at = 8 + ifd_size
    blobs = []
    layout = []
    for tag, kind, values in entries:
        size = (2 if kind == SHORT else 4) * len(values)
        layout.append((tag, kind, values, at if size > 4 else None))
        if size > 4:
            at += size + (size & 1)
    strip_at = at
    offsets = []
    for s in strips:
        offsets.append(strip_at)
        strip_at += len(s)
    data = bytearray(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag, kind, values, where in layout:
        if tag == 273:
            values = offsets
        fmt = "<" + ("H" if kind == SHORT else "I") * len(values)
        packed = struct.pack(fmt, *values)
        if where is None:
            data += struct.pack("<HHI", tag, kind, len(values)) + packed.ljust(4, b"\0")
        else:
            data += struct.pack("<HHII", tag, kind, len(values), where)
            blobs.append(packed + (b"\0" if len(packed) & 1 else b""))
    data += struct.pack("<I", 0)
    for b in blobs:
        data += b
    assert len(data) == offsets[0], "TIFF layout"
    for s in strips:
        data += s
    return bytes(data)


def oriented(rgba, width, height, orientation):
    """The stored picture turned upright as the Orientation tag (the EXIF
    orientation) says: the shown picture and its size."""
    shown_w, shown_h = (height, width) if orientation >= 5 else (width, height)
    source = {
        1: lambda x, y: (x, y), 2: lambda x, y: (width - 1 - x, y), 3: lambda x, y: (width - 1 - x, height - 1 - y),
        4: lambda x, y: (x, height - 1 - y), 5: lambda x, y: (y, x), 6: lambda x, y: (y, height - 1 - x),
        7: lambda x, y: (width - 1 - y, height - 1 - x), 8: lambda x, y: (width - 1 - y, x)}[orientation]
    out = bytearray()
    for y in range(shown_h):
        for x in range(shown_w):
            sx, sy = source(x, y)
            at = (sy * width + sx) * 4
            out += rgba[at:at + 4]
    return bytes(out), shown_w, shown_h


def magick_tiff_rgba(path, through_libtiff_rgba=False):
    """ImageMagick's reading (through libtiff) of the first page, turned
    upright, 8 bits a sample. ImageMagick 6 takes grey of 2 and 4 bits as
    min-is-black whatever the file says, and misreads subsampled YCbCr; for
    such files libtiff's own tiff2rgba turns the page into plain RGBA first."""
    if through_libtiff_rgba:
        converted = path + ".rgba.tif"
        subprocess.run(["tiff2rgba", "-c", "none", path, converted], check=True)
        try:
            return magick_tiff_rgba(converted)
        finally:
            os.remove(converted)
    size = subprocess.run(["identify", "-format", "%[orientation] %w %h\n", path + "[0]"], check=True,
                          capture_output=True, text=True).stdout.split()
    out = subprocess.run(["convert", path + "[0]", "-auto-orient", "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    width, height = int(size[1]), int(size[2])
    if size[0] in ("LeftTop", "RightTop", "RightBottom", "LeftBottom"):
        width, height = height, width
    assert len(out) == width * height * 4, path
    return out, width, height


def tiff_colour(x, y):
    return ((x * 7 + y * 3) % 256, (x * 2 + y * 11 + 40) % 256, (255 - x * 5 - y) % 256)


def tiff_alpha(x, y):
    return (x * 13 + y * 29) % 256 if (x + y) % 5 else (0 if x % 2 else 255)


def tiff_path(name):
    return os.path.join(folder, name)


def tiff_case(name, bits, intended=None, tolerance=0, hidden=1, twin="-", through_libtiff_rgba=False,
              meant_tolerance=None):
    """Keeps the case with ImageMagick's reading as its reference, once that
    reading is checked against the picture meant (within `meant_tolerance`,
    by default `tolerance`, the colour under alpha 0 only when `hidden`)."""
    if meant_tolerance is None:
        meant_tolerance = tolerance
    reference, width, height = magick_tiff_rgba(tiff_path(name), through_libtiff_rgba)
    if intended is not None:
        shown, w, h = intended
        assert (w, h) == (width, height), f"{name}: ImageMagick reads {width} x {height}"
        for i in range(width * height):
            theirs, ours = reference[4 * i:4 * i + 4], shown[4 * i:4 * i + 4]
            worst = max(abs(a - b) for a, b in zip(theirs[:3], ours[:3])) if (hidden or ours[3]) else 0
            assert theirs[3] == ours[3] and worst <= meant_tolerance, \
                f"{name}: ImageMagick reads pixel {i} {tuple(theirs)}, meant {tuple(ours)}"
    picture(name, width, height, bits, reference, tolerance, hidden, twin)


def tiffcp(source, name, *options):
    subprocess.run(["tiffcp", *options, tiff_path(source), tiff_path(name)], check=True)


def make_tiff_depth_cases(w, h, colours, alpha):
    """Every depth from 1 to 16 bits a sample, alpha beside grey and palette
    samples of any depth, uncompressed tiles, 16-bit CMYK, CMYK JPEG, the
    layouts only libtiff's RGBA reader reads, and BigTIFF."""
    def narrowed(value, bits):
        top = (1 << bits) - 1
        return (value * 255 + top // 2) // top

    def grey_rows(bits):
        top = (1 << bits) - 1
        return [[(x * 97 + y * 301) % (top + 1) for x in range(w)] for y in range(h)]

    # Grey of the depths not read above, and RGB of 10, 12 and 14 bits,
    # narrowed to 8 by rounding (ImageMagick scales through 16 bits, hence 1
    # level of leeway). Min-is-black only: ImageMagick 6 takes these depths
    # as min-is-black whatever the file says, and tiff2rgba refuses them.
    for bits in (3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15):
        grey = grey_rows(bits)
        name = f"tiff_grey_{bits}bit_min_is_black.tif"
        write(name, tiff_bytes(w, h, 1, bits, 1, pixel_rows=grey))
        meant = b"".join(bytes([narrowed(g, bits)] * 3) + b"\xff" for row in grey for g in row)
        tiff_case(name, 24, (meant, w, h), tolerance=1)
    for bits in (10, 12, 14):
        top = (1 << bits) - 1
        rows = [[(s * (top + 1) // 256 + (x * 5 + i) % (top + 1 >> 8)) for x, c in enumerate(row)
                 for i, s in enumerate(c)] for row in colours]
        name = f"tiff_rgb_{bits}bit.tif"
        write(name, tiff_bytes(w, h, 2, bits, 3, pixel_rows=rows))
        meant = b"".join(bytes(narrowed(v, bits) for v in row[i:i + 3]) + b"\xff" for row in rows
                         for i in range(0, len(row), 3))
        tiff_case(name, 24, (meant, w, h), tolerance=1)
        if bits != 12:
            continue
        # tiffcp makes no planes (nor planar tiles) of samples that are not
        # whole bytes; these are written here.
        write("tiff_rgb_12bit_planar.tif", tiff_bytes(w, h, 2, bits, 3, pixel_rows=rows, planar=True))
        tiff_case("tiff_rgb_12bit_planar.tif", 24, (meant, w, h), tolerance=1, twin=name)
        for label, options in {"deflate": ["-c", "zip"], "tiles": ["-c", "lzw", "-t", "-w", "16", "-l", "16"],
                               "big_endian": ["-B", "-c", "packbits"]}.items():
            tiffcp(name, f"tiff_rgb_12bit_{label}.tif", *options)
            tiff_case(f"tiff_rgb_12bit_{label}.tif", 24, tolerance=1, twin=name)

    # Alpha beside grey and palette samples (unassociated), at 2, 4, 8 and
    # 16 bits; the palette's colours from its 16-bit map.
    for bits in (2, 4, 8, 16):
        top = (1 << bits) - 1
        levels = [[(x * 3 + y * 7) % (top + 1) for x in range(w)] for y in range(h)]
        alphas = [[(a * top + 127) // 255 for a in row] for row in alpha]
        rows = [[v for x in range(w) for v in (levels[y][x], alphas[y][x])] for y in range(h)]
        name = f"tiff_grey_alpha_{bits}bit.tif"
        write(name, tiff_bytes(w, h, 1, bits, 2, extra=2, pixel_rows=rows))
        meant = b"".join(bytes([narrowed(levels[y][x], bits)] * 3 + [narrowed(alphas[y][x], bits)])
                         for y in range(h) for x in range(w))
        tiff_case(name, 32, (meant, w, h), tolerance=1 if bits == 16 else 0)
        if bits == 16:
            continue
        palette = [((i * 73) % 256, (i * 151 + 40) % 256, (255 - i * 29) % 256) for i in range(top + 1)]
        name = f"tiff_palette_alpha_{bits}bit.tif"
        write(name, tiff_bytes(w, h, 3, bits, 2, extra=2, pixel_rows=rows,
                               colormap=[tuple(c * 257 for c in p) for p in palette]))
        meant = b"".join(bytes(palette[levels[y][x]]) + bytes([narrowed(alphas[y][x], bits)])
                         for y in range(h) for x in range(w))
        tiff_case(name, 32, (meant, w, h))
    tiffcp("tiff_palette_alpha_4bit.tif", "tiff_palette_alpha_4bit_tiles.tif", "-c", "lzw", "-t", "-w", "16", "-l",
           "16")
    tiff_case("tiff_palette_alpha_4bit_tiles.tif", 32, twin="tiff_palette_alpha_4bit.tif")

    # One-bit grey in CCITT Group 3 and 4 (fax) and with its bits stored
    # lowest first.
    for label, options in {"g3": ["-c", "g3"], "g4": ["-c", "g4"], "lsb_first": ["-f", "lsb2msb"]}.items():
        tiffcp("tiff_grey_1bit_min_is_white.tif", f"tiff_grey_1bit_{label}.tif", *options)
        tiff_case(f"tiff_grey_1bit_{label}.tif", 24, twin="tiff_grey_1bit_min_is_white.tif")

    # Uncompressed tiles of small pictures, whose last tiles reach past the
    # picture: libtiff refuses them unless it reads the file as mapped.
    for source in ("tiff_rgb.tif", "tiff_grey_8bit_min_is_black.tif", "tiff_rgba_unassociated.tif",
                   "tiff_grey_12bit_min_is_black.tif"):
        name = source.replace(".tif", "_raw_tiles.tif")
        tiffcp(source, name, "-c", "none", "-t", "-w", "16", "-l", "16")
        tiff_case(name, 32 if "rgba" in source else 24, tolerance=1 if "12bit" in source else 0, twin=source)
    tiffcp("tiff_rgb.tif", "tiff_rgb_raw_tiles_planar.tif", "-c", "none", "-p", "separate", "-t", "-w", "32", "-l",
           "32")
    tiff_case("tiff_rgb_raw_tiles_planar.tif", 24, twin="tiff_rgb.tif")

    # CMYK of 16 bits (the RGBA reader takes 8 only), plain ink sum; and
    # 8-bit CMYK as JPEG-in-TIFF in strips (libtiff's JPEG takes 8 or 12
    # bits a sample, never 16).
    cmyk = [[((x * 9) % 256, (y * 11) % 256, (x * y) % 256, (x + y) * 3 % 256) for x in range(w)] for y in range(h)]
    rows = [[s * 256 + (x * 31) % 256 for x, inks in enumerate(row) for s in inks] for row in cmyk]
    write("tiff_cmyk_16bit.tif", tiff_bytes(w, h, 5, 16, 4, ink_set=1, pixel_rows=rows))
    meant = bytearray()
    for row in rows:
        for i in range(0, len(row), 4):
            c, m, yy, k = row[i:i + 4]
            meant += bytes(round((65535 - v) * (65535 - k) * 255 / 65535 ** 2) for v in (c, m, yy)) + b"\xff"
    tiff_case("tiff_cmyk_16bit.tif", 24, (bytes(meant), w, h), tolerance=1)
    tiffcp("tiff_cmyk.tif", "tiff_cmyk_jpeg.tif", "-c", "jpeg:90", "-r", "8")
    tiff_case("tiff_cmyk_jpeg.tif", 24, tolerance=2)

    # Read by libtiff's RGBA reader alone: YCbCr with chroma halved across
    # (blocks of 2 x 1 luma samples and one of each chroma), uncompressed;
    # references from tiff2rgba, checked against each pixel's luma with its
    # block's chroma.
    def ycc(c):
        r, g, b = c
        y = 0.299 * r + 0.587 * g + 0.114 * b
        return (round(y), max(0, min(255, round((b - y) / 1.772 + 128))), max(0, min(255, round((r - y) / 1.402 + 128))))

    def rgb_of(y, cb, cr):
        return tuple(max(0, min(255, round(v))) for v in (
            y + 1.402 * (cr - 128), y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128), y + 1.772 * (cb - 128)))

    blocks = []
    meant = bytearray()
    for y in range(h):
        row, shown = [], []
        for bx in range(0, w, 2):
            pair = [ycc(colours[y][min(x, w - 1)]) for x in (bx, bx + 1)]
            cb, cr = (pair[0][1] + pair[1][1]) // 2, (pair[0][2] + pair[1][2]) // 2
            row += [pair[0][0], pair[1][0], cb, cr]
            shown += [rgb_of(pair[i][0], cb, cr) for i in (0, 1) if bx + i < w]
        blocks.append(row)
        meant += b"".join(bytes(c) + b"\xff" for c in shown)
    write("tiff_ycbcr_2x1.tif", tiff_bytes(w, h, 6, 8, 3, subsampling=(2, 1), rows_per_strip=4, pixel_rows=blocks))
    tiff_case("tiff_ycbcr_2x1.tif", 24, (bytes(meant), w, h), tolerance=2, meant_tolerance=3,
              through_libtiff_rgba=True)

    # BigTIFF (8-byte offsets): strips, tiles, big-endian, an odd depth, an
    # alpha beside a palette and a JPEG of YCbCr; each lossless one the twin
    # of its classic TIFF.
    for source, options, bits, tolerance in (
            ("tiff_rgb.tif", [], 24, 0), ("tiff_rgb_lzw.tif", ["-c", "lzw", "-t", "-w", "16", "-l", "16"], 24, 0),
            ("tiff_rgb_big_endian.tif", ["-B", "-c", "zip"], 24, 0), ("tiff_grey_12bit_min_is_black.tif", [], 24, 1),
            ("tiff_palette_alpha_4bit.tif", ["-c", "packbits"], 32, 0), ("tiff_jpeg_ycbcr.tif", [], 24, 2)):
        name = source.replace(".tif", "_bigtiff.tif")
        tiffcp(source, name, "-8", *options)
        with open(tiff_path(name), "rb") as f:
            assert f.read(4) in (b"II+\0", b"MM\0+"), name
        # tiffcp codes a JPEG's pixels anew.
        tiff_case(name, bits, tolerance=tolerance, twin="-" if "jpeg" in source else source)

    # Damaged: a BigTIFF cut short, and one whose first directory lies
    # beyond its end.
    with open(tiff_path("tiff_rgb_lzw_bigtiff.tif"), "rb") as f:
        big = f.read()
    broken("tiff_bigtiff_truncated.tif", big[:len(big) // 2])
    broken("tiff_bigtiff_ifd_beyond_end.tif", big[:8] + struct.pack("<Q", 1 << 40) + big[16:])


def make_tiff_suite():
    w, h = TIFF_WIDTH, TIFF_HEIGHT
    colours = [[tiff_colour(x, y) for x in range(w)] for y in range(h)]
    rgb_rows = [[s for c in row for s in c] for row in colours]
    rgb = b"".join(bytes(c) + b"\xff" for row in colours for c in row)

    def save(name, data):
        write(name, data)
        return data

    whole = save("tiff_rgb.tif", tiff_bytes(w, h, 2, 8, 3, pixel_rows=rgb_rows))
    tiff_case("tiff_rgb.tif", 24, (rgb, w, h))
    for label, options in {"lzw": ["-c", "lzw"], "lzw_predictor": ["-c", "lzw:2"], "deflate": ["-c", "zip"],
                           "packbits": ["-c", "packbits"], "tiles": ["-c", "lzw", "-t", "-w", "16", "-l", "16"],
                           "planar": ["-p", "separate", "-c", "zip"], "one_strip": ["-r", "1000", "-c", "lzw"],
                           "big_endian": ["-B", "-c", "lzw"]}.items():
        tiffcp("tiff_rgb.tif", f"tiff_rgb_{label}.tif", *options)
        tiff_case(f"tiff_rgb_{label}.tif", 24, (rgb, w, h), twin="tiff_rgb.tif")

    # 16 bits a sample, narrowed to 8 (by rounding, as ImageMagick narrows;
    # libtiff rounds the same way).
    rows16 = [[s * 256 + (x * 37) % 256 for x, s in enumerate(row)] for row in rgb_rows]
    save("tiff_rgb_16bit.tif", tiff_bytes(w, h, 2, 16, 3, pixel_rows=rows16))
    meant = b"".join(bytes(round(v / 257) for v in row[i:i + 3]) + b"\xff" for row in rows16
                     for i in range(0, len(row), 3))
    tiff_case("tiff_rgb_16bit.tif", 24, (meant, w, h), tolerance=1)
    tiffcp("tiff_rgb_16bit.tif", "tiff_rgb_16bit_tiles.tif", "-c", "zip", "-t", "-w", "16", "-l", "16")
    tiff_case("tiff_rgb_16bit_tiles.tif", 24, tolerance=1, twin="tiff_rgb_16bit.tif")

    # Grey of every depth, min-is-black and min-is-white.
    for bits in (1, 2, 4, 8, 16):
        top = (1 << bits) - 1
        grey = [[(x * 5 + y * 9) % (top + 1) if bits < 16 else (x * 1700 + y * 900) % 65536 for x in range(w)]
                for y in range(h)]
        for photometric, label in ((1, "min_is_black"), (0, "min_is_white")):
            name = f"tiff_grey_{bits}bit_{label}.tif"
            save(name, tiff_bytes(w, h, photometric, bits, 1, pixel_rows=grey))
            meant = bytearray()
            for row in grey:
                for g in row:
                    level = (g * 255 + top // 2) // top
                    level = level if photometric == 1 else 255 - level
                    meant += bytes([level] * 3) + b"\xff"
            tiff_case(name, 24, (bytes(meant), w, h), tolerance=1 if bits == 16 else 0,
                      through_libtiff_rgba=photometric == 0 and bits in (2, 4))
    tiffcp("tiff_grey_8bit_min_is_black.tif", "tiff_grey_8bit_lzw_tiles.tif", "-c", "lzw", "-t", "-w", "32", "-l",
           "16")
    tiff_case("tiff_grey_8bit_lzw_tiles.tif", 24, twin="tiff_grey_8bit_min_is_black.tif")

    # Palettes of 1, 2, 4 and 8 bits, 16-bit colour map entries.
    for bits in (1, 2, 4, 8):
        entries = 1 << bits
        palette = [((i * 73) % 256, (i * 151 + 40) % 256, (255 - i * 29) % 256) for i in range(entries)]
        indices = [[(x + 3 * y) % entries for x in range(w)] for y in range(h)]
        name = f"tiff_palette_{bits}bit.tif"
        save(name, tiff_bytes(w, h, 3, bits, 1, pixel_rows=indices,
                              colormap=[tuple(c * 257 for c in p) for p in palette]))
        meant = b"".join(bytes(palette[i]) + b"\xff" for row in indices for i in row)
        tiff_case(name, 24, (meant, w, h))

    # Alpha, unassociated (straight) and associated (the colours multiplied
    # by it), 8 and 16 bits.
    alpha = [[tiff_alpha(x, y) for x in range(w)] for y in range(h)]
    straight_rows = [[s for x, c in enumerate(row) for s in c + (alpha[y][x],)] for y, row in enumerate(colours)]
    straight = b"".join(bytes(c) + bytes([alpha[y][x]]) for y, row in enumerate(colours) for x, c in enumerate(row))
    save("tiff_rgba_unassociated.tif", tiff_bytes(w, h, 2, 8, 4, extra=2, pixel_rows=straight_rows))
    tiff_case("tiff_rgba_unassociated.tif", 32, (straight, w, h))
    tiffcp("tiff_rgba_unassociated.tif", "tiff_rgba_unassociated_tiles.tif", "-c", "lzw:2", "-t", "-w", "16", "-l",
           "16")
    tiff_case("tiff_rgba_unassociated_tiles.tif", 32, twin="tiff_rgba_unassociated.tif")
    rows16 = [[s * 257 for s in row] for row in straight_rows]
    save("tiff_rgba_unassociated_16bit.tif", tiff_bytes(w, h, 2, 16, 4, extra=2, pixel_rows=rows16))
    tiff_case("tiff_rgba_unassociated_16bit.tif", 32, (straight, w, h), twin="tiff_rgba_unassociated.tif")
    premultiplied_rows = [[(s * row[i - i % 4 + 3] + 127) // 255 if i % 4 < 3 else s for i, s in enumerate(row)]
                          for row in straight_rows]
    save("tiff_rgba_associated.tif", tiff_bytes(w, h, 2, 8, 4, extra=1, pixel_rows=premultiplied_rows))
    # Divided back, a colour under a low alpha is only as exact as the
    # multiplied one could hold it.
    meant = bytearray()
    for row in premultiplied_rows:
        for i in range(0, len(row), 4):
            a = row[i + 3]
            meant += bytes(min(255, (c * 255 + a // 2) // a) if a else 0 for c in row[i:i + 3]) + bytes([a])
    tiff_case("tiff_rgba_associated.tif", 32, (bytes(meant), w, h), tolerance=1, hidden=0)

    # CMYK (ink set 1), 8 bits.
    cmyk_rows = [[s for x in range(w) for s in ((x * 9) % 256, (y * 11) % 256, (x * y) % 256, (x + y) * 3 % 256)]
                 for y in range(h)]
    save("tiff_cmyk.tif", tiff_bytes(w, h, 5, 8, 4, ink_set=1, pixel_rows=cmyk_rows))
    meant = bytearray()
    for row in cmyk_rows:
        for i in range(0, len(row), 4):
            c, m, yy, k = row[i:i + 4]
            meant += bytes(round((255 - v) * (255 - k) / 255) for v in (c, m, yy)) + b"\xff"
    tiff_case("tiff_cmyk.tif", 24, (bytes(meant), w, h), tolerance=1)
    tiffcp("tiff_cmyk.tif", "tiff_cmyk_lzw.tif", "-c", "lzw")
    tiff_case("tiff_cmyk_lzw.tif", 24, tolerance=1, twin="tiff_cmyk.tif")

    # YCbCr, uncompressed: full resolution and chroma halved both ways, in
    # blocks of 2 x 2 luma samples and one of each chroma.
    def ycc(c):
        r, g, b = c
        y = 0.299 * r + 0.587 * g + 0.114 * b
        return (round(y), max(0, min(255, round((b - y) / 1.772 + 128))), max(0, min(255, round((r - y) / 1.402 + 128))))

    ycc_rows = [[s for c in row for s in ycc(c)] for row in colours]
    save("tiff_ycbcr_1x1.tif", tiff_bytes(w, h, 6, 8, 3, subsampling=(1, 1), pixel_rows=ycc_rows))
    tiff_case("tiff_ycbcr_1x1.tif", 24, (rgb, w, h), tolerance=2, meant_tolerance=3)
    def rgb_of(y, cb, cr):
        return tuple(max(0, min(255, round(v))) for v in (
            y + 1.402 * (cr - 128), y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128), y + 1.772 * (cb - 128)))

    blocks = []
    shared = {}
    for by in range(0, h + 1 - h % 2, 2):
        row = []
        for bx in range(0, w + 1, 2):
            if bx >= w + (w % 2):
                break
            lumas, cbs, crs = [], [], []
            for dy in (0, 1):
                for dx in (0, 1):
                    x, y = min(bx + dx, w - 1), min(by + dy, h - 1)
                    l, cb, cr = ycc(colours[y][x])
                    lumas.append(l)
                    cbs.append(cb)
                    crs.append(cr)
            row += lumas + [sum(cbs) // 4, sum(crs) // 4]
            shared[(bx, by)] = (sum(cbs) // 4, sum(crs) // 4)
        blocks.append(row)
    meant = bytearray()
    for y in range(h):
        for x in range(w):
            meant += bytes(rgb_of(ycc(colours[y][x])[0], *shared[(x - x % 2, y - y % 2)])) + b"\xff"
    save("tiff_ycbcr_2x2.tif", tiff_bytes(w, h, 6, 8, 3, subsampling=(2, 2), rows_per_strip=6, pixel_rows=blocks))
    # ImageMagick 6 misplaces subsampled chroma; libtiff's tiff2rgba reads it.
    # The picture meant: each pixel's luma with its block's chroma.
    tiff_case("tiff_ycbcr_2x2.tif", 24, (bytes(meant), w, h), tolerance=2, meant_tolerance=3,
              through_libtiff_rgba=True)

    # JPEG-in-TIFF: YCbCr (tiffcp's default for colour), RGB and grey; and a
    # tiled one.
    tiffcp("tiff_rgb.tif", "tiff_jpeg_ycbcr.tif", "-c", "jpeg:90", "-r", "16")
    tiff_case("tiff_jpeg_ycbcr.tif", 24, tolerance=2)
    tiffcp("tiff_rgb.tif", "tiff_jpeg_rgb.tif", "-c", "jpeg:r:90", "-r", "16")
    tiff_case("tiff_jpeg_rgb.tif", 24, tolerance=2)
    tiffcp("tiff_grey_8bit_min_is_black.tif", "tiff_jpeg_grey.tif", "-c", "jpeg:90", "-r", "16")
    tiff_case("tiff_jpeg_grey.tif", 24, tolerance=2)
    tiffcp("tiff_rgb.tif", "tiff_jpeg_tiles.tif", "-c", "jpeg:90", "-t", "-w", "16", "-l", "16")
    tiff_case("tiff_jpeg_tiles.tif", 24, tolerance=2)

    # Every orientation, the picture turned upright as for JPEG's EXIF tag;
    # an alpha picture turned too.
    for orientation in range(2, 9):
        name = f"tiff_orientation_{orientation}.tif"
        save(name, tiff_bytes(w, h, 2, 8, 3, orientation=orientation, pixel_rows=rgb_rows))
        tiff_case(name, 24, oriented(rgb, w, h, orientation))
    save("tiff_rgba_orientation_6.tif", tiff_bytes(w, h, 2, 8, 4, extra=2, orientation=6, pixel_rows=straight_rows))
    tiff_case("tiff_rgba_orientation_6.tif", 32, oriented(straight, w, h, 6))

    make_tiff_depth_cases(w, h, colours, alpha)

    # Damaged files.
    with open(tiff_path("tiff_rgb_lzw.tif"), "rb") as f:
        lzw_file = f.read()
    broken("tiff_truncated.tif", lzw_file[:len(lzw_file) // 2])
    broken("tiff_truncated_header.tif", whole[:40])
    bad_lzw = bytearray(lzw_file)
    for i in range(16, len(bad_lzw) // 2, 3):
        bad_lzw[i] ^= 0x5A
    broken("tiff_bad_lzw.tif", bytes(bad_lzw))
    # Strip offsets beyond the file's end.
    far = bytearray(whole)
    count = struct.unpack("<H", far[8:10])[0]
    for i in range(count):
        at = 10 + 12 * i
        tag, kind, n, value = struct.unpack("<HHII", far[at:at + 12])
        if tag == 273:
            for j in range(n):
                struct.pack_into("<I", far, value + 4 * j, 0x7FFFFF00 + j)
    broken("tiff_bad_strip_offsets.tif", bytes(far))
    # The directory's next pointer back to itself: a loop of pages.
    loop = bytearray(whole)
    struct.pack_into("<I", loop, 10 + 12 * count, 8)
    broken("tiff_ifd_loop.tif", bytes(loop))
    broken("tiff_ifd_beyond_end.tif", whole[:4] + struct.pack("<I", 0x7FFFFFF0) + whole[8:])
    # JPEG-in-TIFF claiming 30 rows in strips of 20: the codestreams hold 16
    # and 7 rows, and the rows they leave out must not show stale memory.
    with open(tiff_path("tiff_jpeg_ycbcr.tif"), "rb") as f:
        taller = bytearray(f.read())
    order = "<" if taller[:2] == b"II" else ">"
    ifd = struct.unpack(order + "I", taller[4:8])[0]
    for i in range(struct.unpack(order + "H", taller[ifd:ifd + 2])[0]):
        at = ifd + 2 + 12 * i
        tag, kind = struct.unpack(order + "HH", taller[at:at + 4])
        if tag in (257, 278):
            struct.pack_into(order + ("H" if kind == SHORT else "I"), taller, at + 8, 30 if tag == 257 else 20)
    broken("tiff_jpeg_short_strip.tif", bytes(taller))
    # Sizes no picture has: 2^31 - 1 square, and a tall strip of a billion
    # rows, one a strip, in a file of a few hundred bytes.
    broken("tiff_absurd_size.tif", tiff_bytes(2147483647, 2147483647, 1, 8, 1, rows_per_strip=1,
                                              pixel_rows=[[0]]))
    broken("tiff_billion_strips.tif", tiff_bytes(1, 1000000000, 1, 8, 1, rows_per_strip=1, pixel_rows=[[0]] * 4))


# ---------------------------------------------------------------- WebP

def webp_path(name):
    return os.path.join(folder, name)


def dwebp_rgba(path):
    """dwebp's reading, libwebp's own decoder: red, green, blue, alpha."""
    out = subprocess.run(["dwebp", "-quiet", "-pam", path, "-o", "-"], check=True, capture_output=True).stdout
    header, data = out.split(b"ENDHDR\n", 1)
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    width, height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
    assert int(fields[b"DEPTH"]) == 4 and len(data) == width * height * 4, path
    return data, width, height


def webp_case(name, bits, tolerance=0, source=None):
    """Keeps the case with dwebp's reading as its reference; for a lossless
    file that reading must be the source picture, exactly."""
    reference, width, height = dwebp_rgba(webp_path(name))
    if source is not None:
        assert reference == source, f"{name}: dwebp reads another picture than the one encoded"
    picture(name, width, height, bits, reference, tolerance)


def webp_frames(path):
    """webpmux's account of an animation: the canvas, and each frame's
    offset and size."""
    info = subprocess.run(["webpmux", "-info", path], check=True, capture_output=True, text=True).stdout
    canvas = None
    frames = []
    for line in info.splitlines():
        if line.startswith("Canvas size:"):
            w, h = line.split(":")[1].split("x")
            canvas = (int(w), int(h))
        fields = line.split()
        # "1:  21  13  no  6  4 ...": number, width, height, alpha, x, y
        if fields and fields[0].rstrip(":").isdigit() and len(fields) > 5:
            frames.append((int(fields[1]), int(fields[2]), int(fields[4]), int(fields[5])))
    return canvas, frames


def make_webp_suite():
    w, h = 37, 23
    colours = bytearray()
    rgba = bytearray()
    for y in range(h):
        for x in range(w):
            if (x // 6 + y // 5) % 2:
                colour = (x * 6, 255 - y * 9, (x * y) % 256)
            else:
                colour = (220, 30 + x * 5, 90)
            colours += bytes(colour)
            rgba += bytes(colour) + bytes([(x * 13 + y * 29) % 256 if (x + y) % 5 else (0 if x % 2 else 255)])
    opaque = bytes(b for i in range(w * h) for b in colours[3 * i:3 * i + 3] + b"\xff")
    Image.frombytes("RGB", (w, h), bytes(colours)).save(webp_path("webp_source.png"))
    Image.frombytes("RGBA", (w, h), bytes(rgba)).save(webp_path("webp_source_alpha.png"))

    def cwebp(name, source, *options):
        subprocess.run(["cwebp", "-quiet", *options, webp_path(source), "-o", webp_path(name)], check=True)

    cwebp("webp_lossy.webp", "webp_source.png", "-q", "80")
    webp_case("webp_lossy.webp", 24, tolerance=2)
    cwebp("webp_lossy_sharp.webp", "webp_source.png", "-q", "95", "-sharp_yuv", "-f", "0", "-sns", "0")
    webp_case("webp_lossy_sharp.webp", 24, tolerance=2)
    cwebp("webp_lossy_alpha.webp", "webp_source_alpha.png", "-q", "80", "-alpha_q", "100", "-exact")
    webp_case("webp_lossy_alpha.webp", 32, tolerance=2)
    cwebp("webp_lossy_alpha_filtered.webp", "webp_source_alpha.png", "-q", "60", "-alpha_q", "50",
          "-alpha_filter", "best", "-exact")
    webp_case("webp_lossy_alpha_filtered.webp", 32, tolerance=2)
    cwebp("webp_lossless.webp", "webp_source.png", "-lossless", "-exact")
    webp_case("webp_lossless.webp", 24, source=opaque)
    cwebp("webp_lossless_alpha.webp", "webp_source_alpha.png", "-lossless", "-exact")
    webp_case("webp_lossless_alpha.webp", 32, source=bytes(rgba))
    cwebp("webp_lossless_fast.webp", "webp_source_alpha.png", "-lossless", "-exact", "-z", "0")
    webp_case("webp_lossless_fast.webp", 32, source=bytes(rgba))

    # Animations: the first frame shows. One whose first frame fills the
    # canvas, and one whose first frame is smaller than the canvas and placed
    # on it, the rest see-through; the reference is that frame as webpmux
    # takes it out and dwebp reads it, placed where webpmux says it goes.
    frame_b = bytes(colours[::-1])
    Image.frombytes("RGB", (w, h), frame_b).save(webp_path("webp_frame2.png"))
    subprocess.run(["img2webp", "-lossless", webp_path("webp_source.png"), "-lossy", "-q", "70",
                    webp_path("webp_frame2.png"), "-o", webp_path("webp_animated.webp")], check=True, capture_output=True)
    subprocess.run(["webpmux", "-get", "frame", "1", webp_path("webp_animated.webp"), "-o",
                    webp_path("webp_first.webp")], check=True, capture_output=True)
    first, fw, fh = dwebp_rgba(webp_path("webp_first.webp"))
    assert first == opaque and (fw, fh) == (w, h), "webp_animated.webp: webpmux gives another first frame"
    picture("webp_animated.webp", w, h, 24, first)

    small = Image.frombytes("RGB", (w, h), bytes(colours)).crop((3, 2, 24, 15))
    small.save(webp_path("webp_small.png"))
    cwebp("webp_small.webp", "webp_small.png", "-lossless", "-exact")
    cwebp("webp_full.webp", "webp_frame2.png", "-q", "70")
    subprocess.run(["webpmux", "-frame", webp_path("webp_small.webp"), "+100+6+4", "-frame",
                    webp_path("webp_full.webp"), "+100+0+0", "-loop", "0", "-o", webp_path("webp_animated_offset.webp")],
                   check=True, capture_output=True)
    canvas, frames = webp_frames(webp_path("webp_animated_offset.webp"))
    assert canvas == (w, h) and frames[0][0:2] == small.size, f"webp_animated_offset.webp: {canvas} {frames}"
    subprocess.run(["webpmux", "-get", "frame", "1", webp_path("webp_animated_offset.webp"), "-o",
                    webp_path("webp_first.webp")], check=True, capture_output=True)
    first, fw, fh = dwebp_rgba(webp_path("webp_first.webp"))
    _, _, x0, y0 = frames[0]
    assert (fw, fh, x0, y0) == small.size + (6, 4), f"webp_animated_offset.webp: first frame {frames[0]}"
    placed = bytearray(w * h * 4)
    for y in range(fh):
        at = ((y0 + y) * w + x0) * 4
        placed[at:at + fw * 4] = first[y * fw * 4:(y + 1) * fw * 4]
    picture("webp_animated_offset.webp", w, h, 32, bytes(placed))

    # Damaged files.
    with open(webp_path("webp_lossy.webp"), "rb") as f:
        lossy = f.read()
    with open(webp_path("webp_lossless_alpha.webp"), "rb") as f:
        lossless = f.read()
    with open(webp_path("webp_lossy_alpha.webp"), "rb") as f:
        extended = f.read()
    with open(webp_path("webp_animated_offset.webp"), "rb") as f:
        animated = f.read()
    broken("webp_truncated_lossy.webp", lossy[:len(lossy) * 2 // 3])
    broken("webp_truncated_lossless.webp", lossless[:len(lossless) // 2])
    broken("webp_riff_size_too_large.webp", lossy[:4] + struct.pack("<I", len(lossy) * 4) + lossy[8:])
    garbage = bytearray(lossy)
    for i in range(40, len(garbage), 5):
        garbage[i] ^= 0x3C
    broken("webp_corrupt_lossy.webp", bytes(garbage))
    garbage = bytearray(lossless)
    for i in range(30, len(garbage), 4):
        garbage[i] ^= 0xC3
    broken("webp_corrupt_lossless.webp", bytes(garbage))
    # A canvas of 16384 x 16384 and one of 2^24 x 2^24 around a small
    # picture: sizes its frame does not have.
    for label, side in (("large", 16384), ("absurd", 1 << 24)):
        canvas_bytes = bytearray(extended)
        assert canvas_bytes[12:16] == b"VP8X"
        canvas_bytes[24:27] = struct.pack("<I", side - 1)[:3]
        canvas_bytes[27:30] = struct.pack("<I", side - 1)[:3]
        broken(f"webp_{label}_canvas.webp", bytes(canvas_bytes))
    # The first frame moved beyond the canvas's right edge.
    beyond = bytearray(animated)
    anmf = beyond.index(b"ANMF")
    beyond[anmf + 8:anmf + 11] = struct.pack("<I", 200)[:3]
    broken("webp_frame_beyond_canvas.webp", bytes(beyond))
    for name in ("webp_source.png", "webp_source_alpha.png", "webp_frame2.png", "webp_small.png", "webp_small.webp",
                 "webp_full.webp", "webp_first.webp"):
        os.remove(webp_path(name))


# ---------------------------------------------------------------- JPEG XL

def djxl_case(name, bits, tolerance):
    """djxl, libjxl's own decoder, writes the reference as a PNG, the
    header's orientation applied."""
    out = os.path.join(folder, name + ".djxl.png")
    subprocess.run(["djxl", os.path.join(folder, name), out], check=True, capture_output=True)
    size = subprocess.run(["identify", "-format", "%w %h", out], check=True, capture_output=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    picture(name, width, height, bits, magick_rgba(out, width, height), tolerance, 1)
    os.remove(out)


def cjxl(name, source, *options):
    target = os.path.join(folder, name)
    subprocess.run(["cjxl", *options, source, target], check=True, capture_output=True)
    with open(target, "rb") as f:
        return f.read()


def djxl_blind(name):
    """djxl's reading of the stored numbers: its PNG carries the file's
    colour space as a profile, and the numbers are taken as they are."""
    out = os.path.join(folder, name + ".djxl.png")
    subprocess.run(["djxl", os.path.join(folder, name), out], check=True, capture_output=True)
    with Image.open(out) as image:
        rgba = rgba_of(image)
    os.remove(out)
    return rgba


def make_jxl_colour_cases():
    """JPEG XL tagged with a wide colour space, as cjxl codes a PNG with that
    profile: lossless and lossy (which cjxl codes in XYB and libjxl gives
    back in the file's own space). The profile's reading is tificc's of
    djxl's samples through the profile made here; untagged and sRGB-tagged
    files must come out as the same picture."""
    rgb = colour_source()
    image = Image.frombytes("RGB", (COLOUR_WIDTH, COLOUR_HEIGHT), rgb)
    # The blind reading of a lossy file may differ from djxl's by a level
    # where the 32-bit build's floating point rounds otherwise.
    cases = [("display_p3", colour_profiles.display_p3(), "0", 0),
             ("display_p3_lossy", colour_profiles.display_p3(), "1.0", 2),
             ("adobe_rgb", colour_profiles.read(colour_profiles.ADOBE_RGB), "0", 0),
             ("swapped_red_green", colour_profiles.read(colour_profiles.SWAPPED_RED_GREEN), "0", 0)]
    for label, profile, distance, tolerance in cases:
        source = os.path.join(folder, f"jxl_colour_{label}.png")
        image.save(source, icc_profile=profile)
        name = f"colour_jxl_{label}.jxl"
        cjxl(name, source, "-d", distance)
        os.remove(source)
        blind = djxl_blind(name)
        raw = bytes(b for i, b in enumerate(blind) if i % 4 != 3)
        colour(name, 24, tificc_rgba(name, "RGB", raw, profile), blind, tolerance)
    for label, profile in [("untagged", None)] + list(srgb_profiles().items()):
        source = os.path.join(folder, f"jxl_colour_{label}.png")
        if profile is None:
            image.save(source)
        else:
            image.save(source, icc_profile=profile)
        name = f"colour_jxl_{label}.jxl"
        cjxl(name, source, "-d", "0")
        os.remove(source)
        picture(name, COLOUR_WIDTH, COLOUR_HEIGHT, 24, rgba_of(image),
                twin="-" if profile is None else "colour_jxl_untagged.jxl")
    # ImageMagick's PNG says sRGB with gAMA 0.45455 and sRGB's cHRM, which
    # cjxl keeps as a gamma curve: the same picture.
    source = os.path.join(folder, "jxl_colour_gama.png")
    ramps = os.path.join(folder, "jxl_colour_ramps.png")
    image.save(ramps)
    subprocess.run(["convert", ramps, "PNG24:" + source], check=True)
    cjxl("colour_jxl_srgb_gama.jxl", source, "-d", "0")
    for name in (source, ramps):
        os.remove(name)
    picture("colour_jxl_srgb_gama.jxl", COLOUR_WIDTH, COLOUR_HEIGHT, 24, rgba_of(image),
            twin="colour_jxl_untagged.jxl")


def make_jxl_suite():
    # 8-bit PNGs with no colour chunks, so that cjxl codes plain sRGB.
    plain_png = ["-depth", "8", "-define", "png:exclude-chunks=gAMA,cHRM,bKGD,date,tIME"]
    source = os.path.join(folder, "jxl_source.png")
    subprocess.run(["convert", "-size", "67x45", "-seed", "5", "plasma:fractal", "-blur", "0x1", *plain_png,
                    "PNG24:" + source], check=True)
    see_through = os.path.join(folder, "jxl_source_alpha.png")
    subprocess.run(["convert", source, "(", "-size", "67x45", "xc:black", "-fill", "white", "-draw",
                    "ellipse 33,22 26,17 0,360", "-blur", "0x3", ")", "-alpha", "off", "-compose", "copy_opacity",
                    "-composite", *plain_png, "PNG32:" + see_through], check=True)
    grey = os.path.join(folder, "jxl_source_grey.png")
    subprocess.run(["convert", source, "-colorspace", "gray", *plain_png, "-type", "Grayscale", "PNG:" + grey],
                   check=True)

    # Six of libjxl's 256 x 256 groups, so that its stages run on the
    # decoder's threads, and rows of an odd width, whose DIB rows are padded.
    groups = os.path.join(folder, "jxl_source_groups.png")
    subprocess.run(["convert", "-size", "601x389", "-seed", "9", "plasma:fractal", "-blur", "0x1", *plain_png,
                    "PNG24:" + groups], check=True)
    groups_grey = os.path.join(folder, "jxl_source_groups_grey.png")
    subprocess.run(["convert", groups, "-colorspace", "gray", *plain_png, "-type", "Grayscale", "PNG:" + groups_grey],
                   check=True)
    # Name, source, cjxl's distance (0: lossless), bits, tolerance.
    coded = {}
    for name, picture_source, distance, bits, tolerance in [
            ("jxl_lossy.jxl", source, "1.0", 24, 2),
            ("jxl_lossless.jxl", source, "0", 24, 0),
            ("jxl_lossless_alpha.jxl", see_through, "0", 32, 0),
            ("jxl_lossy_alpha.jxl", see_through, "1.0", 32, 2),
            ("jxl_grey.jxl", grey, "0", 24, 0),
            ("jxl_groups_lossy.jxl", groups, "1.0", 24, 2),
            ("jxl_groups_lossless.jxl", groups, "0", 24, 0),
            ("jxl_groups_grey.jxl", groups_grey, "0", 24, 0)]:
        coded[name] = cjxl(name, picture_source, "-d", distance)
        djxl_case(name, bits, tolerance)
    lossy = coded["jxl_lossy.jxl"]
    assert lossy[:2] == b"\xff\x0a", "a bare codestream"
    # A JPEG stored losslessly, in the container with its reconstruction
    # data, decoded to pixels; the EXIF orientations go into the header.
    stored = cjxl("jxl_stored_jpeg.jxl", os.path.join(folder, "jpeg_420.jpg"), "--lossless_jpeg=1")
    assert stored[:12] == b"\0\0\0\x0cJXL \r\n\x87\n", "the container"
    djxl_case("jxl_stored_jpeg.jxl", 24, 2)
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
    for orientation in range(1, 9):
        name = f"jxl_orientation_{orientation}.jxl"
        cjxl(name, os.path.join(fixtures, f"jpeg_orientation_{orientation}.jpg"), "--lossless_jpeg=1")
        djxl_case(name, 24, 2)

    broken("jxl_truncated_half.jxl", lossy[:len(lossy) // 2])
    broken("jxl_truncated_header.jxl", lossy[:6])
    broken("jxl_stored_truncated.jxl", stored[:len(stored) * 2 // 3])
    garbage = bytearray(lossy)
    for i in range(24, len(garbage), 5):
        garbage[i] ^= 0x5A
    broken("jxl_corrupt.jxl", bytes(garbage))
    # The container's box sizes: one beyond the file, one of 64 bits.
    beyond = bytearray(stored)
    beyond[32:36] = b"\x7f\xff\xff\xf0"
    broken("jxl_box_beyond_end.jxl", bytes(beyond))
    broken("jxl_huge_box.jxl", stored[:32] + struct.pack(">I4sQ", 1, b"jxlp", 1 << 60) + stored[32:])
    for name in (source, see_through, grey, groups, groups_grey):
        os.remove(name)
    make_jxl_colour_cases()


# ---------------------------------------------------------------- long sides

def make_long_picture_suite():
    """Pictures whose sides reach the formats' limits: a JPEG 65535 columns
    wide (libjpeg's own encoder stops at 65500, so its flat 8 x 8 blocks are
    written here and are their own reference; the same writer's narrower
    file is checked against djpeg first) and a 40000-column PNG, read by
    Pillow."""
    def level(column, row):
        return (column * 37 + row * 101) % 256

    def block_rgba(width, height):
        rgba = bytearray()
        for y in range(height):
            for x in range(width):
                rgba += bytes((level(x // 8, y // 8),) * 3) + b"\xff"
        return bytes(rgba)

    write("jpeg_blocks_2000x16.jpg", picture_files.jpeg_grey_blocks(2000, 16, level))
    reference, width, height = djpeg_rgba(os.path.join(folder, "jpeg_blocks_2000x16.jpg"))
    assert (width, height) == (2000, 16) and reference == block_rgba(2000, 16), "the block writer is wrong"
    write("jpeg_widest_65535x8.jpg", picture_files.jpeg_grey_blocks(65535, 8, level))
    picture("jpeg_widest_65535x8.jpg", 65535, 8, 24, block_rgba(65535, 8))

    row = b"".join(bytes((x * 7 % 256, x // 160 % 256, 128)) for x in range(40000))
    path = os.path.join(folder, "png_long_40000x2.png")
    picture_files.png_columns_file(path, 40000, 2, row)
    with Image.open(path) as image:
        picture("png_long_40000x2.png", 40000, 2, 24, image.convert("RGBA").tobytes())


# ---------------------------------------------------------------- PSD

PSD_WIDTH, PSD_HEIGHT = 23, 9
BITMAP, GREYSCALE, INDEXED, RGB_MODE, CMYK_MODE, MULTICHANNEL, LAB = 0, 1, 2, 3, 4, 7, 9


def packbits(row):
    """PackBits as Photoshop writes it: runs of three or more repeated bytes,
    the rest as literals, neither longer than 128."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 3:
            out += bytes([257 - run, row[i]])
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and not (i + 2 < len(row) and row[i] == row[i + 1] == row[i + 2]):
            i += 1
        out += bytes([i - start - 1]) + row[start:i]
    return bytes(out)


def psd_layer_section(width, height, channels, count):
    """A layer and mask section with one full-size layer (transparency and
    the colour channels, raw and zero) and the layer count as given:
    negative says that the composite's first extra channel is the merged
    transparency."""
    ids = [-1] + list(range(channels - 1))
    plane = 2 + width * height
    name = b"\x05layer\x00\x00"
    record = struct.pack(">iiiiH", 0, 0, height, width, channels)
    record += b"".join(struct.pack(">hI", i, plane) for i in ids)
    record += b"8BIMnorm" + bytes([255, 0, 1, 0]) + struct.pack(">I", 8 + len(name)) + bytes(8) + name
    info = struct.pack(">h", count) + record + b"".join(b"\x00\x00" + bytes(width * height) for _ in ids)
    if len(info) % 2:
        info += b"\x00"
    section = struct.pack(">I", len(info)) + info + struct.pack(">I", 0)
    return struct.pack(">I", len(section)) + section


def psd_image(mode, bits, planes, rle=False, colour_data=b"", resources=(), layers=None,
              width=PSD_WIDTH, height=PSD_HEIGHT):
    """A Photoshop file written here: `planes` are the composite's channels,
    each a list of rows (1 bit: the packed bytes; 32 bits: floats)."""
    def row_bytes(row):
        if bits == 16:
            return struct.pack(">%dH" % len(row), *row)
        if bits == 32:
            return struct.pack(">%df" % len(row), *row)
        return bytes(row)
    blocks = b"8BIM" + struct.pack(">H", 1005) + b"\x03abc" + struct.pack(">I", 3) + b"xyz\x00"
    for ident, body in resources:
        blocks += b"8BIM" + struct.pack(">H", ident) + b"\x00\x00" + struct.pack(">I", len(body)) + body
        if len(body) % 2:
            blocks += b"\x00"
    out = b"8BPS" + struct.pack(">H", 1) + bytes(6) + struct.pack(">HIIHH", len(planes), height, width, bits, mode)
    out += struct.pack(">I", len(colour_data)) + colour_data + struct.pack(">I", len(blocks)) + blocks
    out += layers if layers is not None else struct.pack(">I", 0)
    rows = [row_bytes(row) for plane in planes for row in plane]
    if rle:
        packed = [packbits(r) for r in rows]
        return out + struct.pack(">H", 1) + b"".join(struct.pack(">H", len(p)) for p in packed) + b"".join(packed)
    return out + struct.pack(">H", 0) + b"".join(rows)


def psd_plane(c, top=255):
    """Channel c's samples, 0 to top: shading with flat runs (for PackBits)
    and both ends of the range."""
    rows = []
    for y in range(PSD_HEIGHT):
        row = []
        for x in range(PSD_WIDTH):
            if x < 4:
                v = 0 if y % 2 else top
            elif x < 9:
                v = (y * 29 + c * 67) % 256 * top // 255
            else:
                v = ((x * 37 + y * 19 + c * 53 + x * y * (c + 1)) % 256) * top // 255 + (x * c) % 7 * (top > 255)
            row.append(min(v, top))
        rows.append(row)
    return rows


def psd_alpha_plane(top=255):
    """Transparency of whole 8-bit steps (ImageMagick narrows a 16-bit alpha
    between two steps upwards, its colours to the nearest)."""
    return [[([0, 255, 128, 1, 192][(x + y) % 5] if x % 3 else (x * 11 + y * 3) % 256) * (top // 255)
             for x in range(PSD_WIDTH)] for y in range(PSD_HEIGHT)]


def psd_matted(planes, alpha, top):
    """Colour blended onto white by its transparency, as Photoshop stores a
    see-through composite."""
    # Rounded up, so that no stored colour is darker than the blend allows
    # (ImageMagick 6 wraps such a colour round rather than holding it at 0).
    return [[[min(top, math.ceil(alpha[y][x] / top * v + (1 - alpha[y][x] / top) * top)) for x, v in enumerate(row)]
             for y, row in enumerate(plane)] for plane in planes]


def magick_psd_rgba(path):
    out = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    assert len(out) == PSD_WIDTH * PSD_HEIGHT * 4, path
    return out


def pillow_psd_rgba(path):
    with Image.open(path) as image:
        return image.convert("RGBA").tobytes()


def differ_by_at_most(a, b, tolerance, least_alpha=0):
    for i in range(len(a)):
        if a[i - i % 4 + 3] < least_alpha:
            continue
        if abs(a[i] - b[i]) > tolerance:
            return False
    return True


def psd_case(name, data, bits, reference, tolerance=1, hidden=1):
    write(name, data)
    path = os.path.join(folder, name)
    rgba = magick_psd_rgba(path) if reference == "magick" else pillow_psd_rgba(path)
    picture(name, PSD_WIDTH, PSD_HEIGHT, bits, rgba, tolerance, hidden)
    return rgba


def make_psd_suite():
    """Every colour mode and depth of the composite, raw and PackBits,
    opaque and with a transparent merged layer. ImageMagick is the reference
    where it reads the file; where Pillow reads the same file too the two
    are checked to agree. Pillow 9 reads only 8 bits; ImageMagick 6 refuses
    indexed files (even its own) and one-channel multichannel, which Pillow
    is the reference for. Where they differ: Pillow shows a bitmap's 1 bits
    white (Photoshop's bitmap stores 1 for black, as ImageMagick reads it)
    and takes any fourth RGB channel as alpha, where ImageMagick looks for
    the negative layer count that marks a merged transparency."""
    def both(name, data, bits, pillow_mode_agrees=True):
        rgba = psd_case(name, data, bits, "magick")
        if pillow_mode_agrees:
            assert differ_by_at_most(rgba, pillow_psd_rgba(os.path.join(folder, name)), 1), name
        return rgba

    for rle in (False, True):
        kind = "rle" if rle else "raw"
        # Bitmap: eight pixels a byte, rows padded.
        bitmap = [[(x * 7 + y * 13) % 256 for x in range((PSD_WIDTH + 7) // 8)] for y in range(PSD_HEIGHT)]
        rgba = psd_case(f"psd_bitmap_{kind}.psd", psd_image(BITMAP, 1, [bitmap], rle), 24, "magick", 0)
        inverted = bytes(255 - v if i % 4 != 3 else v for i, v in enumerate(pillow_psd_rgba(
            os.path.join(folder, f"psd_bitmap_{kind}.psd"))))
        assert rgba == inverted, "Pillow's bitmap is ImageMagick's, inverted"
        for bits, top in ((8, 255), (16, 65535)):
            planes = [psd_plane(c, top) for c in range(4)]
            both(f"psd_grey_{bits}bit_{kind}.psd", psd_image(GREYSCALE, bits, planes[:1], rle), 24, bits == 8)
            both(f"psd_rgb_{bits}bit_{kind}.psd", psd_image(RGB_MODE, bits, planes[:3], rle), 24, bits == 8)
            both(f"psd_cmyk_{bits}bit_{kind}.psd", psd_image(CMYK_MODE, bits, planes, rle), 24, bits == 8)
            psd_case(f"psd_lab_{bits}bit_{kind}.psd", psd_image(LAB, bits, planes[:3], rle), 24, "magick")
            # A fourth channel without a transparent merged layer is no alpha.
            psd_case(f"psd_rgb_{bits}bit_extra_channel_{kind}.psd",
                     psd_image(RGB_MODE, bits, planes, rle), 24, "magick")
            alpha = psd_alpha_plane(top)
            # ImageMagick 6 undoes the white blend of RGB only, and reads a
            # grey composite's merged transparency wrongly; Pillow refuses it,
            # so grey's is shown by the decoder's own tests alone.
            for label, mode, shown in (("rgb", RGB_MODE, planes[:3]),):
                layers = psd_layer_section(PSD_WIDTH, PSD_HEIGHT, len(shown) + 1, -1)
                data = psd_image(mode, bits, psd_matted(shown, alpha, top) + [alpha], rle, layers=layers)
                rgba = psd_case(f"psd_{label}_{bits}bit_alpha_{kind}.psd", data, 32, "magick", hidden=0)
                meant = bytearray()
                for y in range(PSD_HEIGHT):
                    for x in range(PSD_WIDTH):
                        meant += bytes(round(p[y][x] * 255 / top) for p in shown)
                        meant.append(round(alpha[y][x] * 255 / top))
                assert differ_by_at_most(rgba, meant, 2, least_alpha=128), f"{label} {bits}: the white blend undone"
            # CMYK and Lab with a merged transparency: ImageMagick shows their
            # colours as stored.
            for label, mode, shown in (("cmyk", CMYK_MODE, planes), ("lab", LAB, planes[:3])):
                layers = psd_layer_section(PSD_WIDTH, PSD_HEIGHT, len(shown) + 1, -1)
                psd_case(f"psd_{label}_{bits}bit_alpha_{kind}.psd", psd_image(mode, bits, shown + [alpha], rle,
                                                                              layers=layers), 32, "magick", hidden=0)
        floats = [[[v / 255 for v in row] for row in psd_plane(c)] for c in range(3)]
        floats[0][0][9:12] = [1.5, -0.25, float("inf")]
        psd_case(f"psd_grey_32bit_{kind}.psd", psd_image(GREYSCALE, 32, floats[:1], rle), 24, "magick")
        psd_case(f"psd_rgb_32bit_{kind}.psd", psd_image(RGB_MODE, 32, floats, rle), 24, "magick")
        palette = bytes((i * 73) % 256 for i in range(256)) + bytes((i * 151 + 40) % 256 for i in range(256)) + \
            bytes((255 - i * 29) % 256 for i in range(256))
        indices = psd_plane(5)
        psd_case(f"psd_indexed_{kind}.psd", psd_image(INDEXED, 8, [indices], rle, colour_data=palette), 24,
                 "pillow", 0)
        # Multichannel: the first channel as grey, as Pillow shows it.
        # ImageMagick refuses one channel and shows three as red, green and
        # blue, its red the first channel; that is the reference for three
        # (Pillow reads a PackBits file of three wrongly, taking the table of
        # packed lengths as one channel's), checked against Pillow's raw one.
        psd_case(f"psd_multichannel_1_channel_{kind}.psd", psd_image(MULTICHANNEL, 8, [psd_plane(0)], rle), 24,
                 "pillow", 0)
        for bits, top in ((8, 255), (16, 65535)):
            name = f"psd_multichannel_{bits}bit_{kind}.psd"
            write(name, psd_image(MULTICHANNEL, bits, [psd_plane(c, top) for c in range(3)], rle))
            red = magick_psd_rgba(os.path.join(folder, name))[0::4]
            rgba = bytes(v for r in red for v in (r, r, r, 255))
            if bits == 8 and not rle:
                assert rgba == pillow_psd_rgba(os.path.join(folder, name)), name
            picture(name, PSD_WIDTH, PSD_HEIGHT, 24, rgba, 1)

    # ImageMagick's own files (PackBits): opaque RGB and grey at 8 and 16 bits.
    source = os.path.join(folder, "psd_source.ppm")
    rgb = bytes(v for y in range(PSD_HEIGHT) for x in range(PSD_WIDTH) for v in
                (psd_plane(0)[y][x], psd_plane(1)[y][x], psd_plane(2)[y][x]))
    write("psd_source.ppm", b"P6\n%d %d\n255\n" % (PSD_WIDTH, PSD_HEIGHT) + rgb)
    for name, options in (("psd_magick_rgb_8bit.psd", ["-depth", "8"]), ("psd_magick_rgb_16bit.psd", ["-depth", "16"]),
                          ("psd_magick_grey_8bit.psd", ["-colorspace", "gray", "-depth", "8"])):
        subprocess.run(["convert", source, *options, "PSD:" + os.path.join(folder, name)], check=True)
        with open(os.path.join(folder, name), "rb") as f:
            both(name, f.read(), 24, "16bit" not in name)
    os.remove(source)

    # CMYK through the file's profile: the blind reading is the ink sum
    # both references make; tificc converts Pillow's reading of the inks.
    cmyk_profile = colour_profiles.cmyk_printer(9)
    inks = bytes(v for y in range(PSD_HEIGHT) for x in range(PSD_WIDTH) for v in
                 (psd_plane(0)[y][x], psd_plane(1)[y][x], psd_plane(2)[y][x], (x * y * 3) % 200))
    stored = [[[255 - inks[(y * PSD_WIDTH + x) * 4 + c] for x in range(PSD_WIDTH)] for y in range(PSD_HEIGHT)]
              for c in range(4)]
    name = "colour_psd_cmyk.psd"
    write(name, psd_image(CMYK_MODE, 8, stored, True, resources=[(1039, cmyk_profile)]))
    with Image.open(os.path.join(folder, name)) as decoded:
        assert decoded.tobytes() == inks, "Pillow reads the inks written"
    colour(name, 24, tificc_rgba(name, "CMYK", inks, cmyk_profile, size=(PSD_WIDTH, PSD_HEIGHT)),
           magick_psd_rgba(os.path.join(folder, name)), 1, size=(PSD_WIDTH, PSD_HEIGHT))

    # Damaged files.
    planes = [psd_plane(c) for c in range(3)]
    raw = psd_image(RGB_MODE, 8, planes)
    packed = psd_image(RGB_MODE, 8, planes, True)
    broken("psd_raw_truncated.psd", raw[:len(raw) - PSD_WIDTH * 2])
    broken("psd_rle_truncated.psd", packed[:len(packed) - 40])
    table_at = len(packed) - sum(len(packbits(bytes(r))) for p in planes for r in p) - 2 * 3 * PSD_HEIGHT
    overrun = bytearray(packed)
    struct.pack_into(">H", overrun, table_at + 2 * 5, 0xFFFF)
    broken("psd_rle_count_past_end.psd", bytes(overrun))
    long_run = bytearray(packed)
    first_row = table_at + 2 * 3 * PSD_HEIGHT
    long_run[first_row] = 0x81  # a run of 128, longer than the row
    broken("psd_rle_run_past_row.psd", bytes(long_run))
    lying = bytearray(raw)
    struct.pack_into(">H", lying, 12, 2)  # two channels for RGB's three
    broken("psd_too_few_channels.psd", bytes(lying))
    many = bytearray(raw)
    struct.pack_into(">H", many, 12, 56)  # 56 channels, three stored: only the three are read
    psd_case("psd_many_channels_claimed.psd", bytes(many), 24, "pillow", 0)
    broken("psd_indexed_without_palette.psd", psd_image(INDEXED, 8, [psd_plane(5)]))
    # The fuzzer's file whose fourth channel was taken as alpha: 16 channels
    # claimed and a few stored, no layer info, so no merged transparency:
    # opaque RGB from the first three, as Pillow reads it (ImageMagick
    # refuses its header).
    regression = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "regressions",
                              "picture_decoder", "psd_unpremultiply_out_of_range")
    with open(regression, "rb") as f:
        write("psd_fourth_channel_no_alpha.psd", f.read())
    with Image.open(os.path.join(folder, "psd_fourth_channel_no_alpha.psd")) as image:
        assert image.mode == "RGB"
        picture("psd_fourth_channel_no_alpha.psd", image.width, image.height, 24, image.convert("RGBA").tobytes())


# ---------------------------------------------------------------- TGA

TGA_WIDTH, TGA_HEIGHT = 13, 7


def tga_colour(x, y):
    return ((x * 19 + y * 7) % 256, (x * 5 + y * 37 + 40) % 256, (255 - x * 11 - y * 13) % 256,
            (x * 23 + y * 41 + 3) % 256)


def tga_rle(pixels):
    """Run-length packets over the whole pixel stream, so that runs and raw
    packets cross rows as writers make them: runs of two or more, raw
    stretches between them, neither longer than 128."""
    out = bytearray()
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        if run >= 2:
            out += bytes([0x80 | (run - 1)]) + pixels[i]
            i += run
            continue
        start = i
        while i < len(pixels) and i - start < 128 and (i + 1 >= len(pixels) or pixels[i + 1] != pixels[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes([i - start - 1]) + b"".join(pixels[start:i])
    return bytes(out)


def tga_bytes(width, height, image_type, bits, descriptor, stored, colour_map=b"", map_first=0, map_length=0,
              map_bits=0, image_id=b"", footer=b""):
    """`stored` lists each pixel's bytes in the file's order; type + 8 codes
    them as runs."""
    header = struct.pack("<BBBHHBHHHHBB", len(image_id), 1 if colour_map else 0, image_type, map_first, map_length,
                         map_bits, 0, 0, width, height, bits, descriptor)
    pixels = tga_rle(stored) if image_type & 8 else b"".join(stored)
    return header + image_id + colour_map + pixels + footer


def packed16(r, g, b, a):
    return (0x8000 if a >= 128 else 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3


def widen5(v):
    return v * 255 // 31


def tga_stored(width, height, descriptor, shown):
    """The shown pixels (top-down, left to right) in the order a file of that
    origin stores them: bit 5 top to bottom, bit 4 right to left."""
    rows = range(height) if descriptor & 0x20 else range(height - 1, -1, -1)
    columns = range(width - 1, -1, -1) if descriptor & 0x10 else range(width)
    return [shown[y * width + x] for y in rows for x in columns]


def magick_tga_rgba(path):
    """ImageMagick 6 keeps a TGA's rows as stored and labels their origin;
    -auto-orient turns them by the label."""
    return subprocess.run(["convert", path, "-auto-orient", "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout


def make_tga(name, image_type, bits, descriptor=0, map_bits=0, runs=False, blocky=False,
             readers=("pillow", "magick"), footer=False):
    """One TGA of every kind: the pixels meant (RGBA) are worked out here,
    the file written, and each reader named must read exactly them; the
    first one's reading is the reference. Pillow honours all four origins;
    ImageMagick reads what Pillow does not (15-bit pixels and map entries,
    32-bit maps, 16-bit alpha)."""
    width, height = TGA_WIDTH, TGA_HEIGHT
    if runs:
        image_type |= 8

    def colour(x, y):
        # Blocky pictures repeat pixels, so that runs form and cross rows.
        return tga_colour(x // 5 if blocky else x, y // 2 if blocky else y)

    shown_rgba = []
    shown_stored = []
    colour_map = b""
    map_first = map_length = 0
    see_through = False
    kind = image_type & 7
    if kind == 1:
        map_first, map_length = 5, 40
        entries = [tga_colour(i, i * 3) for i in range(map_length)]
        entry_bytes = []
        for r, g, b, a in entries:
            if map_bits in (15, 16):
                entry_bytes.append(struct.pack("<H", packed16(r, g, b, a)))
            elif map_bits == 24:
                entry_bytes.append(bytes([b, g, r]))
            else:
                entry_bytes.append(bytes([b, g, r, a]))
        colour_map = b"".join(entry_bytes)
        see_through = map_bits == 32
        for y in range(height):
            for x in range(width):
                index = map_first + (x // 5 if blocky else x + 2 * y) % map_length
                shown_stored.append(bytes([index]))
                r, g, b, a = entries[index - map_first]
                if map_bits in (15, 16):
                    v = packed16(r, g, b, a)
                    r, g, b, a = widen5(v >> 10 & 31), widen5(v >> 5 & 31), widen5(v & 31), 255
                elif map_bits == 24:
                    a = 255
                shown_rgba.append(bytes([r, g, b, a]))
        bits = 8
    else:
        for y in range(height):
            for x in range(width):
                r, g, b, a = colour(x, y)
                if kind == 3:
                    if bits == 8:
                        shown_stored.append(bytes([r]))
                        shown_rgba.append(bytes([r, r, r, 255]))
                    else:
                        shown_stored.append(bytes([r, a]))
                        shown_rgba.append(bytes([r, r, r, a]))
                elif bits in (15, 16):
                    v = packed16(r, g, b, a)
                    shown_stored.append(struct.pack("<H", v))
                    alpha = 255 if bits == 15 or not descriptor & 0x0F or v & 0x8000 else 0
                    shown_rgba.append(bytes([widen5(v >> 10 & 31), widen5(v >> 5 & 31), widen5(v & 31), alpha]))
                elif bits == 24:
                    shown_stored.append(bytes([b, g, r]))
                    shown_rgba.append(bytes([r, g, b, 255]))
                else:
                    shown_stored.append(bytes([b, g, r, a]))
                    shown_rgba.append(bytes([r, g, b, a]))
        see_through = (kind == 3 and bits == 16) or bits == 32 or (bits == 16 and descriptor & 0x0F != 0)
    stored = tga_stored(width, height, descriptor, shown_stored)
    tail = b""
    if footer:
        # A version 2 footer whose extension area says the alpha is not real
        # (attribute type 0); neither reference heeds it.
        extension = bytearray(495)
        struct.pack_into("<H", extension, 0, 495)
        tail = bytes(extension)
    data = tga_bytes(width, height, image_type, bits, descriptor, stored, colour_map, map_first, map_length, map_bits,
                     image_id=b"made by hand")
    if footer:
        data += tail + struct.pack("<II", len(data), 0) + b"TRUEVISION-XFILE.\0"
    write(name, data)
    intended = b"".join(shown_rgba)
    path = os.path.join(folder, name)
    readings = {"pillow": lambda: pillow_rgba(path)[0], "magick": lambda: magick_tga_rgba(path)}
    reference = None
    for reader in readers:
        reading = readings[reader]()
        assert reading == intended, f"{name}: {reader} reads another picture than the one written"
        reference = reference or reading
    picture(name, width, height, 32 if see_through else 24, reference)
    return data


def make_tga_suite():
    origins = {"bottom_left": 0, "bottom_right": 0x10, "top_left": 0x20, "top_right": 0x30}
    for origin, descriptor in origins.items():
        readers = ("pillow", "magick")
        for runs in (False, True):
            make_tga(f"tga_24bit_{origin}{'_rle' if runs else ''}.tga", 2, 24, descriptor, runs=runs,
                     blocky=runs, readers=readers)
        make_tga(f"tga_32bit_{origin}_rle.tga", 2, 32, descriptor | 8, runs=True, blocky=True, readers=readers)
        make_tga(f"tga_grey_{origin}_rle.tga", 3, 8, descriptor, runs=True, blocky=True, readers=readers)
        make_tga(f"tga_mapped_{origin}_rle.tga", 1, 8, descriptor, map_bits=24, runs=True, blocky=True,
                 readers=readers)
    whole = None
    for runs in (False, True):
        suffix = "_rle" if runs else ""
        whole = make_tga(f"tga_32bit{suffix}.tga", 2, 32, 8, runs=runs, blocky=runs)
        # The descriptor counts no alpha bits: both references keep the alpha.
        make_tga(f"tga_32bit_no_alpha_bits{suffix}.tga", 2, 32, 0, runs=runs, blocky=runs)
        make_tga(f"tga_16bit{suffix}.tga", 2, 16, 0, runs=runs, blocky=runs)
        make_tga(f"tga_16bit_alpha_bit{suffix}.tga", 2, 16, 1, runs=runs, blocky=runs, readers=("magick",))
        make_tga(f"tga_15bit{suffix}.tga", 2, 15, 0, runs=runs, blocky=runs, readers=("magick",))
        make_tga(f"tga_grey{suffix}.tga", 3, 8, 0, runs=runs, blocky=runs)
        # Grey and alpha, as Pillow reads it (ImageMagick takes the two bytes
        # as one 16-bit grey sample).
        make_tga(f"tga_grey_alpha{suffix}.tga", 3, 16, 8, runs=runs, blocky=runs, readers=("pillow",))
        make_tga(f"tga_mapped_24bit{suffix}.tga", 1, 8, 0, map_bits=24, runs=runs, blocky=runs)
        make_tga(f"tga_mapped_16bit{suffix}.tga", 1, 8, 0, map_bits=16, runs=runs, blocky=runs)
        make_tga(f"tga_mapped_15bit{suffix}.tga", 1, 8, 0, map_bits=15, runs=runs, blocky=runs, readers=("magick",))
        make_tga(f"tga_mapped_32bit{suffix}.tga", 1, 8, 8, map_bits=32, runs=runs, blocky=runs,
                 readers=("magick",))
    make_tga("tga_32bit_footer_says_no_alpha.tga", 2, 32, 8, footer=True)

    broken("tga_truncated.tga", whole[:len(whole) * 2 // 3])
    rle = open(os.path.join(folder, "tga_24bit_bottom_left_rle.tga"), "rb").read()
    broken("tga_rle_truncated.tga", rle[:len(rle) - 5])
    # A run whose count goes past the picture's last pixel.
    broken("tga_rle_run_past_end.tga", tga_bytes(4, 2, 10, 24, 0, []) + b"\xff\x01\x02\x03")
    # Indices past the map's 3 entries and below its first.
    indices = [bytes([i % 12]) for i in range(TGA_WIDTH * TGA_HEIGHT)]
    broken("tga_index_past_map.tga", tga_bytes(TGA_WIDTH, TGA_HEIGHT, 1, 8, 0, indices, bytes(range(9)), 4, 3, 24))
    # 65535 x 65535 over a few bytes.
    broken("tga_huge_sides.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 65535, 65535, 24, 0) + b"\0" * 30)


# ---------------------------------------------------------------- PNM

PNM_WIDTH, PNM_HEIGHT = 11, 5


def pnm_sample(x, y, c, maxval):
    return (x * 37 + y * 101 + c * 59 + (x * y) % 5) * (maxval // 30 + 1) % (maxval + 1)


def narrowed(value, maxval):
    return (min(value, maxval) * 255 + maxval // 2) // maxval


def pillow_pnm_grey_or_rgb(path):
    """Pillow's reading as 8-bit RGB: 16-bit grey maps come as its mode I,
    scaled to 65535, and are narrowed with rounding."""
    with Image.open(path) as image:
        if image.mode == "I":
            grey = bytes((v * 255 + 32767) // 65535 for v in image.getdata())
            return b"".join(bytes([g, g, g]) for g in grey)
        return image.convert("RGB").tobytes()


def magick_pnm_rgb(path):
    out = subprocess.run(["convert", path, "-endian", "MSB", "-depth", "16", "rgb:-"], check=True,
                         capture_output=True).stdout
    return bytes(((out[i] << 8 | out[i + 1]) * 255 + 32767) // 65535 for i in range(0, len(out), 2))


def close(a, b):
    return len(a) == len(b) and all(abs(p - q) <= 1 for p, q in zip(a, b))


def pnm_case(name, data, intended, readers=("pillow", "magick")):
    """Each reader named must read the picture meant within 1 level (both
    scale maxvals to 16 bits on their way); the first one's reading, as
    RGBA, is the reference."""
    write(name, data)
    path = os.path.join(folder, name)
    readings = {"pillow": lambda: pillow_pnm_grey_or_rgb(path), "magick": lambda: magick_pnm_rgb(path)}
    reference = None
    for reader in readers:
        reading = readings[reader]()
        assert close(reading, intended), f"{name}: {reader} reads another picture than the one written"
        reference = reference or reading
    rgba = b"".join(reference[i:i + 3] + b"\xff" for i in range(0, len(reference), 3))
    picture(name, PNM_WIDTH, PNM_HEIGHT, 24, rgba, tolerance=1)
    return data


def make_pnm(name, kind, maxval=255, header=None, over=False, readers=("pillow", "magick")):
    """A PNM of `kind` (1 to 6) with samples up to maxval (past it when
    `over`), its header as given (a format string of width, height and
    maxval) or the plain one."""
    width, height = PNM_WIDTH, PNM_HEIGHT
    channels = 3 if kind in (3, 6) else 1
    bitmap = kind in (1, 4)
    top = 1 if bitmap else maxval
    samples = [[pnm_sample(x, y, c, top) for x in range(width) for c in range(channels)] for y in range(height)]
    if over:
        samples[1][2] = maxval + 1
        samples[2][3] = maxval * 3 + 7 if kind in (2, 3) or maxval > 255 else 255
    if header is None:
        header = "P{kind}\n{width} {height}\n" + ("" if bitmap else "{maxval}\n")
    data = header.format(kind=kind, width=width, height=height, maxval=maxval).encode()
    if kind == 1:
        # Digits need no separation; a line of its own for each row.
        data += b"".join(b"".join(b"%d" % s for s in row) + b"\n" for row in samples)
    elif kind in (2, 3):
        data += b"".join(b" ".join(b"%d" % s for s in row) + b"\n" for row in samples)
    elif kind == 4:
        for row in samples:
            data += bytes(int("".join(str(s) for s in row[i:i + 8]).ljust(8, "0"), 2) for i in range(0, width, 8))
    else:
        pack = ">H" if maxval > 255 else ">B"
        data += b"".join(struct.pack(pack, s) for row in samples for s in row)
    grey_or_rgb = []
    for row in samples:
        for i in range(0, len(row), channels):
            values = [255 - 255 * s for s in row[i:i + 1]] if bitmap else [narrowed(s, maxval) for s in row[i:i + channels]]
            grey_or_rgb += values * 3 if channels == 1 else values
    return pnm_case(name, data, bytes(grey_or_rgb), readers)


def make_pnm_suite():
    make_pnm("pnm_p1_plain.pbm", 1, header="P1\n# a plain bitmap\n{width} {height}\n")
    make_pnm("pnm_p4.pbm", 4)
    for maxval in (1, 7, 255, 1000, 65535):
        make_pnm(f"pnm_p2_plain_maxval_{maxval}.pgm", 2, maxval)
        make_pnm(f"pnm_p5_maxval_{maxval}.pgm", 5, maxval)
        make_pnm(f"pnm_p3_plain_maxval_{maxval}.ppm", 3, maxval)
        make_pnm(f"pnm_p6_maxval_{maxval}.ppm", 6, maxval)
    # Pillow refuses a comment right after the magic number; ImageMagick
    # reads it.
    whole = make_pnm("pnm_p6_comment_after_magic.ppm", 6, header="P6#made by hand\n{width} {height}\n{maxval}\n",
                     readers=("magick",))
    make_pnm("pnm_p6_comments_everywhere.ppm", 6, 1000,
             header="P6 # one\n#two\n{width}#three\n {height}\n# four\n {maxval}\n")
    # Comments that touch the numbers before them: Pillow loses its place
    # there, ImageMagick does not.
    make_pnm("pnm_p3_comments_everywhere.ppm", 3, 255, header="P3\n#one\n{width}\t#two\n{height}#three\n{maxval}#x\n",
             readers=("magick",))
    # Samples past maxval are taken as maxval, as both references take them
    # in binary files (Pillow refuses them in plain ones).
    make_pnm("pnm_p5_past_maxval.pgm", 5, 100, over=True)
    make_pnm("pnm_p2_plain_past_maxval.pgm", 2, 100, over=True, readers=("magick",))

    broken("pnm_p6_truncated.ppm", whole[:len(whole) * 2 // 3])
    plain = open(os.path.join(folder, "pnm_p3_plain_maxval_255.ppm"), "rb").read()
    broken("pnm_p3_truncated.ppm", plain[:len(plain) // 2])
    broken("pnm_p3_garbage.ppm", plain[:40] + b"x" + plain[41:])
    broken("pnm_maxval_0.pgm", b"P5 2 2 0\n\0\0\0\0")
    broken("pnm_maxval_65536.pgm", b"P5 2 2 65536\n" + b"\0" * 8)
    broken("pnm_ten_digit_side.pgm", b"P2\n4294967297 1\n255\n1 2 3\n")
    broken("pnm_ten_digit_sample.pgm", b"P2\n2 1\n255\n9999999999 12\n")
    broken("pnm_side_only.pbm", b"P1 3")


# ---------------------------------------------------------------- BMP

BMP_WIDTH, BMP_HEIGHT = 13, 7


def bmp_bytes(width, height, bits, pixels, header=40, compression=0, palette=(), masks=None, colours_used=None,
              offset=None, gap=b"", trailing_masks=None):
    """A BMP file: the core header (12) or an info header of 40 bytes and
    more, whose bit fields sit in the header where it has room for them
    and otherwise follow it (`trailing_masks`), then the palette (blue,
    green, red, and a fourth byte but in the core header's), an optional
    gap and the pixels at `offset` (by default just after them)."""
    entry = 3 if header == 12 else 4
    table = b"".join(bytes([b, g, r]) + b"\0" * (entry - 3) for r, g, b in palette)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           len(palette) if colours_used is None else colours_used, 0)
        fields = list(masks or (0, 0, 0, 0)) + [0] * 4
        info += struct.pack("<IIII", *fields[:4])
        if header >= 108:
            info += b"BGRs" + b"\0" * 48
        if header >= 124:
            info += struct.pack("<IIII", 4, 0, 0, 0)
        info = info[:header]
    extra = b"".join(struct.pack("<I", m) for m in trailing_masks or ())
    body = info + extra + table + gap
    at = 14 + len(body) if offset is None else offset
    return b"BM" + struct.pack("<IHHI", 14 + len(body) + len(pixels), 0, 0, at) + body + pixels


def bmp_colour(x, y):
    return (x * 37 + y * 11) % 256, (x * 5 + y * 53 + 40) % 256, (x * y * 7 + 13) % 256


def bmp_alpha(x, y):
    return [0, 255, 128, 1, 254, 77][(x + 2 * y) % 6]


def bmp_rows(height, top_down, row):
    """The rows in the file's order: bottom-up unless top-down."""
    order = range(height) if top_down else range(height - 1, -1, -1)
    return b"".join(row(y) for y in order)


def padded(row):
    return row + b"\0" * (-len(row) % 4)


def bmp_palette(count):
    return [((i * 71 + 5) % 256, (i * 29 + 100) % 256, (255 - i * 13) % 256) for i in range(count)]


def bmp_index(x, y, count):
    return (x * 3 + y * 5) % count


def indexed_pixels(width, height, bits, count, top_down=False, index=bmp_index):
    return bmp_rows(height, top_down, lambda y: padded(pack_row([index(x, y, count) for x in range(width)], bits)))


def field_pixels(width, height, bits, masks, top_down=False):
    """Every channel's value spread over its mask's range."""
    def value(x, y):
        pixel = 0
        for c, mask in enumerate(masks):
            if mask == 0:
                continue
            shift = (mask & -mask).bit_length() - 1
            top = mask >> shift
            level = bmp_alpha(x, y) if c == 3 else bmp_colour(x, y)[c]
            pixel |= (level * top // 255) << shift
        return pixel
    form = "<H" if bits == 16 else "<I"
    return bmp_rows(height, top_down,
                    lambda y: padded(b"".join(struct.pack(form, value(x, y)) for x in range(width))))


def bmp_magick_rgba(path):
    out = subprocess.run(["convert", path, "-depth", "8", "RGBA:-"], check=True, capture_output=True)
    assert out.stderr == b"", (path, out.stderr)
    return out.stdout


def bmp_path(name):
    return os.path.join(folder, name)


def bmp_case(name, data, bits, reference="pillow", tolerance=0, agree=True, twin="-", width=BMP_WIDTH,
             height=BMP_HEIGHT):
    """Writes the file and its reference: Pillow's reading, or ImageMagick's
    where Pillow does not read the file right (RLE moves), or the reading of
    another file (a twin that holds the same pixels in a form the reference
    reads). With `agree`, the other decoder must read the same within the
    tolerance."""
    write(name, data)
    path = bmp_path(name)
    source = bmp_path(reference) if reference not in ("pillow", "magick") else path
    if reference == "magick":
        rgba = bmp_magick_rgba(source)
        other = pillow_rgba(source)[0] if agree else None
    else:
        rgba = pillow_rgba(source)[0]
        other = bmp_magick_rgba(source) if agree else None
    if other is not None:
        assert max(abs(a - b) for a, b in zip(rgba, other)) <= tolerance and len(other) == len(rgba), name
    picture(name, width, height, bits, rgba, tolerance, twin=twin)


def rle_encode(indices, bits, runs=True):
    """One row's indices as RLE8 or RLE4 pairs: runs where an index repeats,
    the rest as absolute runs of three and more (the whole row with `runs`
    false) or runs of one."""
    out = bytearray()
    i = 0
    n = len(indices)
    scale = 1 if bits == 8 else 17
    while i < n:
        j = i
        while runs and j < n and j - i < 255 and indices[j] == indices[i]:
            j += 1
        if j - i >= 2:
            out += bytes([j - i, indices[i] * scale])
            i = j
            continue
        j = i
        while j < n and j - i < 255 and not (runs and j + 1 < n and indices[j] == indices[j + 1]):
            j += 1
        if j - i < 3:
            out += b"".join(bytes([1, indices[k] * scale]) for k in range(i, j))
        else:
            data = bytes(indices[i:j]) if bits == 8 else pack_row(indices[i:j], 4)
            out += bytes([0, j - i]) + data + b"\0" * (len(data) & 1)
        i = j
    return bytes(out)


def rle_pixels(width, height, bits, count, runs=True):
    """Bottom-up rows, each ended by 0 0, then 0 1."""
    rows = b""
    for y in range(height - 1, -1, -1):
        rows += rle_encode([bmp_index(x // 3, y, count) for x in range(width)], bits, runs) + b"\0\0"
    return rows + b"\0\1"


def magick_padded(stream, width, height, bits):
    """ImageMagick 6 wants at least the uncompressed size of an RLE stream,
    whatever its codes say; zeros after the end code satisfy it."""
    need = len(padded(b"\0" * ((width * bits + 7) // 8))) * height
    return stream + b"\0" * max(0, need - len(stream))


def make_bmp_suite():
    w, h = BMP_WIDTH, BMP_HEIGHT
    rgb_row = lambda y: padded(b"".join(bytes(reversed(bmp_colour(x, y))) for x in range(w)))  # noqa: E731
    for bits, count in ((1, 2), (4, 16), (8, 256), (4, 5), (8, 37)):
        for top_down in (False, True):
            name = f"bmp_{bits}bit_{count}colours{'_top_down' if top_down else ''}.bmp"
            bmp_case(name, bmp_bytes(w, -h if top_down else h, bits, indexed_pixels(w, h, bits, count, top_down),
                                     palette=bmp_palette(count)), 24)
    bmp_case("bmp_24bit.bmp", bmp_bytes(w, h, 24, bmp_rows(h, False, rgb_row)), 24)
    bmp_case("bmp_24bit_top_down.bmp", bmp_bytes(w, -h, 24, bmp_rows(h, True, rgb_row)), 24)
    # A palette in a 24-bit file, for displays of few colours, is skipped.
    bmp_case("bmp_24bit_palette.bmp", bmp_bytes(w, h, 24, bmp_rows(h, False, rgb_row), palette=bmp_palette(40)),
             24)
    # The fourth byte of a plain 32-bit file is padding, whatever it holds
    # (ImageMagick 6 takes it as alpha in a 40-byte header; Pillow does not,
    # nor does either in a version-5 header: Pillow is the reference).
    rgbx_row = lambda y: b"".join(bytes(reversed(bmp_colour(x, y))) + bytes([bmp_alpha(x, y)])  # noqa: E731
                                  for x in range(w))
    bmp_case("bmp_32bit_padding.bmp", bmp_bytes(w, h, 32, bmp_rows(h, False, rgbx_row)), 24, agree=False)
    argb = (0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    bmp_case("bmp_32bit_v5_plain_alpha_mask.bmp", bmp_bytes(w, h, 32, bmp_rows(h, False, rgbx_row), header=124,
                                                             masks=argb), 24)
    # Bit fields: 5-5-5 (plain 16 bits) and 5-6-5, which Pillow narrows by
    # truncation and ImageMagick by rounding (1 level apart).
    for name, bits, compression, header, masks, see_through in [
            ("bmp_16bit_555.bmp", 16, 0, 40, (0x7C00, 0x3E0, 0x1F, 0), False),
            ("bmp_16bit_565.bmp", 16, 3, 40, (0xF800, 0x7E0, 0x1F, 0), False),
            ("bmp_16bit_565_v4.bmp", 16, 3, 108, (0xF800, 0x7E0, 0x1F, 0), False),
            ("bmp_32bit_fields_v4_alpha.bmp", 32, 3, 108, argb, True),
            ("bmp_32bit_fields_v5_alpha.bmp", 32, 3, 124, argb, True),
            ("bmp_32bit_fields_v5_no_alpha.bmp", 32, 3, 124, argb[:3] + (0,), False),
            ("bmp_32bit_fields_v5_swapped.bmp", 32, 3, 124, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), True)]:
        trailing = masks[:3] if header == 40 and compression == 3 else None
        pixels = field_pixels(w, h, bits, masks if see_through else masks[:3] + (0,))
        data = bmp_bytes(w, h, bits, pixels, header=header, compression=compression,
                         masks=masks if header > 40 else None, trailing_masks=trailing)
        bmp_case(name, data, 32 if see_through else 24, tolerance=0 if bits == 32 else 1)
    # 4-4-4-4 and 1-5-5-5 with alpha, which the BMP readers of both
    # references get wrong or refuse: the reference is Pillow's unpacker of
    # the same pixels (red in the low nibble for its 4-bit form).
    for name, rawmode, masks, tolerance in [
            ("bmp_16bit_4444_alpha.bmp", "RGBA;4B", (0x000F, 0x00F0, 0x0F00, 0xF000), 0),
            ("bmp_16bit_1555_alpha.bmp", "BGRA;15", (0x7C00, 0x3E0, 0x1F, 0x8000), 1)]:
        pixels = field_pixels(w, h, 16, masks, top_down=True)
        data = bmp_bytes(w, -h, 16, pixels, header=124, compression=3, masks=masks)
        write(name, data)
        unpacked = Image.frombytes("RGBA", (w, h), b"".join(pixels[y * 28:y * 28 + w * 2] for y in range(h)), "raw",
                                   rawmode)
        picture(name, w, h, 32, unpacked.tobytes(), tolerance)
    # The 52- and 56-byte headers (Pillow refuses them, ImageMagick reads
    # the 52-byte one's alpha from beyond it) and BI_ALPHABITFIELDS
    # (neither reads it): the reference is that of the same pixels in a
    # version-4 header, and the decode must equal its twin's.
    rgb565 = (0xF800, 0x7E0, 0x1F, 0)
    v4_565 = "bmp_16bit_565_v4.bmp"
    v4_alpha = "bmp_32bit_fields_v4_alpha.bmp"
    alpha_pixels = field_pixels(w, h, 32, argb)
    for name, data, bits, twin in [
            ("bmp_16bit_565_header52.bmp",
             bmp_bytes(w, h, 16, field_pixels(w, h, 16, rgb565), header=52, compression=3, masks=rgb565), 24, v4_565),
            ("bmp_16bit_565_header56.bmp",
             bmp_bytes(w, h, 16, field_pixels(w, h, 16, rgb565), header=56, compression=3, masks=rgb565), 24, v4_565),
            ("bmp_32bit_fields_header56_alpha.bmp",
             bmp_bytes(w, h, 32, alpha_pixels, header=56, compression=3, masks=argb), 32, v4_alpha),
            ("bmp_32bit_alphabitfields.bmp",
             bmp_bytes(w, h, 32, alpha_pixels, compression=6, trailing_masks=argb), 32, v4_alpha),
            ("bmp_32bit_alphabitfields_v4.bmp",
             bmp_bytes(w, h, 32, alpha_pixels, header=108, compression=6, masks=argb), 32, v4_alpha)]:
        bmp_case(name, data, bits, reference=twin, tolerance=1 if twin == v4_565 else 0, agree=False, twin=twin)
    # Fields of 10, 6, 4 and 2 bits, at levels that every narrowing to 8
    # bits (rounding, truncation, repeating the bits) takes to the same
    # 0, 85, 170 or 255 (neither reference reads such masks right): the
    # reference is Pillow's reading of the same levels in 8-bit fields.
    def quarter_pixels(bits, masks, top_down=False):
        def value(x, y):
            pixel = 0
            for c, mask in enumerate(masks):
                shift = (mask & -mask).bit_length() - 1
                top = mask >> shift
                pixel |= ((x + 3 * y + c * (x // 4)) % 4 * top // 3) << shift
            return pixel
        form = "<H" if bits == 16 else "<I"
        return bmp_rows(h, top_down, lambda y: padded(b"".join(struct.pack(form, value(x, y)) for x in range(w))))
    write("bmp_quarters_8888.bmp", bmp_bytes(w, h, 32, quarter_pixels(32, argb), header=108, compression=3,
                                            masks=argb))
    for name, bits, masks in [
            ("bmp_32bit_fields_10_10_10_2.bmp", 32, (0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)),
            ("bmp_16bit_fields_6_4_4_2.bmp", 16, (0xFC00, 0x3C0, 0x3C, 0x3))]:
        bmp_case(name, bmp_bytes(w, h, bits, quarter_pixels(bits, masks), header=124, compression=3, masks=masks), 32,
                 reference="bmp_quarters_8888.bmp", agree=False)
    # Core (OS/2) headers: 3-byte palette entries, always 2^bits of them.
    for bits in (1, 4, 8):
        count = 1 << bits
        bmp_case(f"bmp_core_{bits}bit.bmp", bmp_bytes(w, h, bits, indexed_pixels(w, h, bits, count), header=12,
                                                      palette=bmp_palette(count)), 24)
    bmp_case("bmp_core_24bit.bmp", bmp_bytes(w, h, 24, bmp_rows(h, False, rgb_row), header=12), 24)
    # Palettes longer than the depth needs (both references refuse them:
    # the reference is the same pixels with the palette cut to 2^bits) and
    # a gap between palette and pixels.
    for bits, count in ((8, 256), (4, 16)):
        name = f"bmp_{bits}bit_palette_of_300.bmp"
        bmp_case(name, bmp_bytes(w, h, bits, indexed_pixels(w, h, bits, count), palette=bmp_palette(300)), 24,
                 reference=f"bmp_{bits}bit_{count}colours.bmp", agree=False)
    bmp_case("bmp_4bit_palette_gap.bmp", bmp_bytes(w, h, 4, indexed_pixels(w, h, 4, 9), palette=bmp_palette(9),
                                                   gap=b"\x5a" * 22), 24)
    # Pixels that begin inside the palette (ImageMagick refuses the file):
    # the palette is read in full and the pixels from their offset, as
    # Pillow reads them.
    palette = bmp_palette(256)
    bmp_case("bmp_8bit_offset_into_palette.bmp",
             bmp_bytes(w, h, 8, b"", palette=palette, offset=14 + 40 + 4 * 200), 24, agree=False)

    # RLE8 and RLE4 with runs, absolute runs and ends of rows. ImageMagick
    # is the reference; Pillow 9 agrees on RLE8 but drops the last pixel of
    # an RLE4 absolute run of odd length.
    for bits, count in ((8, 200), (4, 16), (4, 7)):
        for runs in (True, False):
            name = f"bmp_rle{bits}_{count}colours{'' if runs else '_absolute'}.bmp"
            stream = rle_pixels(w, h, bits, count, runs)
            bmp_case(name, bmp_bytes(w, h, bits, magick_padded(stream, w, h, bits), compression=1 if bits == 8 else 2,
                                     palette=bmp_palette(count)), 24, reference="magick", agree=bits == 8)
    # Rows that end early, a move (which Pillow 9 misplaces, so ImageMagick
    # is the reference) and an early end of the picture: the pixels left
    # unwritten show the first palette entry in both references.
    for bits in (8, 4):
        pair = (lambda i: i) if bits == 8 else (lambda i: i << 4 | ((i + 1) % 16))
        stream = (bytes([3, pair(1), 0, 0]) + bytes([5, pair(2), 0, 2, 3, 1, 2, pair(3), 0, 0]) +
                  bytes([0, 2, 4, 2, 4, pair(5), 0, 1]))
        name = f"bmp_rle{bits}_moves.bmp"
        bmp_case(name, bmp_bytes(w, h, bits, magick_padded(stream, w, h, bits), compression=1 if bits == 8 else 2,
                                 palette=bmp_palette(16)), 24, reference="magick", agree=False)

    # Runs, absolute runs and moves that go past the end of a row: the pixels
    # go on into the next row, but the next end of row or move counts from
    # the row where the last one left off, so that row's own pixels are
    # written over them. ImageMagick is the reference, the one that reads
    # RLE moves and odd RLE4 runs right; Pillow 9 cuts a run at the row's
    # end, lets an absolute run go on, and counts an end of row from
    # there, so it agrees but for the row after an absolute run that went
    # on into it (it refuses or misreads the files with moves).
    for bits in (8, 4):
        pair = (lambda i: i) if bits == 8 else (lambda i: i << 4 | ((i + 3) % 16))
        absolute = [i % 16 for i in range(3, 20)]
        packed = bytes(absolute) if bits == 8 else pack_row(absolute, 4)
        rows = (bytes([w + 5, pair(1), 0, 0, 0, len(absolute)]) + packed + b"\0" * (len(packed) & 1) +
                bytes([0, 0, 3, pair(6), 0, 0]))
        full = rows + b"".join(bytes([w + 2, pair(7 + y), 0, 0]) for y in range(h - 3)) + b"\0\1"
        moves = rows + bytes([0, 2, w + 3, 1, 2, pair(4), 0, 0, 3, pair(9), 0, 1])
        for name, stream in [(f"bmp_rle{bits}_past_row_ends.bmp", full),
                             (f"bmp_rle{bits}_past_row_ends_moves.bmp", moves)]:
            bmp_case(name, bmp_bytes(w, h, bits, magick_padded(stream, w, h, bits), compression=1 if bits == 8 else 2,
                                     palette=bmp_palette(16)), 24, reference="magick", agree=False)
    # Indices past the palette show black, the same in every run: the
    # reference is Pillow's reading of the same pixels with the palette
    # filled up with black (Pillow itself shows a grey ramp there, and
    # ImageMagick refuses such a file).
    short = bmp_palette(5)
    pixels = indexed_pixels(w, h, 8, 12)
    write("bmp_past_palette_black.bmp", bmp_bytes(w, h, 8, pixels, palette=short + [(0, 0, 0)] * 251))
    bmp_case("bmp_past_palette.bmp", bmp_bytes(w, h, 8, pixels, palette=short), 24,
             reference="bmp_past_palette_black.bmp", agree=False)
    broken("bmp_past_palette.bmp", bmp_bytes(w, h, 8, pixels, palette=short))
    stream = rle_pixels(w, h, 8, 40)
    broken("bmp_rle8_past_palette.bmp", bmp_bytes(w, h, 8, stream, compression=1, palette=bmp_palette(3)))

    # Hostile and cut-off files: a code, or a picture within its bounds.
    plain = bmp_bytes(w, h, 24, bmp_rows(h, False, rgb_row))
    broken("bmp_truncated_pixels.bmp", plain[:len(plain) - 40])
    broken("bmp_truncated_header.bmp", plain[:30])
    broken("bmp_offset_beyond_end.bmp", plain[:10] + struct.pack("<I", len(plain) + 1) + plain[14:])
    broken("bmp_offset_into_header.bmp", plain[:10] + struct.pack("<I", 20) + plain[14:])
    broken("bmp_huge_width.bmp", bmp_bytes(1 << 30, h, 24, b"\0" * 64))
    broken("bmp_height_min.bmp", bmp_bytes(w, -(1 << 31), 24, b"\0" * 64))
    broken("bmp_palette_of_2_32.bmp", bmp_bytes(w, h, 8, indexed_pixels(w, h, 8, 7), palette=bmp_palette(7),
                                               colours_used=0xFFFFFFFF))
    broken("bmp_zero_masks.bmp", bmp_bytes(w, h, 32, alpha_pixels, header=124, compression=3, masks=(0, 0, 0, 0)))
    for name, stream in [
            ("bmp_rle8_truncated_run.bmp", bytes([0, 200, 1, 2, 3])),
            ("bmp_rle8_truncated_pair.bmp", bytes([4, 1, 0])),
            ("bmp_rle8_delta_off_picture.bmp", bytes([2, 1, 0, 2, 255, 255, 3, 3, 0, 1])),
            ("bmp_rle8_delta_past_row.bmp", bytes([0, 2, 250, 0, 255, 4, 0, 255]) + b"\1" * 255),
            ("bmp_rle8_run_past_row.bmp", bytes([255, 4] * 40)),
            ("bmp_rle8_rows_past_end.bmp", b"\3\1\0\0" * 50)]:
        broken(name, bmp_bytes(w, h, 8, stream, compression=1, palette=bmp_palette(6)))
    broken("bmp_rle4_run_past_row.bmp", bmp_bytes(w, h, 4, bytes([255, 0x12, 0, 255]) + b"\x34" * 128,
                                                  compression=2, palette=bmp_palette(6)))
    for name in ("bmp_past_palette_black.bmp", "bmp_quarters_8888.bmp"):
        os.remove(bmp_path(name))


make_png_suite()
make_gif_suite()
make_jpeg_suite()
make_colour_suite()
make_tiff_suite()
make_webp_suite()
make_jxl_suite()
make_gif_without_table_cases()
make_jpeg_exif_and_cmyk_cases()
make_colour_grey_gamma_cases()
make_colour_cmyk_without_adobe_case()
make_long_picture_suite()
make_psd_suite()
make_tga_suite()
make_pnm_suite()
make_bmp_suite()
with open(os.path.join(folder, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
