#pragma once
// The JPEG serializer module vtjsr: encodes and decodes 8-bit pictures of
// one or three components and carries an opaque block of the caller's
// inside the file. The module exports two entries of the same factory,
// "MakeJpgSerializer" and "MakeJPGSR"; both answer a new serializer that
// its Release destroys.
//
// Rows are handed over in the order of a bitmap's rows: the bottom row of
// the picture first. Rows given to SetImage are padded to a multiple of 4
// bytes; rows written by DecodePixels are not padded. Three-component
// pixels are red, green, blue.

class IJpgSerializer {
public:
    virtual void Reserved() = 0;  // not used
    virtual void Release() = 0;
    // Above 1 for this contract.
    virtual int GetVersion() = 0;
    // Takes a whole JPEG file for decoding (copied); true when its header
    // can be read.
    virtual bool SetJpegData(const void* data, unsigned length) = 0;
    virtual bool GetImageInfo(int* width, int* height, int* components) = 0;
    // Writes width x components bytes per row for every row.
    virtual bool DecodePixels(void* buffer) = 0;
    // The block carried by the file last given (valid until the next
    // SetJpegData or Release); false when it has none.
    virtual bool GetExtraData(const void** data, unsigned* length) = 0;
    // The picture to encode (copied).
    virtual void SetImage(int width, int height, int components, const void* pixels) = 0;
    // The block to carry (copied); length 0 for none.
    virtual void SetExtraData(const void* data, unsigned length) = 0;
    // Without a buffer: *length gets the size of the encoded file. With
    // one of *length bytes: fills it. True on success.
    virtual bool GetJpegData(void* buffer, int* length) = 0;
    // 1 .. 100.
    virtual void SetQuality(int quality) = 0;

protected:
    ~IJpgSerializer() = default;
};

enum { JPG_SERIALIZER_VERSION = 2 };

// extern "C" IJpgSerializer* MakeJpgSerializer(); and MakeJPGSR().
typedef IJpgSerializer* (*MAKE_JPG_SERIALIZER)();
