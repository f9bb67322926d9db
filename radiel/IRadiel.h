// The HDR library's facade and its two exports.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"

#define RADIEL_API __attribute__((visibility("default")))

class IRadiel {
public:
    // 31.
    virtual int32_t GetVersion() = 0;
    // A new environment for the host data (a panorama file, or the built-in
    // illumination presets for a null path), handed to the data; 0.
    virtual int32_t CreateEnvironment(const char* path, IHDRData* data) = 0;
    // A new observer image (count 0) into *out, its photograph loaded from
    // path; a bare file name is looked up beside the program. 0, also when
    // the photograph is unusable (after a warning); 2 when it cannot be made.
    virtual int32_t CreateObserverImage(const char* path, IObserverImage** out) = 0;
    // Makes the extension data of a host's scene data, counted once, into
    // *out: 0; 2 for a null out pointer or when it cannot be made.
    virtual int32_t CreateHDRExData(IHDRExData** out, IHDRData* data) = 0;

protected:
    ~IRadiel() = default;
};

extern "C" {
// The facade, made on the first call.
RADIEL_API IRadiel* Radiel();
// 31, 1, 31.
RADIEL_API bool RadielVersion(int& major, int& minor, int& build);
}
