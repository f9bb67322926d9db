#pragma once
// The draw-line template editors: the form-lines panel (one row per form
// and target: an on/off box and a dash style stepped by arrows) and the
// line-list editor (the template's explicit lines). Both work only through
// the template's value object and redraw from its announcements, so that
// several editors of one template stay in step.
//
// Main thread only.

#include "KavemApi.h"
#include "Device/DrawLineTemplate.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class WIDGET;
class BUTTON;
class CHECK_BOX;
class COUNTED_CALLBACK_LIST;
class EDIT;
class MarkingOutPanel;
class NUMBER_EDIT;
class SCROLL_VIEW;
class SMALL_CHECK_BOX;
class SPIN_SLIDER;
class TEXT_LABEL;

// "Solid" ... "Double Long Dashed"; "n/a" for another style.
KAVEM_API const char* DashStyleName(int style);

class KAVEM_API FORM_LINES_PANEL : public NAMED_PANEL {
public:
    // Takes one reference to the values.
    explicit FORM_LINES_PANEL(COUNTED_CALLBACK_LIST* values);
    ~FORM_LINES_PANEL() override;

    struct ROW {
        FORM_LINES_PANEL* panel;
        int flagId;
        int styleId;
        CHECK_BOX* box;
        BUTTON* decrease;
        WIDGET* picture;  // the tile of "System\\LineModes.bmp"
        BUTTON* increase;
        int tileColumn;   // the tile shown: 0 on, 1 off
        int tileRow;      // the style
    };
    // The row of a flag id, or null.
    ROW* row(int flagId);
    // Read flag and style, box and tile shown.
    void refreshRow(ROW& row);
    // Style + delta; refused: the row shown again and "System\Error.wav"
    // played. The form is switched on in every case.
    void stepStyle(ROW& row, int delta);
    void setFlagFromBox(ROW& row);
    SCROLL_VIEW* scroller() const { return scroller_; }

private:
    void addRow(int x, int y, const char* text, int flagId, int styleId);

    COUNTED_CALLBACK_LIST* values_;
    SCROLL_VIEW* scroller_ = nullptr;
    std::vector<ROW*> rows_;
    std::vector<TEXT_LABEL*> headings_;
};

class KAVEM_API LINE_LIST_PANEL : public NAMED_PANEL {
public:
    explicit LINE_LIST_PANEL(COUNTED_CALLBACK_LIST* values);
    ~LINE_LIST_PANEL() override;

    // Rows from the line count and each line; the buttons enabled by the
    // selection.
    void rebuildList();
    // The selected line read into the working copy and shown.
    void showSelectedLine();
    void select(int index);
    int selection() const { return selected_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const char* rowText(int i) const;
    bool rowChecked(int i) const;
    SMALL_CHECK_BOX* rowBox(int i) const { return rows_[static_cast<size_t>(i)].box; }

    // The controls' actions.
    void nameTyped();
    void targetKindChosen(int kind);
    void objectStepped();
    void lineStepped();
    void dashStepped();
    void offsetTyped();
    void rowToggled(int row);
    void addLine();
    void moveLine(int delta);
    void removeLine();

    SPIN_SLIDER* objectSpinner() const { return object_; }
    SPIN_SLIDER* lineSpinner() const { return line_; }
    SPIN_SLIDER* dashSpinner() const { return dash_; }
    BUTTON* upButton() const { return up_; }
    BUTTON* downButton() const { return down_; }
    BUTTON* removeButton() const { return remove_; }
    const TEMPLATE_LINE& workingLine() const { return work_; }

    // Texts of the spinners for the working copy.
    const char* objectText();
    const char* lineText();

    struct ROW_ARGUMENT {
        LINE_LIST_PANEL* panel;
        int row;
    };

private:
    bool readSelected(TEMPLATE_LINE& line);
    bool writeLine(const TEMPLATE_LINE& line);
    void showAgain();

    COUNTED_CALLBACK_LIST* values_;
    int selected_ = 0;
    TEMPLATE_LINE work_{};
    bool showing_ = false;
    SCROLL_VIEW* list_ = nullptr;
    struct ROW {
        SMALL_CHECK_BOX* box;
        BUTTON* text;
        ROW_ARGUMENT* argument;
    };
    std::vector<ROW> rows_;
    BUTTON* up_ = nullptr;
    BUTTON* down_ = nullptr;
    BUTTON* remove_ = nullptr;
    EDIT* name_ = nullptr;
    CHECK_BOX* kinds_[3] = {};
    SPIN_SLIDER* object_ = nullptr;
    SPIN_SLIDER* line_ = nullptr;
    SPIN_SLIDER* dash_ = nullptr;
    NUMBER_EDIT* offset_ = nullptr;
    std::string objectText_;
};

// "...": the editor of the page's template (the form-lines panel when the
// setting "Use previous interface", value 44, is set), 512 x 256 at the
// stored place of id 0 moved by (-256, -8), titled with the template's
// name; without a template the error line and null.
KAVEM_API NAMED_PANEL* OpenTemplateEditor(MarkingOutPanel* panel);
