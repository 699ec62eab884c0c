// stb_image's own implementation, for the Windows build; on Linux it comes with Debian's libstb.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
