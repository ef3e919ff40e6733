"""The DLLs that the built Mossfern.scr imports. Windows takes a known DLL
(one named under the registry key Session Manager\\KnownDLLs) from the
system folder whatever the search order says; any other DLL that the import
table names is looked for in the saver's own folder first, where a planted
one would run before the saver's first line. So the table may name known
DLLs only. Read with the toolchain's objdump, not with our own parser."""
import shutil
import subprocess
import unittest

import rig

# The KnownDLLs values of current 32-bit Windows (and of WOW64's list), which
# Windows maps from the system folder. comctl32 is not among them: the saver's
# manifest binds it to the side-by-side assembly, but an import of it would
# still need that binding to hold, so it is not taken as known here.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll",
}

OBJDUMP = shutil.which("i686-w64-mingw32-objdump")


def imported_dlls(path):
    """The lower-case names after "DLL Name:" in objdump's private headers:
    the import table and, when there is one, the delay-load table."""
    out = subprocess.run([OBJDUMP, "-p", path], stdout=subprocess.PIPE, check=True, timeout=60).stdout
    names = []
    for line in out.decode("latin-1").splitlines():
        label, colon, name = line.strip().partition(":")
        if colon and label == "DLL Name":
            names.append(name.strip().lower())
    return names


@unittest.skipIf(OBJDUMP is None, "the mingw-w64 objdump is not installed")
class SaverImportsTest(unittest.TestCase):
    def test_only_known_dlls_are_imported(self):
        names = imported_dlls(rig.SAVER)
        # The reading works: every Win32 program imports kernel32.
        self.assertIn("kernel32.dll", names)
        self.assertEqual([name for name in names if name not in KNOWN_DLLS], [])


if __name__ == "__main__":
    unittest.main()
