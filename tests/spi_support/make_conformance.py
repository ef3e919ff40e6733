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
reference is djpeg, libjpeg-turbo's own decoder.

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

import os
import struct
import subprocess
import sys
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colour_profiles  # noqa: E402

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


# ---------------------------------------------------------------- colour

COLOUR_WIDTH, COLOUR_HEIGHT = 48, 32


def colour_source():
    """Saturated ramps and soft blends, where one primary's or curve's
    difference shows: red across, green down, blue against both, and a
    band of near-greys in the middle rows."""
    pixels = bytearray()
    for y in range(COLOUR_HEIGHT):
        for x in range(COLOUR_WIDTH):
            r = x * 255 // (COLOUR_WIDTH - 1)
            g = y * 255 // (COLOUR_HEIGHT - 1)
            b = 255 - (x * 3 + y * 5) % 256
            if 14 <= y < 18:
                r = g = b = x * 255 // (COLOUR_WIDTH - 1)
                g = min(255, g + 6)
            pixels += bytes((r, g, b))
    return bytes(pixels)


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
    """lcms2's tificc, with its defaults (perceptual, into its own sRGB), on
    an uncompressed TIFF of these samples that carries the profile."""
    source = os.path.join(folder, name + ".in.tif")
    target = os.path.join(folder, name + ".out.tif")
    Image.frombytes(mode, size, raw).save(source, icc_profile=profile)
    subprocess.run(["tificc", source, target], check=True, capture_output=True)
    with Image.open(target) as image:
        rgba = bytearray(rgba_of(image))
    os.remove(source)
    os.remove(target)
    if alpha is not None:
        rgba[3::4] = alpha
    return bytes(rgba)


def mean_and_worst(a, b):
    colour = [abs(p - q) for i, (p, q) in enumerate(zip(a, b)) if i % 4 != 3]
    return sum(colour) / len(colour), max(colour)


def colour(name, bits, reference, blind, tolerance, size=(COLOUR_WIDTH, COLOUR_HEIGHT)):
    """Every case must matter: the profile moves the picture clearly away
    from its stored numbers."""
    mean, worst = mean_and_worst(reference, blind)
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
    # (gAMA 0.55556), as the PNG specification has a decoder take them.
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


def make_colour_suite():
    rgb = colour_source()
    make_colour_jpeg_suite(rgb)
    make_colour_png_suite(rgb)
    make_colour_psd_suite(rgb)


make_png_suite()
make_gif_suite()
make_jpeg_suite()
make_colour_suite()
with open(os.path.join(folder, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
