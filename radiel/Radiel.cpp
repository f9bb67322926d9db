/*
 * Creates environments, observer images and HDRExData objects for callers that see only
 * interfaces. Radiel() hands out one shared object, whose Create methods deliver results through
 * an out pointer or into the given data and return a status number. Ownership follows the
 * reference counts, and the methods differ in the count they hand over.
 */
#include "radiel/IRadiel.h"

#include "platform/Paths.h"
#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "radiel/ObserverImage.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// A bare file name is looked up beside the program; a name with a folder
// part stays relative to the current folder.
std::string completePath(const char* path)
{
    // Backslashes are turned first, so "maps\a.hdr" counts as having a folder and comes back as
    // "maps/a.hdr", while "a.hdr" gets the program folder in front.
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.find('/') != std::string::npos)
        return p;
    return platform::joinPath(platform::programDir(), p);
}

void warn(const char* caption, const char* text) { std::fprintf(stderr, "Radiel: %s: %s\n", caption, text); }

class CRadiel : public IRadiel {
public:
    int32_t GetVersion() override { return 31; }

    int32_t CreateEnvironment(const char* path, IHDRData* data) override
    {
        // The holder keeps the count at 1 during the setup and drops it on return, so the
        // environment outlives this call only if something else has counted it.
        qvl::SmartPtr<EnvironmentImpl> env(new (std::nothrow) EnvironmentImpl(0));
        if (!env)
            return 0;
        PanoramaOptionsImpl* options = env->Options();
        if (path) {
            options->SetPanoramaPath(completePath(path));
            options->SetExternalHDREnabled(true);
        } else {
            options->SetPanoramaPath("");
            options->SetExternalHDREnabled(false);
            options->SetEnableIlluminationPresets(true);
            options->SetLightSourcesEnabled(true);
            options->SetLightSourceColorMultiplier(80);
            options->SetLightSourceIsLightsInUpperHemisphereOnly(true);
        }
        env->Invalidate();
        if (data)
            data->SetEnvironment(env.get());
        return 0;
    }

    int32_t CreateObserverImage(const char* path, IObserverImage** out) override
    {
        CObserverImage* image = new (std::nothrow) CObserverImage();
        if (!image)
            return 2;
        if (path)
            image->SetImagePath(completePath(path).c_str());
        image->SetBrightness(1.0);
        image->SetChanged(true);
        // Handed out with count 0: the receiver must call AddRef before any Release.
        if (out)
            *out = image;
        if (!image->GetImagePixels())
            warn("Error",
                 "The observer image could not be loaded.\nObserver rendering will be disabled until a proper "
                 "image\nis loaded using the settings dialog.");
        if (!out) {
            // Nobody takes the object.
            image->AddRef();
            // From count 0 a lone Release would reach -1 and delete nothing; the AddRef before it
            // makes this one end at 0.
            image->Release();
        }
        return 0;
    }

    int32_t CreateHDRExData(IHDRExData** out, IHDRData* data) override
    {
        if (!out)
            return 2;
        HDRExDataImpl* ex = new (std::nothrow) HDRExDataImpl(data);
        *out = ex;
        if (!ex)
            return 2;
        // The caller receives this object with count 1 and owes one Release.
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
