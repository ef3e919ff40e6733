#include "spi/colour/colour_conversion.h"

#include "spi/colour/lcms_handles.h"
#include "spi/colour/srgb_match.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>

// What the cache holds for one (profile, layouts): the transform, or none
// when there was nothing to do.
struct ColourTransform {
    LcmsTransform transform;
};

namespace {

// Distinct profiles in one show are few (a camera's, a phone's, an editor's
// few); the oldest decision goes once this many are held.
const std::size_t kCachedDecisions = 16;

struct LayoutRow {
    PixelLayout layout;
    cmsUInt32Number format;
    cmsColorSpaceSignature space;
    int bytes;
    bool alpha;
};

// clang-format off
const LayoutRow kLayouts[] = {
    {PixelLayout::Grey,         TYPE_GRAY_8,     cmsSigGrayData, 1, false},
    {PixelLayout::GreyAlpha,    TYPE_GRAYA_8,    cmsSigGrayData, 2, true},
    {PixelLayout::Grey16,       TYPE_GRAY_16,    cmsSigGrayData, 2, false},
    {PixelLayout::GreyAlpha16,  TYPE_GRAYA_16,   cmsSigGrayData, 4, true},
    {PixelLayout::Rgb,          TYPE_RGB_8,      cmsSigRgbData,  3, false},
    {PixelLayout::Rgba,         TYPE_RGBA_8,     cmsSigRgbData,  4, true},
    {PixelLayout::Bgr,          TYPE_BGR_8,      cmsSigRgbData,  3, false},
    {PixelLayout::GreyAsColour,    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2),
                                                 cmsSigGrayData, 3, false},
    {PixelLayout::GreyAsColourAlpha, COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3),
                                                 cmsSigGrayData, 4, false},
    {PixelLayout::Cmyk,         TYPE_CMYK_8,     cmsSigCmykData, 4, false},
    {PixelLayout::InvertedCmyk, TYPE_CMYK_8_REV, cmsSigCmykData, 4, false},
};
// clang-format on

const LayoutRow& RowOf(PixelLayout layout)
{
    for (const LayoutRow& row : kLayouts) {
        if (row.layout == layout)
            return row;
    }
    return kLayouts[0];
}

// lcms2 turns a grey transform into a table of 33 points with straight lines
// between them, which a curve far from sRGB's bends away from: through a
// linear (gAMA 1.0) grey profile, stored 1 came out as 6 where sRGB's curve
// gives 13, and the first codes up to 10 levels dark. With 255 points every
// 8-bit code lands within a level of the exact curve (measured over all 256
// with decoding exponents 1.0, 1.8 and 2.2), and so do 16-bit samples (all
// 65536) where the exponent is 1 or more; a 1-channel table of 255 points
// converts as fast as one of 33.
// Colour transforms keep lcms2's own optimisation (matrix and curves).
cmsUInt32Number GridPointsFor(const LayoutRow& in)
{
    return in.space == cmsSigGrayData ? cmsFLAGS_GRIDPOINTS(255) : 0;
}

// lcms2 reports a malformed profile through the context's handler; the
// picture is then shown as stored, and nothing is printed anywhere.
void KeepQuiet(cmsContext, cmsUInt32Number, const char*) {}

struct Decision {
    std::uint64_t hash;
    PixelLayout from;
    PixelLayout to;
    ColourProfile profile;  // compared byte for byte: a hash alone could be forged
    std::shared_ptr<const ColourTransform> transform;
};

std::uint64_t HashOf(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class TransformCache {
public:
    TransformCache() : context_(cmsCreateContext(nullptr, nullptr))
    {
        if (context_)
            cmsSetLogErrorHandlerTHR(context_.Get(), KeepQuiet);
    }

    std::shared_ptr<const ColourTransform> Find(const ColourProfile& profile, PixelLayout from, PixelLayout to)
    {
        const std::uint64_t hash = HashOf(profile.Data(), profile.Size());
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto at = decisions_.begin(); at != decisions_.end(); ++at) {
            if (at->hash == hash && at->from == from && at->to == to && at->profile.Size() == profile.Size() &&
                std::memcmp(at->profile.Data(), profile.Data(), profile.Size()) == 0) {
                decisions_.splice(decisions_.begin(), decisions_, at);
                return decisions_.front().transform;
            }
        }
        std::shared_ptr<const ColourTransform> transform = Build(profile, from, to);
        decisions_.emplace_front();
        Decision& decision = decisions_.front();
        decision.hash = hash;
        decision.from = from;
        decision.to = to;
        // A decision whose profile cannot be copied is not kept, and is made again.
        if (!decision.profile.Assign(profile.Data(), profile.Size()))
            decisions_.pop_front();
        else
            decision.transform = transform;
        if (decisions_.size() > kCachedDecisions)
            decisions_.pop_back();
        ++made_;
        return transform;
    }

    int Made()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return made_;
    }

private:
    std::shared_ptr<const ColourTransform> Build(const ColourProfile& profile, PixelLayout from, PixelLayout to)
    {
        if (!context_)
            return nullptr;
        const LayoutRow& in = RowOf(from);
        const LayoutRow& out = RowOf(to);
        const LcmsProfile source(
            cmsOpenProfileFromMemTHR(context_.Get(), profile.Data(), static_cast<cmsUInt32Number>(profile.Size())));
        if (!source || cmsGetColorSpace(source.Get()) != in.space || MatchesSrgb(source.Get()))
            return nullptr;
        const LcmsProfile srgb(cmsCreate_sRGBProfileTHR(context_.Get()));
        if (!srgb)
            return nullptr;
        const cmsUInt32Number flags = (in.alpha && out.alpha ? cmsFLAGS_COPY_ALPHA : 0) | GridPointsFor(in);
        LcmsTransform transform(cmsCreateTransformTHR(context_.Get(), source.Get(), in.format, srgb.Get(), out.format,
                                                      INTENT_PERCEPTUAL, flags));
        if (!transform)
            return nullptr;
        std::shared_ptr<ColourTransform> built = std::make_shared<ColourTransform>();
        built->transform = std::move(transform);
        return built;
    }

    LcmsContext context_;
    std::mutex mutex_;
    std::list<Decision> decisions_;  // the most recently used first
    int made_ = 0;
};

TransformCache& Cache()
{
    static TransformCache cache;
    return cache;
}

}  // namespace

void ColourConversion::Prepare(const ColourProfile& profile, PixelLayout from, PixelLayout to)
{
    transform_.reset();
    if (!profile.Empty())
        transform_ = Cache().Find(profile, from, to);
}

void ColourConversion::Convert(const unsigned char* in, unsigned char* out, int pixels) const
{
    if (transform_ != nullptr && pixels > 0)
        cmsDoTransform(transform_->transform.Get(), in, out, static_cast<cmsUInt32Number>(pixels));
}

int LayoutBytes(PixelLayout layout)
{
    return RowOf(layout).bytes;
}

int ColourDecisionsMade()
{
    return Cache().Made();
}
