#ifndef MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H
#define MOSSFERN_SLIDESHOW_SLIDESHOW_SAVER_H

#include "host/screen_saver.h"

// The saver that shows the pictures. For now it is the bare host: a black
// window that obeys the close-on-input rules.
class SlideshowSaver : public ScreenSaver {};

#endif
