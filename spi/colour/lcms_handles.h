/*
 * Pairs each kind of lcms2 object with its empty value and the call that releases it, for
 * ScopedHandle to use. Declare a context before the objects made in it: C++ destroys in reverse
 * order, and they must go first.
 */
#ifndef MOSSFERN_SPI_COLOUR_LCMS_HANDLES_H
#define MOSSFERN_SPI_COLOUR_LCMS_HANDLES_H

// The lcms2 handle kinds, each held by a ScopedHandle.

#include "common/scoped_handle.h"

#include <lcms2.h>

struct LcmsContextTraits {
    using Handle = cmsContext;
    static cmsContext None() { return nullptr; }
    static void Close(cmsContext context) { cmsDeleteContext(context); }
};
using LcmsContext = ScopedHandle<LcmsContextTraits>;

// lcms2 declares profile and transform handles alike as void*, so the separate traits are what
// pairs each with its own closing call.
struct LcmsProfileTraits {
    using Handle = cmsHPROFILE;
    static cmsHPROFILE None() { return nullptr; }
    static void Close(cmsHPROFILE profile) { cmsCloseProfile(profile); }
};
using LcmsProfile = ScopedHandle<LcmsProfileTraits>;

struct LcmsTransformTraits {
    using Handle = cmsHTRANSFORM;
    static cmsHTRANSFORM None() { return nullptr; }
    static void Close(cmsHTRANSFORM transform) { cmsDeleteTransform(transform); }
};
using LcmsTransform = ScopedHandle<LcmsTransformTraits>;

struct LcmsToneCurveTraits {
    using Handle = cmsToneCurve*;
    static cmsToneCurve* None() { return nullptr; }
    static void Close(cmsToneCurve* curve) { cmsFreeToneCurve(curve); }
};
using LcmsToneCurve = ScopedHandle<LcmsToneCurveTraits>;

#endif
