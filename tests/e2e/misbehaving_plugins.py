"""What the misbehaving plug-ins' tests share: the test plug-in installed with
its misbehaviour switches (see tests/plugins/test_plugin.cpp), the good
pictures made at build time (make_good_pictures.py) and which of them a step
drew on the screen. Standard library only; builds on rig."""
import collections
import os
import shutil

import rig

TEST_PLUGIN = os.path.join(rig.BUILD, "tests", "plugins", "test_image.spi")
GOOD_PICTURES = os.path.join(rig.BUILD, "tests", "e2e", "good_pictures")

# A screen pixel of a picture shows the picture's colour within this much
# per channel; a drawn picture changes at least this many of the sampled
# pixels (one in every 4 x 4; the smallest good picture holds 1,400).
TOLERANCE = 24
SAMPLE = 4
LEAST_SAMPLES = 40

Picture = collections.namedtuple("Picture", "name path width height rgb")


def install(folder, name, lines, log):
    """The test plug-in as `name` in the folder, its side-car holding the
    given key=value lines and its log."""
    path = os.path.join(folder, name)
    shutil.copyfile(TEST_PLUGIN, path)
    with open(path + ".ini", "w", encoding="latin-1", newline="\r\n") as stream:
        stream.write("\n".join(list(lines) + ["log=" + rig.windows_path(log)]) + "\n")
    return path


def good_pictures():
    """The good pictures, each with the colour Pillow reads from it."""
    pictures = []
    with open(os.path.join(GOOD_PICTURES, "pictures.txt")) as stream:
        for line in stream:
            name, width, height, rgb = line.split()
            value = int(rgb, 16)
            pictures.append(Picture(name, os.path.join(GOOD_PICTURES, name), int(width), int(height),
                                    (value >> 16, (value >> 8) & 0xFF, value & 0xFF)))
    return pictures


def drawn_colours(before, after, colours):
    """Those of `colours` that pictures drawn between two screenshots show:
    the colours of the sampled pixels that changed, each near one of them."""
    counts = collections.Counter()
    old, new, width = before.pixels, after.pixels, after.width
    for y in range(0, after.height, SAMPLE):
        row = y * width * 3
        if old[row:row + width * 3] == new[row:row + width * 3]:
            continue
        for at in range(row, row + width * 3, SAMPLE * 3):
            pixel = new[at:at + 3]
            if pixel == old[at:at + 3]:
                continue
            for colour in colours:
                if all(abs(pixel[i] - colour[i]) <= TOLERANCE for i in range(3)):
                    counts[colour] += 1
                    break
    return {colour for colour, count in counts.items() if count >= LEAST_SAMPLES}
