#pragma once
// PHOTO_SCENE_PANEL: the scene panel that shows the stone's photo in the
// scanning station's panels. It works on a scene view (and a second one),
// keeps its photo conversions, a holder whose linked objects go with it,
// and listens to the engine's object, transform and photo events while it
// lives. Its values are read through getValue and written through
// setValue; it reports its title, status line and basis state through
// sinks the embedding panel hands it, and reaches the view's window (its
// lenses, photo and menus) through the host the window's side installs.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/ScenePanels.h"

#include <cstdint>
#include <vector>

struct SCENE_VIEW;
class BASIS;
class SCENE_DRAWER;
class SCENE_STRIP_HOST;
class PHOTO_IMAGE;
class SCENE_LENS;
class VIEW_TRANSFORM;

// Where a photo scene reports a text (its title, its status line).
class KAVEM_API TextSink {
public:
    virtual ~TextSink();
    virtual void setText(const char* text) = 0;
    // The text shown now; never null.
    virtual const char* getText() = 0;
};

// Where a photo scene reports its basis state (0-3, value 9) or the
// number value 49 carries.
class KAVEM_API StateSink {
public:
    virtual ~StateSink();
    virtual void setState(int state) = 0;
};

// What the lens under a point reads (SceneLens::readPoint): the photo
// pixel, the scene point, the lens's magnification and the noise.
struct PHOTO_SCENE_LENS_READING {
    int value = 0;
    double x = 0, y = 0;
    double magnification = 1;
    double noise = 0;
};

// The window side of a photo scene: the view's window with its lenses,
// photo and placement, the embedding panel's title control and the
// scenes' active choice. Installed by the panel that embeds the scene;
// without one the scene works on its view record alone.
class KAVEM_API PHOTO_SCENE_HOST {
public:
    virtual ~PHOTO_SCENE_HOST();
    // The first lens not hidden whose box holds the centred picture point,
    // borders included; null when none.
    virtual SCENE_LENS* lensAt(int x, int y) = 0;
    // The lens's reading at the centred picture point.
    virtual void readLens(SCENE_LENS* lens, int x, int y, PHOTO_SCENE_LENS_READING* out) = 0;
    // The photo the view shows; null when none.
    virtual PHOTO_IMAGE* photo() = 0;
    // The view's model placement (the scene basis).
    virtual BASIS* placement() = 0;
    // The window takes the transformation and repaints.
    virtual void setViewTransform(const VIEW_TRANSFORM& t) = 0;
    virtual void invalidate() = 0;
    // The desktop's resize cursor for frame edges (EDGE_LEFT ...); null for
    // none.
    virtual const struct MOUSE_CURSOR* edgeCursor(int edges) = 0;
    // Opens the lens's context menu at the mouse, or with null the scene's.
    virtual void showMenu(SCENE_LENS* lens) = 0;
    // The scene became the active one (or stopped being it): the scenes'
    // choice and the title control follow.
    virtual void setActive(bool on) = 0;

    // What the scene's objects and photo commands ask of the window;
    // without a window nothing happens and nothing is answered.
    // A scene object's drawer joins the view (also drawn into the lenses
    // when withLayers is set), or leaves it.
    virtual void addDrawer(SCENE_DRAWER* drawer, bool withLayers);
    virtual void removeDrawer(SCENE_DRAWER* drawer);
    // The view's drawing colour index; 0 here.
    virtual int drawColour();
    // The choice among the scene objects' current buttons (one at a time);
    // null here.
    virtual void* radioGroup();
    // The photo command on the own picture of every lens that snaps its
    // own photo automatically and is shown; those pictures are rebuilt.
    virtual void runLensPhotoCommand(int kind);
    // Every lens takes one more camera-noise sample.
    virtual void sampleLensNoise();
    // The whole picture is drawn anew; here invalidate.
    virtual void redrawAll();
    // The scene is the engine's current object; false here.
    virtual bool isCurrent();
};

