#pragma once
// Figures: placed solids of the planning workspace. A diamond holds a cut
// model, a crystal an octahedron and a fragment a free polyhedron; all
// share FIGURE_ENTRY, which owns the geometry with its placement, side
// colours and mass (PLACED_POLYHEDRON) and the figure's name. Layers,
// defects and other figures hang on a figure as kind-3 dependants.
//
// Records: each type writes its own part ("DE02", "OE01", "PE02") and the
// common part "FE03". Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class FIGURE_ENTRY;
class OCTAHEDRON;
class POLYHEDRON;

enum : int {
    FIGURE_ENTRY_TYPE = 0x0A00,
    DIAMOND_ENTRY_TYPE = 0x0A01,
    OCTAHEDRON_ENTRY_TYPE = 0x0A02,
    POLYHEDRON_ENTRY_TYPE = 0x0A03,
    WINDOW_CONTROL_TYPE = 0x0425,  // a scene's window control; stored with and moved by a figure
    EVENT_FRAGMENT_PULL_DROPPED = 0x1F0F,
};

// Old palette colours of records before "FE03" and "DS03": 95, 111 and 175
// become 201, 210 and 254; others stay.
KAVEM_API int MapOldPaletteColour(int colour);

// a * b scaled to unit length, components below 1e-64 set to 0: the turn
// of a placement moved by another.
KAVEM_API SPIN ComposeSpins(const SPIN& a, const SPIN& b);
// Four-character tags compared as little-endian 32-bit integers.
KAVEM_API uint32_t TagValue(const char* tag);

// The placement moved by a motion applied after it: spins composed
// (ComposeSpins), shift turned, scaled and shifted, scales multiplied,
// flags joined with 1.
KAVEM_API BASIS MovedPlacement(const BASIS& motion, const BASIS& placement);

// Refills the panels that show a figure after its mass changed (the crystal
// panels install theirs); null refills nothing. Returns the hook it
// replaces.
typedef void (*FIGURE_PANELS_REFRESH)(OBJECT* figure);
KAVEM_API FIGURE_PANELS_REFRESH SetFigurePanelsRefreshHook(FIGURE_PANELS_REFRESH hook);

// What query QUERY_PLACEMENT_MOVER answers for figures and inclusions: a
// small object, owned by the caller, that moves its object by a motion.
// It does not keep the object alive.
enum : int { QUERY_PLACEMENT_MOVER = 1319 };
class KAVEM_API PLACEMENT_MOVER {
public:
    virtual void move(const BASIS& motion) = 0;
    // Deletes the mover.
    virtual void release() = 0;

protected:
    virtual ~PLACEMENT_MOVER() = default;
};
// For a query: with QUERY_PLACEMENT_MOVER (and out), *out becomes a mover
// calling apply(object, motion) and the answer is 1; otherwise 0.
KAVEM_API int QueryPlacementMover(int id, void** out, void* object, void (*apply)(void* object, const BASIS& motion));

// The geometry of a figure: the polyhedron (not owned) with a placement,
// side colours and the mass in carats.
class KAVEM_API PLACED_POLYHEDRON {
public:
    // Mass from the polyhedron's volume and the placement's scale.
    PLACED_POLYHEDRON(POLYHEDRON* polyhedron, const BASIS& placement);
    ~PLACED_POLYHEDRON();
    PLACED_POLYHEDRON(const PLACED_POLYHEDRON&) = delete;
    PLACED_POLYHEDRON& operator=(const PLACED_POLYHEDRON&) = delete;

    // The colour of side i: its own, else the default colour.
    int sideColour(int i) const;
    // Makes the colour array on first use (every side the default colour)
    // and clears the bone marks of the side's bones. Out of range: nothing.
    void setSideColour(int i, int colour);
    // Frees the colours and bone marks; sets the default colour.
    void resetColours(int colour);
    int sideCount() const;
    int boneCount() const;
    // The mark colour of bone i; 0 when unmarked or out of range.
    int boneMark(int i) const;
    // Makes the marks on first use (all 0). Out of range: nothing.
    void setBoneMark(int i, int colour);

