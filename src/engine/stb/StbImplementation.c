/* The stb decoders and writers the engine uses, compiled here with the engine's own flags rather
 * than taken from a prebuilt archive, so that sanitizer and fuzz builds instrument the code that
 * reads outside files. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>
