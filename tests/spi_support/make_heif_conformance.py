#!/usr/bin/python3
"""Makes the HEIF plug-in's conformance pictures and what the formats' own
tools read from each, at build time (nothing of it is kept in the
repository).

    make_heif_conformance.py FOLDER

HEIC files come from heif-enc (libheif over x265), AVIF files from avifenc
(libaom). What heif-enc cannot write (a grid of tiles, rotation, mirroring,
a clean-aperture crop) is built here: the coded tiles and their properties
are taken from heif-enc's own files and laid out anew around the item or
property asked for. The references are heif-convert's reading of each HEIC
file and avifdec's of each AVIF file, at 16 bits a sample and narrowed to
the high byte, as the plug-in narrows. avifdec is asked for nearest-sample
chroma upsampling, which is libheif's: its default smooths 4:2:0 chroma,
which moves colours by up to a dozen levels at the edges.

Pictures with a colour space carry it in their colr property: an ICC
profile, or nclx code points (primaries, transfer, matrix, range). Their
profile's reading is lcms2's tificc of the reference tool's samples through
the profile (for nclx, one built here from the code points' own numbers);
sRGB's code points, a profile that is sRGB's and the code points this
plug-in leaves alone must give the untagged picture.

FOLDER/manifest.txt lists the cases in the format of make_conformance.py.
"""

import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colour_profiles  # noqa: E402


folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
manifest = []


