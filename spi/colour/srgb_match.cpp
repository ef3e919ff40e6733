#include "spi/colour/srgb_match.h"

#include <cmath>

namespace {

// sRGB's colorants adapted to the D50 of the profile connection space, as
// every sRGB profile stores them (to about 1e-4 between makers).
const cmsCIEXYZ kSrgbColorants[3] = {
    {0.4360747, 0.2225045, 0.0139322},
    {0.3850649, 0.7168786, 0.0971045},
    {0.1430804, 0.0606169, 0.7141733},
};
const double kColorantTolerance = 0.002;

double SrgbEncode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The curve takes every 8-bit level to the light that sRGB gives it, within
// half a level once that light is encoded back.
bool IsSrgbCurve(const cmsToneCurve* curve)
{
    if (curve == nullptr)
        return false;
    for (int level = 0; level <= 255; ++level) {
        const double light = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(level / 255.0));
        if (!(std::fabs(SrgbEncode(light < 0 ? 0 : light) * 255 - level) <= 0.5))
            return false;
    }
    return true;
}

bool Near(const cmsCIEXYZ* got, const cmsCIEXYZ& want)
{
    return got != nullptr && std::fabs(got->X - want.X) <= kColorantTolerance &&
           std::fabs(got->Y - want.Y) <= kColorantTolerance && std::fabs(got->Z - want.Z) <= kColorantTolerance;
}

bool HasLookupTables(cmsHPROFILE profile)
{
    const cmsTagSignature tables[] = {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag,
                                      cmsSigDToB0Tag, cmsSigDToB1Tag, cmsSigDToB2Tag};
    for (const cmsTagSignature tag : tables) {
        if (cmsIsTag(profile, tag))
            return true;
    }
    return false;
}

}  // namespace

bool MatchesSrgb(cmsHPROFILE profile)
{
    if (HasLookupTables(profile))
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    if (space == cmsSigGrayData)
        return IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigGrayTRCTag)));
    if (space != cmsSigRgbData)
        return false;
    const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int i = 0; i < 3; ++i) {
        if (!Near(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[i])), kSrgbColorants[i]) ||
            !IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[i]))))
            return false;
    }
    return true;
}
