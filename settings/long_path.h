#ifndef MOSSFERN_SETTINGS_LONG_PATH_H
#define MOSSFERN_SETTINGS_LONG_PATH_H

#include <memory>

// "\\?\" followed by the absolute form of `file_name` (found with
// GetFullPathNameA): the form in which Windows takes a path past MAX_PATH.
// None when the absolute form cannot be had or no memory is left.
std::unique_ptr<char[]> LongPath(const char* file_name);

#endif