// The photo transformation in use corrects a photo point in place; false
// when there is none. The marking panel installs it.
typedef bool (*PHOTO_SCENE_CORRECTION)(double& x, double& y);
KAVEM_API void SetPhotoSceneCorrection(PHOTO_SCENE_CORRECTION correction);
KAVEM_API PHOTO_SCENE_CORRECTION GetPhotoSceneCorrection();

enum : int {
    PHOTO_SCENE_PANEL_TYPE = 0x2202,
};

// Called by value 43 with its argument object and the callback's data;
// answers what value 43 answers.
typedef int (*PHOTO_SCENE_CALLBACK)(OBJECT* argument, void* data);

class KAVEM_API PHOTO_SCENE_PANEL : public SCENE_PANEL {
public:
    // The view's transformation is sized to its picture and takes the
    // capture of the photo frame settings; the view's flags gain 0x518.
    PHOTO_SCENE_PANEL(SCENE_VIEW* view, int value, SCENE_VIEW* second, int word);
    // Deletes the holder's objects and leaves the six event listeners.
    ~PHOTO_SCENE_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    ViewChannelTable* getConversions() override { return &channels_; }
    double getScale() override;
    double setScale(double scale) override;
    void refresh() override;

    // Values (id: type, answer): 6, 7 int, the mouse point; 10 bool, frame 1 shown (bit 0 of the
    // frame word); 24, 26, 27, 41, 45 bool, bits 11, 12, 14, 19, 21 of the
    // flags; 32 int, the view's palette colour as 0xBBGGRR; 43 pointer,
    // the callback with the object the buffer holds; 47 bool, active; 55
    // and 61 pointer, the owner words; 62 pointer, the view's settings; 67
    // pointer, the last word. A pointer id asked as another type, or a
    // value that does not convert, answers 1; other ids go to the base.
    int getValue(int id, int type, void* buffer) override;
    // Writes (id: type): 4, 48 text to the title sink; 5 text to the status
    // sink; 54 text appended to the title after "; "; 6, 7 int the mouse
    // point; 8 the status read-out of the mouse point; 9 bool, true: the
    // basis state to the basis sink; 49 int to the basis sink; 10, 24,
    // 26, 27, 41, 45 bool, the bits getValue reads; 13 pointer, one mouse
    // event (a SCENE_MOUSE_RECORD); 19 the hover claim; 21 pointer, a
    // placement change (a CONFORM); 22 the placement reset; 25 the mouse
    // tracking ends; 32 int, 0xBBGGRR the view's colour; 42 int, the
    // capture size (width low, height high; a zero part changes nothing);
    // 47 bool, active; 50 bool, bit 0 of the view's flags; 55, 61 pointer,
    // the owner words; 56 stops the dispatch; 57 pointer, an object linked
    // to the holder (null refused). A value that does not convert answers
    // 1 and changes nothing; other ids go to the base.
    int setValue(int id, int type, void* buffer) override;
    OBJECT* getPicture() override;
    BASIS* getBasis() override;

    // The column of scene-object strips: each new object's strip goes below
    // the last (its height plus 2), its controls made on the strip panel
    // and shown through the strip host; a strip taken out closes its gap.
    SCENE_OBJECT* addObject(OBJECT* object) override;
    int removeObject(OBJECT* object) override;
    void removeControl(OBJECT* strip) override;
    // The column height to the strip host, which redraws; then the scene.
    void updateLayout() override;
    // A photo command on an image of the scene (null: its picture). On the
    // picture, unless the view holds a picture of its own (flags bit 0),
    // the command runs on it and, for kinds 0, 1, 2, 5, 6, 7 and 9, the
    // lenses take a noise sample and the view's placement undoes the
    // photo's: kinds 0 and 2 the stored placement, kinds 6 and 9 with
    // value 53 true the holder transform (mode 2; otherwise the marking
    // contour is made and dropped, the move error sounds and the stored
    // placement stays); the view is redrawn whole and, while the scene is
    // current and the kind is not 7, SCENE_EVENT_PHOTO is raised. Any kind
    // but 3 on the picture also runs on the lenses' own pictures.
    void photoCommand(OBJECT* image, int kind) override;

