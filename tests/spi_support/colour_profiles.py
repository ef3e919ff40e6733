"""ICC profiles for the colour conformance pictures and the colour fuzz
target's seeds. Debian's colord-data ships Adobe RGB (1998), ProPhoto RGB and
a profile that swaps red and green; the ones it does not ship (Display P3, a
grey profile of gamma 1.8 and a CMYK printer profile) are made here through
lcms2's own API (Debian's liblcms2-2, through ctypes), so each is what lcms2
itself writes."""

import ctypes
import ctypes.util

COLORD = "/usr/share/color/icc/colord"
ADOBE_RGB = COLORD + "/AdobeRGB1998.icc"
PROPHOTO_RGB = COLORD + "/ProPhotoRGB.icc"
SWAPPED_RED_GREEN = COLORD + "/SwappedRedAndGreen.icc"
COLORD_SRGB = COLORD + "/sRGB.icc"

lcms = ctypes.CDLL(ctypes.util.find_library("lcms2") or "liblcms2.so.2")


class xyY(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("Y", ctypes.c_double)]


class xyYTriple(ctypes.Structure):
    _fields_ = [("red", xyY), ("green", xyY), ("blue", xyY)]


class Lab(ctypes.Structure):
    _fields_ = [("L", ctypes.c_double), ("a", ctypes.c_double), ("b", ctypes.c_double)]


class XYZ(ctypes.Structure):
    _fields_ = [("X", ctypes.c_double), ("Y", ctypes.c_double), ("Z", ctypes.c_double)]


SAMPLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_uint16), ctypes.POINTER(ctypes.c_uint16),
                           ctypes.c_void_p)

for name, result in [("cmsBuildParametricToneCurve", ctypes.c_void_p), ("cmsBuildGamma", ctypes.c_void_p),
                     ("cmsCreateRGBProfile", ctypes.c_void_p), ("cmsCreateGrayProfile", ctypes.c_void_p),
                     ("cmsCreateProfilePlaceholder", ctypes.c_void_p), ("cmsPipelineAlloc", ctypes.c_void_p),
                     ("cmsStageAllocCLut16bit", ctypes.c_void_p), ("cmsD50_XYZ", ctypes.c_void_p),
                     ("cmsCreate_sRGBProfile", ctypes.c_void_p)]:
    getattr(lcms, name).restype = result
lcms.cmsBuildParametricToneCurve.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(ctypes.c_double)]
lcms.cmsBuildGamma.argtypes = [ctypes.c_void_p, ctypes.c_double]
lcms.cmsCreateRGBProfile.argtypes = [ctypes.POINTER(xyY), ctypes.POINTER(xyYTriple), ctypes.c_void_p * 3]
lcms.cmsCreateGrayProfile.argtypes = [ctypes.POINTER(xyY), ctypes.c_void_p]
lcms.cmsCreateProfilePlaceholder.argtypes = [ctypes.c_void_p]
lcms.cmsSetDeviceClass.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
lcms.cmsSetColorSpace.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
lcms.cmsSetPCS.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
lcms.cmsPipelineAlloc.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32]
lcms.cmsStageAllocCLut16bit.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32,
                                        ctypes.c_void_p]
lcms.cmsStageSampleCLut16bit.argtypes = [ctypes.c_void_p, SAMPLER, ctypes.c_void_p, ctypes.c_uint32]
lcms.cmsPipelineInsertStage.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
lcms.cmsWriteTag.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p]
lcms.cmsSaveProfileToMem.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint32)]
lcms.cmsCloseProfile.argtypes = [ctypes.c_void_p]
lcms.cmsFloat2LabEncoded.argtypes = [ctypes.POINTER(ctypes.c_uint16), ctypes.POINTER(Lab)]
lcms.cmsXYZ2Lab.argtypes = [ctypes.c_void_p, ctypes.POINTER(Lab), ctypes.POINTER(XYZ)]

SRGB_CURVE = (ctypes.c_double * 5)(2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045)
D65 = xyY(0.3127, 0.3290, 1.0)


def sig(text):
    return int.from_bytes(text.encode(), "big")


def saved(profile):
    size = ctypes.c_uint32(0)
    assert lcms.cmsSaveProfileToMem(profile, None, ctypes.byref(size))
    buffer = ctypes.create_string_buffer(size.value)
    assert lcms.cmsSaveProfileToMem(profile, buffer, ctypes.byref(size))
    lcms.cmsCloseProfile(profile)
    return buffer.raw[:size.value]


def display_p3():
    """Display P3: the DCI-P3 primaries, D65 and sRGB's curve, as phones tag
    their photos."""
    curve = lcms.cmsBuildParametricToneCurve(None, 4, SRGB_CURVE)
    primaries = xyYTriple(xyY(0.680, 0.320, 1), xyY(0.265, 0.690, 1), xyY(0.150, 0.060, 1))
    return saved(lcms.cmsCreateRGBProfile(ctypes.byref(D65), ctypes.byref(primaries),
                                          (ctypes.c_void_p * 3)(curve, curve, curve)))


def srgb_builtin():
    """lcms2's own sRGB profile: other bytes than colord's, the same colours."""
    return saved(lcms.cmsCreate_sRGBProfile())


