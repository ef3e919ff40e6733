/* The one translation unit that holds stb_image's code, set up as every user
   of the header sees it. */
#define STB_IMAGE_IMPLEMENTATION
#include "spi/image/stb_image_setup.h"
