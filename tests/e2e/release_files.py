"""What the release tests share: the project's version and the release
folder as the cross build's CMake cache holds them, what the release must
carry, and tools/make-dist for a second release of the same build."""
import os
import subprocess

import rig

MAKE_DIST = os.path.join(rig.SOURCE, "tools", "make-dist")
LICENSES = os.path.join(rig.SOURCE, "resources", "release", "licenses.txt")


def cache_value(name):
    with open(os.path.join(rig.BUILD, "CMakeCache.txt"), encoding="utf-8") as stream:
        for line in stream:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise KeyError(name)


VERSION = cache_value("CMAKE_PROJECT_VERSION")
DIST = cache_value("MOSSFERN_DIST_FOLDER")


def zip_path(folder=DIST, version=VERSION):
    return os.path.join(folder, "Mossfern-%s-win32.zip" % version)


def installer_path(folder=DIST, version=VERSION):
    return os.path.join(folder, "Mossfern-%s-setup.exe" % version)


def licences():
    """{licenses/<name>.txt: words its text holds} that the release must carry."""
    required = {}
    with open(LICENSES, encoding="utf-8") as stream:
        for line in stream:
            if line.strip() and not line.startswith("#"):
                name, words, _ = (field.strip() for field in line.split("|"))
                required["licenses/%s.txt" % name] = words
    return required


def release_names():
    """Every file of the release, as the zip names them."""
    return sorted(["Mossfern.scr", "mossfern_image.spi", "mossfern_heif.spi", "README.txt", "README-ja.txt",
                   "LICENSE.txt"] +
                  list(licences()))


def make_dist(folder, version=VERSION):
    """A release of the same build into `folder`, as make dist makes it."""
    subprocess.run([MAKE_DIST, "--version", version, "--build", rig.BUILD, "--out", folder], check=True,
                   stdout=subprocess.DEVNULL, timeout=300)


def newer_version(version=VERSION):
    """The version after `version`: its last number one higher."""
    numbers = version.split(".")
    return ".".join(numbers[:-1] + [str(int(numbers[-1]) + 1)])


class InstallerPages:
    """The installer started with its pages (no /S) under the locale
    `lang`, for the length of a with-block; `window` is its X window once
    the window titled `caption` shows, None if none did."""

    def __init__(self, lang, caption, installer=None):
        self.program = rig.Program(installer or installer_path(), env={"LANG": lang})
        self.window = rig.wait_window(name=caption, timeout=60)

    def rectangle(self):
        return rig.window_geometry(self.window)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        # Nothing is installed before the last page; the test ends it there.
        self.program.close()
