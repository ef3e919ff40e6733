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
reference is djpeg, libjpeg-turbo's own decoder. JPEG XL files are made by
cjxl (lossy, lossless, alpha, grey, JPEGs stored losslessly with every EXIF
orientation); their reference is djxl, libjxl's own decoder.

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
"""

import os
import struct
import subprocess
import sys
import zlib

from PIL import Image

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

    lossy = cjxl("jxl_lossy.jxl", source, "-d", "1.0")
    assert lossy[:2] == b"\xff\x0a", "a bare codestream"
    djxl_case("jxl_lossy.jxl", 24, 2)
    cjxl("jxl_lossless.jxl", source, "-d", "0")
    djxl_case("jxl_lossless.jxl", 24, 0)
    cjxl("jxl_lossless_alpha.jxl", see_through, "-d", "0")
    djxl_case("jxl_lossless_alpha.jxl", 32, 0)
    cjxl("jxl_lossy_alpha.jxl", see_through, "-d", "1.0")
    djxl_case("jxl_lossy_alpha.jxl", 32, 2)
    cjxl("jxl_grey.jxl", grey, "-d", "0")
    djxl_case("jxl_grey.jxl", 24, 0)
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
    for name in (source, see_through, grey):
        os.remove(name)


make_png_suite()
make_gif_suite()
make_jpeg_suite()
make_jxl_suite()
with open(os.path.join(folder, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
