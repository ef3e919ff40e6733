"""Small picture files written with the standard library, and hostile
variants of them: cut short, empty, or claiming a size no one can hold."""
import struct
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rgb):
    """An opaque 8-bit RGB PNG of one colour."""
    return png_pattern(width, height, lambda x, y: rgb)


def png_claiming(width, height):
    """A well-formed PNG header for `width` x `height` followed by a few
    real rows, so a decoder that believes the header must refuse it."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    rows = (b"\0" + b"\x80" * 3 * 16) * 4
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))


def bmp(width, height, rgb, claimed=None):
    """A bottom-up 24-bit BMP of one colour; `claimed` = (w, h) puts another
    size into the header while the pixel rows stay those of the real one."""
    stride = (3 * width + 3) // 4 * 4
    row = bytes((rgb[2], rgb[1], rgb[0])) * width + b"\0" * (stride - 3 * width)
    pixels = row * height
    header_width, header_height = claimed or (width, height)
    info = struct.pack("<IiiHHIIiiII", 40, header_width, header_height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return file_header + info + pixels


def ppm_claiming(width, height):
    """A binary PPM header for `width` x `height` with a few bytes of pixels."""
    return b"P6\n%d %d\n255\n" % (width, height) + b"\x40" * 96


def truncated(data, keep=0.5):
    """The first part of a file, as a copy cut off mid-way leaves it."""
    return data[:max(1, int(len(data) * keep))]


def png_pattern(width, height, rgb_at):
    """An opaque 8-bit RGB PNG whose pixel (x, y), y counted from the top,
    has the colour rgb_at(x, y)."""
    rows = b"".join(b"\0" + b"".join(bytes(rgb_at(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))


def png_rgba_pattern(width, height, rgba_at):
    """An 8-bit RGBA PNG (straight alpha) whose pixel (x, y), y counted from
    the top, has the colour and alpha rgba_at(x, y)."""
    rows = b"".join(b"\0" + b"".join(bytes(rgba_at(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))
