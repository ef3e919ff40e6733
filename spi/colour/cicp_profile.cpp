/*
 * Each code point is looked up in a table of its own, and lcms2 builds a profile from the
 * chromaticities and the curve found there. Pairs that amount to sRGB are turned away before the
 * lookup, and a code without a row ends the work after it; both leave the profile empty. Another
 * code needs only a new row, provided that its curve fits one of lcms2's parametric types.
 */
#include "spi/colour/cicp_profile.h"

#include "spi/colour/chromaticity_profile.h"
#include "spi/colour/lcms_handles.h"
#include "spi/colour/profile_bytes.h"

namespace {

const int kUnspecified = 2;
const int kBt709Primaries = 1;
const int kSrgbTransfer = 13;

struct PrimariesRow {
    int code;
    Chromaticities chromaticities;  // white, red, green, blue
};

const double kD65x = 0.3127, kD65y = 0.3290;
const double kIlluminantCx = 0.310, kIlluminantCy = 0.316;

// clang-format off
const PrimariesRow kPrimaries[] = {
    {1,  {kD65x, kD65y, 0.640, 0.330, 0.300, 0.600, 0.150, 0.060}},
    {2,  {kD65x, kD65y, 0.640, 0.330, 0.300, 0.600, 0.150, 0.060}},
    {4,  {kIlluminantCx, kIlluminantCy, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08}},
    {5,  {kD65x, kD65y, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06}},
    {6,  {kD65x, kD65y, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070}},
    {7,  {kD65x, kD65y, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070}},
    {8,  {kIlluminantCx, kIlluminantCy, 0.681, 0.319, 0.243, 0.692, 0.145, 0.049}},
    {9,  {kD65x, kD65y, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046}},
    {11, {0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}},
    {12, {kD65x, kD65y, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}},
    {22, {kD65x, kD65y, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077}},
};
// clang-format on

// A curve from coded values to light, as lcms2's parametric type and its
// parameters. The video curves are the inverse of their camera's encoding,
// as H.273 defines them: 1.099 V^0.45 - 0.099 above a short linear toe,
// with BT.2020's exact constants, which BT.709's round.
struct TransferRow {
    int code;
    int type;
    // Type 1 reads only the first number, its exponent, and the rest stay zero. Type 4 reads all
    // five as g, a, b, c, d: light is (a V + b)^g from d upwards and c V below it.
    cmsFloat64Number parameters[5];
};

// Beta is the light at which the toe ends, so the coded value there is 4.5 * beta, about 0.08124.
// Both pieces give about 0.01805 at that point; changing one constant alone would put a step in
// the curve.
const double kBt709Alpha = 1.09929682680944, kBt709Beta = 0.018053968510807;
const double kSmpte240Alpha = 1.1115, kSmpte240Beta = 0.0228;

// clang-format off
const TransferRow kTransfers[] = {
    {13, 4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}},
    {2,  4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}},
    {1,  4, {1 / 0.45, 1 / kBt709Alpha, (kBt709Alpha - 1) / kBt709Alpha, 1 / 4.5, 4.5 * kBt709Beta}},
    {6,  4, {1 / 0.45, 1 / kBt709Alpha, (kBt709Alpha - 1) / kBt709Alpha, 1 / 4.5, 4.5 * kBt709Beta}},
    {14, 4, {1 / 0.45, 1 / kBt709Alpha, (kBt709Alpha - 1) / kBt709Alpha, 1 / 4.5, 4.5 * kBt709Beta}},
    {15, 4, {1 / 0.45, 1 / kBt709Alpha, (kBt709Alpha - 1) / kBt709Alpha, 1 / 4.5, 4.5 * kBt709Beta}},
    {7,  4, {1 / 0.45, 1 / kSmpte240Alpha, (kSmpte240Alpha - 1) / kSmpte240Alpha, 1 / 4.0, 4.0 * kSmpte240Beta}},
    {4,  1, {2.2}},
    {5,  1, {2.8}},
    {8,  1, {1.0}},
};
// clang-format on

template <typename Row, std::size_t count>
const Row* Find(const Row (&rows)[count], int code)
{
    // The row count comes from the array's type, so an added row is searched without further
    // change.
    for (const Row& row : rows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

void KeepQuiet(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

bool MakeCicpProfile(int primaries, int transfer, ColourProfile* profile)
{
    profile->Clear();
    // Unspecified counts as sRGB on either side: (1, 13), (2, 2), (1, 2) and (2, 13) all stop
    // here. (1, 1) goes on, since BT.709's curve differs from sRGB's, and so does (12, 2), which
    // gets sRGB's curve from the table.
    const bool srgb_primaries = primaries == kBt709Primaries || primaries == kUnspecified;
    if (srgb_primaries && (transfer == kSrgbTransfer || transfer == kUnspecified))
        return false;
    const PrimariesRow* const space = Find(kPrimaries, primaries);
    const TransferRow* const curve_row = Find(kTransfers, transfer);
    // Both must be found: (9, 16) has primaries but no curve, and is refused.
    if (space == nullptr || curve_row == nullptr)
        return false;
    const LcmsContext context(cmsCreateContext(nullptr, nullptr));
    if (!context)
        return false;
    // With the messages dropped, a failure in lcms2 shows only as an empty handle, so each result
    // is tested before it is used.
    cmsSetLogErrorHandlerTHR(context.Get(), KeepQuiet);
    const LcmsToneCurve curve(cmsBuildParametricToneCurve(context.Get(), curve_row->type, curve_row->parameters));
    if (!curve)
        return false;
    const Chromaticities& c = space->chromaticities;
    const cmsCIExyY white = {c.white_x, c.white_y, 1};
    // The third number is a nominal Y; lcms2 scales the primaries so that together they make the
    // white point.
    const cmsCIExyYTRIPLE colorants = {{c.red_x, c.red_y, 1}, {c.green_x, c.green_y, 1}, {c.blue_x, c.blue_y, 1}};
    cmsToneCurve* const curves[3] = {curve.Get(), curve.Get(), curve.Get()};
    const LcmsProfile made(cmsCreateRGBProfileTHR(context.Get(), &white, &colorants, curves));
    return made && SaveProfileBytes(made.Get(), profile);
}
