// The photo file readers: bitmap photos with their photo block, raw photos
// and JPEG photos with their metadata (through the serializer module when
// it is there), read into an image that already has a size and a camera
// placement, and their size and placement read alone. The first byte
// picks the file's kind.
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "document/FullBasis.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

enum PhotoKind : uint8_t { kBitmap, kJpeg, kRaw, kPhotoKindCount };

std::string PhotoScratch(PhotoKind kind)
{
    const char* tmp = std::getenv("TMPDIR");
    static const char* const ext[kPhotoKindCount] = {".bmp", ".jpg", ".raw"};
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-photo-" + std::to_string(getpid()) + ext[kind];
}

// A small photo with a placement.
void MakePhoto(PHOTO_IMAGE& image, int width, int height)
{
    image.resize(width, height);
    for (int i = 0; i < width * height; ++i) image.getPixels()[i] = static_cast<unsigned char>(i * 7);
    image.resolution = 3;
    LinkObjects(&image, new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(1, 2, 3), 1.0, 0)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VtFuzzUseBuildProgramFolder();  // where the serializer module is
    SetPrintFunction(nullptr);
    LoadJpegSerializer();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    PHOTO_IMAGE photo;
    MakePhoto(photo, 24, 16);
    for (PhotoKind kind : {kBitmap, kJpeg}) {
        const std::string path = PhotoScratch(kind);
        if (!WritePhotoFile(path.c_str(), &photo, kind == kBitmap ? PHOTO_FILE_BITMAP : PHOTO_FILE_JPEG)) continue;
        VtFuzzWriteSeed(dir, kind == kBitmap ? "bitmap-photo" : "jpeg-photo",
                        std::string(1, char(kind)) + VtFuzzReadFile(path));
        std::remove(path.c_str());
    }
    VtFuzzWriteSeed(dir, "raw-photo", std::string(1, char(kRaw)) + std::string(PHOTO_BYTES, '\x40'));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const PhotoKind kind = static_cast<PhotoKind>(data[0] % kPhotoKindCount);
    const std::string path = PhotoScratch(kind);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    } else {
        return 0;
    }
    PHOTO_IMAGE image;
    MakePhoto(image, 8, 8);
    LoadPhotoFile(path.c_str(), &image, kind == kJpeg ? PHOTO_FILE_JPEG : PHOTO_FILE_BITMAP);
    PHOTO_IMAGE fixed;
    fixed.resize(4, 4);
    auto* cache = new PHOTO_DECODER_CACHE{};
    ReadPhotoFile(cache, path.c_str(), &fixed, PHOTO_FILE_BY_NAME, false);
    FreePhotoDecoderCache(cache);
    int width = 0, height = 0, has = 0;
    BASIS basis;
    ReadPhotoInfo(width, height, has, &basis, path.c_str());
    std::remove(path.c_str());
    VtFuzzDropPrintedText();
    return 0;
}
