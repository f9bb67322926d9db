#pragma once
// The scene row of a group defect: beside the row's controls a refraction
// button (the inclusion drawn where it is, or as seen through the stone's
// surface), the option to draw inclusions that would not be visible, the
// ellipse copy of a one-point defect, and the clarity read-out while the
// pointer passes over one of the defect's points.

#include "KavemApi.h"
#include "ui/scene/SceneControlRow.h"

#include <cstdint>
#include <string>

class GROUP_DEFECT;
class MENU;
class TOGGLE_BUTTON;
struct SCENE_MOUSE_POINT;

enum : int { GROUP_DEFECT_SCENE_OBJECT_TYPE = 8450 };

enum : uint32_t {
    GROUP_DEFECT_ROW_REFRACTION = 0x1,
    GROUP_DEFECT_ROW_UNVISIBLE = 0x2,  // "Draw 'unvisible' inclusions"
    GROUP_DEFECT_CURRENT = 0x2,        // the defect's own flags: its row is current
};

// The refraction button's icons, resting and under the pointer.
KAVEM_API extern const char* const GROUP_DEFECT_ROW_ICONS[2];

class KAVEM_API GroupDefectSceneObject : public SCENE_CONTROL {
public:
    GroupDefectSceneObject() = default;
    ~GroupDefectSceneObject() override;

    int getType() const override;
    // The row with the refraction button at x + 234; the panel button
    // opens the defect's panel ("Control panel") and offers "Create ellips
    // copy"; the colour box offers "Draw 'unvisible' inclusions"; the
    // pointer's pass shows the clarity.
    void createControls(OBJECT* host) override;
    void attachHost(OBJECT* host) override;
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override;
    void forEachControl(SCENE_STRIP_FN fn, void* user) override;
    // The refraction button shows option bit 0; the drawer follows.
    void syncState() override;
    // The defect's placement; answers the current bit.
    bool getPlacement(BASIS& out) override;
    // The defect moved by the change with change state 4; null: state 0.
    void applyPlacement(const BASIS* change) override;
    // previous, or a new inclusion drawer (index 1.0, draw mode 2).
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    // Also into the defect's own flags (GROUP_DEFECT_CURRENT).
    void setCurrent(bool on) override;

    GROUP_DEFECT* defect() const;
    void setRefractionOption(bool on);
    void setUnvisibleOption(bool on);
    // The drawer's index: the workspace's refractive index with refraction,
    // else 1.0; its draw mode 1 with the unvisible option, else 2.
    void updateInclusionDrawer();
    void fillPanelMenu(MENU* menu);
    void fillDrawingMenu(MENU* menu);
    // The pointer's pass (event 513): with refraction off, the first ring
    // point within 3 pixels of the pick ray puts "name: clarity grade"
    // into the scene's status. 1 unless refraction is on.
    int showDefectClarity(const SCENE_MOUSE_POINT& mouse);

    uint32_t options = 0;
    TOGGLE_BUTTON* refraction = nullptr;

private:
    // The option bit, the drawer, and an active row's redraw with the
    // defect's change state 4.
    void setOption(uint32_t bit, bool on);
};

// "name: clarity " and the current appraiser's clarity text of the
// defect's grading entry, "n/a" without one.
KAVEM_API std::string DefectClarityText(GROUP_DEFECT* defect);

KAVEM_API SCENE_OBJECT* NewGroupDefectSceneObject();
// The factory of group-defect rows (8450) and the refraction icons.
KAVEM_API void RegisterGroupDefectSceneObject();
