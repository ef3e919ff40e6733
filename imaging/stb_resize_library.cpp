// The one translation unit that holds stb_image_resize's code. Its working
// memory comes from malloc and a failed allocation makes a call answer 0.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
