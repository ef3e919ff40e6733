"""The application manifest compiled into the built Mossfern.scr: read out of
the executable's resource section (type 24, ID 1) with a walk of the PE
format of its own, parsed as XML, and checked for what Windows reads from
it: the common-controls dependency, per-monitor DPI awareness in the 2016
WindowsSettings namespace (Windows 10 1607 and later) and in the 2005 one
(Windows 8.1), so no picture is stretched by the system on a scaled display."""
import struct
import unittest
import xml.etree.ElementTree as ElementTree

import rig

RT_MANIFEST = 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SMI_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SMI_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def resource(path, kind, ident):
    """The bytes of the first language of resource `kind`/`ident` (both
    numbers) of a PE file."""
    with open(path, "rb") as stream:
        data = stream.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    spans = []
    for i in range(sections):
        size, rva, _, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        spans.append((rva, size, raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("RVA %#x in no section" % rva)

    base = offset(rsrc_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    def child(directory, wanted):
        for name, target in entries(directory):
            if wanted is None or name == wanted:
                return target & 0x7FFFFFFF
        raise KeyError(wanted)

    entry = child(child(child(0, kind), ident), None)
    rva, size = struct.unpack_from("<II", data, base + entry)
    start = offset(rva)
    return data[start:start + size]


class TestSaverManifest(unittest.TestCase):
    def setUp(self):
        self.manifest = ElementTree.fromstring(resource(rig.SAVER, RT_MANIFEST, 1))

    def test_it_is_an_assembly_that_depends_on_common_controls_6(self):
        self.assertEqual(self.manifest.tag, ASM_V1 + "assembly")
        identity = self.manifest.find("%sdependency/%sdependentAssembly/%sassemblyIdentity" % ((ASM_V1,) * 3))
        self.assertIsNotNone(identity)
        self.assertEqual(identity.get("name"), "Microsoft.Windows.Common-Controls")
        self.assertEqual(identity.get("version"), "6.0.0.0")
        self.assertEqual(identity.get("processorArchitecture"), "x86")

    def test_it_declares_per_monitor_dpi_awareness_for_both_windows_generations(self):
        settings = self.manifest.find("%sapplication/%swindowsSettings" % (ASM_V3, ASM_V3))
        self.assertIsNotNone(settings, "no windowsSettings in the asm.v3 application element")
        awareness = settings.find(SMI_2016 + "dpiAwareness")
        self.assertIsNotNone(awareness, "no dpiAwareness in the 2016 namespace")
        self.assertEqual([value.strip() for value in awareness.text.split(",")], ["PerMonitorV2", "PerMonitor"])
        aware = settings.find(SMI_2005 + "dpiAware")
        self.assertIsNotNone(aware, "no dpiAware in the 2005 namespace")
        self.assertEqual(aware.text.strip(), "true/pm")


if __name__ == "__main__":
    unittest.main()
