// Stands in for the program a file type is associated with: the end-to-end
// tests register it as the "open" command of a test extension, so the file
// the saver opens arrives here as the last argument. It appends that
// argument, one line each, to the file named by the first argument, and ends.
//
//   record_open <record file> <opened file>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::FILE* const record = std::fopen(argv[1], "ab");
    if (record == nullptr)
        return 1;
    std::fprintf(record, "%s\n", argv[argc - 1]);
    std::fclose(record);
    return 0;
}
