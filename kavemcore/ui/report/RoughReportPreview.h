#pragma once
// The rough report preview: the rough with its diamonds, saw planes,
// defects and inclusions in a small 3D view that the user turns (front,
// left, top, face-on or edge-on to the first saw plane); the rough-report
// definitions of the reports folder in three menus (View, Print, Export);
// "Make report" prints the chosen one at the current view and closes the
// panel. The last choice is kept in the user's registry under the
// station's key + "\ReportParameters" and chosen again next time. The
// panel owns the report.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "report/ReportPrinter.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class BUTTON;
class MENU;
class PANEL_MENU_BAR;
class ROUGH_REPORT;
class SCENE_OBJECT_VIEW;
class SCENE_VIEW_WINDOW;
class SCROLL_VIEW;

enum : int {
    ROUGH_PREVIEW_VIEW = 0,
    ROUGH_PREVIEW_PRINT = 1,
    ROUGH_PREVIEW_EXPORT = 2,
    ROUGH_PREVIEW_CATEGORIES = 3,
};

struct REPORT_LIST_ENTRY {
    std::string file;
    std::string visibleName;
};

// The height of a 400-wide picture in the camera's capture proportions.
KAVEM_API int RoughPreviewPictureHeight();
// The printer of a category: 0 shows, 1 prints the RTF document, 2 hands
// the values to the outside program; null for another category.
KAVEM_API REPORT_PRINTER* CreateRoughPreviewPrinter(int category, REPORT_STATUS_SINK* sink);
// "View", "Print", "Export"; "" for another category.
KAVEM_API const char* RoughPreviewCategoryName(int category);

class KAVEM_API ROUGH_REPORT_PREVIEW_PANEL : public NAMED_PANEL {
public:
    // Takes the report; the panel is centred on (x, y). group: the rough
    // part whose saw planes "===" and "//" use.
    ROUGH_REPORT_PREVIEW_PANEL(ROUGH_REPORT* report, int group, int x, int y);
    // Deletes the report with its printer.
    ~ROUGH_REPORT_PREVIEW_PANEL() override;

    // The rough-report definitions of the folder into the three lists.
    void loadReportLists(const char* folder);
    // Makes the entry of the category's list the report's definition and
    // the printer (null: none) its printer, and remembers the choice.
    void selectReport(int index, int category, const char* categoryName, REPORT_PRINTER* printer);
    // The choice the registry keeps, when it names a listed definition.
    void restoreSelection();
    // The view rotation becomes r after the base view's.
    void applyRotation(const SPIN& r);
    // "===": the first saw plane face-on; "//": turned about the vertical
    // towards it.
    void faceSawPlane();
    void turnToSawPlane();
    // Prints the chosen report at the current view and closes the panel.
    void makeReport();
    // A menu item: a new printer of the category and selectReport.
    void chooseReport(int category, int index);
    void fillMenu(MENU* menu, int category);

    const std::vector<REPORT_LIST_ENTRY>& reportList(int category) const;
    const std::string& title() const { return title_; }
    int selectedCategory() const { return category_; }
    int selectedIndex() const { return index_; }
    ROUGH_REPORT* report() const { return report_.get(); }
    const BASIS& baseView() const { return base_; }

    std::unique_ptr<SCENE_VIEW_WINDOW> sceneView;
    SCENE_OBJECT_VIEW* objectView = nullptr;  // made and destroyed through the scene object views
    std::unique_ptr<SCROLL_VIEW> scrollView;
    std::unique_ptr<BUTTON> frontButton;
    std::unique_ptr<BUTTON> leftButton;
    std::unique_ptr<BUTTON> topButton;
    std::unique_ptr<BUTTON> faceButton;  // "==="
    std::unique_ptr<BUTTON> edgeButton;  // "//"
    std::unique_ptr<BUTTON> makeButton;
    std::unique_ptr<BITMAP_CONTROL> statusLine;
    PANEL_MENU_BAR* menuBar = nullptr;  // freed with FreePanelMenuBar

private:
    struct STATUS final : REPORT_STATUS_SINK {
        void text(const char* text) override;
        void done() override {}
        BITMAP_CONTROL* line = nullptr;
    };
    struct MENU_ARGUMENT {
        ROUGH_REPORT_PREVIEW_PANEL* panel;
        int category;
    };

    // The first saw plane's normal under the current view, turned to
    // z >= 0; false without a saw plane.
    bool sawNormal(DEVORU* normal) const;
    // The view rotation m x current, applied.
    void turnBy(const SPIN& m);
    // The object view's framing: the rough in the middle of the picture,
    // filling most of it.
    void frameRough();

    STATUS status_;
    std::vector<REPORT_LIST_ENTRY> lists_[ROUGH_PREVIEW_CATEGORIES];
    std::map<int, std::vector<REPORT_LIST_ENTRY>*> categories_;
    MENU_ARGUMENT menuArguments_[ROUGH_PREVIEW_CATEGORIES];
    std::string title_ = "Report preview - No report is selected";
    int category_ = -1;
    int index_ = -1;
    std::unique_ptr<ROUGH_REPORT> report_;
    int group_;
    BASIS base_;
};

// The panel made, its view filled with the report's rough, the group's
// diamonds and saw planes and the defects and inclusions given (null
// lists are skipped), then shown.
KAVEM_API ROUGH_REPORT_PREVIEW_PANEL* OpenRoughReportPreview(ROUGH_REPORT* report, int group, int x, int y,
                                                             OBJECT* rough, const std::vector<OBJECT*>& others);
