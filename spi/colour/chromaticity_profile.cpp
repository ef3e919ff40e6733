/*
 * The numbers are checked first; then one tone curve, the white point and, for colour, the
 * primaries go to lcms2, and the profile it makes is turned into bytes. The result is cleared
 * before any check, so a refused input leaves no earlier profile behind. The context is declared
 * before the curve and the profile, so it is destroyed after them.
 */
#include "spi/colour/chromaticity_profile.h"

#include "spi/colour/lcms_handles.h"
#include "spi/colour/profile_bytes.h"

#include <cmath>

namespace {

const Chromaticities kSrgb = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

// lcms2's parametric curve type 4, with sRGB's numbers.
const cmsFloat64Number kSrgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

void KeepQuiet(cmsContext, cmsUInt32Number, const char*) {}

// The bounds are exclusive: a y of 0 would be divided by when lcms2 turns x, y into XYZ.
bool Plausible(double value)
{
    return std::isfinite(value) && value > 0 && value < 1;
}

LcmsToneCurve CurveFor(cmsContext context, double gamma)
{
    // 0.45455 * 2.2 is 1.00001, near enough for sRGB's curve; 0.45 * 2.2 is 0.99, so 0.45 becomes
    // a plain power of 1 / 0.45, about 2.22. A gamma of 0 must be caught here, before the division
    // below.
    if (gamma == 0 || std::fabs(gamma * 2.2 - 1) <= 0.002)
        return LcmsToneCurve(cmsBuildParametricToneCurve(context, 4, kSrgbCurve));
    return LcmsToneCurve(cmsBuildGamma(context, 1 / gamma));
}

}  // namespace

bool MakeChromaticityProfile(const Chromaticities* chromaticities, double gamma, bool grey, ColourProfile* profile)
{
    profile->Clear();
    const Chromaticities& c = chromaticities != nullptr ? *chromaticities : kSrgb;
    const double values[8] = {c.white_x, c.white_y, c.red_x, c.red_y, c.green_x, c.green_y, c.blue_x, c.blue_y};
    for (const double value : values) {
        if (!Plausible(value))
            return false;
    }
    // Exponents outside these are no picture's, and only overflow the curve.
    if (!std::isfinite(gamma) || (gamma != 0 && (gamma < 0.01 || gamma > 10)))
        return false;
    const LcmsContext context(cmsCreateContext(nullptr, nullptr));
    if (!context)
        return false;
    cmsSetLogErrorHandlerTHR(context.Get(), KeepQuiet);
    const LcmsToneCurve curve = CurveFor(context.Get(), gamma);
    if (!curve)
        return false;
    const cmsCIExyY white = {c.white_x, c.white_y, 1};
    const cmsCIExyYTRIPLE primaries = {{c.red_x, c.red_y, 1}, {c.green_x, c.green_y, 1}, {c.blue_x, c.blue_y, 1}};
    // One curve serves all three channels; the array only borrows it.
    cmsToneCurve* const curves[3] = {curve.Get(), curve.Get(), curve.Get()};
    const LcmsProfile made(grey ? cmsCreateGrayProfileTHR(context.Get(), &white, curve.Get())
                                : cmsCreateRGBProfileTHR(context.Get(), &white, &primaries, curves));
    if (!made)
        return false;
    return SaveProfileBytes(made.Get(), profile);
}
