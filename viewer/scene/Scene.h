#pragma once
// The interface every scene view implements, as the scene manager and the
// workspace use it.

#include <cstdint>
#include <string>

class Scene {
public:
    virtual ~Scene() = default;
    virtual void SetActive(bool active) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    // MessageSceneNeedRefresh (2591) to the scene's viewport.
    virtual void NeedRefresh(int parameter) = 0;
    // The camera's view parameters 0 to 3 (render modes).
    virtual void ResetView() = 0;
    virtual int GetViewParameter(int index) const = 0;
    virtual void SetViewParameter(int index, int value) = 0;
};
