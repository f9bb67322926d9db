#pragma once
// Photo files: 8-bit grey bitmaps that carry a photo block between their
// colour table and their pixels, raw 512 x 512 files, and JPEG files made
// through the JPEG serializer module vtjsr, which carries the photo's
// metadata as an EXTENDED_DATA block.
//
// Photo block (748 bytes, little-endian): 180 (the first section's
// length), "PB01", the resolution id, the camera placement as a BASIS (68
// bytes; from the linked FULL_BASIS, else the identity), the version banner
// (80 bytes, zero-filled), the FULL_BASIS's mode and two offsets (0 without
// one); then 568 (the second section's length), the image's two offsets,
// the camera's pixel ratio, and the length n (0 .. 536) and bytes of the
// current photo transformation's parameters.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <string>

class DISTORTION_MAP;
class EXTENDED_DATA;
class IJpgSerializer;
class PHOTO_IMAGE;

enum : int {
    PHOTO_FILE_BY_NAME = 1,  // ".bmp" or ".jpg" (any case) at the end of the name
    PHOTO_FILE_BITMAP = 2,
    PHOTO_FILE_JPEG = 3,
};

enum : int {
    PHOTO_BLOCK_SIZE = 748,
    PHOTO_BLOCK_FIRST = 180,
    PHOTO_BLOCK_SECOND = 568,
    PHOTO_TRANSFORM_MAX = 536,
};

// Metadata keys of the JPEG photos.
enum : uint32_t {
    PHOTO_META_BASIS = 0x10001,      // 64 bytes: spin, shift, scale
    PHOTO_META_BANNER = 0x10002,     // the version banner
    PHOTO_META_PIXEL_RATIO = 0x10005,
    PHOTO_META_TRANSFORM = 0x10006,  // the photo transformation's parameters
};

// The codec, the metadata container and the buffers that successive JPEG
// reads share. Made by the caller with every field null or 0.
struct PHOTO_DECODER_CACHE {
    unsigned char* fileBuffer;
    int fileCapacity;
    unsigned char* pixelBuffer;
    int pixelCapacity;
    IJpgSerializer* codec;
    EXTENDED_DATA* metadata;
};

// Frees both buffers, releases both objects, deletes the record and sets
// cache to null.
KAVEM_API void FreePhotoDecoderCache(PHOTO_DECODER_CACHE*& cache);

// The photo block of the image with the given transformation (null: none).
KAVEM_API void ComposePhotoBlock(unsigned char* block, const PHOTO_IMAGE* image, DISTORTION_MAP* transform);

// Reads a photo bitmap (or a raw 512 x 512 file) into the image: the
// common top-left part of both, and the camera placement of a valid photo
// block as a new linked FULL_BASIS. The Ex form first resizes the image to
// the picture. 1 when read, else 0 (nothing printed).
KAVEM_API int ReadPhotoBitmap(const char* path, PHOTO_IMAGE* image);
KAVEM_API int ReadPhotoBitmapEx(const char* path, PHOTO_IMAGE* image);
// Reads a photo file of the kind (PHOTO_FILE_*), through the cache when
// one is given. resize: the image first takes the picture's size. True
// when the image was read; false for an unknown kind or name.
KAVEM_API bool ReadPhotoFile(PHOTO_DECODER_CACHE* cache, const char* path, PHOTO_IMAGE* image, int kind,
                             bool resize = true);
KAVEM_API bool LoadPhotoFile(const char* path, PHOTO_IMAGE* image, int kind);
// The size of a photo file and, when it carries one, its camera placement
// (flags 0), without its pixels. 1 when the size was read, else 0.
KAVEM_API int ReadPhotoInfo(int& width, int& height, int& hasBasis, BASIS* basis, const char* path);

// Writes the image as a photo bitmap (kind 2) or a JPEG photo (kind 3);
// false for any other kind and when the file could not be written.
KAVEM_API bool WritePhotoFile(const char* path, PHOTO_IMAGE* image, int kind);
KAVEM_API bool WritePhotoBitmap(const char* path, PHOTO_IMAGE* image);
// Kind 2 always; kind 3 when the JPEG serializer can be loaded.
KAVEM_API bool CanWritePhotoKind(int kind);

enum : int { PHOTO_NAME_MAX = 1024 };  // a name this long or longer is no name

// The name of photo number of a numbered series: folder + "/" + mask +
// the number in at least digits (1 .. 9) digits + ".bmp" for kind 2,
// ".jpg" for kind 3, no extension otherwise. Folder and mask are taken
// literally (a "%" in them stays one; a mask may name subfolders). Empty
// when the name would be PHOTO_NAME_MAX characters or more.
KAVEM_API std::string PhotoSeriesPath(const std::string& folder, const std::string& mask, int number, int kind,
                                      int digits = 3);

// Gives destination the source's size, resolution, pixels and FULL_BASIS
// (the same object, linked; the destination's own ones are unlinked).
KAVEM_API void CopyPhotoImage(PHOTO_IMAGE* destination, const PHOTO_IMAGE* source);

// Loads vtjsr (a failed load is tried again next time) and binds its
// entry; true when bound. A module that faulted is not used again.
KAVEM_API bool LoadJpegSerializer();
// Makes sure the JPEG serializer is loaded (a missing one changes
// nothing), then answers a new empty extended-data container from the
// factory; null when none can be made.
KAVEM_API EXTENDED_DATA* MakeExtDataContainer();
// A new codec and a new empty metadata container; false (with what was
// made released and both null) when either cannot be made.
KAVEM_API bool MakeJpegCodec(IJpgSerializer*& codec, EXTENDED_DATA*& metadata);
