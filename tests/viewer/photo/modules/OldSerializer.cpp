// A JPEG serializer module of contract version 1, which the viewer refuses.
#include "vtjsr/JpgSerializer.h"

namespace {

// Reports contract version 1 and returns failure from the calls that would decode or encode, so no
// picture can come through it.
class OldSerializer final : public IJpgSerializer {
public:
    void Reserved() override {}
    void Release() override { delete this; }
    int GetVersion() override { return 1; }
    bool SetJpegData(const void*, unsigned) override { return false; }
    bool GetImageInfo(int*, int*, int*) override { return false; }
    bool DecodePixels(void*) override { return false; }
    bool GetExtraData(const void**, unsigned*) override { return false; }
    void SetImage(int, int, int, const void*) override {}
    void SetExtraData(const void*, unsigned) override {}
    bool GetJpegData(void*, int*) override { return false; }
    void SetQuality(int) override {}
};

}  // namespace

// C linkage keeps the name unmangled for lookup in the loaded module. The caller owns the object
// and ends it with Release.
extern "C" __attribute__((visibility("default"))) IJpgSerializer* MakeJpgSerializer()
{
    return new OldSerializer;
}
