#pragma once
// The "Cutting" panel: a rough figure cut along the facets of a diamond
// figure placed in it, chosen facet groups pushed out by a factor; named
// variants step through the list with ">>" and "<<".
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class BUTTON;
class FIGURE_ENTRY;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_EDIT;
class OBJECT_COMBO;

enum : int {
    CUTTING_VARIANT_TYPE = 5920,
    CUTTING_VARIANT_LIST_TYPE = 5936,
};

// Side indices of the diamond's polyhedron pushed out by the factor; none
// means the whole diamond grown by it.
class KAVEM_API CUTTING_VARIANT : public OBJECT {
public:
    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;

    void setFacets(const uint16_t* indices, int count, double factor);
    void setFacetRange(int first, int count, double factor);

    std::vector<uint16_t> facets;
    double factor = 1.0;

private:
    std::string name_;
};

// Owns its variants.
class KAVEM_API CUTTING_VARIANT_LIST : public OBJECT {
public:
    ~CUTTING_VARIANT_LIST() override;
    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    CUTTING_VARIANT* add(const char* name, int first, int count, double factor);

    std::vector<CUTTING_VARIANT*> variants;

private:
    std::string name_;
};

KAVEM_API int IsCuttingVariantList(const OBJECT* object);
// The 21 variants "Round diamond" over the side groups of the built-in
// round diamond.
KAVEM_API CUTTING_VARIANT_LIST* MakeRoundDiamondVariants();

// The placement seen from the frame's coordinates: spin conj(q_frame) q
// (normalised), scale s / s_frame, shift R_frame^-1 (t - t_frame) / s_frame.
KAVEM_API CONFORM PlacementInFrame(const BASIS& placement, const BASIS& frame);
// The plane in the frame of a placement carried into another frame by map
// (PlacementInFrame): normal q(n), offset s d - t | q(n).
KAVEM_API PLANE PlaneInFrame(const PLANE& plane, const CONFORM& map);

// The rough's polyhedron cut by the variant's planes of the diamond (side
// indices beyond the diamond's sides are passed over), or by the whole
// diamond grown by the factor; a fragment rough takes the result (an empty
// polyhedron when nothing is left) in its own placement.
KAVEM_API void ApplyCuttingVariant(FIGURE_ENTRY* rough, FIGURE_ENTRY* diamond, const CUTTING_VARIANT& variant);
// Clears the first selected node's selection and selects the node |steps|
// forward (back for steps < 0): 1, or 0 with no node selected when the end
// of the list is passed.
KAVEM_API int MoveListSelection(LIST_MODEL* model, int steps);

class KAVEM_API CUTTING_VARIANTS_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x - 128, y - 8), titled "Cutting", with the list
    // "Round diamond" chosen.
    CUTTING_VARIANTS_PANEL(int x, int y);
    ~CUTTING_VARIANTS_PANEL() override;

    // A group button: a temporary variant of the range and the factor
    // (below 0.0001 or not a number: 0.0001) applied; nothing without a
    // rough or a diamond.
    void cutWithFacetGroup(int first, int count, double factor);
    // ">>" (+1) and "<<" (-1): the selected variant applied, the selection
    // moved on.
    void stepVariant(int steps);
    void roughChosen(OBJECT* object);
    void listChosen(OBJECT* object);

    OBJECT_COMBO* rough;
    OBJECT_COMBO* diamond;
    OBJECT_COMBO* list;
    LIST_MODEL* model;
    LIST_CONTROL* variants;
    BUTTON* forward;
    BUTTON* back;
    BUTTON* groups[8];
    NUMBER_EDIT* factors[8];
    CUTTING_VARIANT_LIST* roundDiamond;

private:
    void* groupArguments_[8] = {};  // each group button's argument
};

KAVEM_API CUTTING_VARIANTS_PANEL* OpenCuttingVariantsPanel();
// "Cutting diamond..." of the inner tools menu.
KAVEM_API void InstallCuttingVariantsItem();
