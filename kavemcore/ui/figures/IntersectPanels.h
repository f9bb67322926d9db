#pragma once
// Two developer panels over the body and figure intersections: the body
// test ("BTP0"), whose two fields take bodies (a chosen figure becomes its
// unplaced body) and follow the pairs the contour model builder
// intersects, and the intersect objects panel ("IP02"), which cuts a
// diamond figure by a model figure or builds a simple model from two.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class BUTTON;
class COLOR_SWATCH;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TOGGLE_BUTTON;
struct FIGURE_CUT_OPTIONS;

enum : int {
    BODY_TEST_PANEL_TYPE = 0x0459,
    INTERSECT_PANEL_TYPE = 0x043C,
};

class KAVEM_API BODY_TEST_PANEL : public EDIT_PANEL {
public:
    // 256 x 104 at (x, y), titled "Body test"; listens to the model
    // builder's pair events while it lives.
    BODY_TEST_PANEL(int x, int y);
    // For the project reader.
    BODY_TEST_PANEL();
    ~BODY_TEST_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // Posts the intersect action on the main loop.
    void postIntersect();
    // Both fields' bodies intersected into a new figure; nothing when one
    // holds no body with a mesh.
    void intersect();
    // Puts the object in the field as the user would: a figure becomes a
    // new body of its polyhedron.
    void choose(int field, OBJECT* object);

    OBJECT_COMBO* fields[2];
    BUTTON* button;

private:
    void build();
    void dropOwned(int field);
    OBJECT* owned_[2] = {nullptr, nullptr};  // bodies the panel made
};

class KAVEM_API INTERSECT_PANEL : public EDIT_PANEL {
public:
    // 224 x 256 at (x, y), titled "Intersect objects", the defaults set.
    INTERSECT_PANEL(int x, int y);
    // For the project reader.
    INTERSECT_PANEL();

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // A short record throws the stream error with the panel unchanged.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    void postIntersect();
    void postSimple();
    // The actions the buttons post.
    void intersect();
    void simple();
    // The status line's text ("" when none).
    const char* status() const;
    void setStatus(const char* text);
    FIGURE_CUT_OPTIONS options() const;

    OBJECT_COMBO* model;
    OBJECT_COMBO* diamond;
    TOGGLE_BUTTON* turn;
    NUMBER_EDIT* epsSelect;
    NUMBER_EDIT* epsCut;
    TOGGLE_BUTTON* centre;
    TOGGLE_BUTTON* resize;
    NUMBER_EDIT* fraction;
    TOGGLE_BUTTON* touching;
    COLOR_SWATCH* swatch;
    BUTTON* intersectButton;
    BUTTON* simpleButton;
    BITMAP_CONTROL* statusLine;

private:
    void build();
};

// A new intersect panel at the stored position of its type moved by
// (-112, -8), shown.
KAVEM_API INTERSECT_PANEL* OpenIntersectPanel();
// A new body test panel at the stored position of its type, shown.
KAVEM_API BODY_TEST_PANEL* OpenBodyTestPanel();
// Registers "Body test" and "Intersect Object" and adds both to the
// desktop's "Open" menu (once).
KAVEM_API void InstallIntersectPanels();
