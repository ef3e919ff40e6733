"""Fixtures of the settings-dialog tests: the settings file in the prefix
(kept aside and put back around each test; settings_file writes it byte by
byte), and plug-in folders with copies of the test plug-ins."""
import os
import shutil
import tempfile
import unittest

import rig
# The settings file's helpers, which the dialog tests take from here.
from settings_file import read_settings, remove_settings, settings_bytes, write_settings  # noqa: F401

PLUGIN_BUILD = os.path.join(rig.BUILD, "tests", "plugins")
WITH_CONFIG = os.path.join(PLUGIN_BUILD, "test_image.spi")
WITHOUT_CONFIG = os.path.join(PLUGIN_BUILD, "test_image_noconfig.spi")


def install_plugin(folder, name, with_config, **sidecar):
    """Copies a test plug-in into the folder under `name` and writes its
    side-car (key=value lines) beside it."""
    shutil.copyfile(WITH_CONFIG if with_config else WITHOUT_CONFIG, os.path.join(folder, name))
    write_sidecar(os.path.join(folder, name), **sidecar)


def write_sidecar(plugin_path, **keys):
    with open(plugin_path + ".ini", "w", encoding="latin-1", newline="\r\n") as stream:
        for key, value in keys.items():
            stream.write("%s=%s\n" % (key, value))


class DialogTestCase(unittest.TestCase):
    """Keeps the prefix's settings file out of the way during each test and
    gives each test a scratch folder (under `scratch_base` when a test case
    sets it, else the temporary folder)."""

    scratch_base = None

    def setUp(self):
        self.saved_settings = read_settings()
        remove_settings()
        if self.scratch_base:
            os.makedirs(self.scratch_base, exist_ok=True)
        self.scratch = tempfile.mkdtemp(prefix="mossfern-dialog-", dir=self.scratch_base)
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.addCleanup(self.restore_settings)

    def restore_settings(self):
        remove_settings()
        if self.saved_settings is not None:
            write_settings(self.saved_settings)

    def folder(self, *parts):
        """A folder in the scratch folder (created), as a Linux path."""
        path = os.path.join(self.scratch, *parts)
        os.makedirs(path, exist_ok=True)
        return path