    uint16_t* sideColours = nullptr;  // one per side, null: all default
    int32_t defaultColour;
    POLYHEDRON* polyhedron;
    BASIS placement;
    double mass;
    int16_t* boneMarks = nullptr;  // one per bone, or null
};

// Told after a figure's placement changed (set on the figures of an API
// model, which keeps its geometric models in step).
class KAVEM_API FIGURE_MOVE_LISTENER {
public:
    virtual void figureMoved(FIGURE_ENTRY* figure) = 0;
    virtual void reserved() {}

protected:
    ~FIGURE_MOVE_LISTENER() = default;
};

// One entry of a figure's pairs list: two 8-byte items, kept as given.
struct FIGURE_ID_PAIR {
    uint64_t first;
    uint64_t second;
};

class KAVEM_API FIGURE_ENTRY : public OBJECT {
public:
    // Linked to the global figure list (FiguresRoot).
    FIGURE_ENTRY();
    // Frees the name, the pairs and the placed polyhedron.
    ~FIGURE_ENTRY() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    // QUERY_PLACEMENT_MOVER: a mover calling move; other ids as OBJECT.
    int query(int id, void** out) override;

    // Applies a motion (spin, shift, scale, flags) to the placement; a
    // scale other than exactly 1 recomputes the mass and refreshes the
    // crystal panels and the dependants. The move listener is told last.
    virtual void move(const BASIS& motion);
    // Item names of the figure's values (1: the kind of figure).
    virtual const char* itemName(int i);
    virtual int itemIndex(const char* name);
    virtual int itemCount();
    // The pairs list: a copy of n entries replaces the old list (none for
    // n <= 0 or null items).
    virtual void setPairs(const FIGURE_ID_PAIR* items, int n);
    // The list (owned by the figure) and its count; 1 when there are pairs,
    // else 0 with null and 0.
    virtual int getPairs(const FIGURE_ID_PAIR** items, int* n) const;

    void getBasis(BASIS& out) const;
    void setBasisFlags(int flags);
    // The crystal price the marking panel keeps on the rough model, saved
    // in the figure's marking block: price index, crystal mass and price.
    void setCrystalPrice(int32_t index, double mass, double price)
    {
        markChoice = index;
        markValue1 = mass;
        markValue2 = price;
    }
    void getCrystalPrice(int32_t* index, double* mass, double* price) const
    {
        if (index)
            *index = markChoice;
        if (mass)
            *mass = markValue1;
        if (price)
            *price = markValue2;
    }
    // The update of every layer among the kind-3 dependants.
    void updateLayers();
    // After a change of the geometry: the layers are updated, the values
    // refreshed and the cutting listeners told.
    virtual void update();
    // The figure's values from its model; nothing for a figure without
    // appraised values.
    virtual void refreshValues();
    // Layers and group defects among the kind-3 dependants refresh.
    void refreshDependants();

    // The common "FE03" part.
    int figurePartSize(STREAM& stream);
    void writeFigurePart(STREAM& stream);
    // Reads "FE03", "FE02" or "FE01". A side-colour count other than 0 or
    // the side count throws the stream error before any colour is stored.
    void readFigurePart(STREAM& stream);

    PLACED_POLYHEDRON* placed = nullptr;
    char* name = nullptr;
    int32_t markChoice = 0;
    double markValue2 = 0;
    double markValue1 = 0;
    FIGURE_MOVE_LISTENER* moveListener = nullptr;  // not owned
    std::unique_ptr<FIGURE_ID_PAIR[]> pairs;       // null when empty
    int32_t pairCount = 0;
};

// The kind-3 dependants of an object, newest first, collected under the
// link lock.
KAVEM_API std::vector<OBJECT*> Dependants(const OBJECT* object);
// The targets of every link of the object, newest first.
KAVEM_API std::vector<OBJECT*> LinkTargets(const OBJECT* object);

