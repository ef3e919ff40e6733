"""The installer (make dist) in a fresh Wine prefix of the test's own: the
silent per-user install, the saver started as Windows starts it from the
value the install set, a newer version over it, the silent uninstall, the
all-users install of an elevated start, the first page in Japanese and in
English, the installed release showing a HEIC, an AVIF and a JPEG XL
photo (through its two bundled plug-ins) in the full-screen show, and the
settings following the program: OK in the settings dialog of an install
to Program Files, an uninstall and an install for one user, and the saver
shows pictures."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

# A prefix and a home folder of this test's own, set before rig reads them: a
# new prefix links its user's picture folder to the home folder, so the
# picture the saver must find goes there, and the run's shared prefix is
# never touched.
WORK = tempfile.mkdtemp(prefix="mossfern-installer-")
os.environ["WINEPREFIX"] = os.path.join(WORK, "prefix")
os.environ["HOME"] = os.path.join(WORK, "home")

import picture_files  # noqa: E402
import release_files  # noqa: E402
import rig  # noqa: E402
import settings_file  # noqa: E402
from dialog_driver import DialogDriver  # noqa: E402

TEST_RIG = os.path.join(rig.SOURCE, "tools", "test-rig")
STATE = os.path.join(WORK, "rig.env")
DESKTOP = "HKCU\\Control Panel\\Desktop"
UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mossfern"
# The picture of the user's picture folder: larger than the screen on both
# axes by an even margin, so the saver shows its middle, cropped, at an
# offset of half the margin; every pixel's colour follows from its place.
MARGIN = (256, 192)


def picture_colour(x, y):
    return x % 251, y % 241, (x // 64 * 37 + y // 64 * 59) % 256


# One flat colour a format, so that a screenshot tells at once which
# picture is on the screen; lossy coding moves a flat colour by a level or
# two at most.
FORMAT_COLOURS = {"fern.heic": (200, 40, 40), "fern.avif": (40, 180, 60), "fern.jxl": (50, 70, 210)}


def write_encoded(name, size, colour):
    """A picture of one colour, size[0] x size[1], encoded by the format's
    own tool from a PNG."""
    source = os.path.join(WORK, name + ".png")
    # PNG24: heif-enc reads a one-colour palette PNG's indices as grey.
    subprocess.run(["convert", "-size", "%dx%d" % size, "xc:rgb(%d,%d,%d)" % colour, "PNG24:" + source], check=True)
    target = os.path.join(os.environ["HOME"], name)
    encoders = {".heic": ["heif-enc", "-q", "90", "-o", target, source],
                ".avif": ["avifenc", "--min", "0", "--max", "10", source, target],
                ".jxl": ["cjxl", "-d", "0.5", source, target]}
    subprocess.run(encoders[os.path.splitext(name)[1]], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    os.remove(source)


def setUpModule():
    os.makedirs(os.environ["HOME"])
    # A display and Wine server of the test's own; making the new prefix
    # is part of the start.
    subprocess.run([TEST_RIG, "start", STATE], check=True, timeout=300)
    with open(STATE) as stream:
        for line in stream:
            key, _, value = line.strip().partition("=")
            if key == "DISPLAY":
                os.environ["DISPLAY"] = value


def tearDownModule():
    subprocess.run([TEST_RIG, "stop", STATE], timeout=120)
    shutil.rmtree(WORK, ignore_errors=True)


def windows_path(path):
    """The drive-C path of a path inside the prefix."""
    relative = os.path.relpath(path, os.path.join(rig.WINEPREFIX, "drive_c"))
    return "C:\\" + relative.replace("/", "\\")


def reg_query(key, value=None):
    """{name: data} of a key as Wine's own `reg query` lists it; None when
    the key (or the value) does not exist."""
    command = [rig.WINE_RUN, "reg", "query", key] + (["/v", value] if value else [])
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=60)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        fields = re.split(r" {4}", line.strip(), maxsplit=2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2]
    return values


def reg_value(key, value):
    return (reg_query(key, value) or {}).get(value)


def run_windows(command_line, timeout=120):
    """Runs a Windows command line of a program and its arguments, the
    program's path in double quotes or free of spaces; the exit code."""
    match = re.match(r'\s*(?:"([^"]*)"|(\S+))\s*(.*)', command_line)
    program = match.group(1) or match.group(2)
    arguments = match.group(3).split()
    with rig.Program(program, *arguments) as started:
        return started.wait(timeout)