def grey_gamma(gamma):
    return saved(lcms.cmsCreateGrayProfile(ctypes.byref(D65), lcms.cmsBuildGamma(None, gamma)))


def rgb_from_chromaticities(white, primaries, gamma):
    """What a PNG's cHRM and gAMA chunks describe: the white point and
    primaries as x, y, and the decoding exponent 1 / gAMA."""
    curve = lcms.cmsBuildGamma(None, gamma)
    triple = xyYTriple(*(xyY(x, y, 1) for x, y in primaries))
    point = xyY(white[0], white[1], 1)
    return saved(lcms.cmsCreateRGBProfile(ctypes.byref(point), ctypes.byref(triple),
                                          (ctypes.c_void_p * 3)(curve, curve, curve)))


def cmyk_printer(points=9):
    """A CMYK output profile of a simple press: each ink takes away its share
    of red, green or blue with a dot gain, black darkens all three, and the
    paper is a little warm. A table of `points` a side from CMYK to CIE Lab."""
    d50 = lcms.cmsD50_XYZ()

    def lab_of(c, m, y, k):
        def channel(ink, paper):
            return paper * (1 - ink ** 0.8 * 0.92) * (1 - k ** 0.9 * 0.95)
        r, g, b = channel(c, 0.97), channel(m, 0.95), channel(y, 0.90)
        # Linear light as sRGB primaries adapted to D50.
        X = 0.4360747 * r + 0.3850649 * g + 0.1430804 * b
        Y = 0.2225045 * r + 0.7168786 * g + 0.0606169 * b
        Z = 0.0139322 * r + 0.0971045 * g + 0.7141733 * b
        lab = Lab()
        lcms.cmsXYZ2Lab(d50, ctypes.byref(lab), ctypes.byref(XYZ(X, Y, Z)))
        return lab

    @SAMPLER
    def sample(inputs, outputs, cargo):
        lab = lab_of(*(inputs[i] / 65535.0 for i in range(4)))
        encoded = (ctypes.c_uint16 * 3)()
        lcms.cmsFloat2LabEncoded(encoded, ctypes.byref(lab))
        for i in range(3):
            outputs[i] = encoded[i]
        return 1

    profile = lcms.cmsCreateProfilePlaceholder(None)
    lcms.cmsSetDeviceClass(profile, sig("prtr"))
    lcms.cmsSetColorSpace(profile, sig("CMYK"))
    lcms.cmsSetPCS(profile, sig("Lab "))
    pipeline = lcms.cmsPipelineAlloc(None, 4, 3)
    table = lcms.cmsStageAllocCLut16bit(None, points, 4, 3, None)
    assert lcms.cmsStageSampleCLut16bit(table, sample, None, 0)
    lcms.cmsPipelineInsertStage(pipeline, 1, table)  # cmsAT_END
    assert lcms.cmsWriteTag(profile, sig("A2B0"), pipeline)
    return saved(profile)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tificc_rgba(folder, name, mode, raw, profile, size, alpha=None):
    """lcms2's tificc, with its defaults (perceptual, into its own sRGB), on
    an uncompressed TIFF of these samples that carries the profile: red,
    green, blue, alpha, rows top-down."""
    from PIL import Image
    import os
    import subprocess
    source = os.path.join(folder, name + ".in.tif")
    target = os.path.join(folder, name + ".out.tif")
    Image.frombytes(mode, size, raw).save(source, icc_profile=profile)
    subprocess.run(["tificc", source, target], check=True, capture_output=True)
    with Image.open(target) as image:
        rgba = bytearray(image.convert("RGBA").tobytes())
    os.remove(source)
    os.remove(target)
    if alpha is not None:
        rgba[3::4] = alpha
    return bytes(rgba)


def mean_and_worst(a, b):
    """The mean and largest difference of the colour channels of two
    red, green, blue, alpha pictures."""
    colour = [abs(p - q) for i, (p, q) in enumerate(zip(a, b)) if i % 4 != 3]
    return sum(colour) / len(colour), max(colour)


def cicp_profile(white, primaries, curve_type, parameters):
    """The profile an H.273 colour space describes, built here from the
    recommendation's own numbers: the white point and primaries as x, y,
    and the decoding curve as lcms2's parametric type and parameters."""
    curve = lcms.cmsBuildParametricToneCurve(None, curve_type, (ctypes.c_double * 5)(*parameters))
    triple = xyYTriple(*(xyY(x, y, 1) for x, y in primaries))
    point = xyY(white[0], white[1], 1)
    return saved(lcms.cmsCreateRGBProfile(ctypes.byref(point), ctypes.byref(triple),
                                          (ctypes.c_void_p * 3)(curve, curve, curve)))


def colour_ramps(width, height):
    """Saturated ramps and soft blends, where one primary's or curve's
    difference shows: red across, green down, blue against both, and a
    band of near-greys in the middle rows. Red, green, blue, rows top-down."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            r = x * 255 // (width - 1)
            g = y * 255 // (height - 1)
            b = 255 - (x * 3 + y * 5) % 256
            if height * 7 // 16 <= y < height * 9 // 16:
                r = g = b = x * 255 // (width - 1)
                g = min(255, g + 6)
            pixels += bytes((r, g, b))
    return bytes(pixels)