def path(name):
    return os.path.join(folder, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def read(name):
    with open(path(name), "rb") as f:
        return f.read()


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def magick_rgba(png):
    """ImageMagick's reading at 16 bits a sample, the high byte kept."""
    size = subprocess.run(["identify", "-format", "%w %h", png], check=True, capture_output=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    out = subprocess.run(["convert", png, "-alpha", "on", "-endian", "MSB", "-depth", "16", "rgba:-"],
                         check=True, capture_output=True).stdout
    assert len(out) == width * height * 8, png
    return width, height, bytes(out[i] for i in range(0, len(out), 2))


def picture(name, reference_png, bits, tolerance):
    width, height, rgba = magick_rgba(reference_png)
    write(name + ".ref", rgba)
    manifest.append(f"picture {name} {width} {height} {bits} {tolerance} 1 -")
    return width, height


def heic_reference(name, bits, tolerance=2):
    out = path(name + ".heif-convert.png")
    run("heif-convert", path(name), out)
    size = picture(name, out, bits, tolerance)
    os.remove(out)
    return size


def avif_reference(name, bits, tolerance=2, geometry=()):
    """avifdec writes the coded picture as it is, leaving the file's
    rotation, mirroring and crop to the viewer: `geometry` applies them
    (ImageMagick's options, in the file's order)."""
    out = path(name + ".avifdec.png")
    run("avifdec", "-u", "nearest", "-d", "16", path(name), out)
    if geometry:
        run("convert", out, *geometry, "+repage", out)
    size = picture(name, out, bits, tolerance)
    os.remove(out)
    return size


def broken(name, data):
    write(name, data)
    manifest.append(f"broken {name}")


# ---------------------------------------------------------------- sources

def photo(name, width, height, seed, depth=8, alpha=False):
    """A softened plasma fractal: smooth areas and fine detail, as a photo
    looks to an encoder. With alpha, a soft-edged ellipse is opaque and the
    corners clear, so both ends and the steps between are coded."""
    out = path(name)
    command = ["convert", "-size", f"{width}x{height}", "-seed", str(seed), "plasma:fractal", "-blur", "0x1"]
    if alpha:
        command += ["(", "-size", f"{width}x{height}", "xc:black", "-fill", "white", "-draw",
                    f"ellipse {width // 2},{height // 2} {width * 2 // 5},{height * 2 // 5} 0,360", "-blur", "0x3",
                    ")", "-alpha", "off", "-compose", "copy_opacity", "-composite"]
    command += ["-depth", str(depth), out]
    run(*command)
    return out


# ---------------------------------------------------------------- HEIF boxes

def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack(">I", (version << 24) | flags) + payload)


def boxes(data, at=0, end=None):
    """(type, payload start, payload end) of each box from `at` to `end`."""
    end = len(data) if end is None else end
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = end - at
        yield kind, at + header, at + size
        at += size


def child(data, start, end, kind):
    """The payload (start, end) of the first `kind` box among the boxes
    from `start` to `end`."""
    for k, s, e in boxes(data, start, end):
        if k == kind:
            return s, e
    raise ValueError(kind)


def read_uint(data, at, size):
    return int.from_bytes(data[at:at + size], "big") if size else 0


class Coded:
    """The primary image of a file heif-enc wrote: its item type, its
    properties (boxes as stored, ispe among them) and its coded bytes."""

    def __init__(self, data):
        meta_start, meta_end = child(data, 0, len(data), b"meta")
        meta = (meta_start + 4, meta_end)  # after the full box's version and flags
        primary = struct.unpack(">H", data[child(data, *meta, b"pitm")[0] + 4:][:2])[0]
        iinf = child(data, *meta, b"iinf")
        iinf_version = data[iinf[0]]
        entries_at = iinf[0] + (6 if iinf_version == 0 else 8)
        for kind, s, e in boxes(data, entries_at, iinf[1]):
            item, = struct.unpack(">H", data[s + 4:s + 6])
            if item == primary:
                self.item_type = data[s + 8:s + 12]
        iprp = child(data, *meta, b"iprp")
        ipco = child(data, *iprp, b"ipco")
        properties = [data[s - 8:e] for kind, s, e in boxes(data, *ipco)]
        ipma = child(data, *iprp, b"ipma")
        version, flags = data[ipma[0]], read_uint(data, ipma[0] + 1, 3)
        at = ipma[0] + 4
        count, = struct.unpack(">I", data[at:at + 4])
        at += 4
        self.properties = []
        for _ in range(count):
            id_size = 2 if version < 1 else 4
            item = read_uint(data, at, id_size)
            at += id_size
            associations = data[at]
            at += 1
            for _ in range(associations):
                index_size = 2 if flags & 1 else 1
                value = read_uint(data, at, index_size)
                at += index_size
                index = value & (0x7FFF if flags & 1 else 0x7F)
                if item == primary and index:
                    self.properties.append(properties[index - 1])
        iloc = child(data, *meta, b"iloc")
        version = data[iloc[0]]
        at = iloc[0] + 4
        offset_size, length_size = data[at] >> 4, data[at] & 15
        base_size, index_size = data[at + 1] >> 4, (data[at + 1] & 15) if version else 0
        at += 2
        count = read_uint(data, at, 2 if version < 2 else 4)
        at += 2 if version < 2 else 4
        self.data = b""
        for _ in range(count):
            item = read_uint(data, at, 2 if version < 2 else 4)
            at += 2 if version < 2 else 4
            if version:
                at += 2  # construction method: heif-enc stores in the file
            at += 2  # data reference index
            base = read_uint(data, at, base_size)
            at += base_size
            extents = read_uint(data, at, 2)
            at += 2
            for _ in range(extents):
                at += index_size
                offset = read_uint(data, at, offset_size)
                at += offset_size
                length = read_uint(data, at, length_size)
                at += length_size
                if item == primary:
                    self.data += data[base + offset:base + offset + length]

    def property(self, kind):
        return next(p for p in self.properties if p[4:8] == kind)


def ispe(width, height):
    return full_box(b"ispe", 0, 0, struct.pack(">II", width, height))


def heif_file(brand, items, primary, references=(), filler=b""):
    """A HEIF file of `items`: (id, type, properties, data) each, the data
    in one mdat; `references` are (type, from, [to...]). Every item but the
    primary is hidden, as a grid's tiles are. `filler` (boxes) opens the
    meta box."""
    ftyp = box(b"ftyp", brand + b"\0\0\0\0" + b"mif1" + brand)
    hdlr = full_box(b"hdlr", 0, 0, b"\0\0\0\0pict" + b"\0" * 13)
    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", primary))
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", len(items)) + b"".join(
        full_box(b"infe", 2, 0 if item == primary else 1, struct.pack(">HH", item, 0) + kind + b"\0")
        for item, kind, _, _ in items))
    iref = full_box(b"iref", 0, 0, b"".join(
        box(kind, struct.pack(">HH", source, len(targets)) + b"".join(struct.pack(">H", t) for t in targets))
        for kind, source, targets in references)) if references else b""
    all_properties = []
    associations = b""
    for item, _, properties, _ in items:
        indices = []
        for p in properties:
            if p not in all_properties:
                all_properties.append(p)
            # Transformations and the decoder configuration are essential.
            essential = p[4:8] in (b"hvcC", b"av1C", b"irot", b"imir", b"clap")
            indices.append((0x80 if essential else 0) | (all_properties.index(p) + 1))
        associations += struct.pack(">HB", item, len(indices)) + bytes(indices)
    iprp = box(b"iprp", box(b"ipco", b"".join(all_properties)) +
               full_box(b"ipma", 0, 0, struct.pack(">I", len(items)) + associations))

    def iloc(base):
        entries = b""
        offset = base
        for item, _, _, data in items:
            entries += struct.pack(">HHHII", item, 0, 1, offset, len(data))
            offset += len(data)
        return full_box(b"iloc", 0, 0, bytes([0x44, 0x00]) + struct.pack(">H", len(items)) + entries)

    def meta(base):
        return full_box(b"meta", 0, 0, filler + hdlr + pitm + iloc(base) + iinf + iref + iprp)

    start = len(ftyp) + len(meta(0)) + 8
    return ftyp + meta(start) + box(b"mdat", b"".join(data for _, _, _, data in items))


