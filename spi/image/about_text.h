#ifndef MOSSFERN_SPI_IMAGE_ABOUT_TEXT_H
#define MOSSFERN_SPI_IMAGE_ABOUT_TEXT_H

#include <cstddef>

// The text of the bundled image plug-in's about box: its info-1 line, then the libraries
// that decode for it with their versions, and the notice that libjpeg's
// licence asks every program built on it to show. Writes at most size - 1
// characters and a NUL; returns the length of the whole text.
int FormatAboutText(char* buffer, std::size_t size);

#endif
