#pragma once
// The Geom panel: a box, octahedron, pyramid or ellipsoid of chosen sizes
// put into the scene as a new fragment figure.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TREE_NODE;

class KAVEM_API GEOM_PANEL : public EDIT_PANEL {
public:
    GEOM_PANEL();
    ~GEOM_PANEL() override;
    // Hands the halved sizes (at least 1e-10 each) to the chosen solid.
    void run();

    NUMBER_EDIT* sizes[3];
    OBJECT_COMBO* solidKind;
    BITMAP_CONTROL* runButton;
};

// A solid's creator: 1 when it added a figure from the "GeomObjectType"
// record of the tree (its three doubles the half sizes), 0 without one.
using GEOM_SOLID_CREATOR = int (*)(TREE_NODE* record);

// The group of the solids "Cube", "Octahedron", "Pyramid" and "Sphere".
KAVEM_API OBJECT* GeomSolidKinds();
// The creator of the solid of that name; null for another name.
KAVEM_API GEOM_SOLID_CREATOR GeomSolidCreator(const char* name);

// The component list's opener: a new panel, shown, the desktop repainted.
KAVEM_API int OpenGeomPanel(void* data);
// Start-up: the panel's kind "Geom panel".
KAVEM_API void InstallGeomPanel();