def transformed(source, brand, transforms):
    """The source's primary image with `transforms` (property boxes, in the
    order they apply) after its own properties."""
    coded = Coded(source)
    return heif_file(brand, [(1, coded.item_type, coded.properties + transforms, coded.data)], 1)


def grid(tiles, columns, rows, width, height, brand):
    """A grid image of `tiles` (files heif-enc or avifenc wrote, row by
    row), `width` x `height` shown of the tiles' whole area."""
    coded = [Coded(t) for t in tiles]
    items = [(1, b"grid", [ispe(width, height)],
              struct.pack(">BBBBHH", 0, 0, rows - 1, columns - 1, width, height))]
    for i, c in enumerate(coded):
        items.append((2 + i, c.item_type, c.properties, c.data))
    return heif_file(brand, items, 1, [(b"dimg", 1, [2 + i for i in range(len(coded))])])


def with_empty_units(source, brand):
    """The source's primary image with a NAL unit of length 0 after its
    coded picture and another among its hvcC's parameter sets (the first
    array's count raised by one): libheif hands both to the decoder."""
    coded = Coded(source)
    properties = []
    for p in coded.properties:
        if p[4:8] == b"hvcC":
            first = 8 + 22 + 1  # after the box header, the fixed fields and the count of arrays
            count = struct.unpack(">H", p[first + 1:first + 3])[0]
            p = box(b"hvcC", p[8:first + 1] + struct.pack(">H", count + 1) + b"\0\0" + p[first + 3:])
        properties.append(p)
    return heif_file(brand, [(1, coded.item_type, properties, coded.data + b"\0\0\0\0")], 1)


IROT_90 = box(b"irot", b"\x01")  # a quarter turn anticlockwise
IMIR_VERTICAL = box(b"imir", b"\x00")  # mirrored about the vertical axis
IMIR_HORIZONTAL = box(b"imir", b"\x01")


def clap(width, height, horizontal_offset, vertical_offset):
    """A clean aperture of width x height about the centre moved by the
    offsets (whole pixels)."""
    return box(b"clap", struct.pack(">iIiIiIiI", width, 1, height, 1, horizontal_offset, 1, vertical_offset, 1))


# ---------------------------------------------------------------- HEIC

def heic(name, source, *options):
    run("heif-enc", "-q", "80", *options, "-o", path(name), source)
    return read(name)


