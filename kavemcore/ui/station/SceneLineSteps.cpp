#include "ui/station/SceneLineSteps.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/TuneSteps.h"

namespace {

void ShowLines(SCENE_PANEL* scene, int holder, int green, int yellow)
{
    for (const auto& [id, on] : {std::pair{SCENE_VALUE_FRAME3, holder}, std::pair{SCENE_VALUE_FRAME1, green},
                                 std::pair{SCENE_VALUE_FRAME2, yellow}}) {
        int value = on;
        scene->setValue(id, PROPERTY_INT, &value);
    }
}

}  // namespace

void SCENE_LINE_LINK::transfer(int entering)
{
    if (entering) {
        PhotoFrameNotifier notifier(1);
        if (notifier.attach()) {
            if (frame1)
                notifier.setFrame1(frame1->left, frame1->top, frame1->right, frame1->bottom);
            ShowGreenFrameAndHolderLine(notifier, green, holderLine);
            if (yellow)
                notifier.setFrame2(yellow->left, yellow->top, yellow->right, yellow->bottom);
        }
        SCENE_PANEL* s = CurrentScene();
        std::vector<CONTOUR*> contours;
        if (source)
            source->list(contours);
        CONTOUR* first = contours.empty() ? nullptr : contours.front();
        scene.set(s);
        shown.set(first);
        if (!s)
            return;
        if (first) {
            s->addObject(first);
            if (SCENE_HANDLE* h = s->findSceneObjects(first, 0)) {
                h->setVisible(1);
                delete h;
            }
            s->updateLayout();
        }
        if (viewMode == SCENE_VIEW_RESET_ENTERING)
            s->resetView(nullptr, 0);
        ShowLines(s, holderLine != nullptr, green || frame1, yellow != nullptr);
        s->refresh();
        PostCallEx(nullptr, nullptr, nullptr, 0);
        return;
    }
    PhotoFrameSettingsRef settings;
    if (settings.attach()) {
        if (holderLine)
            holderLine->set(settings.getFrame3().bottom);
        const PHOTO_FRAME& f1 = settings.getFrame1();
        if (green)
            green->set(f1.left, f1.top, f1.right, f1.bottom);
        if (frame1)
            frame1->set(f1.left, f1.top, f1.right, f1.bottom);
        if (yellow) {
            const PHOTO_FRAME& f = settings.getFrame2();
            yellow->set(f.left, f.top, f.right, f.bottom);
        }
    }
    auto* s = static_cast<SCENE_PANEL*>(scene.get());
    if (s) {
        if (OBJECT* c = shown.get())
            s->removeObject(c);
        if (viewMode == SCENE_VIEW_RESET_LEAVING)
            s->resetView(nullptr, 0);
        ShowLines(s, 0, 0, 0);
        s->updateLayout();
        s->refresh();
        PostCallEx(nullptr, nullptr, nullptr, 0);
    }
    shown.set(nullptr);
    scene.set(nullptr);
}

SCENE_LINE_STEP::SCENE_LINE_STEP(const char* picture, HOLDER_LINE_RECORD* holderLine) : PICTURE_STEP(picture)
{
    lines.holderLine = holderLine;
}

WIZARD_STEP* SCENE_LINE_STEP::runStep()
{
    if (!starter || starter->RunProcess())
        return nextPage;
    return this;
}

WIZARD_STEP* SCENE_LINE_STEP_AUTO::runStep()
{
    if (autoStarter && autoStarter->RunProcess())
        return nullptr;
    return this;
}
