// A stand-in station-information library for the loader tests.
#include "mainlib/SystemServices.h"

namespace {

class Info : public STATION_INFO {
public:
    // The first size is 3 GiB + 5 MiB + 123 bytes, which is 3077 whole MB with a remainder, so a
    // conversion to MB has to drop the 123 bytes. The second is exactly 1024 MB.
    int queryMemory(uint64_t* first, uint64_t* second) override
    {
        *first = (3ull << 30) + (5ull << 20) + 123;
        *second = 1ull << 30;
        return 1;
    }
};

class Station : public STATION_OBJECT {
public:
    int queryInterface(const platform::Guid& id, void** object) override
    {
        if (!(id == STATION_INFO_ID)) {
            return 0;
        }
        *object = static_cast<STATION_INFO*>(&info_);
        return 1;
    }

private:
    Info info_;
};

Station gStation;

}  // namespace

// The object is static, so the caller must not delete it.
extern "C" __attribute__((visibility("default"))) STATION_OBJECT* MakeStation()
{
    return &gStation;
}
