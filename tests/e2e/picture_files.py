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


def png_columns_file(path, width, height, row):
    """Writes an opaque 8-bit RGB PNG of `width` x `height` whose every row is
    `row` (3 * width bytes), streamed so that pictures of hundreds of
    megapixels need no more than a row of memory."""
    compressor = zlib.compressobj(1)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as stream:
        stream.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header))
        line = b"\0" + bytes(row)
        for _ in range(height):
            data = compressor.compress(line)
            if data:
                stream.write(_chunk(b"IDAT", data))
        stream.write(_chunk(b"IDAT", compressor.flush()) + _chunk(b"IEND", b""))


# The JPEG standard's typical Huffman table for luminance DC differences
# (its Annex K), as counts of codes of each length and the categories.
_DC_COUNTS = (0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0)
_DC_CATEGORIES = tuple(range(12))


def _huffman_codes(counts, symbols):
    codes = {}
    code = 0
    index = 0
    for length, count in enumerate(counts, 1):
        for _ in range(count):
            codes[symbols[index]] = (code, length)
            code += 1
            index += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def put(self, value, length):
        self.bits = (self.bits << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.bits >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.bits &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def jpeg_grey_blocks(width, height, level_at_block):
    """A baseline grey JPEG of `width` x `height` (up to 65535 a side, which
    libjpeg's own encoder refuses past 65500) in which every 8 x 8 block is
    flat, of the level level_at_block(column, row) of blocks from the top
    left. The quantiser is 1 and each block holds only its DC coefficient,
    8 * (level - 128), so any exact decoder gives back the levels as they
    are: the file is its own reference."""
    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    dc_codes = _huffman_codes(_DC_COUNTS, _DC_CATEGORIES)
    # One AC code, end of block, one bit long: every block ends at once.
    ac_codes = {0x00: (0, 1)}
    writer = _BitWriter()
    previous = 0
    for block_row in range((height + 7) // 8):
        for block_column in range((width + 7) // 8):
            dc = 8 * (level_at_block(block_column, block_row) - 128)
            difference = dc - previous
            previous = dc
            magnitude = abs(difference)
            category = magnitude.bit_length()
            code, length = dc_codes[category]
            writer.put(code, length)
            if category:
                writer.put(difference if difference > 0 else difference + (1 << category) - 1, category)
            code, length = ac_codes[0x00]
            writer.put(code, length)
    scan = writer.flush()
    return (b"\xFF\xD8" +
            segment(0xDB, b"\x00" + b"\x01" * 64) +
            segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00") +
            segment(0xC4, b"\x00" + bytes(_DC_COUNTS) + bytes(_DC_CATEGORIES)) +
            segment(0xC4, b"\x10" + bytes((1,) + (0,) * 15) + b"\x00") +
            segment(0xDA, b"\x01\x01\x00\x00\x3F\x00") + scan + b"\xFF\xD9")
