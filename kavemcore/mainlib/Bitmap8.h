#pragma once
// The engine's display palette and its bitmap files.
//
// Everything the engine draws on its desktop is an index into one fixed
// palette of 256 colours: greys at 0-79 (2i), 80-175 (160 + i - 80) and
// 176-191 (sixteen listed greys), and a cube of four levels per channel at
// 192-255. The engine keeps it as blue, green, red.
//
// Bitmap files ("BM", 40-byte information header, rows from the bottom up,
// each padded to 4 bytes) are read from 1, 4, 8 and 24 bits per pixel into
// pictures of palette indices, and written with 8 bits per pixel and the
// palette. Between the colour table and the pixels a file may carry an
// extra block of the caller's.

#include "KavemApi.h"

class GRAY_IMAGE;

typedef unsigned char PALETTE_BGR[256][3];

KAVEM_API extern const PALETTE_BGR& ENGINE_PALETTE;

// The entry nearest to the colour (least squared distance; the lower index
// on a tie).
KAVEM_API int NearestPaletteIndex(int r, int g, int b);
// The same for the three bytes blue, green, red.
KAVEM_API int PaletteIndexOfColor(const unsigned char* bgr);
// Entry (index & 255) as 0xRRGGBB.
KAVEM_API int PaletteColor(int index);
// The longest side of a picture the readers take.
constexpr int BITMAP_MAX_SIDE = 32767;

// A new[] table of 1024 bytes: blue, green, red, 0 per entry.
KAVEM_API unsigned char* PaletteToColorTable(const PALETTE_BGR palette);

// Reads a bitmap file into a picture of indices of palette (the caller
// deletes it). The bytes between the colour table and the pixel data go to
// extra, at most extraMax of them; *extraLength (when not null) gets their
// number. Null when the file cannot be opened (silently) or is refused
// (with an error line): not a bitmap, compressed, another depth than 1, 4,
// 8 or 24 bits, a size below 1 or above 32767, or a file that ends before
// its colour table, extra block or pixels. Writes the debug line
// "load bitmap <name>, color: <colours> (<width>x<height>)".
//
// Relative names are looked for in the current folder, then in the data
// folder and beside the program.
KAVEM_API GRAY_IMAGE* LoadBitmapToImage(const PALETTE_BGR palette, const char* fileName, int* extraLength,
                                        void* extra, int extraMax);
// Whether the name is one looked for in the data folder too: not rooted,
// no drive letter.
KAVEM_API bool IsDataBitmapName(const char* fileName);
// The bitmaps this process has written: what was read or missed before
// may be stale once it changes.
KAVEM_API unsigned BitmapsWritten();
// With the engine palette and no extra block.
KAVEM_API GRAY_IMAGE* LoadBitmap8(const char* fileName);
// The size and extra block of a bitmap file without its pixels: 1, or 0
// when the file cannot be opened or is not a bitmap.
KAVEM_API int ReadBitmapHeader(int* width, int* height, int* extraLength, void* extra, int extraMax,
                               const char* fileName);
// Writes width x height indices (rows from the top) as an 8-bit bitmap with
// colourTable (1024 bytes; null: the engine palette) and the extra block.
// The old file stays whole when the write fails. 1, or 0 on failure (with
// an error line).
KAVEM_API int WriteBitmap8(const unsigned char* pixels, const unsigned char* colourTable, const char* fileName,
                           int width, int height, const void* extra, int extraLength);
