"""The prefix's settings file, for every end-to-end test that sets up a run:
its four lines as the saver writes them, and the file itself, kept aside and
put back around a test. Standard library only; builds on rig."""
import os
import shutil

import rig


def settings_bytes(plugin="", picture="", ng="", ok="", encoding="cp1252"):
    """The four lines the saver writes, byte for byte. A text value is taken
    in the ANSI code page of the locale the saver runs under; bytes go as
    they are."""
    def text(value):
        return value if isinstance(value, bytes) else value.encode(encoding)
    return (b"<Plugin>" + text(plugin) + b"</Plugin>\r\n" +
            b"<Picture>" + text(picture) + b"</Picture>\r\n" +
            b"<NG>" + text(ng) + b"</NG>\r\n" +
            b"<OK>" + text(ok) + b"</OK>\r\n")


def read_settings():
    """The settings file's bytes, or None when there is no such file."""
    if not os.path.isfile(rig.settings_path()):
        return None
    with open(rig.settings_path(), "rb") as stream:
        return stream.read()


def remove_settings():
    """Removes the settings file, or whatever a test left at its path."""
    path = rig.settings_path()
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def write_settings(data):
    """The settings file with exactly these bytes, so a run starts with them."""
    os.makedirs(os.path.dirname(rig.settings_path()), exist_ok=True)
    remove_settings()
    with open(rig.settings_path(), "wb") as stream:
        stream.write(data)


class SettingsFile:
    """The settings file for the length of a with-block, which starts with
    none; the file as it was is put back when the block ends."""

    def __init__(self):
        self.path = rig.settings_path()
        self.saved = None

    def __enter__(self):
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        self.saved = read_settings()
        remove_settings()
        return self

    def write(self, data):
        write_settings(data)

    def read(self):
        return read_settings()

    def leftovers(self):
        """Files beside the settings file that a write left behind."""
        folder = os.path.dirname(self.path)
        return [name for name in os.listdir(folder)
                if name.startswith("Mossferncfg") and name != "Mossferncfg.txt"]

    def __exit__(self, *exc):
        remove_settings()
        if self.saved is not None:
            write_settings(self.saved)
