#pragma once
// PHOTO_SCENE_PANEL: the scene panel that shows the stone's photo in the
// scanning station's panels. It works on a scene view (and a second one),
// keeps its photo conversions, a holder whose linked objects go with it,
// and listens to the engine's object, transform and photo events while it
// lives. Its values are read through getValue.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/ScenePanels.h"

#include <cstdint>

struct SCENE_VIEW;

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

    // Values (id: type, answer): 10 bool, frame 1 shown (bit 0 of the
    // frame word); 24, 26, 27, 41, 45 bool, bits 11, 12, 14, 19, 21 of the
    // flags; 32 int, the view's palette colour as 0xBBGGRR; 43 pointer,
    // the callback with the object the buffer holds; 47 bool, active; 55
    // and 61 pointer, the owner words; 62 pointer, the view's settings; 67
    // pointer, the last word. A pointer id asked as another type, or a
    // value that does not convert, answers 1; other ids go to the base.
    int getValue(int id, int type, void* buffer) override;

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

    SCENE_VIEW* view_;
    ViewChannelTable channels_;
    int words_[2];
    SCENE_VIEW* second_;
    PHOTO_SCENE_CALLBACK callback_ = nullptr;
    void* callbackData_ = nullptr;
    void* ownerWords_[2] = {nullptr, nullptr};
    OBJECT holder_;
    int word_;
};

// 1 for a non-null object of type PHOTO_SCENE_PANEL_TYPE.
KAVEM_API int IsPhotoScenePanel(const OBJECT* object);
