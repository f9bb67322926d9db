// The HDR library's facade and its two exports.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"

#define RADIEL_API __attribute__((visibility("default")))

class IGUI2;
class IDiamondHDRRenderer;
class IETASRenderer3;
class IHDRDataSerializer;

// The facade's operations in the order hosts rely on.
class IRadiel {
public:
    // 31.
    virtual int32_t GetVersion() = 0;
    // 0 when the graphics hardware can run the HDR renderer, else 2.
    virtual int32_t CheckGPUSupport(int32_t unused) = 0;
    // A new environment for the host data (a panorama file, or the built-in
    // illumination presets for a null path), handed to the data; 0.
    virtual int32_t CreateEnvironment(const char* path, IHDRData* data) = 0;
    // A new observer image (count 0) into *out, its photograph loaded from
    // path; a bare file name is looked up beside the program. 0, also when
    // the photograph is unusable (after a warning); 2 when it cannot be made.
    virtual int32_t CreateObserverImage(const char* path, IObserverImage** out) = 0;
    // The GUI companion's dialogs; 1 while no companion is in use.
    virtual int32_t ShowGUIDialog(int32_t which) = 0;
    virtual int32_t ShowGUIDialogEx(int32_t which, int32_t option) = 0;
    // Makes the extension data of a host's scene data, counted once, into
    // *out: 0; 2 for a null out pointer or when it cannot be made.
    virtual int32_t CreateHDRExData(IHDRExData** out, IHDRData* data) = 0;
    // New objects, count 0; null until their kinds are built.
    virtual IDiamondHDRRenderer* CreateDiamondHDRRenderer() = 0;
    virtual IETASRenderer3* CreateETASRenderer() = 0;
    virtual IHDRDataSerializer* CreateHDRDataSerializer() = 0;
    // The companion's message hooks; 0 while no companion is in use.
    virtual int32_t PreTranslateGUIMessage(void* message) = 0;
    virtual int32_t ProcessGUIMessage(int32_t a, int32_t b) = 0;
    // The GUI's text for key into out (at most size - 1 characters and a
    // zero): 1; 0 when the GUI has none (out unchanged).
    virtual int32_t QueryGUIText(char* out, int32_t size, int32_t key) = 0;
    // Not counted for the caller.
    virtual IGUI2* GetGUI() = 0;
    // 2 for null; else the GUI replaces the current one (counted): 0.
    virtual int32_t SetGUI(IGUI2* gui) = 0;
    virtual void SetGUIErrorBoxes(int32_t show) = 0;
    // 0 when a panorama was made and saved, else 2.
    virtual int32_t ImportFisheyePanorama(IHDRData* data) = 0;

protected:
    ~IRadiel() = default;
};

extern "C" {
// The facade, made on the first call.
RADIEL_API IRadiel* Radiel();
// 31, 1, 31.
RADIEL_API bool RadielVersion(int& major, int& minor, int& build);
}
