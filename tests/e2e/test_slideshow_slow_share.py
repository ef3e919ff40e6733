"""The show on a slow share and past broken files, in full screen.

The share is made slow twice over: slow_share.so, preloaded into Wine, makes
every listing of a folder of the picture tree wait 30 ms, and the test
plug-in waits 30 ms in every call that opens a picture. The scan of a
30,000-file tree in 631 folders then takes some 19 s, while the show must go
on from its first second. Every test picture of that tree covers the whole
screen in a colour of its own, so the screen's middle names the picture on
screen; the screen is read as the run goes, and nothing is concluded from a
pause.

The broken files are ones the test plug-in claims and cannot read; its log
names every file it was asked to decode, so the test sees which files were
tried and how often.
"""
import os
import time
import unittest

import picture_files
import rig
import saver_run
import show
import slow_share

TOP_FOLDERS = 30
SUBFOLDERS = 20
FILES_PER_FOLDER = 50
SLOW_MS = 30
# What the first seconds of the show are to bring.
FIRST_SECONDS = 15
FIRST_PICTURES = 8
# Bounds that only keep a failing run from hanging.
STEP_WITHIN = 20
FIRST_PICTURE_WITHIN = 30
# The pause between two automatic steps: 200 ticks of 10 ms.
STEP_PAUSE = 2.0


def colour_of(index):
    """Picture `index`'s colour, 0xRRGGBB: distinct for every picture and
    never black."""
    return 0x200000 + index


