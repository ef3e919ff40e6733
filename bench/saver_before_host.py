"""The saver as it was before it had a decoding host, for the benchmarks that
set today's saver beside it: the newest commit on the tree's first-parent
line that has no plugins/decode_host.h and whose slideshow does not use the
host's picture either, taken out of git (git archive, the
repository itself untouched) and its saver alone cross-built under
build/bench/before-host/COMMIT, once.

    path, why = saver_before_host.saver()

`path` is the Linux path of that Mossfern.scr, or None with `why` saying
what stood in the way. When the tree itself has no decoding host, the
saver before it is the tree's own build."""
import os
import shutil
import subprocess

import rig

HOST_FILE = "plugins/decode_host.h"
PICTURE_INCLUDE = "plugins/decoded_picture.h"
# The host came in a few commits ago; a line this long without it means the
# file was renamed, and the search is over.
SEARCH_DEPTH = 500


def git(*args):
    return subprocess.run(["git", "-C", rig.SOURCE, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=120)


def has_host(commit):
    """A commit on the way to the host counts as one with it: the slideshow's
    side was written against the host's picture before the host came in, and
    such a tree builds no saver at all."""
    if git("cat-file", "-e", "%s:%s" % (commit, HOST_FILE)).returncode == 0:
        return True
    return git("grep", "-q", "-e", PICTURE_INCLUDE, commit, "--", "slideshow/load_picture.cpp").returncode == 0


def commit_before_host():
    """(commit, None), (None, None) when HEAD has no host, or (None, why)."""
    listed = git("rev-list", "--first-parent", "--max-count=%d" % SEARCH_DEPTH, "HEAD")
    if listed.returncode != 0:
        return None, "the source is no git tree"
    commits = listed.stdout.decode().split()
    if not commits or not has_host(commits[0]):
        return None, None
    for commit in commits[1:]:
        if not has_host(commit):
            return commit, None
    return None, "no commit without %s in the last %d" % (HOST_FILE, SEARCH_DEPTH)


def build(commit):
    """The saver of `commit`, built once; (path, why)."""
    folder = os.path.join(rig.SOURCE, "build", "bench", "before-host", commit[:12])
    saver = os.path.join(folder, "build", "Mossfern.scr")
    if os.path.exists(saver):
        return saver, None
    shutil.rmtree(folder, ignore_errors=True)
    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    archive = subprocess.Popen(["git", "-C", rig.SOURCE, "archive", commit], stdout=subprocess.PIPE)
    unpacked = subprocess.run(["tar", "-x", "-C", tree], stdin=archive.stdout, timeout=300)
    archive.stdout.close()
    if archive.wait(timeout=300) != 0 or unpacked.returncode != 0:
        return None, "git archive %s failed" % commit[:12]
    # The configure step asks for the decoder libraries, which the saver
    # itself does not link: the tree's own are lent.
    os.makedirs(os.path.join(tree, "build"))
    os.symlink(os.path.join(os.path.abspath(rig.SOURCE), "build", "deps"), os.path.join(tree, "build", "deps"))
    output = os.path.join(folder, "build")
    log = os.path.join(folder, "build.log")
    with open(log, "w") as stream:
        steps = [["cmake", "-S", tree, "-B", output, "-DCMAKE_BUILD_TYPE=Release",
                  "-DCMAKE_TOOLCHAIN_FILE=%s" % os.path.join(tree, "cmake", "mingw-i686.cmake")],
                 ["cmake", "--build", output, "--target", "Mossfern", "-j", "4"]]
        for step in steps:
            if subprocess.run(step, stdout=stream, stderr=subprocess.STDOUT, timeout=1800).returncode != 0:
                return None, "the build of %s failed (%s)" % (commit[:12], log)
    return saver, None


def saver():
    commit, why = commit_before_host()
    if commit is None:
        return (rig.SAVER, None) if why is None else (None, why)
    return build(commit)
