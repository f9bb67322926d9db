#include "radiel/IRadiel.h"

#include <new>

namespace {

// The extension data of one host scene; it keeps the host data uncounted.
class HDRExDataImpl : public IHDRExData, public qvl::SmartObject {
public:
    explicit HDRExDataImpl(IHDRData* data) : data_(data) {}
    QVL_COUNTED_OBJECT
    IHDRData* HostData() const { return data_; }

private:
    IHDRData* data_;
};

class CRadiel : public IRadiel {
public:
    int32_t GetVersion() override { return 31; }

    int32_t CreateHDRExData(IHDRExData** out, IHDRData* data) override
    {
        if (!out)
            return 2;
        HDRExDataImpl* ex = new (std::nothrow) HDRExDataImpl(data);
        *out = ex;
        if (!ex)
            return 2;
        ex->AddRef();
        return 0;
    }
};

}  // namespace

extern "C" {

RADIEL_API IRadiel* Radiel()
{
    static CRadiel* const facade = new (std::nothrow) CRadiel();
    return facade;
}

RADIEL_API bool RadielVersion(int& major, int& minor, int& build)
{
    major = 31;
    minor = 1;
    build = 31;
    return true;
}
}