def make_heic_suite():
    plain = photo("source_96x64.png", 96, 64, 7)
    deep = photo("source_96x64_16.png", 96, 64, 8, depth=16)
    see_through = photo("source_96x64_alpha.png", 96, 64, 9, alpha=True)

    base = heic("heic_8bit.heic", plain)
    heic_reference("heic_8bit.heic", 24)
    heic("heic_10bit.heic", deep, "-b", "10")
    heic_reference("heic_10bit.heic", 24)
    heic("heic_12bit.heic", deep, "-b", "12")
    heic_reference("heic_12bit.heic", 24)
    heic("heic_alpha.heic", see_through)
    heic_reference("heic_alpha.heic", 32)
    heic("heic_444.heic", plain, "-p", "chroma=444")
    heic_reference("heic_444.heic", 24)

    # Empty NAL units, which libheif's own decoder passes over.
    write("heic_empty_nal_units.heic", with_empty_units(base, b"heic"))
    heic_reference("heic_empty_nal_units.heic", 24)

    write("heic_rotated.heic", transformed(base, b"heic", [IROT_90]))
    heic_reference("heic_rotated.heic", 24)
    write("heic_mirrored.heic", transformed(base, b"heic", [IMIR_VERTICAL]))
    heic_reference("heic_mirrored.heic", 24)
    write("heic_cropped.heic", transformed(base, b"heic", [clap(60, 40, -6, 4)]))
    heic_reference("heic_cropped.heic", 24)
    write("heic_cropped_turned_mirrored.heic",
          transformed(base, b"heic", [clap(60, 40, 6, -4), IROT_90, IMIR_HORIZONTAL]))
    heic_reference("heic_cropped_turned_mirrored.heic", 24)

    # A phone's photo: a grid of tiles, the last column and row cut short.
    tiles = []
    for i in range(6):
        tile = photo(f"source_tile_{i}.png", 64, 64, 20 + i)
        heic(f"tile_{i}.heic", tile)
        tiles.append(read(f"tile_{i}.heic"))
        os.remove(path(f"tile_{i}.heic"))
    write("heic_grid.heic", grid(tiles, 3, 2, 180, 120, b"heic"))
    heic_reference("heic_grid.heic", 24)

    make_damaged("heic", base, Coded(base))
    make_hostile("heic", Coded(base))


# ---------------------------------------------------------------- AVIF

def avif(name, source, *options):
    run("avifenc", "--min", "10", "--max", "30", "-s", "8", *options, source, path(name))
    return read(name)


def make_avif_suite():
    plain = photo("source_96x64.png", 96, 64, 7)
    deep = photo("source_96x64_16.png", 96, 64, 8, depth=16)
    see_through = photo("source_96x64_alpha.png", 96, 64, 9, alpha=True)

    base = avif("avif_420_8bit.avif", plain, "-y", "420")
    avif_reference("avif_420_8bit.avif", 24)
    avif("avif_444_8bit.avif", plain, "-y", "444")
    avif_reference("avif_444_8bit.avif", 24)
    avif("avif_420_10bit.avif", deep, "-y", "420", "-d", "10")
    avif_reference("avif_420_10bit.avif", 24)
    avif("avif_444_10bit.avif", deep, "-y", "444", "-d", "10")
    avif_reference("avif_444_10bit.avif", 24)
    avif("avif_420_12bit.avif", deep, "-y", "420", "-d", "12")
    avif_reference("avif_420_12bit.avif", 24)
    avif("avif_alpha.avif", see_through, "-y", "420")
    avif_reference("avif_alpha.avif", 32)
    avif("avif_lossless.avif", plain, "-l")
    avif_reference("avif_lossless.avif", 24, tolerance=0)
    avif("avif_grid.avif", photo("source_128x128.png", 128, 128, 11), "-y", "420", "-g", "2x2")
    avif_reference("avif_grid.avif", 24)
    # irot 1 is a quarter turn anticlockwise; imir 0 swaps top and bottom,
    # 1 left and right; the clean aperture cuts before both.
    avif("avif_turned.avif", plain, "-y", "420", "--irot", "1")
    avif_reference("avif_turned.avif", 24, geometry=["-rotate", "-90"])
    avif("avif_mirrored.avif", plain, "-y", "420", "--imir", "0")
    avif_reference("avif_mirrored.avif", 24, geometry=["-flip"])
    avif("avif_cropped_turned_mirrored.avif", plain, "-y", "444", "--crop", "8,6,64,40", "--irot", "3",
         "--imir", "1")
    avif_reference("avif_cropped_turned_mirrored.avif", 24, geometry=["-crop", "64x40+8+6", "-rotate", "90", "-flop"])

    make_damaged("avif", base, Coded(base))
    make_hostile("avif", Coded(base))


# ---------------------------------------------------------------- colour

# heif-enc codes a picture less than 64 high as a grid of one tile.
COLOUR_WIDTH, COLOUR_HEIGHT = 96, 64


