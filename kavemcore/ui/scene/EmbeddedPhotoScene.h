#pragma once
// A photo scene embedded in a station panel: the PHOTO_SCENE_PANEL over
// one of the panel's scene views, with the window side it works through
// (the view's lenses, photo and placement, the popups, the panel's title
// control and the scenes' active choice). The view's owner callback
// hands the scene out, so the view reports the mouse to it.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PhotoScenePanel.h"

class BITMAP_CONTROL;
class RADIO_GROUP;
class SCROLL_VIEW;
class SCENE_VIEW_WINDOW;

class KAVEM_API EMBEDDED_PHOTO_SCENE : public PHOTO_SCENE_HOST {
public:
    // The scene over the view's record with the sinks (not owned; null:
    // none); titleControl (null: none) shows whether the scene is active.
    EMBEDDED_PHOTO_SCENE(SCENE_VIEW_WINDOW* view, TextSink* title, TextSink* status, StateSink* basis,
                         BITMAP_CONTROL* titleControl);
    // Deletes the scene and leaves the view without an owner.
    ~EMBEDDED_PHOTO_SCENE() override;
    EMBEDDED_PHOTO_SCENE(const EMBEDDED_PHOTO_SCENE&) = delete;
    EMBEDDED_PHOTO_SCENE& operator=(const EMBEDDED_PHOTO_SCENE&) = delete;

    PHOTO_SCENE_PANEL* scene() const { return scene_; }
    // The scroll view that shows the scene's column of object strips and
    // the panel their controls are made on (null: none); both outlive the
    // scene.
    void setStripView(SCROLL_VIEW* view, OBJECT* panel);
    SCENE_VIEW_WINDOW* view() const { return view_; }

    SCENE_LENS* lensAt(int x, int y) override;
    void readLens(SCENE_LENS* lens, int x, int y, PHOTO_SCENE_LENS_READING* out) override;
    PHOTO_IMAGE* photo() override;
    BASIS* placement() override;
    void setViewTransform(const VIEW_TRANSFORM& t) override;
    void invalidate() override;
    const MOUSE_CURSOR* edgeCursor(int edges) override;
    // The lens's menu, or the scene's: "Basis" and "Create lens".
    void showMenu(SCENE_LENS* lens) override;
    // On: the scene's member of the photo scenes' choice (one at a time)
    // is chosen and the scene becomes the current object. The title
    // control shows 201/201 with text 251/201 while active, else 184/184
    // with text 176/184.
    void setActive(bool on) override;
    void addDrawer(SCENE_DRAWER* drawer, bool withLayers) override;
    void removeDrawer(SCENE_DRAWER* drawer) override;
    int drawColour() override;
    // The scene's own choice of one current strip button.
    void* radioGroup() override;
    void runLensPhotoCommand(int kind) override;
    void sampleLensNoise() override;
    // The view's flags 0x60 (photo cache and owner told) and invalidate.
    void redrawAll() override;
    bool isCurrent() override;

private:
    class Choice;
    class Strips;
    static int ownerCallback(SCENE_VIEW_WINDOW* view, uint32_t data, void* value, int code);
    void paintTitle(bool on);

    SCENE_VIEW_WINDOW* view_;
    BITMAP_CONTROL* titleControl_;
    PHOTO_SCENE_PANEL* scene_;
    Choice* choice_;
    RADIO_GROUP* strips_;
    Strips* stripHost_ = nullptr;
    uint32_t key_;
};
