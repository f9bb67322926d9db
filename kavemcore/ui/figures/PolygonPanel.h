#pragma once
// The "Polygon" panel: turns a fragment figure into a prism along x whose
// cross-section (in the y-z plane) is the square of side 200 cut by the
// enabled side rows, each the half-plane y cos a + z sin a < d (> d with
// the reverse switch). Stored as record "PSM1".
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class FRAME_BOX;
class NUMBER_EDIT;
class OBJECT_COMBO;
class POLYHEDRON;
class SCROLL_VIEW;
class TOGGLE_BUTTON;
class BUTTON;
class DEVORU2;

enum : int {
    POLYGON_PANEL_TYPE = 9216,  // 0x2400
};

// One side: its label, switches and fields (owned by the panel).
struct POLYGON_SIDE_ROW {
    Control* label;
    TOGGLE_BUTTON* enabled;
    NUMBER_EDIT* angle;  // degrees
    NUMBER_EDIT* distance;
    TOGGLE_BUTTON* reverse;
};

class KAVEM_API POLYGON_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x - 128, y - 8), titled "Polygon", no rows.
    POLYGON_PANEL(int x, int y);
    // For the project reader.
    POLYGON_PANEL();
    ~POLYGON_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // A row count beyond the record's bytes throws the stream error before
    // any row is made.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // Appends a row (angle 0, distance 1, enabled, not reversed).
    void addRow(double angle = 0, double distance = 1.0, bool reverse = false, bool enabled = true);
    // Posts one build on the main loop.
    void postBuild();
    // The prism for the chosen figure; prints "Intersection is empty\n" and
    // changes nothing when the rows leave fewer than three points.
    void build();

    OBJECT_COMBO* figure;
    FRAME_BOX* frame;
    SCROLL_VIEW* view;
    NUMBER_EDIT* height;
    BUTTON* add;
    BUTTON* insert;
    BUTTON* remove;
    std::vector<POLYGON_SIDE_ROW> rows;

private:
    void makeControls();
    // Puts the control into the view, which keeps only a record of it: the
    // labels and switches are the panel's (deleted with it), a number
    // field its edit ring's.
    template <class CONTROL>
    CONTROL* inView(CONTROL* control);
    NUMBER_EDIT* inView(NUMBER_EDIT* field);
    std::vector<Control*> viewControls_;
};

// Rebuilds the polyhedron (its caches dropped, POLYHEDRON::clearForRebuild)
// as the prism of the n polygon points (y, z) with half-height c along x:
// 2n vertices, 3n bones, n + 2 sides.
KAVEM_API void BuildPolygonPrism(POLYHEDRON& polyhedron, const DEVORU2* points, int n, double c);

// Opens a new panel at the stored position of id 0.
KAVEM_API POLYGON_PANEL* OpenPolygonPanel();
// The panel's object type ("Polar model").
KAVEM_API void RegisterPolygonPanelType();
