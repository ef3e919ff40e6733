"""The release zip (make dist): what it holds, the version in the names and
in both binaries' version blocks, and the same bytes from a second run."""
import os
import struct
import tempfile
import unittest
import zipfile

import release_files
import rig

VERSION = release_files.VERSION


def fixed_file_version(data):
    """(major, minor, patch, build) from a binary's VS_FIXEDFILEINFO, found
    by its signature: the version block as Windows reads it."""
    position = data.find(struct.pack("<I", 0xFEEF04BD))
    if position < 0:
        return None
    most, least = struct.unpack_from("<II", data, position + 8)
    return most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF


def version_string(data, key):
    """A StringFileInfo value (UTF-16) of a binary's version block."""
    marker = (key + "\0").encode("utf-16-le")
    position = data.find(marker)
    if position < 0:
        return None
    # The value starts at the next 32-bit boundary after the key.
    position += len(marker)
    position += (-position) % 4
    end = position
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[position:end].decode("utf-16-le")


class ReleaseZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = release_files.zip_path()
        with zipfile.ZipFile(cls.path) as archive:
            cls.names = archive.namelist()
            cls.entries = archive.infolist()
            cls.files = {name: archive.read(name) for name in cls.names}

    def test_name_carries_the_projects_version(self):
        self.assertRegex(VERSION, r"^\d+\.\d+\.\d+$")
        self.assertTrue(os.path.isfile(self.path), self.path)
        self.assertTrue(os.path.isfile(release_files.installer_path()))

    def test_holds_exactly_the_release_in_sorted_order(self):
        self.assertEqual(self.names, release_files.release_names())
        for entry in self.entries:
            self.assertEqual(entry.date_time, (1980, 1, 1, 0, 0, 0), entry.filename)

    def test_binaries_are_the_builds_and_carry_the_version(self):
        numbers = tuple(int(part) for part in VERSION.split(".")) + (0,)
        for name in ("Mossfern.scr", "mossfern_image.spi", "mossfern_heif.spi"):
            with self.subTest(name):
                with open(os.path.join(rig.BUILD, name), "rb") as stream:
                    self.assertEqual(self.files[name], stream.read(), "the release is older than the build: make dist")
                data = self.files[name]
                self.assertEqual(fixed_file_version(data), numbers)
                self.assertEqual(version_string(data, "FileVersion"), VERSION)
                self.assertEqual(version_string(data, "ProductVersion"), VERSION)
                self.assertEqual(version_string(data, "OriginalFilename"), name)
        # The plug-in's about text, which hosts show as its version.
        self.assertIn(b"Mossfern image plug-in " + VERSION.encode() + b" (", self.files["mossfern_image.spi"])
        self.assertIn(b"Mossfern HEIF plug-in " + VERSION.encode() + b" (", self.files["mossfern_heif.spi"])

    def test_texts_are_windows_text_with_the_version(self):
        for name in self.names:
            if name.endswith(".txt"):
                with self.subTest(name):
                    data = self.files[name]
                    self.assertGreater(len(data), 200)
                    self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        english = self.files["README.txt"].decode("ascii")
        japanese = self.files["README-ja.txt"]
        self.assertTrue(japanese.startswith(b"\xef\xbb\xbf"))
        japanese = japanese[3:].decode("utf-8")
        self.assertIn("Version " + VERSION, english)
        self.assertIn("バージョン " + VERSION, japanese)
        for text in (english, japanese):
            for needed in ("Mossfern-%s-setup.exe /S" % VERSION, "Mossferncfg.txt", "%LOCALAPPDATA%", ".spi"):
                self.assertIn(needed, text)
        self.assertIn("インストール", japanese)
        # Both bundled plug-ins go beside the saver, and Fit is described
        # under the name the settings dialog gives it.
        for text, beside, fit in (
                (english, "mossfern_image.spi and mossfern_heif.spi beside Mossfern.scr", "Shrink large pictures to"),
                (japanese, "mossfern_heif.spi は Mossfern.scr と同じフォルダー", "大きな画像を縮小")):
            self.assertIn(beside, text)
            self.assertIn(fit, text)
        self.assertIn("MIT License", self.files["LICENSE.txt"].decode("ascii"))

    def test_licences_name_their_libraries(self):
        for name, words in release_files.licences().items():
            with self.subTest(name):
                self.assertIn(words, self.files[name].decode("utf-8"))

    def test_a_second_run_makes_the_same_zip(self):
        with tempfile.TemporaryDirectory(prefix="mossfern-dist-") as folder:
            release_files.make_dist(folder)
            with open(release_files.zip_path(folder), "rb") as stream:
                second = stream.read()
        with open(self.path, "rb") as stream:
            self.assertEqual(second, stream.read())


if __name__ == "__main__":
    unittest.main()
