#pragma once
// The "Preview" panel: the line sets about to be burned, one check-box row
// per set, their drawn and blocked lengths with the legend of line
// categories, the darkness of the marking panel, switching off the lines
// in layers that polished diamonds overlap, "Draw" and "Cancel"; its system
// menu saves the chosen sets to a burned-lines file. The marking panel's
// "Import burned lines..." opens one on such a file.
//
// Main thread only.

#include "KavemApi.h"
#include "Marking/lines/BurnPreview.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class BUTTON;
class CHECK_BOX;
class LINE_OVERLAY;
class LINE_SET_LIST;
class LIST_SLIDER;
class MARKING;
class MarkingOutPanel;
class OBJECT_REF;
class PROCESS_VALUES;
class SCENE_VIEW_WINDOW;
class SCROLL_VIEW;
class StringArray;
class TEXT_LABEL;

// The darkness texts of the settings' value 45 into the slider (when the
// value is described as a choice with at least one text), then the stored
// value shown; "n/a" and disabled when it cannot be read.
KAVEM_API void ShowDarknessValue(LIST_SLIDER* slider, PROCESS_VALUES* values, bool withTexts);
// The slider's index written as value 45; refused: the stored value shown.
KAVEM_API void ApplyDarknessSlider(LIST_SLIDER* slider, PROCESS_VALUES* values);

enum : int {
    MARKING_LINE_SETS_VALUE = 128,  // pointer: the PtrArray of the preview's sets
};

class KAVEM_API BURN_PREVIEW_PANEL : public NAMED_PANEL {
public:
    // h from the camera's capture size (400 x 300 when unreadable) scaled
    // to a width of 400, at least 64; 616 x (h + 58) at the stored place
    // of panel id -1 moved by (-308, -8), titled "Preview".
    BURN_PREVIEW_PANEL();
    ~BURN_PREVIEW_PANEL() override;

    // Listens to the marking panel's settings and shows the darkness.
    void attachSettings(MarkingOutPanel* panel);
    // Keeps the marking (freeing the one before; null: none) and takes the
    // layer planes from it.
    void setMarking(MARKING* marking);
    // A row for the lines (copied and cut at the planes), chosen.
    void addSet(const PtrArray& lines, const char* name);
    // A row for the stored set's pieces (copied, cut again) with its state.
    void addStoredSet(const PREVIEW_LINE_SET& set, uint32_t state);

    void chooseRow(int row, bool chosen);
    void updateStatistics();
    // The operator's switching off (bit 6), then the statistics.
    void switchOffOverlapped();
    void restoreLines();
    // Burns the chosen rows as form lines on the marking panel; closes.
    void draw();
    // Engine value 5 to 1; closes.
    void cancel();
    // Flips flags bit 0 (polished diamonds) or bit 1 (rough model), shows
    // or hides those drawings and sets both toggles.
    void toggleShown(int bit);

    void fillSystemMenu(MENU* menu) override;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    PREVIEW_LINE_SET* row(int i) const { return rows_[static_cast<size_t>(i)]; }
    CHECK_BOX* rowBox(int i) const { return boxes_[static_cast<size_t>(i)]; }
    const std::vector<PLANE>& planes() const { return planes_; }
    MARKING* marking() const { return marking_; }
    LIST_SLIDER* darknessSlider() const { return darkness_; }
    TEXT_LABEL* lengthLabel() const { return lengthLabel_; }
    TEXT_LABEL* blockedLabel() const { return blockedLabel_; }
    BITMAP_CONTROL* legendBox(int category) const { return legend_[category]; }
    SCENE_VIEW_WINDOW* sceneView() const { return scene_; }
    LINE_OVERLAY* overlay() const { return overlay_; }
    int pictureHeight() const { return h_; }
    uint32_t shownFlags() const { return shown_; }
    MarkingOutPanel* markingPanel() const;
    // The marking-line object: value 128 asked as a pointer answers the
    // rows' sets (a PtrArray of PREVIEW_LINE_SET in row order, the
    // panel's); every other value or type is refused (1).
    CALLBACK_LIST* lineObject() { return &lineObject_; }

    // What a row's check box tells its callbacks.
    struct ROW_ARGUMENT {
        BURN_PREVIEW_PANEL* panel;
        int row;
    };

private:
    void addRow(PREVIEW_LINE_SET* set);
    // The drawings of the diamonds (bit 0) and the rough model (bit 1)
    // as the flags say, made when first shown.
    void showBodies();
    // The overlay repaints what changed.
    void repaintOverlay();

    int h_ = 300;
    SCENE_VIEW_WINDOW* scene_ = nullptr;
    LINE_OVERLAY* overlay_ = nullptr;
    SCROLL_VIEW* list_ = nullptr;
    std::vector<PREVIEW_LINE_SET*> rows_;
    PtrArray sets_;  // rows_ as the marking-line object answers them
    class LINE_OBJECT : public CALLBACK_LIST {
    public:
        explicit LINE_OBJECT(const PtrArray& sets) : sets_(sets) {}
        int getValue(int id, int type, void* out) override;

    private:
        const PtrArray& sets_;
    } lineObject_{sets_};
    std::vector<CHECK_BOX*> boxes_;
    std::vector<ROW_ARGUMENT*> rowArguments_;
    int nextY_ = 2;
    MARKING* marking_ = nullptr;
    std::vector<PLANE> planes_;
    OBJECT_REF* owner_ = nullptr;
    PROCESS_VALUES* settings_ = nullptr;
    uint32_t shown_ = 0;
    LIST_SLIDER* darkness_ = nullptr;
    TEXT_LABEL* lengthLabel_ = nullptr;
    TEXT_LABEL* blockedLabel_ = nullptr;
    BITMAP_CONTROL* legend_[LINE_CATEGORY_COUNT] = {};
    BUTTON* toggles_[2] = {};
};

// The marking panel's marking-line object: that of the preview opened
// last on its lines that is still open; null without one.
KAVEM_API CALLBACK_LIST* MarkingLineObject(const MarkingOutPanel* panel);

// The panel on the sets and names, with the marking panel's settings and
// current marking; every row chosen, shown.
KAVEM_API BURN_PREVIEW_PANEL* OpenLinePreview(const LINE_SET_LIST& sets, const StringArray& names,
                                              MarkingOutPanel* panel);
// A preview from a burned-lines file (rows with their states, the stored
// darkness applied, a copy of the stored marking); null, with the reason
// printed, when the file cannot be read.
KAVEM_API BURN_PREVIEW_PANEL* OpenBurnedLinesFile(const char* path, MarkingOutPanel* panel);
// Writes the panel's rows, states, darkness and marking as a burned-lines
// file; false (nothing written) when the panel is gone or the writer failed.
KAVEM_API bool SaveBurnedLinesFile(OBJECT_REF& panel, const char* path);
// The file browser on the save ("Save") or the load ("Load burned lines").
KAVEM_API void SaveBurnedLines(BURN_PREVIEW_PANEL* panel);
KAVEM_API void LoadBurnedLines();

// The types of the preview's sets and of burned-lines files.
KAVEM_API void RegisterBurnedLinesTypes();
