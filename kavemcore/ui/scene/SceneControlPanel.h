#pragma once
// The "Control panel": the control surface of the current scene in a
// scrollable area, followed on every change of the current object.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneControl.h"
#include "ui/toolkit/NamedPanel.h"

class FRAME_BOX;
class OBJECT_COMBO;
class SCROLL_VIEW;
class SceneControlPanel;

// Forwards the hosted control object's requests to the panel's area.
class KAVEM_API SceneControlContent : public SCENE_OBJECT_LIST_MEMBER {
public:
    explicit SceneControlContent(SceneControlPanel* panel) : panel_(panel) {}

    int attachControl(SCENE_CONTROL_OBJECT* control) override;
    void detachControl(SCENE_CONTROL_OBJECT* control) override;
    void redrawAll() override;
    void setContentSize(int width, int height) override;
    void offsetChildrenInRect(const Gr_box& box, int dx, int dy) override;

private:
    SceneControlPanel* panel_;
};

class KAVEM_API SceneControlPanel : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y); listens to the current object.
    SceneControlPanel(int x, int y);
    ~SceneControlPanel() override;

    // The current scene's control object into the area, the title and the
    // field from the object the scene shows.
    void update();
    SCENE_CONTROL_OBJECT* hosted() const { return hosted_; }

    OBJECT_COMBO* sceneField;
    SCROLL_VIEW* area;
    FRAME_BOX* frame;
    SceneControlContent* areaContent;

private:
    SCENE_CONTROL_OBJECT* hosted_ = nullptr;
};

// At the stored position of panel id 0 moved by (-128, -8), titled
// "Control panel", updated once.
KAVEM_API SceneControlPanel* OpenSceneControlPanel();
