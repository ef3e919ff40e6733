/* A slow share for the end-to-end tests, preloaded into a Wine program:
 * every listing of a folder whose path holds MOSSFERN_SLOW_TREE waits
 * MOSSFERN_SLOW_MS milliseconds first, in the thread that lists, as on a
 * distant share, and is appended to MOSSFERN_LISTING_LOG when that is set.
 *
 * Wine's wineserver opens the files and folders a program names, so a
 * program's own opens cannot be slowed here; but the program reads a
 * folder's entries itself: Wine 8's ntdll (i386) makes the folder the
 * current directory, calls the C library's opendir on "." and reads on with
 * readdir64. That opendir is what waits, once a listing.
 *
 * The i386 C headers are not installed beside the 64-bit ones: what is
 * called is declared here and the library links against the i386 C library
 * Wine itself runs on. */
typedef unsigned int size_t;
typedef int ssize_t;

void* dlsym(void* handle, const char* name);
char* getenv(const char* name);
int usleep(unsigned microseconds);
char* strstr(const char* text, const char* part);
int atoi(const char* text);
ssize_t write(int fd, const void* data, size_t size);
int close(int fd);

typedef struct Folder Folder;
typedef Folder* (*OpendirCall)(const char* path);

Folder* opendir(const char* path);
char* getcwd(char* buffer, size_t size);
size_t strlen(const char* text);
int open64(const char* path, int flags, ...);

/* glibc's RTLD_NEXT, the next definition in the search order. */
static void* const kNextDefinition = (void*)-1L;
/* From Linux's fcntl.h on x86. */
static const int kWriteOnly = 01;
static const int kCreate = 0100;
static const int kAppend = 02000;
enum { kLineSize = 4200 };

/* One write per line, so lines of several threads do not mix. */
static void LogListing(const char* path)
{
    const char* const log = getenv("MOSSFERN_LISTING_LOG");
    if (log == 0)
        return;
    char line[kLineSize];
    size_t length = strlen(path);
    if (length > kLineSize - 1)
        length = kLineSize - 1;
    for (size_t i = 0; i < length; ++i)
        line[i] = path[i];
    line[length] = '\n';
    const int fd = open64(log, kWriteOnly | kCreate | kAppend, 0644);
    if (fd < 0)
        return;
    write(fd, line, length + 1);
    close(fd);
}

/* The folder `path` names, from the current directory when it is relative,
 * with a slash behind it; into `full`, which holds kLineSize bytes. */
static const char* FolderPath(const char* path, char* full)
{
    size_t length = 0;
    if (path[0] != '/') {
        if (getcwd(full, kLineSize / 2) == 0)
            return 0;
        length = strlen(full);
        full[length++] = '/';
    }
    for (size_t i = 0; path[i] != '\0' && length < kLineSize - 2; ++i)
        full[length++] = path[i];
    full[length++] = '/';
    full[length] = '\0';
    return full;
}

Folder* opendir(const char* path)
{
    const char* const tree = getenv("MOSSFERN_SLOW_TREE");
    const char* const delay = getenv("MOSSFERN_SLOW_MS");
    char full[kLineSize];
    const char* const folder = path != 0 && tree != 0 && tree[0] != '\0' ? FolderPath(path, full) : 0;
    if (folder != 0 && strstr(folder, tree) != 0) {
        if (delay != 0)
            usleep((unsigned)atoi(delay) * 1000u);
        LogListing(folder);
    }
    return ((OpendirCall)dlsym(kNextDefinition, "opendir"))(path);
}