def colr_icc(profile):
    return box(b"colr", b"prof" + profile)


def colr_nclx(primaries, transfer, matrix, full_range=True):
    return box(b"colr", b"nclx" + struct.pack(">HHHB", primaries, transfer, matrix, 0x80 if full_range else 0))


def with_colr(source, brand, colr):
    """The source's primary image with `colr` (none: no colr) in place of
    its own."""
    coded = Coded(source)
    properties = [p for p in coded.properties if p[4:8] != b"colr"] + ([colr] if colr else [])
    return heif_file(brand, [(1, coded.item_type, properties, coded.data)], 1)


def stored_numbers(png):
    """The numbers a reference tool wrote, red, green, blue, alpha, as they
    are: ImageMagick applies no profile it finds."""
    return magick_rgba(png)[2]


def heic_blind(name):
    out = path(name + ".heif-convert.png")
    run("heif-convert", path(name), out)
    rgba = stored_numbers(out)
    os.remove(out)
    return rgba


def avif_blind(name):
    out = path(name + ".avifdec.png")
    run("avifdec", "-u", "nearest", "-d", "16", "--ignore-icc", path(name), out)
    rgba = stored_numbers(out)
    os.remove(out)
    return rgba


def colour_case(name, blind, profile, tolerance=2, samples=None, bits=24):
    """Every case must matter: the profile moves the picture clearly away
    from its stored numbers. tificc converts `samples` (the blind reading
    when none); alpha is the blind reading's."""
    raw = bytes(b for i, b in enumerate(samples or blind) if i % 4 != 3)
    reference = colour_profiles.tificc_rgba(folder, name, "RGB", raw, profile, (COLOUR_WIDTH, COLOUR_HEIGHT),
                                            blind[3::4] if bits == 32 else None)
    mean, worst = colour_profiles.mean_and_worst(reference, blind)
    assert mean >= 3 and worst >= 15, (name, mean, worst)
    write(name + ".ref", reference)
    write(name + ".blind", blind)
    manifest.append(f"colour {name} {COLOUR_WIDTH} {COLOUR_HEIGHT} {bits} {tolerance}")


# H.273's numbers for the nclx cases, independent of the plug-in's table.
D65 = (0.3127, 0.3290)
P3_PRIMARIES = [(0.680, 0.320), (0.265, 0.690), (0.150, 0.060)]
BT2020_PRIMARIES = [(0.708, 0.292), (0.170, 0.797), (0.131, 0.046)]
BT709_PRIMARIES = [(0.640, 0.330), (0.300, 0.600), (0.150, 0.060)]


def bt709_curve():
    """V = 1.099 L^0.45 - 0.099 above 4.5 L, inverted, as lcms2's type 4:
    L = (a V + b)^g from V = d, L = c V below."""
    alpha, beta = 1.09929682680944, 0.018053968510807
    return 4, [1 / 0.45, 1 / alpha, (alpha - 1) / alpha, 1 / 4.5, 4.5 * beta]


