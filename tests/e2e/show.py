"""What the slideshow's end-to-end tests share: a scratch folder with a
plug-in folder holding the counting test plug-in, a picture folder of
solid-colour test pictures, the settings file that points the saver at both,
and the plug-in's decode log.

A test picture is a small text file "WIDTH HEIGHT RRGGBB" that the test
plug-in (with content=1 in its side-car) decodes into a picture of that size
and colour, so pictures of any size cost no disk space.
"""
import os
import shutil
import tempfile

import rig
import settings_file

TEST_PLUGIN = os.path.join(rig.BUILD, "tests", "plugins", "test_image.spi")
EXTENSION = ".mft"


class Show:
    """A scratch folder with "plugins" (the test plug-in and its side-car)
    and "pictures"; the settings file names both. Removed on exit, and the
    settings file with it."""

    def __init__(self, sidecar_extra="", content=True):
        self.folder = tempfile.mkdtemp(prefix="mossfern-show-")
        self.plugins = os.path.join(self.folder, "plugins")
        self.pictures = os.path.join(self.folder, "pictures")
        self.log = os.path.join(self.folder, "decodes.log")
        os.makedirs(self.plugins)
        os.makedirs(self.pictures)
        plugin = os.path.join(self.plugins, "test.spi")
        shutil.copyfile(TEST_PLUGIN, plugin)
        with open(plugin + ".ini", "w") as stream:
            stream.write("ext=*%s\ncontent=%d\ncell=0\nlog=%s\n%s" % (
                EXTENSION, 1 if content else 0, rig.windows_path(self.log), sidecar_extra))
        self.names = []
        settings_file.write_settings(settings_file.settings_bytes(
            plugin=rig.windows_path(self.plugins), picture=rig.windows_path(self.pictures)))

    def add_picture(self, name, width, height, rgb, folder=""):
        """A test picture; `rgb` is 0xRRGGBB. Returns its Linux path."""
        target = os.path.join(self.pictures, folder)
        os.makedirs(target, exist_ok=True)
        path = os.path.join(target, name + EXTENSION)
        with open(path, "w") as stream:
            stream.write("%d %d %06X\n" % (width, height, rgb))
        self.names.append(name)
        return path

    def add_undecodable(self, name):
        """A file the plug-in claims by its extension but cannot decode."""
        path = os.path.join(self.pictures, name + EXTENSION)
        with open(path, "w") as stream:
            stream.write("not a picture\n")
        return path

    def decodes(self):
        """The picture names of the successful-looking decode calls (the
        offset-0 GetPicture calls), in order."""
        if not os.path.exists(self.log):
            return []
        names = []
        with open(self.log, "r", encoding="latin-1") as stream:
            for line in stream:
                parts = line.rstrip("\n").split(" ", 2)
                if len(parts) == 3 and parts[0] == "GetPicture" and parts[1] == "0":
                    names.append(parts[2].rsplit("\\", 1)[-1][:-len(EXTENSION)])
        return names

    def wait_decodes(self, count, timeout):
        """Waits until at least `count` decodes are logged; the decodes."""
        rig.wait_until(lambda: len(self.decodes()) >= count, timeout)
        return self.decodes()

    def stays_open_after(self, program, handle, marker, timeout=30):
        """Whether the saver still runs with its window shown once it has
        handled every input given before this call. The sign is a marker's
        effect: `marker` gives an arrow key the same way as that input, the
        saver steps and decodes a picture, and it steps only when its queue
        is empty. The marker goes twice, the second time after the first
        step's decode, so the second step begins after the earlier input was
        handled. Waits at most `timeout` s for each step, less when the
        saver goes first."""
        for _ in range(2):
            before = len(self.decodes())
            marker()
            rig.wait_until(lambda: len(self.decodes()) > before or not program.running() or not rig.shown(handle),
                           timeout)
            if len(self.decodes()) <= before:
                return False
        return program.running() and rig.shown(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        settings_file.remove_settings()


def arrow_key():
    """A marker for stays_open_after through X, the way real input comes."""
    rig.key("Right")


def posted_arrow(window):
    """A marker for stays_open_after posted to the window, the way posted
    input comes."""
    return lambda: rig.post(window, rig.WM_KEYDOWN, rig.VK_RIGHT)


def black_show(count=5):
    """A Show of `count` small black pictures: a run over them steps and
    decodes, which the tests wait for, while the screen stays black."""
    folder = Show()
    for i in range(count):
        folder.add_picture("black%d" % i, 8, 8, 0x000000)
    return folder


def make_tree(root, files, depth=40, extension=EXTENSION):
    """`files` empty files spread over a chain of `depth` nested folders
    below `root` (paths stay under Windows' 260 characters)."""
    per_folder = max(1, files // depth)
    folder = root
    for level in range(depth):
        folder = os.path.join(folder, "d%d" % level)
        os.makedirs(folder)
        for i in range(per_folder):
            open(os.path.join(folder, "f%d%s" % (i, extension)), "w").close()


def slow_the_scan(plugin_folder, plugins=63):
    """Adds to the test plug-in as many plug-ins as a manager loads besides
    it, each listing some 570 extensions that no file has, so that the
    filter walks about 250 KB of extension lists for every file the scan
    finds that no plug-in claims."""
    piece = "".join("*.q%03d" % i for i in range(190))
    for i in range(plugins):
        path = os.path.join(plugin_folder, "slow%02d.spi" % i)
        shutil.copyfile(TEST_PLUGIN, path)
        with open(path + ".ini", "w") as stream:
            stream.write("ext=%s\next=%s\next=%s\n" % (piece, piece, piece))
