#pragma once
// The scene row of a figure (a placed diamond, octahedron or polyhedron):
// its drawing options (light, trace, ray, selection, indicators, filled
// selected sides), stored with the project in the record "SCF0", and a
// second drawer showing the figure through its refracting surface, switched
// by the row's DefoS button. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneControlRow.h"

#include <atomic>
#include <cstdint>
#include <string>

class FIGURE_ENTRY;
class MENU;
class MotorTargetList;
class OBJECT_REF;
class STREAM;
class TOGGLE_BUTTON;
struct DEVORU;
struct SCENE_MOUSE_POINT;

enum : int { FIGURE_SCENE_OBJECT_TYPE = 8449 };

// Fields and bits of the option word.
enum : uint32_t {
    FIGURE_OPT_REFLECTIONS_SHIFT = 4,   // 4 bits: 0, 1 or 2 reflections
    FIGURE_OPT_REFRACTION = 1u << 8,    // the stored refractive index counts
    FIGURE_OPT_DEFOS = 1u << 9,         // the refraction drawer is in the scene
    FIGURE_OPT_RAY_SHIFT = 12,
    FIGURE_OPT_LIGHT_SHIFT = 16,
    FIGURE_OPT_TRACE_SHIFT = 20,
    FIGURE_OPT_SELECT_SHIFT = 24,       // 2 bits: off, object, side, bone
    FIGURE_OPT_INDICATOR_SHIFT = 26,    // bits 26-28: object, side, cluster
    FIGURE_OPT_FILL_SELECTED = 29,      // a bit number
    FIGURE_OPT_UNVISIBLE = 1u << 30,    // "Draw 'unvisible' inclusions"
    FIGURE_OPTIONS_START = 0x1E000000,  // selection "Side", every indicator on
};

// The station setting "Show 3D coordinates": nonzero adds the pick point
// and the side plane in stone coordinates to the facet read-out; 0 by
// default and without the setting.
KAVEM_API int FigureShow3DCoordinates();

// The DefoS button's picture (both looks).
KAVEM_API extern const char* const FIGURE_ROW_DEFOS_ICON;

class KAVEM_API FigureSceneObject : public SCENE_CONTROL {
public:
    // The workspace's refractive index, options FIGURE_OPTIONS_START.
    FigureSceneObject();
    // The refraction drawer (without owner calls) and the DefoS button.
    ~FigureSceneObject() override;

    int getType() const override;
    // "SCF0", the "SCC0" record, the options (u32), the refractive index
    // (double): 24 bytes. Nothing is taken from a short record.
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override {}

    // The row with the DefoS button at x + 234 (its menu the refraction
    // menu), the colour box's menu the view menu; the panel button opens
    // the figure's panel.
    void createControls(OBJECT* host) override;
    void attachHost(OBJECT* host) override;
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override;
    void forEachControl(SCENE_STRIP_FN fn, void* user) override;
    // As the row; a stored DefoS bit brings the refraction drawer back.
    void syncState() override;
    // Switching off takes the refraction drawer out too.
    void setActive(bool on) override;
    // Takes both drawers out of the view and deletes them.
    void release() override;
    // An active row's figure drawer is made anew; the colour follows.
    void notifyIfActive() override;
    // 5, 2 active, 8 current, then 48 with the DefoS bit, else 16; 0x40
    // for a diamond under the scene's mouse tool (value 58 is 1).
    int stateFlags() const override;
    // The figure's placement; answers the current bit.
    bool getPlacement(BASIS& out) override;
    // The figure takes the placement with change state 4; null: state 0.
    void applyPlacement(const BASIS* placement) override;
    // previous, or a polyhedron painter's drawer with the mode of option
    // bits 12-23 and the fill flag of bit 29.
    SCENE_DRAWER* makeDrawer(SCENE_DRAWER* previous) override;
    void setCurrent(bool on) override;
    // As the row's setState; bit 0x10 asks for the DefoS state of bit
    // 0x20, pressing the button when it differs.
    void setStateFlags(int bits) override;

