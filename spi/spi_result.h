#pragma once

// The result codes that GetPictureInfo and GetPicture return, as every Susie
// host reads them. The portable decoding code returns the same numbers, so
// the exports pass them on unchanged.
enum SpiResult {
    kSpiNotProvided = -1,
    kSpiSuccess = 0,
    kSpiAborted = 1,        // the progress callback asked to stop
    kSpiUnknownFormat = 2,
    kSpiBrokenData = 3,
    kSpiOutOfMemory = 4,    // also: a picture too large to hold
    kSpiMemoryError = 5,
    kSpiReadError = 6,
    kSpiInternalError = 8,
};
