#pragma once

#include <cstddef>

// The editor's bitmaps compiled into the library (builds other than Windows, where they are
// BITMAP resources instead). Each is the whole .bmp file, its 14-byte file header included.
struct EmbeddedBitmap {
    int id;
    const unsigned char* data;
    std::size_t size;
};

// The bitmap with that resource id, or null.
const EmbeddedBitmap* findEmbeddedBitmap(int id);