    FIGURE_ENTRY* figure() const;

    // Adds (on) or takes out the refraction drawer (made on first use);
    // the DefoS bit follows.
    void showRefractionDrawer(bool on);
    // The refraction drawer's index (the stored one with "Refraction",
    // else 1.0), reflection count (bits 4-7) and draw mode (1 with
    // "unvisible" inclusions, else 2).
    void updateRefractionDrawer();
    // The figure drawer's mode and fill flag; an active row redraws.
    void updateFigureDrawer();
    // The figure's colour into the row and the figure drawer.
    void updateColour();
    // The 4-bit field at the shift, or one bit; the figure drawer follows
    // and a refresh is posted.
    void setOptionField(int shift, int value);
    void setOptionBit(int bit, bool on);

    // The pointer's pass (event 513): the read-out of the side under the
    // pointer appended to the scene's status, the pass claimed. 0 without
    // an indicator bit or a scene, else 1.
    int showFacetInfo(const SCENE_MOUSE_POINT& mouse);

    // The side the event's ray meets (from its origin towards the
    // viewer, the frontmost); -1 for none.
    int hitSide(const SCENE_MOUSE_POINT& mouse);
    // The marking colour: the palette entry nearest (255, 0, 255), or what
    // the owner answers (callback kind 10); 195 stands for the figure's own.
    int markingColour();
    // Paints the side in the marking colour, or back in the figure's own
    // when it carries it already.
    void toggleFacetMark(int side);
    // Left press (514): "Object" selection makes the row current, "Side"
    // paints the hit side; 0 when nothing was done.
    int pickFacet(const SCENE_MOUSE_POINT& mouse);
    // Under the scene's mouse tool (value 58 is 1): the facet's provider
    // for the marking tool offered to the scene (value 71), or, when the
    // scene does not take it, a popup it fills; 1 then, else 0.
    int offerFacetMenuProvider(const SCENE_MOUSE_POINT& mouse);
    // The facet menu of the hit side (under the mouse tool only the
    // provider above): "Mark the facet" / "Unmark the
    // facet", "Set facet perpendicular to scene", and with motor axis 1 the
    // "Align facet on ..." turns; 0 when no side is hit.
    int fillFacetMenu(MENU* menu, const SCENE_MOUSE_POINT& mouse);
    // The view turned so that the side the ray meets faces the viewer
    // (its normal onto (1, 0, 0)).
    void setFacetPerpendicularToScene(const DEVORU& origin, const DEVORU& direction);
    // Hover pass (521): with Shift (flag bits 0-1) or flag bit 2 the
    // figure's silhouette
    // (nearest (255, 0, 0)) and name go into the scene's hover sink, else
    // the figure is handed to the scene's user object (value 70) when it
    // takes it. 0 without a hit or when that object refuses the figure.
    int pickFigureForReadOut(const SCENE_MOUSE_POINT& mouse);

    void fillRefractionMenu(MENU* menu);
    void fillViewMenu(MENU* menu);
    // The panel button's menu: the figure's panels ("PANEL " and the panel
    // name), the brilliant conversion, the new objects, the octahedron
    // orientations, "Reset basis" of a polyhedron, a diamond's polish
    // report submenus, then "Outside", "Move in plane", "Resize in object"
    // and "Colors".
    void fillPanelMenu(MENU* menu);

    double refractiveIndex;
    uint32_t options = FIGURE_OPTIONS_START;
    SCENE_DRAWER* refractionDrawer = nullptr;
    TOGGLE_BUTTON* defos = nullptr;
};

// The current button's menu: the other figures, then the scene panels,
// each marked while the figure holds it as a child; choosing one links it
// under the figure or, when marked, removes that link.
KAVEM_API void FigureLinkMenu(MENU* menu, FIGURE_ENTRY* figure);

