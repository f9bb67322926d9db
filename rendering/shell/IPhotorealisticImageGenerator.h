// The photorealistic image generator as other plug-ins see it: a tool from
// the rendering plug-in's tool factory that draws a stone into the caller's
// buffer without a window. Every method answers a status: kGeneratorOk,
// kGeneratorFail or kGeneratorAccessDenied (before Initialize).
#pragma once

#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>

class CONFORM;
class IVitrelDiamondAutomation;

namespace gemrender {
class CCrystal;
}

constexpr int32_t kGeneratorOk = 0;
constexpr int32_t kGeneratorFail = int32_t(0x80004005u);
constexpr int32_t kGeneratorAccessDenied = int32_t(0x80070005u);

// {74509AA5-12E2-4893-BCF7-850942EB7BBC}
constexpr GUID CLSID_PhotorealisticImageGenerator = MakeGuid("{74509AA5-12E2-4893-BCF7-850942EB7BBC}");

// What SetCrystal takes: its second operation makes a new crystal that the
// caller owns.
class ICrystalSource {
public:
    virtual int Reserved() { return 0; }
    virtual gemrender::CCrystal* NewCrystal() = 0;

protected:
    virtual ~ICrystalSource() = default;
};

class IPhotorealisticImageGenerator : public IVitrelCustomTool {
public:
    virtual int32_t Initialize() = 0;
    virtual int32_t Uninitialize() = 0;
    // Mode 0 chooses the GPU when there is one, 1 the CPU, 2 the GPU. The
    // buffer receives 24-bit bottom-up blue-green-red rows padded to 4
    // bytes; size must hold them.
    virtual int32_t RenderImage(int mode, int width, int height, unsigned char* buffer, unsigned size) = 0;
    virtual int32_t SelectDiamond(IVitrelDiamondAutomation* diamond) = 0;
    virtual int32_t SetViewType(int type) = 0;
    virtual int32_t SetLighting(int lighting) = 0;
    virtual int32_t Zoom(int direction) = 0;
    virtual int32_t SetBackgroundMode(int mode) = 0;
    virtual int32_t SetBackgroundLight(int preset, uint32_t colour) = 0;
    virtual int32_t SetBackgroundColour(int preset, uint32_t colour) = 0;
    virtual int32_t ResetScale() = 0;
    virtual int32_t SetScale(double scale) = 0;
    virtual int32_t GetScale(double* scale) = 0;
    virtual int32_t GetTraceSettings(int* first, int* second) = 0;
    virtual int32_t SetTraceSettings(int first, int second) = 0;
    virtual int32_t GetSpectralSettings(int* mode, bool* option) = 0;
    virtual int32_t SetSpectralSettings(int mode, bool option) = 0;
    virtual int32_t GetCapability(float which, float* result) = 0;
    virtual int32_t GetMaxImageSize(int mode, unsigned* width, unsigned* height) = 0;
};

class IPhotorealisticImageGenerator5 : public IPhotorealisticImageGenerator {
public:
    // The engine's polyhedron (as the viewer's faces hand it out), copied.
    virtual int32_t SetModel(POLYHEDRON* model, const CONFORM* placement) = 0;
};

class IPhotorealisticImageGenerator6 : public IPhotorealisticImageGenerator5 {
public:
    virtual int32_t SetCrystal(ICrystalSource* source) = 0;
};