def screen_colour(width, height):
    red, green, blue = rig.Screenshot().pixel(width // 2, height // 2)
    return (red << 16) | (green << 8) | blue


def make_slow_tree(root, width, height):
    """30 top folders of 20 subfolders of 50 test pictures, each larger than
    the screen; returns the set of their colours."""
    colours = set()
    index = 0
    for top in range(TOP_FOLDERS):
        for sub in range(SUBFOLDERS):
            folder = os.path.join(root, "t%02d" % top, "s%02d" % sub)
            os.makedirs(folder)
            for n in range(FILES_PER_FOLDER):
                with open(os.path.join(folder, "p%02d%s" % (n, show.EXTENSION)), "w") as stream:
                    stream.write("%d %d %06X\n" % (width + 20, height + 20, colour_of(index)))
                colours.add(colour_of(index))
                index += 1
    return colours


def broken_files():
    """Ten files the test plug-in claims by their extension and cannot read:
    empty, cut short, of another kind than their name says, noise."""
    png = picture_files.png(64, 48, (30, 90, 200))
    noise = bytes((i * 7919 + 13) * 2654435761 % 251 for i in range(6000))
    return {
        "empty": b"",
        "empty_too": b"",
        "cut": b"300 2",
        "cut_early": b"30",
        "png_inside": png,
        "bitmap_inside": picture_files.bmp(40, 30, (200, 40, 40)),
        "text": b"This is a letter, not a picture.\r\n" * 40,
        "archive": b"PK\x03\x04" + bytes(400),
        "noise": b"\xff" + noise,
        "noise_too": b"\xfe" + noise[::-1],
    }


class TestSlowShare(unittest.TestCase):
    def test_a_slow_share_shows_new_pictures_from_the_first_seconds(self):
        width, height = rig.screen_size()
        with show.Show(sidecar_extra="decode_delay_ms=%d\n" % SLOW_MS) as folder:
            colours = make_slow_tree(folder.pictures, width, height)
            listed = os.path.join(folder.folder, "listings.log")
            env = slow_share.environment(folder.pictures, SLOW_MS, listed)
            with saver_run.FullScreenRun(env=env) as run:
                start = time.time()
                # Each change of the screen's middle, as (seconds since the
                # window came, colour).
                changes = []
                while time.time() - start < FIRST_SECONDS:
                    colour = screen_colour(width, height)
                    if colour in colours and (not changes or changes[-1][1] != colour):
                        changes.append((time.time() - start, colour))
                    self.assertTrue(run.running())
                shown = [colour for _, colour in changes]
                print("pictures in the first %d s: %d, the first after %.2f s, at %s" % (
                    FIRST_SECONDS, len(set(shown)), changes[0][0] if changes else -1,
                    " ".join("%.2f" % at for at, _ in changes)))
                self.assertGreaterEqual(len(set(shown)), FIRST_PICTURES)
                self.assertEqual(len(shown), len(set(shown)), "a picture came twice while others were unseen")

                # Right moves at once to a picture not yet on screen.
                seen = set(shown)
                for press in range(6):
                    before = screen_colour(width, height)
                    rig.key("Right", run.window)
                    self.assertTrue(rig.wait_until(lambda: screen_colour(width, height) != before, STEP_WITHIN),
                                    "Right %d did not step" % press)
                    now = screen_colour(width, height)
                    self.assertIn(now, colours)
                    self.assertNotIn(now, seen, "Right %d came back to a picture shown before" % press)
                    seen.add(now)
                self.assertEqual(run.close(), 0)
            listings = slow_share.listings(listed)
            print("listings slowed: %d" % len(listings))
            self.assertTrue(listings, "no listing was slowed")

    def first_picture_after(self, run):
        """Seconds from the window to the first picture on screen."""
        start = time.time()
        self.assertTrue(rig.wait_until(lambda: saver_run.lit_pixels(rig.Screenshot()) > 0,
                                       FIRST_PICTURE_WITHIN, interval=0.01), "the photo never came")
        return time.time() - start

    def test_broken_files_are_passed_over_and_tried_once(self):
        # The photo alone first: the start of a run (its decoding host, the
        # plug-ins' load) is no part of what the broken files cost.
        with show.Show() as folder:
            folder.add_picture("photo", 320, 240, 0x3080C0)
            with saver_run.FullScreenRun() as run:
                alone = self.first_picture_after(run)
                self.assertEqual(run.close(), 0)
        with show.Show() as folder:
            files = broken_files()
            for name, data in files.items():
                with open(os.path.join(folder.pictures, name + show.EXTENSION), "wb") as stream:
                    stream.write(data)
            folder.add_picture("photo", 320, 240, 0x3080C0)
            with saver_run.FullScreenRun() as run:
                came = self.first_picture_after(run)
                print("the photo after %.2f s, alone after %.2f s" % (came, alone))
                # A broken file that cost a step would hold the photo back by
                # a whole pause.
                self.assertLess(came - alone, STEP_PAUSE)
                # Three more steps of the only picture that decodes, each
                # seen in the log as the photo's next decodes.
                for press in range(3):
                    before = folder.decodes().count("photo")
                    rig.key("Right", run.window)
                    self.assertTrue(rig.wait_until(lambda: folder.decodes().count("photo") > before, STEP_WITHIN),
                                    "Right %d did not step" % press)
                # ... and an automatic one.
                before = folder.decodes().count("photo")
                self.assertTrue(rig.wait_until(lambda: folder.decodes().count("photo") > before, STEP_WITHIN),
                                "no automatic step")
                self.assertEqual(run.close(), 0)
            decodes = folder.decodes()
            print("decodes: %s" % " ".join(decodes))
            for name in files:
                self.assertEqual(decodes.count(name), 1, "%s: %s" % (name, decodes))


    def test_a_show_of_broken_files_only_stays_black_and_ends_on_a_key(self):
        with show.Show() as folder:
            files = broken_files()
            for name, data in files.items():
                with open(os.path.join(folder.pictures, name + show.EXTENSION), "wb") as stream:
                    stream.write(data)
            with saver_run.FullScreenRun() as run:
                self.assertTrue(rig.wait_until(lambda: set(folder.decodes()) == set(files), STEP_WITHIN),
                                "not every file was tried: %s" % folder.decodes())
                self.assertEqual(saver_run.lit_pixels(rig.Screenshot()), 0)
                self.assertTrue(run.running())
                self.assertEqual(run.close(), 0)
            decodes = folder.decodes()
            for name in files:
                self.assertEqual(decodes.count(name), 1, "%s: %s" % (name, decodes))


if __name__ == "__main__":
    unittest.main()