// What the facet menu tells the marking tool of a picked side: for a
// diamond the side counted from 1 and, with flag bit 0, the plane through
// the silhouette edge within 15 pixels of the ray; side 0 for other
// figures, which name only the figure.
struct FACET_MENU_MESSAGE {
    int side = 0;
    int flags = 0;
    PLANE plane = PLANE(DEVORU(0, 0, 0), 0);
    int last = -1;
};
KAVEM_API FACET_MENU_MESSAGE FacetMenuMessage(const FIGURE_ENTRY& figure, int side, const SCENE_MOUSE_POINT& mouse);

// The marking tool's contribution to a facet's menu: the message, the
// figure (its name, "noname" without one) and the scene, both held by
// reference. Counted from 1; the last release deletes it. The marking
// extension that would add its items is absent here: it adds none.
class KAVEM_API FACET_MENU_PROVIDER : public SCENE_MENU_CONTRIBUTOR {
public:
    FACET_MENU_PROVIDER(FIGURE_ENTRY* figure, SCENE_PANEL* scene, const FACET_MENU_MESSAGE& message);
    void retain() override;
    void release() override;
    void fillMenu(MENU* menu) override;
    const char* name() override { return name_.c_str(); }
    OBJECT* figure() { return figure_.get(); }
    OBJECT* scene() { return scene_.get(); }

    FACET_MENU_MESSAGE message;

private:
    ~FACET_MENU_PROVIDER() override;

    std::atomic<int> count_{1};
    std::string name_;
    OBJECT_REF figure_;
    OBJECT_REF scene_;
};

// The texts of the view menu's items for the option word.
KAVEM_API std::string FigureLightText(uint32_t options);
KAVEM_API std::string FigureTraceText(uint32_t options);
KAVEM_API std::string FigureRayText(uint32_t options);
KAVEM_API std::string FigureSelectText(uint32_t options);
KAVEM_API std::string FigureIndicatorText(uint32_t options);

// Slope and azimuth (degrees) of a diamond side's normal: slope 90 -
// asin(z) for a non-negative angle, else 90 + asin(z); azimuth atan2(y, x),
// plus 360 below -0.001.
KAVEM_API void SlopeAndAzimuth(const DEVORU& normal, double* slope, double* azimuth);
// Tilt and azimuth of a side's normal as the read-out shows them: tilt 0
// for z >= 1 or z <= -1, 90 - asin(z) upwards, -90 - asin(z) downwards.
KAVEM_API void SideTiltAndAzimuth(const DEVORU& normal, double* tilt, double* azimuth);
// The read-out text of side k of the figure under the placement for the
// option word's indicators (the pick point given for the coordinates,
// which only "Show 3D coordinates" adds); empty parts are left out.
KAVEM_API std::string FacetReadOutText(const FIGURE_ENTRY& figure, int side, const BASIS& placement, uint32_t options,
                                      const DEVORU* pickPoint);

// A motor item's text: "%s: <first target, second target ...>", each
// target "axis value" (three decimals), " ..." after more than two.
KAVEM_API std::string FigureMotorItemText(const char* text, const MotorTargetList& targets);

// The number of reports of the kind ("POLISHRTF", "EXPORT", "POLISHHTML",
// ...) for the figure, one item per report added to the menu (only counted
// without one). No report templates are installed here: 0, nothing added.
KAVEM_API int ReportMenuService(OBJECT* figure, MENU* menu, const char* kind, int flagA, int flagB);
// "Polish Diamond Export..." and "Polish Diamond Import...": a diamond's
// as its panel menu gives them, disabled for any other figure.
KAVEM_API void PolishExportImportItems(MENU* menu, OBJECT* figure);
// The figure the last panel menu was built for (empty once it is gone).
KAVEM_API OBJECT_REF& MenuFigureRef();

KAVEM_API SCENE_OBJECT* NewFigureSceneObject();
// The factory of figure rows (8449) and the DefoS picture.
KAVEM_API void RegisterFigureSceneObject();
