#pragma once
// The registry of scene panels: every scene panel links itself to
// SceneRoot while it lives, and ForEachScenePanel walks them. SCENE_PANEL
// is the face of a scene window that the rest of the engine talks to: the
// photo it shows, its photo conversion chain, its scale and its redraw.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

class ViewChannelTable;

enum : int {
    SCENE_PANEL_FIRST_TYPE = 0x2200,
    SCENE_PANEL_LAST_TYPE = 0x22FF,
};

// Scene panels are linked to it.
KAVEM_API extern OBJECT SceneRoot;

class KAVEM_API SCENE_PANEL : public OBJECT {
public:
    // Linked to SceneRoot.
    SCENE_PANEL();
    // Leaves SceneRoot.
    ~SCENE_PANEL() override;

    int getType() const override;  // 0x2200
    const char* getTypeName() const override;
    // The name of the hosting panel.
    const char* getName() const override;

    // The panel that hosts the scene; null here.
    virtual OBJECT* getPanel();
    // The photo the scene shows (a PHOTO_IMAGE); null here.
    virtual OBJECT* getPicture();
    // The conversions applied to photos taken or loaded into the scene;
    // null here.
    virtual ViewChannelTable* getConversions();
    // The scene's scale; 1 here.
    virtual double getScale();
    // Sets the scale and answers it; here the argument is ignored and 1
    // answered.
    virtual double setScale(double scale);
    // Redraws the scene; nothing here.
    virtual void refresh();
    // Reads value id as the type asked (PropertySet.h types) into buffer:
    // 0 done, 1 refused. Here every id is refused.
    virtual int getValue(int id, int type, void* buffer);
};

// The object as a scene panel; null for other objects.
KAVEM_API SCENE_PANEL* AsScenePanel(OBJECT* object);

// 1 for a non-null object of type code 0x2200-0x22FF.
KAVEM_API int IsScenePanel(const OBJECT* object);

// Answers non-zero to stop the walk.
typedef int (*SCENE_PANEL_VISITOR)(OBJECT* panel, void* user);

// Calls visit (panel, user) for each scene panel linked to SceneRoot, in
// link order, until one answers non-zero. Answers the number of panels
// visited, the stopping one included; a null visit only counts them.
KAVEM_API int ForEachScenePanel(SCENE_PANEL_VISITOR visit, void* user);
