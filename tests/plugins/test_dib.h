#ifndef MOSSFERN_TESTS_PLUGINS_TEST_DIB_H
#define MOSSFERN_TESTS_PLUGINS_TEST_DIB_H

#include "tests/plugins/sidecar.h"

#include <windows.h>

// Builds the picture the side-car describes in two movable local blocks, the
// BITMAPINFO and the pixel rows, as GetPicture hands them over. Returns
// SusieSuccess, or SusieOutOfMemory when the picture is absurdly large or
// memory is short; then no block is left allocated.
int MakeTestDib(const Sidecar& sidecar, HLOCAL* info, HLOCAL* bits);

#endif
