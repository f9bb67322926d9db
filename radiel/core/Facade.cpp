/*
 * Implements the library's C entry points and the single object behind them, which builds
 * environments, observer images, renderers and serializers for the host. The shader store opens as
 * the library loads, and Radiel() hands out the object only if that worked. Dialog and message
 * calls go on to the GUI companion loader. The GUI in use is the companion's once that is usable,
 * and otherwise the one kept in gui_.
 */
#include "radiel/IRadiel.h"

#include "platform/Paths.h"

#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/HDRDataSerializer.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/ETASRenderer.h"
#include "radiel/core/GpuProbe.h"
#include "radiel/core/ShaderStore.h"
#include "radiel/core/Fisheye.h"
#include "radiel/core/Gui.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/qvl/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace radiel {

// Puts a bare file name into the program's folder and returns a path that already has a directory
// part with only its slashes normalized. So "pano.hdr" lands in the program folder, while
// "maps/pano.hdr" stays relative as given. path must not be null; the callers here test it first.
std::string CompletePath(const char* path)
{
    std::string p = path;
    qvl::NormalizeSlashes(p);
    if (!qvl::GetDirectoryPart(p).empty())
        return p;
    // The program's folder, as the platform layer names it.
    std::string folder = platform::programDir();
    qvl::NormalizeSlashes(folder);
    return qvl::MakeFilePath(folder, qvl::GetFileNamePart(p), "");
}

}  // namespace radiel

namespace {

void warn(const char* caption, const char* text) { radiel::ShowMessageBox(caption, text); }

class CRadiel : public IRadiel {
public:
    CRadiel() { gui_ = CDummyGUI::Instance(); }

    int32_t GetVersion() override { return 31; }

    int32_t CheckGPUSupport(int32_t) override { return radiel::CheckGPUSupport(); }

    // A path selects an external HDR panorama; a null path selects the built-in presets with light
    // sources. data may be null, and ex and rendering are then null too, so each later use is
    // guarded.
    int32_t CreateEnvironment(const char* path, IHDRData* data) override
    {
        qvl::SmartPtr<EnvironmentImpl> env(new (std::nothrow) EnvironmentImpl(0));
        if (!env)
            return 0;
        PanoramaOptionsImpl* options = env->Options();
        IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
        IRenderingOptions5* rendering = ex ? ex->GetRenderingOptions() : nullptr;
        if (path) {
            options->SetPanoramaPath(radiel::CompletePath(path).c_str());
            options->SetExternalHDREnabled(true);
            env->Invalidate();
            // Asked after the new path is set and the environment invalidated, so that the answer
            // belongs to the new panorama. Without a dominant light, flag B goes off whatever flag
            // A says.
            if (rendering)
                rendering->SetFlagB(env->HasDominantLight() && rendering->GetFlagA());
        } else {
            options->SetPanoramaPath("");
            options->SetExternalHDREnabled(false);
            options->SetEnableIlluminationPresets(true);
            options->SetLightSourcesEnabled(true);
            options->SetLightSourceColorMultiplier(80);
            options->SetLightSourceIsLightsInUpperHemisphereOnly(true);
            env->Invalidate();
        }
        if (rendering)
            rendering->SetGrayscale(options->GetGrayscale());
        if (data) {
            // The environment is attached before the event goes out, so whoever reacts to the
            // event finds the new one in data.
            data->SetEnvironment(env.get());
            if (ex)
                ex->AnnounceEvent4();
        }
        return 0;
    }

    // Returns 0 even when the pixels could not be loaded: the user gets a warning and the caller
    // still gets the object. No reference is added for the caller.
    int32_t CreateObserverImage(const char* path, IObserverImage** out) override
    {
        CObserverImage* image = new (std::nothrow) CObserverImage();
        if (!image)
            return 2;
        if (path)
            image->SetImagePath(radiel::CompletePath(path).c_str());
        image->SetBrightness(1.0);
        image->SetChanged(true);
        if (out)
            *out = image;
        if (!image->GetImagePixels())
            warn("Error",
                 "The observer image could not be loaded.\nObserver rendering will be disabled until a proper "
                 "image\nis loaded using the settings dialog.");
        if (!out) {
            // Nobody takes the object.
            image->AddRef();
            // The pair takes the count up to one and back to zero, which frees the object.
            image->Release();
        }
        return 0;
    }