// 1 for a non-null object of type 0x0A00-0x0AFF.
KAVEM_API int IsFigure(const OBJECT* object);
KAVEM_API int IsDiamondEntry(const OBJECT* object);
KAVEM_API int IsPolyhedronEntry(const OBJECT* object);

class DIAMOND_ENTRY;

enum : int {
    GENERAL_DIAMOND_PANEL_TYPE = 1153,  // 0x0481
    GENERAL_DIAMOND_PANEL_TYPE2 = 1154,
};

// What a diamond figure tells the general diamond panels linked to it.
class KAVEM_API DIAMOND_PANEL_NOTICES {
public:
    virtual int reloadRows() = 0;
    virtual int showSection(int n) = 0;
    virtual void refreshColour() = 0;
    virtual void refreshClarity() = 0;
    virtual void setQualityValue(int priceGroup) = 0;
    virtual void setQualityDisplay(int level) = 0;
    virtual void setQualityFlags(int flags) = 0;
    virtual void refreshAttribute(int kind) = 0;
    virtual void updateTitle(const char* entryName) = 0;

protected:
    ~DIAMOND_PANEL_NOTICES() = default;
};

// 1 for a non-null object of type 1153 or 1154.
KAVEM_API int IsGeneralDiamondPanel(const OBJECT* object);
// The general diamond panels linked to the object, newest link first,
// collected under the link lock.
KAVEM_API std::vector<DIAMOND_PANEL_NOTICES*> LinkedDiamondPanels(const OBJECT* object);

// Opens a diamond panel of a view for a figure at (x, y); installed by the
// desktop. Null uninstalls.
typedef void (*DIAMOND_PANEL_OPENER)(DIAMOND_ENTRY* entry, int x, int y, int view);
KAVEM_API void SetDiamondPanelOpener(DIAMOND_PANEL_OPENER opener);

class KAVEM_API DIAMOND_ENTRY : public FIGURE_ENTRY {
public:
    // Empty, for reading: no model, no geometry.
    DIAMOND_ENTRY();
    // Around a placed polyhedron whose polyhedron is the model (both owned
    // from then on): grades, mass and price from the model, presets equal
    // to the grades, presetFlags 4; handed to the price panels.
    DIAMOND_ENTRY(DIAMOND_PRICE* model, PLACED_POLYHEDRON* placed);
    // Around a model with the identity placement, off the global list.
    explicit DIAMOND_ENTRY(DIAMOND_PRICE* model);
    // Leaves the price panels; frees the model.
    ~DIAMOND_ENTRY() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;
    // A scale other than 1 scales the model and the layers; the rest of the
    // motion is applied with scale 1.
    void move(const BASIS& motion) override;
    const char* itemName(int i) override;
    int itemIndex(const char* name) override;
    int itemCount() override;
    // Also retitles the linked diamond panels.
    void setName(const char* name) override;

    // Opens the diamond panel of the view through the installed opener:
    // view 1 the compact panel, n >= 2 the model's view format n - 1;
    // nothing for view <= 0, a view beyond the model's formats or without
    // an opener.
    virtual void openPanel(int x, int y, int view);
    // The view a panel of that name shows: 1 for the model's cutting
    // name, k + 1 for the name of its view format k, else 0.
    int panelViewNumber(const char* name) const;

