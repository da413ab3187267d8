// The stb decoders and writers the engine uses, compiled here with the engine's own flags rather
// than taken from a prebuilt archive, so that sanitizer and fuzz builds instrument the code that
// reads outside files. Compiled as C++, whose shifts of signed bytes into the sign bit are
// defined, unlike C's, which the font reader relies on throughout.
//
// Only the image formats the engine promises are compiled in; the others are attack surface.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>