    // Where the strips are shown and the panel their controls are made on
    // (not owned; null: none). Both outlive the panel.
    void setStripHost(SCENE_STRIP_HOST* strips, OBJECT* panel);
    // The y of the next strip.
    int columnHeight() const { return columnHeight_; }
    // What the panel's scene objects ask of it (the scene-object callback,
    // kinds 1-10): 1 remove the strip, 2 and 3 add a drawer (2 also to the
    // lenses), 4 remove it, 5 refresh, 6 lay out, 7 the radio group, 8 the
    // strip colour 252, 9 the scene, 10 the drawing colour.
    static intptr_t SceneObjectRequest(SCENE_OBJECT* object, void* panel, void* data, int kind);

    // A colour or list selection dropped on the scene: a click counts on
    // a release ((state & 0x101) = 0x100 or (state & 0x404) = 0x400). A
    // colour index becomes value 32, photo command 7 runs on the picture
    // and the scene refreshes; answers 1 (taken). Of the objects, those a
    // scene object can show are counted; on a release, when there are any,
    // a deferred call adds them to the column. Answers the count.
    int dropColour(int colour, int state);
    int dropObjects(OBJECT* const* objects, int count, int state);

    // The sinks and the host (not owned; null: none).
    void setSinks(TextSink* title, TextSink* status, StateSink* basis);
    void setHost(PHOTO_SCENE_HOST* host) { host_ = host; }
    PHOTO_SCENE_HOST* host() const { return host_; }

    // The status line for the mouse point (value 8).
    void showPointReadout();
    // The basis state value 9 reports: 1 without a picture or placement,
    // 2 after a per-photo reset, 3 after a holder reset, else 0.
    int basisState();
    // One mouse event (value 13).
    void mouseEvent(const SCENE_MOUSE_RECORD& record);

    // The scene objects shown, in dispatch order; those addObject made are
    // the panel's.
    std::vector<SCENE_OBJECT*> objects;
    int32_t mouseX = 0;
    int32_t mouseY = 0;

    SCENE_VIEW* view() const { return view_; }
    SCENE_VIEW* secondView() const { return second_; }
    int value() const { return words_[1]; }
    int word() const { return word_; }
    // Objects linked to it are deleted with the panel.
    OBJECT& holder() { return holder_; }
    // The view's double read and set by the station panels (its scale).
    double viewValue() const;
    void setViewValue(double value);

    void setCallback(PHOTO_SCENE_CALLBACK callback, void* data);
    void setOwnerWords(void* word55, void* word61);

    // The flag words the values read.
    uint32_t frameWord = 0;
    uint32_t flags = 0;
    int32_t active = 0;
    intptr_t lastWord = 0;

    // Engine events the panel listens to.
    static const int kEvents[6];

protected:
    // One of kEvents was raised.
    virtual void onEngineEvent(int code, void* argument);

private:
    template <int Code>
    static void eventHandler(void* key, void* argument);
    // The column's size to the strip host, which redraws.
    void layOutStrips();

    SCENE_VIEW* view_;
    ViewChannelTable channels_;
    int words_[2];
    SCENE_VIEW* second_;
    PHOTO_SCENE_CALLBACK callback_ = nullptr;
    void* callbackData_ = nullptr;
    void* ownerWords_[2] = {nullptr, nullptr};
    TextSink* title_ = nullptr;
    TextSink* status_ = nullptr;
    StateSink* basis_ = nullptr;
    PHOTO_SCENE_HOST* host_ = nullptr;
    SCENE_STRIP_HOST* strips_ = nullptr;
    OBJECT* stripPanel_ = nullptr;
    int columnHeight_ = 0;
    OBJECT holder_;
    int word_;
};

// 1 for a non-null object of type PHOTO_SCENE_PANEL_TYPE.
KAVEM_API int IsPhotoScenePanel(const OBJECT* object);