    // The grade setters tell the linked diamond panels: A the colour row,
    // B the clarity row, C the quality value; the preset flags the
    // quality toggle.
    void setGradeA(int value);
    void setGradeB(int value);
    // Also marks the model's price stale.
    void setGradeC(int value);
    // Stored preset values (applied to the grades when their flag is set).
    void setPresetA(int value) { preset1 = value; }
    void setPresetB(int value) { preset2 = value; }
    // Stores preset3; with preset flag bit 2, while there is an
    // optimisation appraiser, grade3 becomes the nearest integer of the
    // external price list's value for the preset plus the appraiser's own
    // value for it.
    void setPresetC(int value);
    void setPresetFlags(int flags);
    // Mass, price and grades from the model.
    void copyFromModel();
    // The model's mass into the placement, the layers updated, the values
    // refreshed, the mass copied again, then the cutting listeners told.
    void update() override;
    // preset3 from the optimisation appraiser's value kind 9 of the model
    // (0 when it has none), then mass, price and grades from the model.
    void refreshValues() override;

    DIAMOND_PRICE* model = nullptr;
    int32_t grade1 = 3, grade2 = 3, grade3 = 0;
    double roundedMass = 0;
    double price = 0;
    int32_t preset1 = 0, preset2 = 0, preset3 = 0;
    int32_t roundedPrice = 0;
    int32_t viewValue = 0;
    int32_t presetFlags = 0;
    int32_t word12 = 12;

private:
    void takeModel(DIAMOND_PRICE* newModel);
    // Rounded mass, price and grades.
    void copyValuesFromModel();
};

class KAVEM_API OCTAHEDRON_ENTRY : public FIGURE_ENTRY {
public:
    // Empty, for reading.
    OCTAHEDRON_ENTRY();
    // Around an octahedron (owned) with the identity placement, named
    // "Crystal %i".
    explicit OCTAHEDRON_ENTRY(OCTAHEDRON* model);
    ~OCTAHEDRON_ENTRY() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* itemName(int i) override;
    int itemIndex(const char* name) override;
    int itemCount() override;

    OCTAHEDRON* model = nullptr;
};

// A pending fragment edit: the geometry before it and the edit's values.
struct KAVEM_API FRAGMENT_PULL {
    FRAGMENT_PULL() = default;
    ~FRAGMENT_PULL();
    FRAGMENT_PULL(const FRAGMENT_PULL&) = delete;
    FRAGMENT_PULL& operator=(const FRAGMENT_PULL&) = delete;

    PLACED_POLYHEDRON* savedPlaced = nullptr;
    POLYHEDRON* savedPolyhedron = nullptr;
    int32_t side = -1;
    double p1 = 0, p2 = 0, p3 = 0.0001, p4 = 0.0001;
};

class KAVEM_API POLYHEDRON_ENTRY : public FIGURE_ENTRY {
public:
    // Empty, for reading.
    POLYHEDRON_ENTRY();
    // Around a polyhedron (owned) with the identity placement, named
    // "Fragment %i".
    explicit POLYHEDRON_ENTRY(POLYHEDRON* model);
    ~POLYHEDRON_ENTRY() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* itemName(int i) override;
    int itemIndex(const char* name) override;
    int itemCount() override;

    // Drops the pending edit record.
    void dropPull();

    POLYHEDRON* model = nullptr;
    FRAGMENT_PULL* pull = nullptr;

private:
    void listen();
};

// Figures from the bodies of older project records, each with the identity
// placement and on the global figure list.
// A crystal of the 8 face distances.
KAVEM_API FIGURE_ENTRY* MakeOldCrystal(const double* distances);
// A fragment whose polyhedron is read in its raw file form; bad input
// throws the stream error and makes nothing.
KAVEM_API FIGURE_ENTRY* ReadOldFragment(STREAM& stream);
// The figures a merged load added: each whose "Fragment N" name a figure
// on FiguresRoot, or one before it in the list, has already takes the next
// fragment number, so that fragment names stay unique.
KAVEM_API void RenumberClashingFragments(const std::vector<OBJECT*>& added);
// A diamond on a new model of the first registered cutting of the kind,
// which reads its cut file form from the descriptor at its position (bad
// input throws the stream error) and is recalculated, with the three grade
// values set; null, with nothing made, without such a cutting.
KAVEM_API FIGURE_ENTRY* ReadOldDiamond(int kind, const int32_t* grades, int fd);
