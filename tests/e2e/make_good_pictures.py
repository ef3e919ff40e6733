"""The good pictures of the misbehaving plug-ins' shows: flat-coloured PNG and
JPEG files of distinct colours and sizes, written by Pillow, with
`pictures.txt` listing each one as "NAME WIDTH HEIGHT RRGGBB", the colour as
Pillow itself reads the file back (the screen shows the bundled plug-in's
decode, which is then told apart from the others by it).

Usage: make_good_pictures.py OUTPUT-FOLDER (Debian's python3, for Debian's
Pillow)."""
import os
import sys

from PIL import Image

# Far from one another, from black and from the test plug-in's own 3366CC.
PICTURES = (
    ("red.png", 220, 160, (220, 40, 40)),
    ("green.png", 180, 200, (40, 200, 60)),
    ("yellow.jpg", 240, 150, (230, 210, 40)),
    ("magenta.jpg", 160, 180, (200, 50, 200)),
    ("white.png", 200, 140, (235, 235, 235)),
)


def main(output):
    os.makedirs(output, exist_ok=True)
    lines = []
    for name, width, height, rgb in PICTURES:
        path = os.path.join(output, name)
        picture = Image.new("RGB", (width, height), rgb)
        if name.endswith(".jpg"):
            picture.save(path, quality=95)
        else:
            picture.save(path)
        with Image.open(path) as decoded:
            red, green, blue = decoded.convert("RGB").getpixel((width // 2, height // 2))
        lines.append("%s %d %d %02X%02X%02X\n" % (name, width, height, red, green, blue))
    with open(os.path.join(output, "pictures.txt"), "w") as stream:
        stream.writelines(lines)


if __name__ == "__main__":
    main(sys.argv[1])
