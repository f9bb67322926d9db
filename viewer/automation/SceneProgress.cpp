/*
 * Draws a progress band over the scene by registering a scene tool with the scene manager while
 * the bar is shown. One object has two faces with separate counts, the progress face and the tool
 * face, and it deletes itself only when both counts are zero. Show, hide and position calls store
 * state and ask for a refresh; DrawProgress paints from that state.
 */
#include "viewer/automation/HostServices.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneContext.h"

CSceneProgressTool::CSceneProgressTool(IVitrelSceneManager* scenes) : scenes_(scenes)
{
    // Held while the tool lives: a plug-in may keep the bar longer than
    // the scenes' face lives.
    if (scenes_)
        scenes_->AddRef();
}

int CSceneProgressTool::AddRef()
{
    return ++count_;
}

int CSceneProgressTool::Release()
{
    const int left = --count_;
    if (left == 0)
        tool_.Release();  // the tool face's first reference is this face's
    // Returned from a local because tool_.Release() may already have deleted this object.
    return left;
}

int CSceneProgressTool::CustomToolFace::AddRef()
{
    return ++owner_->toolCount_;
}

int CSceneProgressTool::CustomToolFace::Release()
{
    const int left = --owner_->toolCount_;
    if (left == 0)
        owner_->FreeWhenUnused();
    return left;
}

const GUID* CSceneProgressTool::CustomToolFace::GetGuid()
{
    return &IID_IVitrelSceneProgress;
}

void CSceneProgressTool::FreeWhenUnused()
{
    // Either face may outlast the other, so both counts are tested before anything is freed.
    if (count_ != 0 || toolCount_ != 0)
        return;
    if (scenes_)
        scenes_->Release();
    delete this;
}

bool CSceneProgressTool::ShowProgress(const char* text, const char* text2)
{
    text_ = text ? text : "";
    text2_ = text2 ? text2 : "";
    // shown_ keeps the manager's answer: a shown tool isn't added twice, and a refused one is
    // tried again on the next call.
    if (!shown_ && scenes_)
        shown_ = scenes_->AddSceneTool(&tool_, 0);
    if (scenes_)
        scenes_->Refresh();
    return true;
}

bool CSceneProgressTool::HideProgress()
{
    if (shown_ && scenes_)
        scenes_->RemoveSceneTool(&tool_);
    shown_ = false;
    if (scenes_)
        scenes_->Refresh();
    return true;
}

bool CSceneProgressTool::SetProgressRange(int minimum, int maximum)
{
    // An empty or reversed range is refused and the old one kept, so this call can't leave
    // DrawProgress a zero divisor.
    if (minimum >= maximum)
        return false;
    minimum_ = minimum;
    maximum_ = maximum;
    return true;
}

bool CSceneProgressTool::SetProgressPosition(int position)
{
    // Both ends are accepted; a position outside them is refused, not clamped.
    if (position < minimum_ || position > maximum_)
        return false;
    position_ = position;
    if (scenes_)
        scenes_->Refresh();
    return true;
}

void CSceneProgressTool::ViewportSize(I2DSceneDraw* draw, int* width, int* height)
{
    *width = *height = 10;
    ISceneContext* context = draw ? draw->GetSceneContext() : nullptr;
    if (ISceneContext3D* context3D = context ? context->Get3DContext() : nullptr) {
        int x = 0, y = 0, w = 0, h = 0;
        context3D->GetViewportRect(&x, &y, &w, &h);
        if (w > 0 && h > 0) {
            *width = w;
            *height = h;
            return;
        }
    }
    // Reached when there is no 3D context or its rectangle is empty; without a usable bitmap
    // either, the size stays 10 by 10.
    if (const OverlayBitmap* bitmap = draw ? draw->GetCurrentBitmap() : nullptr)
        if (bitmap->Width() > 0 && bitmap->Height() > 0) {
            *width = bitmap->Width();
            *height = bitmap->Height();
        }
}

void CSceneProgressTool::DrawProgress(I2DSceneDraw* draw)
{
    if (!draw)
        return;
    int w = 10, h = 10;
    ViewportSize(draw, &w, &h);
    const float left = 0.1f * static_cast<float>(w);
    const float right = 0.9f * static_cast<float>(w);
    const float top = 0.9f * static_cast<float>(h);
    const float bottom = 0.95f * static_cast<float>(h);
    const ScenePointF band[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const SceneBrush white{BAND_COLOUR};
    draw->FillPolygon(&white, band, 4);
    // Converting before subtracting avoids integer division and int overflow.
    const double share = static_cast<double>(position_ - minimum_) / static_cast<double>(maximum_ - minimum_);
    // The band spans 10% to 90% of the width. With w 1000, range 0 to 200 and position 50, share
    // is 0.25 and the fill ends at 300.
    const float end = static_cast<float>(static_cast<double>(w) * (0.8 * share + 0.1));
    const ScenePointF done[4] = {{left, top}, {end, top}, {end, bottom}, {left, bottom}};
    const SceneBrush green{FILL_COLOUR};
    // Painted second so that it covers the left part of the full band.
    draw->FillPolygon(&green, done, 4);
}
