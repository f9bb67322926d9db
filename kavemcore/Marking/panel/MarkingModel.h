#pragma once
// MARKING_MODEL: the marking the marking panel shows, laid out on diamond
// and layer figures and read back from them, with the roles of its
// diamonds (D1, D2, Fixed, Hide) for the programs. Diamonds are addressed
// by slot: slot 0 is D1, slot 1 D2, the others follow in index order.
// Main thread only.

#include "KavemApi.h"
#include "mainlib/LinkList.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_STORAGE;
class MARKING;
class MARKING_MODEL_PAGE;

// Role bits of a diamond row.
enum : uint32_t {
    MARKING_ROLE_D1 = 0x1,
    MARKING_ROLE_D2 = 0x2,
    MARKING_ROLE_FIXED = 0x4,
    MARKING_ROLE_HIDE = 0x8,
};

// Figure kinds of getFigure and setFigure.
enum : int { MODEL_FIGURE_DIAMOND = 1, MODEL_FIGURE_LAYER = 2, MODEL_FIGURE_PARENT = 3 };

typedef void (*MARKING_MODEL_CALLBACK)(void* argument);
// Operation 0 answers whether layers take part; operation 1 sets the check.
typedef int (*MARKING_LAYER_SWITCH)(int operation, int value);

class KAVEM_API MARKING_MODEL : public OBJECT {
public:
    // An empty current marking; the cutting listener and the rename and
    // refresh event listeners are registered.
    MARKING_MODEL();
    // Removes the listeners; deletes the marking, the rows and the diamond
    // figures it made to lay markings out (those still alive).
    ~MARKING_MODEL() override;

    // The marking is copied and laid out on the figures (made when
    // missing), then the visibility is updated and both callbacks called.
    void setMarking(const MARKING& marking);
    void setMarkingKeepVisibility(const MARKING& marking);
    // A clone (the caller's); with rebuild the current marking is first
    // rebuilt from the figures.
    MARKING* getMarking(bool rebuild);
    const MARKING& current() const { return *marking_; }

    // The diamond index of a slot; -1 when none.
    int diamondIndexOfSlot(int slot);
    OBJECT* getFigure(int kind, int index);
    int setFigure(int kind, int index, OBJECT* object);
    OBJECT* releaseLayerFigure(int kind, int index);
    void placeDiamondFigure(OBJECT* figure, int index);
    // The figures of hidden rows and those beyond the marking are hidden
    // in every scene panel (isShown), which is redrawn.
    void updateVisibility();
    bool isShown(const OBJECT* figure) const;
    void assignToFigure(DIAMOND_STORAGE* diamond, int slot);
    // The fixed diamonds in slot order: out (when given) takes clones of
    // the layers and of the fixed diamonds, flags[j] (j < flagCount, j
    // counting the diamonds) 1 for a fixed one, else 0; with a bag each
    // fixed diamond's model at size becomes a fragment figure linked to
    // owner and added to the bag with value 1.
    void collectFixedDiamonds(MARKING* out, int* flags, int flagCount, OBJECT* bag, double size, OBJECT* owner);
    // A clone of the slot's stored diamond, or null.
    DIAMOND_STORAGE* getStoredDiamond(int slot);
    static int diamondColour(int index);

    void setLayerSwitch(MARKING_LAYER_SWITCH layerSwitch) { layerSwitch_ = layerSwitch; }
    void setMarkingChangedCallback(MARKING_MODEL_CALLBACK fn, void* argument);
    void setRolesChangedCallback(MARKING_MODEL_CALLBACK fn, void* argument);

    // Rows: one per diamond index, made on first use, never shrinking.
    uint32_t roles(int index) const;
    bool selected(int index) const;
    void setSelected(int index, bool on);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The check boxes: "Use D1" and "Use D2" (on or off), "Fixed" and
    // "Hide" over the selected rows; "Remove all", "Select all", "Remove".
    void checkRole(uint32_t role, bool on);
    // Bits 0-3 of every selected row := roles (the page's four check
    // states after a toggle of changed): D1 or D2 calls both callbacks,
    // Hide updates the visibility.
    void applyRoles(uint32_t roles, uint32_t changed);
    void removeAll();
    void selectAll();
    void removeSelected();
    // Stored diamonds and diamond figures dropped on the diamond list (an
    // object list with the state word of the drop); answers the objects
    // accepted, or seen when the drop is not taken.
    int drop(const std::vector<OBJECT*>& objects, uint32_t state);
    // The row icon: "System\Mdm%i%i%i.bmp" of Hide, Fixed, D1/D2.
    static void rowIconName(uint32_t roles, char* buffer, int size);

    // No tag: three sections (marking, layer figures, diamond figures).
    int getSize(STREAM& stream) override;
    // A bad record throws the stream error and changes nothing.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // The listeners' work, also run by the page.
    void rebuildFromFigures();
    void figureChanged(OBJECT* figure, bool renamed);
    // The page's lists refilled when it is built.
    void refreshLists();
    // The diamond selection page (made on first use, the model's).
    MARKING_MODEL_PAGE* layout();

    LinkList diamondFigures;
    LinkList layerFigures;
    OBJECT_REF parentFigure;

private:
    struct ROW {
        uint32_t roles = 0;
        bool selected = false;
    };
    ROW& row(int index);
    void layOut(const MARKING& marking, bool visibility);
    void callBoth();

    std::unique_ptr<MARKING> marking_;
    // The diamond figures layOut made: the model's, deleted with it.
    LinkList madeFigures_;
    std::vector<ROW> rows_;
    std::vector<const OBJECT*> hidden_;
    uint32_t state_ = 0;  // bit 0 updating
    MARKING_LAYER_SWITCH layerSwitch_ = nullptr;
    MARKING_MODEL_CALLBACK markingChanged_ = nullptr;
    void* markingChangedArgument_ = nullptr;
    MARKING_MODEL_CALLBACK rolesChanged_ = nullptr;
    void* rolesChangedArgument_ = nullptr;
    void redrawPage();
    std::unique_ptr<MARKING_MODEL_PAGE> page_;
};

KAVEM_API MARKING_MODEL* MakeMarkingModel();

enum : int {
    MARKING_EVENT_RENAMED = 0x1F1D,
    MARKING_EVENT_REFRESH = 0x1F20,
};
