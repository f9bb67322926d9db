// The HDR data file reader, into a scene with its own extension data.
#include "FuzzSeeds.h"

#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "tests/radiel/HostData.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/HDRDataSerializer.h"

#include <cstdint>
#include <string>

namespace {

// The test host scene, also keeping an observer image, the switch and
// its own extension data.
class Scene : public HostData {
public:
    Scene() : ex_(new HDRExDataImpl(this)) {}
    IObserverImage* GetObserverImage() override { return observer_.get(); }
    void SetObserverImage(IObserverImage* image) override { observer_ = image; }
    uint8_t GetFlag() override { return on_; }
    void SetFlag(uint8_t on) override { on_ = on; }
    IHDRExData* GetHDRExData() override { return ex_.get(); }

private:
    qvl::SmartPtr<IObserverImage> observer_;
    qvl::SmartPtr<HDRExDataImpl> ex_;
    uint8_t on_ = 1;
};

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    Scene scene;
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl(0));
    env->Options()->SetPanoramaWidth(64);  // loading builds the panorama: keep it small
    scene.SetEnvironment(env.get());
    qvl::SmartPtr<CObserverImage> observer(new CObserverImage());
    scene.SetObserverImage(observer.get());
    qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
    s->Save(&scene);
    const std::string text = s->Text();
    VtFuzzWriteSeed(dir, "scene", std::vector<uint8_t>(text.begin(), text.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    Scene scene;
    qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
    if (s->LoadText(&scene, reinterpret_cast<const char*>(data), int32_t(size)) == 0) {
        s->Save(&scene);
        s->LoadStored(&scene);
    }
    return 0;
}
