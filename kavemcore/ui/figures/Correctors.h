#pragma once
// Correctors follow up a move of a figure: the plane corrector keeps the
// figure moving parallel to a layer's planes, the resize corrector grows a
// diamond inside a crystal after every move. A corrector is the parent of
// the figure it watches; NotifyCorrectors hands it the placement change
// about to be applied. Each lives in its panel ("Plane Corrector", record
// "CP01"; "Resize Corrector", record "CP02").
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Edit.h"

class OBJECT_COMBO;
class TOGGLE_BUTTON;

enum : int {
    PLANE_CORRECTOR_TYPE = 0x1501,
    RESIZE_CORRECTOR_TYPE = 0x1502,
    CORRECTOR_PANEL_TYPE = 1080,    // 0x0438
    CORRECTOR_PANEL_2_TYPE = 1092,  // 0x0444
};

// Types 0x1500-0x15FF.
KAVEM_API int IsCorrector(const OBJECT* object);

class KAVEM_API PLANE_CORRECTOR : public OBJECT {
public:
    PLANE_CORRECTOR();
    int getType() const override;
    // The change (a FULL_BASIS) keeps the figure's origin moving within
    // the plane and turns it only about the plane's normal.
    virtual void notify(OBJECT* change);

    void setFigure(OBJECT* figure);
    void setPlane(OBJECT* layer);
    void setOn(int flag) { on = flag; }
    OBJECT* figure() const;
    OBJECT* plane() const;

    int32_t on = 1;

private:
    OBJECT* figure_ = nullptr;
    OBJECT* plane_ = nullptr;
};

class KAVEM_API RESIZE_CORRECTOR : public OBJECT {
public:
    RESIZE_CORRECTOR();
    int getType() const override;
    // The change becomes the move that also grows the diamond to the
    // largest size that fits the crystal among the planes and defects.
    virtual void notify(OBJECT* change);

    void assignDiamond(OBJECT* figure);
    void setCrystal(OBJECT* figure);
    void setDefects(OBJECT* a, OBJECT* b);
    void setPlanes(OBJECT* a, OBJECT* b);
    void setOn(int flag) { on = flag; }
    OBJECT* diamond() const;

    int32_t on = 1;
    OBJECT_REF crystal;
    OBJECT_REF plane1;
    OBJECT_REF plane2;
    OBJECT_REF defect1;
    OBJECT_REF defect2;

private:
    OBJECT* diamond_ = nullptr;
};

// The notify of every corrector the figure hangs under.
KAVEM_API void NotifyCorrectors(OBJECT* change, OBJECT* figure);

class KAVEM_API CORRECTOR_PANEL : public EDIT_PANEL {
public:
    // 112 x 112 at (x, y).
    CORRECTOR_PANEL(int x, int y, const char* title);
    CORRECTOR_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // The corrector's figure and plane from both combos.
    void update();
    // The button's state into the corrector and its text.
    void switched();

    TOGGLE_BUTTON* onOff;
    OBJECT_COMBO* figureField;
    OBJECT_COMBO* planeField;
    PLANE_CORRECTOR corrector;

private:
    void build();
};

class KAVEM_API CORRECTOR_PANEL_2 : public EDIT_PANEL {
public:
    // 176 x 182 at (x, y).
    CORRECTOR_PANEL_2(int x, int y, const char* title);
    CORRECTOR_PANEL_2();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // An older tag than "CP02" carries 32 bytes in place of the defects
    // and planes, which are skipped.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    void update();
    void switched();

    TOGGLE_BUTTON* onOff;
    // Diamond, crystal, defect, defect, plane, plane.
    OBJECT_COMBO* fields[6];
    RESIZE_CORRECTOR corrector;

private:
    void build();
};

// "PLANE" at the mouse, moved by (-66, -8).
KAVEM_API CORRECTOR_PANEL* OpenPlaneCorrector();
// "Resize" at the mouse, moved by (-88, -8), with the figure as its
// diamond.
KAVEM_API CORRECTOR_PANEL_2* OpenResizeCorrector(OBJECT* figure);
KAVEM_API void RegisterCorrectorPanels();