def files_below(folder):
    """{name inside the folder, with "/" between folders: bytes}."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as stream:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = stream.read()
    return found


def zip_files(path):
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


class ReleaseInstallerTest(unittest.TestCase):
    def install(self, installer, *switches):
        self.assertEqual(run_windows('"%s" /S %s' % (rig.windows_path(installer), " ".join(switches))), 0)

    def assert_installed(self, folder, entry_key, version, release_zip):
        """The release's files and the uninstaller in `folder`, the entry in
        the installed-apps list, and Mossfern as the active screen saver;
        SCRNSAVE.EXE's value."""
        installed = files_below(folder)
        self.assertIn("uninstall.exe", installed)
        del installed["uninstall.exe"]
        self.assertEqual(installed, zip_files(release_zip))
        windows_folder = windows_path(folder)
        entry = reg_query(entry_key)
        self.assertIsNotNone(entry, "no uninstall entry " + entry_key)
        self.assertEqual(entry.get("DisplayName"), "Mossfern")
        self.assertEqual(entry.get("DisplayVersion"), version)
        self.assertEqual(entry.get("Publisher"), "the Mossfern developers")
        self.assertEqual(entry.get("DisplayIcon"), windows_folder + "\\Mossfern.scr,0")
        self.assertEqual(entry.get("InstallLocation"), windows_folder)
        self.assertEqual(entry.get("UninstallString"), '"%s\\uninstall.exe"' % windows_folder)
        self.assertEqual(entry.get("QuietUninstallString"), '"%s\\uninstall.exe" /S' % windows_folder)
        size_kb = sum(len(data) for data in files_below(folder).values()) // 1024
        self.assertLessEqual(abs(int(entry.get("EstimatedSize", "0"), 16) - size_kb), 8, entry)
        self.assertEqual(reg_value(DESKTOP, "ScreenSaveActive"), "1")
        saver = reg_value(DESKTOP, "SCRNSAVE.EXE")
        # Windows starts the saver as "<value> /s": the value is the saver's
        # short path, without a space.
        self.assertIsNotNone(saver)
        self.assertNotIn(" ", saver)
        self.assertTrue(saver.upper().endswith("\\MOSSFERN.SCR"), saver)
        return saver

    def uninstall(self, entry_key, folder):
        """Runs the entry's quiet uninstall string; the uninstaller goes on
        in a copy of itself, so the test waits for the entry and the folder
        to go."""
        run_windows(reg_value(entry_key, "QuietUninstallString"))
        gone = rig.wait_until(lambda: reg_query(entry_key) is None and not os.path.exists(folder), 60)
        self.assertTrue(gone, "left behind: entry %s, files %s" % (reg_query(entry_key), sorted(files_below(folder))))

    def show_from_value(self, saver, picture=None):
        """Starts "<saver> /s" as Windows does; with `picture` (width,
        height), waits until the screen shows its middle, else until the
        saver's window shows; then ends it with a key."""
        with rig.Program(saver, "/s") as run:
            if picture:
                screen = rig.screen_size()
                offset = ((picture[0] - screen[0]) // 2, (picture[1] - screen[1]) // 2)
                points = [(x, y) for x in range(3, screen[0], 97) for y in range(5, screen[1], 89)]

                def shows_picture():
                    shot = rig.Screenshot()
                    return all(shot.pixel(x, y) == picture_colour(x + offset[0], y + offset[1]) for x, y in points)
                self.assertTrue(rig.wait_until(shows_picture, 60, interval=0.5),
                                "the saver never showed the picture of the picture folder")
            else:
                self.assertTrue(rig.wait_window(name=rig.SAVER_CLASS, timeout=60), "no saver window")
            rig.key("x")
            self.assertEqual(run.wait(30), 0)

    def test_install_show_upgrade_uninstall(self):
        programs = os.path.join(rig.local_appdata(), "Programs", "Mossfern")
        user_entry = "HKCU\\" + UNINSTALL
        machine_entry = "HKLM\\" + UNINSTALL

        # Wine runs every process with an elevated token, where the
        # installer's default is the all-users install: /CurrentUser picks
        # what a normal start on Windows does.
        self.install(release_files.installer_path(), "/CurrentUser")
        saver = self.assert_installed(programs, user_entry, release_files.VERSION, release_files.zip_path())
        self.assertIsNone(reg_query(machine_entry))

        # No settings file yet: the saver shows the user's picture folder.
        self.assertFalse(os.path.exists(rig.settings_path()))
        screen = rig.screen_size()
        picture = (screen[0] + MARGIN[0], screen[1] + MARGIN[1])
        with open(os.path.join(os.environ["HOME"], "fern.png"), "wb") as stream:
            stream.write(picture_files.png_pattern(picture[0], picture[1], picture_colour))
        self.show_from_value(saver, picture)
        # The saver wrote the settings back as it ended; the user's from now on.
        with open(rig.settings_path(), "rb") as stream:
            settings = stream.read()
        self.assertIn(b"<Picture>", settings)

        newer = release_files.newer_version()
        release_files.make_dist(os.path.join(WORK, "newer"), newer)
        self.install(release_files.installer_path(os.path.join(WORK, "newer"), newer), "/CurrentUser")
        self.assert_installed(programs, user_entry, newer, release_files.zip_path(os.path.join(WORK, "newer"), newer))
        self.assertIsNone(reg_query(machine_entry))
        with open(rig.settings_path(), "rb") as stream:
            self.assertEqual(stream.read(), settings)

        self.uninstall(user_entry, programs)
        self.assertIsNone(reg_value(DESKTOP, "SCRNSAVE.EXE"))
        with open(rig.settings_path(), "rb") as stream:
            self.assertEqual(stream.read(), settings)

        # Started elevated (as Wine starts it), it installs for all users.
        program_files = os.path.join(rig.WINEPREFIX, "drive_c", "Program Files", "Mossfern")
        self.install(release_files.installer_path())
        saver = self.assert_installed(program_files, machine_entry, release_files.VERSION, release_files.zip_path())
        self.assertIsNone(reg_query(user_entry))
        self.show_from_value(saver)
        # Another saver chosen since: the uninstall leaves that choice alone.
        other = "C:\\windows\\system32\\other.scr"
        subprocess.run([rig.WINE_RUN, "reg", "add", DESKTOP, "/v", "SCRNSAVE.EXE", "/d", other, "/f"], check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        self.uninstall(machine_entry, program_files)
        self.assertEqual(reg_value(DESKTOP, "SCRNSAVE.EXE"), other)
        with open(rig.settings_path(), "rb") as stream:
            self.assertEqual(stream.read(), settings)

    def test_installed_release_shows_heic_avif_and_jpeg_xl(self):
        programs = os.path.join(rig.local_appdata(), "Programs", "Mossfern")
        user_entry = "HKCU\\" + UNINSTALL
        self.install(release_files.installer_path(), "/CurrentUser")
        saver = self.assert_installed(programs, user_entry, release_files.VERSION, release_files.zip_path())
        # The user's picture folder holds the three photos and nothing else.
        for name in os.listdir(os.environ["HOME"]):
            path = os.path.join(os.environ["HOME"], name)
            if os.path.isfile(path):
                os.remove(path)
        screen = rig.screen_size()
        picture = (screen[0] + MARGIN[0], screen[1] + MARGIN[1])
        for name, colour in FORMAT_COLOURS.items():
            write_encoded(name, picture, colour)
        points = [(x, y) for x in range(7, screen[0], 131) for y in range(9, screen[1], 113)]
        seen = set()

        def showing():
            shot = rig.Screenshot()
            for name, colour in FORMAT_COLOURS.items():
                if all(max(abs(a - b) for a, b in zip(shot.pixel(x, y), colour)) <= 3 for x, y in points):
                    return name
            return None

        with rig.Program(saver, "/s") as run:
            # Each photo fills the screen; the arrow key moves on to the next,
            # and after each one the test waits for a photo not seen yet.
            deadline = time.time() + 120
            while len(seen) < len(FORMAT_COLOURS) and time.time() < deadline:
                rig.wait_until(lambda: showing() not in seen | {None}, 15, interval=0.3)
                name = showing()
                if name:
                    seen.add(name)
                rig.key("Right")
            rig.key("x")
            self.assertEqual(run.wait(30), 0)
        self.assertEqual(seen, set(FORMAT_COLOURS))
        self.uninstall(user_entry, programs)

    def test_settings_made_in_program_files_follow_a_reinstall_for_one_user(self):
        programs = os.path.join(rig.local_appdata(), "Programs", "Mossfern")
        program_files = os.path.join(rig.WINEPREFIX, "drive_c", "Program Files", "Mossfern")
        user_entry = "HKCU\\" + UNINSTALL
        machine_entry = "HKLM\\" + UNINSTALL
        screen = rig.screen_size()
        picture = (screen[0] + MARGIN[0], screen[1] + MARGIN[1])
        for name in os.listdir(os.environ["HOME"]):
            path = os.path.join(os.environ["HOME"], name)
            if os.path.isfile(path):
                os.remove(path)
        with open(os.path.join(os.environ["HOME"], "fern.png"), "wb") as stream:
            stream.write(picture_files.png_pattern(picture[0], picture[1], picture_colour))
        with settings_file.SettingsFile() as settings:
            # 1. Installed for all users; the user opens the settings and
            # presses OK without touching the plug-in folder.
            self.install(release_files.installer_path())
            self.assert_installed(program_files, machine_entry, release_files.VERSION, release_files.zip_path())
            with DialogDriver() as driver:
                # Started by its C: path, as the screen-saver settings start it.
                driver.command("start", windows_path(os.path.join(program_files, "Mossfern.scr")), "/c", timeout=60)
                self.assertEqual(driver.get(1008), windows_path(program_files) + "\\")
                self.assertEqual(sorted(driver.items(1005)[0]), ["mossfern_heif.spi", "mossfern_image.spi"])
                self.assertTrue(driver.click(1))
                self.assertEqual(driver.wait_exit(), 0)
            written = settings.read()
            self.assertIsNotNone(written, "OK wrote no settings file")
            self.assertTrue(written.startswith(b"<Plugin></Plugin>\r\n"), written)

            # 2. Uninstalled, which keeps the settings, and installed for
            # this user alone, into another folder.
            self.uninstall(machine_entry, program_files)
            self.assertEqual(settings.read(), written)
            self.install(release_files.installer_path(), "/CurrentUser")
            saver = self.assert_installed(programs, user_entry, release_files.VERSION, release_files.zip_path())

            # 3. The saver shows the picture folder's picture.
            self.show_from_value(saver, picture)
            self.uninstall(user_entry, programs)

    def test_first_page_follows_the_system_language(self):
        shots = {}
        for lang, caption in (("ja_JP.UTF-8", "Mossfern セットアップ"), ("C.UTF-8", "Mossfern Setup")):
            with release_files.InstallerPages(lang, caption) as pages:
                self.assertIsNotNone(pages.window, "no window titled %s under LANG=%s" % (caption, lang))
                x, y, width, height = pages.rectangle()
                path = os.path.join(rig.BUILD, "tests", "installer-%s.png" % lang.split(".")[0])
                shot = rig.Screenshot(path)
                shots[lang] = [shot.pixels[3 * (row * shot.width + x):3 * (row * shot.width + x + width)]
                               for row in range(y, y + height)]
        # The same page laid out alike, its texts in another language.
        self.assertEqual(len(shots["ja_JP.UTF-8"]), len(shots["C.UTF-8"]))
        self.assertNotEqual(shots["ja_JP.UTF-8"], shots["C.UTF-8"])


if __name__ == "__main__":
    unittest.main()
