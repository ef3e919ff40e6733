#ifndef MOSSFERN_SPI_DECODE_EXIF_ORIENTATION_H
#define MOSSFERN_SPI_DECODE_EXIF_ORIENTATION_H

#include <cstddef>

// The EXIF orientation (1 to 8) that a JPEG file's Exif APP1 segment gives,
// or 1 (as stored) when the file has none or the value is broken. Phones and
// cameras store a photo as the sensor read it and record here how to turn it
// upright. Reads no byte at or beyond data + size.
int ReadExifOrientation(const unsigned char* data, std::size_t size);

#endif
