#ifndef MOSSFERN_SETTINGS_TAG_READER_H
#define MOSSFERN_SETTINGS_TAG_READER_H

#include "settings/settings.h"

// The settings file, "Mossferncfg.txt", is raw bytes in the ANSI code page with
// no byte-order mark, header or version. As written it holds four lines, each
// ending in CR LF, with the values verbatim (no escaping, quoting or trimming):
//
//   <Plugin>plugin_folder</Plugin>
//   <Picture>picture_folder</Picture>
//   <NG>ng_words</NG>
//   <OK>ok_words</OK>
//   <Fit>fit_percent</Fit>     (only when it is not 0, or the file had one)
//
// A reader takes each element wherever it stands: the first occurrence of its
// opening tag wins, and the value runs to the first closing tag after it, or
// to the end of the bytes when there is none.

// Copies the value of the first element called `name` in [begin, end) into
// `field` (of `field_size` bytes), cut at field_size - 1 bytes and at a NUL
// byte; the field is always terminated. Without the element, the field stays
// exactly as it was.
void ReadTag(const char* begin, const char* name, const char* end, char* field, int field_size);

// Reads the five elements from [begin, end) into the record; fields whose
// element is absent keep their values. A Fit element sets fit_in_file and
// fit_percent, the latter to its value when that is a whole number from 1 to
// 100 written in decimal digits alone, else to 0.
void ReadSettingsText(Settings& settings, const char* begin, const char* end);

// The value of a Fit element: 1 to 100 for a text of decimal digits alone
// with that value (leading zeros allowed), else 0.
int ParseFitPercent(const char* text);

#endif