def make_colour_suite():
    ramps = path("source_colour.ppm")
    with open(ramps, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (COLOUR_WIDTH, COLOUR_HEIGHT) +
                colour_profiles.colour_ramps(COLOUR_WIDTH, COLOUR_HEIGHT))
    plain = path("source_colour.png")
    run("convert", ramps, "-define", "png:exclude-chunks=gAMA,cHRM,bKGD,date,tIME", "PNG24:" + plain)
    os.remove(ramps)

    # HEIC: heif-enc's coding of the ramps, its colr laid in anew.
    base = heic("heic_colour_untagged.heic", plain)
    untagged = heic_blind("heic_colour_untagged.heic")
    heic_reference("heic_colour_untagged.heic", 24)
    icc = {"display_p3": colour_profiles.display_p3(),
           "swapped_red_green": colour_profiles.read(colour_profiles.SWAPPED_RED_GREEN),
           "prophoto": colour_profiles.read(colour_profiles.PROPHOTO_RGB)}
    for label, profile in icc.items():
        name = f"heic_colour_{label}.heic"
        write(name, with_colr(base, b"heic", colr_icc(profile)))
        colour_case(name, heic_blind(name), profile)
    nclx = [("display_p3", (12, 13, 6), colour_profiles.display_p3()),
            ("bt2020_bt709_curve", (9, 1, 6), colour_profiles.cicp_profile(D65, BT2020_PRIMARIES, *bt709_curve())),
            ("gamma28", (1, 5, 6), colour_profiles.cicp_profile(D65, BT709_PRIMARIES, 1, [2.8, 0, 0, 0, 0]))]
    for label, codes, profile in nclx:
        name = f"heic_colour_nclx_{label}.heic"
        write(name, with_colr(base, b"heic", colr_nclx(*codes)))
        colour_case(name, heic_blind(name), profile)
    # sRGB in every form, and PQ, which is left as stored: the untagged picture.
    same = {"srgb_icc": colr_icc(colour_profiles.read(colour_profiles.COLORD_SRGB)),
            "nclx_srgb": colr_nclx(1, 13, 6), "nclx_unspecified": colr_nclx(2, 2, 6),
            "nclx_pq": colr_nclx(9, 16, 6), "nclx_hlg": colr_nclx(9, 18, 6)}
    for label, colr in same.items():
        name = f"heic_colour_{label}.heic"
        write(name, with_colr(base, b"heic", colr))
        picture_of(name, untagged, twin="heic_colour_untagged.heic")

    # AVIF: avifenc's own colr, an ICC profile or code points. The nclx
    # case is coded with BT.709's matrix in limited range, which avifdec
    # (libavif's own YCbCr conversion) undoes independently of libheif:
    # its reading is the blind one. Near a colour where a channel of sRGB
    # crosses zero one level in becomes up to seven out, so the two
    # decoders' level of difference is kept out of the profile's reading:
    # tificc converts heif-convert's samples.
    cases = [("adobe_rgb", ["--icc", colour_profiles.ADOBE_RGB], colour_profiles.read(colour_profiles.ADOBE_RGB)),
             ("nclx_display_p3", ["--cicp", "12/13/1", "-r", "limited"], colour_profiles.display_p3())]
    for label, options, profile in cases:
        name = f"avif_colour_{label}.avif"
        avif(name, plain, "-y", "444", *options)
        colour_case(name, avif_blind(name), profile, samples=heic_blind(name))
    # With alpha: a ramp of it across, every level kept apart from the colours.
    from PIL import Image
    see_through = path("source_colour_alpha.png")
    with Image.open(plain) as image:
        rgba = image.convert("RGBA")
    rgba.putalpha(Image.frombytes("L", rgba.size, bytes(32 + x * 2 for y in range(COLOUR_HEIGHT)
                                                          for x in range(COLOUR_WIDTH))))
    rgba.save(see_through)
    name = "avif_colour_display_p3_alpha.avif"
    p3 = path("display_p3.icc")
    write("display_p3.icc", colour_profiles.display_p3())
    avif(name, see_through, "-y", "444", "--icc", p3)
    os.remove(p3)
    os.remove(see_through)
    colour_case(name, avif_blind(name), colour_profiles.display_p3(), samples=heic_blind(name), bits=32)
    srgb = avif("avif_colour_nclx_srgb.avif", plain, "-y", "444", "--cicp", "1/13/6")
    avif_reference("avif_colour_nclx_srgb.avif", 24)
    write("avif_colour_untagged.avif", with_colr(srgb, b"avif", None))
    picture_of("avif_colour_untagged.avif", avif_blind("avif_colour_nclx_srgb.avif"),
               twin="avif_colour_nclx_srgb.avif")
    os.remove(plain)


def picture_of(name, rgba, twin="-", tolerance=2):
    write(name + ".ref", rgba)
    manifest.append(f"picture {name} {COLOUR_WIDTH} {COLOUR_HEIGHT} 24 {tolerance} 1 {twin}")


# ---------------------------------------------------------------- damage

