#ifndef MOSSFERN_SPI_HEIF_HEIF_ABOUT_TEXT_H
#define MOSSFERN_SPI_HEIF_HEIF_ABOUT_TEXT_H

#include <cstddef>

// The text of the HEIF plug-in's about box: its info-1 line, then the
// libraries that decode for it with their versions and licences, and where
// their source is told. Writes at most size - 1 characters and a NUL;
// returns the length of the whole text.
int FormatHeifAboutText(char* buffer, std::size_t size);

#endif
