"""Settings files no one should have: 50 MB, NUL bytes inside values,
unterminated tags, and a folder where the file should be. The saver starts,
shows the pictures the readable settings name, ends cleanly and writes back
exactly the values it read (the dialog's side: test_hostile_settings_dialog)."""
import os
import tempfile
import unittest

import picture_files
import rig
import saver_run
import settings_file

MB = 1024 * 1024


class Folders:
    """A picture folder with one good picture and a plug-in folder with the
    bundled plug-in, under a temporary root."""

    def __init__(self, root):
        self.pictures = os.path.join(root, "pictures")
        os.makedirs(self.pictures)
        with open(os.path.join(self.pictures, "good.png"), "wb") as stream:
            stream.write(picture_files.png(300, 200, (230, 180, 30)))
        self.plugins = saver_run.plugin_folder(root, saver_run.BUNDLED_PLUGIN)
        self.picture_text = rig.windows_path(self.pictures).encode()
        self.plugin_text = rig.windows_path(self.plugins).encode()


def huge_file(folders):
    """Real elements first, then 50 MB of tag-like noise with no closing tags."""
    head = (b"<Plugin>" + folders.plugin_text + b"</Plugin>\r\n<Picture>" + folders.picture_text +
            b"</Picture>\r\n<NG>zzz</NG>\r\n<OK>good</OK>\r\n")
    noise = (b"<OK><NG><Picture>\0\xff" * 64)[:1000]
    return head + noise * (50 * MB // len(noise)), (b"good", b"zzz")


def nul_and_unterminated(folders):
    """A NUL inside the NG value cuts it; the OK element has no closing tag
    and runs to the end of the file."""
    data = (b"<Plugin>" + folders.plugin_text + b"</Plugin>\r\n<Picture>" + folders.picture_text +
            b"</Picture>\r\n<NG>zz\0z</NG>\r\n<OK>goo")
    return data, (b"goo", b"zz")


def unterminated_picture(folders):
    """The file ends inside the Picture element, which then runs to the end;
    no OK or NG element at all."""
    data = b"<Plugin>" + folders.plugin_text + b"</Plugin>\0\0\0<Picture>" + folders.picture_text
    return data, (b"", b"")


class TestHostileSettings(unittest.TestCase):
    def run_show(self, settings, folders):
        with saver_run.FullScreenRun() as run:
            self.assertIsNotNone(run.window, "no saver window")
            run.step(4)
            self.assertTrue(run.running())
            self.assertGreater(saver_run.lit_pixels(rig.Screenshot()), 0, "the picture was not shown")
            self.assertEqual(run.close(), 0)

    def test_saver_reads_what_it_can_and_writes_it_back(self):
        for make in (huge_file, nul_and_unterminated, unterminated_picture):
            with self.subTest(make.__name__), tempfile.TemporaryDirectory() as root, \
                    settings_file.SettingsFile() as settings:
                folders = Folders(root)
                data, (ok_words, ng_words) = make(folders)
                settings.write(data)
                self.run_show(settings, folders)
                self.assertEqual(settings.read(),
                                 settings_file.settings_bytes(plugin=folders.plugin_text, picture=folders.picture_text,
                                                             ok=ok_words, ng=ng_words))
                self.assertEqual(settings.leftovers(), [])

    def test_settings_folder_stays_a_folder(self):
        with tempfile.TemporaryDirectory() as root, settings_file.SettingsFile() as settings:
            Folders(root)
            os.makedirs(os.path.join(settings.path, "inside"))
            with saver_run.FullScreenRun() as run:
                self.assertIsNotNone(run.window, "no saver window")
                run.step(3)
                self.assertTrue(run.running())
                self.assertEqual(run.close(), 0)
            self.assertTrue(os.path.isdir(os.path.join(settings.path, "inside")))
            self.assertEqual(settings.leftovers(), [])


if __name__ == "__main__":
    unittest.main()
