/*
 * Forwards lighting changes to the HDR extension data, reached from the document through its HDR
 * data; a null on the way turns the request into nothing or 0.
 */
#include "rendering/scene/HdrLighting.h"

#include "gemrender/LightingPresets.h"
#include "rendering/scene/HDRData.h"
#include "rendering/scene/SceneDoc.h"
#include "radiel/IRadiel.h"

namespace gemrender {

namespace {

IHDRExData* exDataOf(CSceneDoc* document)
{
    CHDRData* data = document ? document->GetHDRData() : nullptr;
    return data ? data->GetHDRExData() : nullptr;
}

}  // namespace

int32_t RefreshHdrSettings(CSceneDoc* document)
{
    IHDRExData* ex = exDataOf(document);
    return ex ? ex->Refresh() : 0;
}

void SetHdrDistanceForMode(CSceneDoc* document, int mode)
{
    if (IHDRExData* ex = exDataOf(document))
        ex->SetLightingDistance(HdrDistanceForMode(mode));
}

void ReloadObserverImage(CSceneDoc* document)
{
    CHDRData* data = document ? document->GetHDRData() : nullptr;
    if (!data)
        return;
    if (IRadiel* library = document->Library()) {
        library->CreateEnvironment(nullptr, data);
        IObserverImage* image = nullptr;
        // An answer of 0 means success. If the image does not load, the previous one stays in
        // place.
        if (library->CreateObserverImage("Observer.png", &image) == 0 && image)
            data->SetObserverImage(image);
    }
    // Runs after the replacements above, and also when there is no library to make them.
    if (IHDRExData* ex = data->GetHDRExData())
        ex->ReapplyObserver();
}

}  // namespace gemrender
