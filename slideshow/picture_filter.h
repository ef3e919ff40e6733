#ifndef MOSSFERN_SLIDESHOW_PICTURE_FILTER_H
#define MOSSFERN_SLIDESHOW_PICTURE_FILTER_H

// The filter of the picture scan, run on the scan worker for every file:
// -1 rejects a file that no loaded plug-in claims by its extension (the
// keyword test is then not run), otherwise the saver's keyword test decides.
// `context` is the SlideshowSaver. It only reads the plug-ins and the
// settings, which nothing changes while the scan runs.
int PictureFilter(const char* path, void* context);

#endif
