"""A slow share for the saver: slow_share.so, preloaded into Wine, makes
every listing of a folder below a chosen one wait a fixed time in the
listing thread, and can log those listings. (A decode's open is slowed by
the test plug-in's own delay.)"""
import os

import rig

LIBRARY = os.path.join(rig.BUILD, "tests", "e2e", "slow_share.so")


def environment(folder, delay_ms, log=None):
    """The environment for a saver whose listings of `folder` (a Linux path)
    and the folders below it take `delay_ms` ms each and, with `log`, are
    appended to that file, one folder path a line."""
    env = {
        "LD_PRELOAD": LIBRARY,
        "MOSSFERN_SLOW_TREE": os.path.normpath(folder) + "/",
        "MOSSFERN_SLOW_MS": str(delay_ms),
    }
    if log:
        env["MOSSFERN_LISTING_LOG"] = log
    return env


def listings(log):
    """The folders listed, in order, each with a slash behind it."""
    if not os.path.exists(log):
        return []
    with open(log, "r", encoding="latin-1") as stream:
        return [line.rstrip("\n") for line in stream]
