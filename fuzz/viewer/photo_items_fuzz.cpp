// The viewer's photo files: bitmaps with the photo block and extra data,
// and JPEG files and pairs through the serializer module beside the
// program, read into a photo that already holds a picture. The first byte
// picks the reader and the file's name.
#include "FuzzSeeds.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/photo/PhotoFiles.h"
#include "viewer/photo/PhotoItem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const char* const kNames[] = {"photo.bmp", "photo.jpg", "photo.jps"};

std::string Scratch(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-viewer-" + std::to_string(getpid()) + "-" + name;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small photo with position, scale, capture data and a partner.
CPhotoItem* MakePhoto(bool partner)
{
    CPhotoItem* photo = CreatePhotoItem();
    if (partner) {
        CPhotoItem* right = CreatePhotoItem();
        photo->SetStereoPartner(right);
        right->Release();
    }
    photo->CreateRgb24(32, 16);
    photo->Lock();
    for (int i = 0; i < 96 * 16; ++i)
        photo->GetBits()[i] = static_cast<unsigned char>(i * 7);
    photo->Unlock();
    photo->SetPositionEx(CONFORM(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(1, 2, 3), 1.0), 1.25, 0, 0);
    const double values[6] = {1, 2, 3, 4, 5, 6};
    photo->SetCaptureData(new CLensaExtraData(values));
    return photo;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VtFuzzUseBuildProgramFolder();  // where the serializer module is
    SetMessageBoxPresenter([](const std::string&, const std::string&, int) { return IDOK; });
    LoadJpegSerializerLibrary();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    CPhotoItem* photo = MakePhoto(true);
    const std::string bmp = Scratch("seed.bmp"), jpg = Scratch("seed.jpg"), jps = Scratch("seed.jps");
    photo->SaveBmp(bmp.c_str());
    photo->SaveJpegEx(jpg.c_str(), 85, true);
    photo->SaveJpegEx(jpg.c_str(), 85, false);  // written as ".jps"
    VtFuzzWriteSeed(dir, "bitmap", std::string(1, '\0') + FileBytes(bmp));
    VtFuzzWriteSeed(dir, "jpeg", std::string(1, '\1') + FileBytes(jpg));
    VtFuzzWriteSeed(dir, "pair", std::string(1, '\2') + FileBytes(jps));
    std::remove(bmp.c_str());
    std::remove(jpg.c_str());
    std::remove(jps.c_str());
    photo->Release();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const char* name = kNames[data[0] % 3];
    const std::string path = Scratch(name);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    CPhotoItem* photo = MakePhoto(false);
    try {
        if (photo->Load(path.c_str())) {
            photo->GetCrc();
            std::vector<uint8_t> thumbnail;
            photo->DrawThumbnail(&thumbnail);
        }
    } catch (const PhotoFileException&) {
    }
    photo->Release();
    std::remove(path.c_str());
    return 0;
}