def make_damaged(kind, data, coded):
    suffix = "." + kind
    broken(kind + "_truncated_half" + suffix, data[:len(data) // 2])
    broken(kind + "_truncated_to_boxes" + suffix, data[:len(data) - len(coded.data) + 10])
    # The meta box claims more bytes than the file has, then fewer than its
    # own header.
    meta = data.index(b"meta") - 4
    broken(kind + "_meta_too_long" + suffix, data[:meta] + struct.pack(">I", 0x7FFFFFF0) + data[meta + 4:])
    broken(kind + "_meta_too_short" + suffix, data[:meta] + struct.pack(">I", 6) + data[meta + 4:])
    # A box of size 1 whose 64-bit size runs far beyond the file.
    ftyp_end = struct.unpack(">I", data[:4])[0]
    broken(kind + "_huge_box" + suffix,
           data[:ftyp_end] + struct.pack(">I4sQ", 1, b"free", 1 << 60) + data[ftyp_end:])
    # Absurd and merely huge dimensions over the same few coded bytes.
    properties = coded.properties
    old = coded.property(b"ispe")
    for label, width, height in (("absurd", 0x7FFFFFFF, 0x7FFFFFFF), ("zero", 0, 64),
                                 ("huge", 16000, 16000), ("beyond_side", 70000, 100)):
        broken(f"{kind}_{label}_size{suffix}", data.replace(old, ispe(width, height), 1))
    # The coded picture overwritten with noise, and cut to a handful of bytes.
    start = data.rindex(coded.data)
    noise = bytes((i * 151 + 17) % 256 for i in range(len(coded.data) - 16))
    broken(kind + "_coded_noise" + suffix, data[:start + 16] + noise)
    broken(kind + "_item_beyond_end" + suffix, data[:start + 20])
    # A grid that asks for more tiles than it names.
    brand = b"heic" if kind == "heic" else b"avif"
    broken(kind + "_grid_missing_tiles" + suffix,
           heif_file(brand, [(1, b"grid", [ispe(640, 640)], struct.pack(">BBBBHH", 0, 0, 9, 9, 640, 640)),
                             (2, coded.item_type, properties, coded.data)], 1, [(b"dimg", 1, [2])]))


# ---------------------------------------------------------------- hostile

def make_hostile(kind, coded):
    """Files of a few megabytes that cost far more to refuse than to read,
    unless a limit stops them first: listed as `hostile`, each must be
    refused within seconds."""
    suffix = "." + kind
    brand = b"heic" if kind == "heic" else b"avif"
    noise = bytes((i * 151 + 17) % 256 for i in range(len(coded.data)))
    width, height = (struct.unpack(">II", coded.property(b"ispe")[12:20]))
    def grid_with_noise_last(name, side):
        """A grid of side x side tiles, every one of them the same small good
        tile but the last, which is noise: all the others would be decoded
        before the grid is found broken."""
        references = [2] * (side * side - 1) + [3]
        hostile(kind + name + suffix,
                heif_file(brand, [(1, b"grid", [ispe(width * side, height * side)],
                                   struct.pack(">BBBBHH", 0, 0, side - 1, side - 1, width * side, height * side)),
                                  (2, coded.item_type, coded.properties, coded.data),
                                  (3, coded.item_type, coded.properties, noise)], 1, [(b"dimg", 1, references)]))

    # 128 x 128 tiles, within the picture limits.
    grid_with_noise_last("_grid_many_tiles", 128)
    # The most tiles a grid of them may have.
    grid_with_noise_last("_grid_most_tiles", 32)
    # A grid of 2 x 2 whose last tile is the grid itself: every decode of
    # that tile decodes the grid again.
    hostile(kind + "_grid_in_itself" + suffix,
            heif_file(brand, [(1, b"grid", [ispe(width * 2, height * 2)],
                               struct.pack(">BBBBHH", 0, 0, 1, 1, width * 2, height * 2)),
                              (2, coded.item_type, coded.properties, coded.data)], 1, [(b"dimg", 1, [2, 2, 2, 1])]))
    # A meta box of half a million empty boxes before its items.
    hostile(kind + "_many_boxes" + suffix,
            heif_file(brand, [(1, coded.item_type, coded.properties, coded.data)], 1, filler=box(b"free", b"") * 500000))
    # Sixty thousand items, each a tile of the same coded bytes.
    items = [(1, coded.item_type, coded.properties, coded.data)]
    items += [(2 + i, coded.item_type, coded.properties, b"") for i in range(60000)]
    hostile(kind + "_many_items" + suffix, heif_file(brand, items, 1))


def hostile(name, data):
    write(name, data)
    manifest.append(f"hostile {name}")


make_heic_suite()
make_avif_suite()
make_colour_suite()
for name in os.listdir(folder):
    if name.startswith("source_"):
        os.remove(path(name))
with open(path("manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
