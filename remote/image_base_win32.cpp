// The one absolute address of an x64 image of flick: the image's own base.
// Nothing reads it; it is there so that the image has a base relocation
// table, which Windows needs before it moves an image to a random address
// (cmake/freestanding.cmake says why and how it stays in the link).
#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's name for this module's base

extern "C" const void* const flick_image_base = &__ImageBase;