    // No GUI companion is loaded: the dialogs answer as cancelled.
    int32_t ShowGUIDialog(int32_t which) override { return companion().ShowDialog(which); }
    int32_t ShowGUIDialogEx(int32_t which, int32_t option) override
    {
        return companion().ShowDialogEx(which, option);
    }

    // Unlike the renderer and serializer creators below, this one adds the caller's reference
    // itself. On a failed allocation *out is null and the result is 2.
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

    // Count 0: the caller adds its own.
    IDiamondHDRRenderer* CreateDiamondHDRRenderer() override
    {
        return new (std::nothrow) radiel::CDiamondHDRRenderer();
    }
    IETASRenderer3* CreateETASRenderer() override { return new (std::nothrow) radiel::CETASRenderer(); }
    IHDRDataSerializer* CreateHDRDataSerializer() override { return new (std::nothrow) HDRDataSerializer(); }
    int32_t PreTranslateGUIMessage(void* message) override { return companion().PreTranslateMessage(message); }
    int32_t ProcessGUIMessage(int32_t a, int32_t b) override { return companion().ProcessMessage(a, b); }

    // Copies at most size - 1 characters and always ends them with a zero: with size 5, "Panorama"
    // becomes "Pano". The result is 1 even when the text was cut or out is null; on 0, out is
    // untouched.
    int32_t QueryGUIText(char* out, int32_t size, int32_t key) override
    {
        char text[260] = "";
        if (!GetGUI()->QueryText(text, "", key))
            return 0;
        if (out && size > 0) {
            const size_t n = std::min(std::strlen(text), size_t(size - 1));
            std::memcpy(out, text, n);
            out[n] = '\0';
        }
        return 1;
    }

    // The companion's GUI once a dialog entry brought it in; the library's
    // own until then.
    IGUI2* GetGUI() override { return companion().IsUsable() ? companion().GetGUI() : gui_.get(); }

    // Once the companion is usable the new GUI goes to it alone and gui_ keeps its old value. Null
    // is refused, which keeps gui_ usable at all times.
    int32_t SetGUI(IGUI2* gui) override
    {
        if (!gui)
            return 2;
        if (companion().IsUsable())
            return companion().SetGUI(gui) == 0 ? 0 : 2;
        gui_ = gui;
        return 0;
    }

    void SetGUIErrorBoxes(int32_t show) override
    {
        errorBoxes_ = show != 0;
        companion().SetShowErrors(errorBoxes_);
    }

    int32_t ImportFisheyePanorama(IHDRData* data) override { return radiel::ImportFisheyePanorama(this, data); }

private:
    static radiel::RadielguiLoader& companion() { return radiel::RadielguiLoader::Instance(); }

    qvl::SmartPtr<IGUI2> gui_;
    bool errorBoxes_ = true;
};

// Loading the library opens its shader store; without it the library
// hands out no facade.
bool storeFailed = false;

// Runs while the library is being loaded, ahead of any call to Radiel(). storeFailed has a
// constant initializer, so no later start-up code resets what is stored here.
__attribute__((constructor)) void openShaderStore()
{
    if (radiel::ShaderStore::Instance().Open() != 0) {
        std::fprintf(stderr, "Radiel: Failed to load shaders resource!\n");
        storeFailed = true;
    }
}

__attribute__((destructor)) void closeShaderStore() { radiel::ShaderStore::Instance().Close(); }

}  // namespace

extern "C" {

// The facade is made on the first call and never deleted, so the pointer stays valid until the
// process ends. The static is initialized once, so a failed allocation also leaves null for later
// calls.
RADIEL_API IRadiel* Radiel()
{
    if (storeFailed)
        return nullptr;
    static CRadiel* const facade = new (std::nothrow) CRadiel();
    return facade;
}

// Needs no facade, so it answers even when Radiel() returns null. major has to stay equal to what
// GetVersion returns.
RADIEL_API bool RadielVersion(int& major, int& minor, int& build)
{
    major = 31;
    minor = 1;
    build = 31;
    return true;
}
}
