// The calibration photo store's swap file reader: the input stands in for
// the swap file of an evicted 16 x 8 photo; fetching the photo again must
// give exactly the input's pixels when it has 128 bytes or more (the
// first 128 are read), and no photo when it is short.
#include "FuzzSeeds.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "ui/station/ImageBufferStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kSwapW = 16, kSwapH = 8;


bool SwapAllowOnce(PHOTO_IMAGE& image, int w, int h, void* data)
{
    bool& used = *static_cast<bool*>(data);
    if (used)
        return false;
    used = true;
    return image.resize(w, h);
}

// A store whose first photo (number 1) has just been written to its swap
// file: the second photo took its buffer.
struct SwapStore {
    SwapStore() : saved(*GetPhotoFrameSettings())
    {
        GetPhotoFrameSettings()->captureWidth = kSwapW;
        GetPhotoFrameSettings()->captureHeight = kSwapH;
        store.setSwapFolder(VtFuzzScratchFile("image-swap", "").c_str());
        store.setAllocator(&SwapAllowOnce, &used);
        int n = 0;
        PHOTO_IMAGE* first = store.takeNew(&n);
        if (!first)
            std::abort();
        for (int i = 0; i < kSwapW * kSwapH; ++i)
            first->getPixels()[i] = static_cast<unsigned char>(3 * i);
        store.release(first);
        PHOTO_IMAGE* second = store.takeNew(&n);
        if (!second || !store.entry(1)->width)
            std::abort();
        store.release(second);
    }
    ~SwapStore() { *GetPhotoFrameSettings() = saved; }
    PhotoFrameSettings saved;
    bool used = false;
    IMAGE_BUFFER_STORE store;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SwapStore s;
    if (!VtFuzzWriteScratch(s.store.entry(1)->swapFile, data, size))
        return 0;
    PHOTO_IMAGE* back = s.store.get(1);
    const size_t want = static_cast<size_t>(kSwapW) * kSwapH;
    if (size < want) {
        if (back)
            std::abort();
        return 0;
    }
    if (!back || back->width != kSwapW || back->height != kSwapH || std::memcmp(back->getPixels(), data, want) != 0)
        std::abort();
    s.store.release(back);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SwapStore s;
    const std::string written = VtFuzzReadFile(s.store.entry(1)->swapFile);
    VtFuzzWriteSeed(dir, "swap_written", written);
    VtFuzzWriteSeed(dir, "swap_short", written.substr(0, written.size() / 2));
}
