/*
 * Shows a rough report's scene, lets the user turn it and choose a definition, and prints the
 * result. The view buttons work through applyRotation, which sets the object view's basis from
 * base_ and then reframes the rough. Menu choices and the stored choice both pass through
 * selectReport, which names the template, gives the printer to report_ and switches the make
 * button. makeReport copies the current basis into the report and runs it. Printers write to
 * status_ and the object view repaints the scene view, so the order of construction and
 * destruction matters.
 */
#include "ui/report/RoughReportPreview.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneView.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/RoughReport.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "scan/SceneObjectView.h"
#include "ui/report/RoughPictures.h"
#include "ui/report/RoughReportOutput.h"
#include "ui/settings/RoughReportChoice.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/PanelMenuBar.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPreviewPictureWidth = 400;
constexpr int kPreviewPanelWidth = 420;
constexpr int kPreviewExtraHeight = 147;
// The share of the picture the rough fills.
constexpr double kPreviewFill = 0.8;

// Both results are positive on return: the 400 x 300 fallback replaces missing settings as well as
// zero or negative sizes. Callers divide by the width without checking it.
void PreviewCaptureSize(int* width, int* height)
{
    PhotoFrameSettingsRef frames;
    *width = 400;
    *height = 300;
    if (frames.attach())
        frames.getCaptureSize(width, height);
    if (*width <= 0 || *height <= 0) {
        *width = 400;
        *height = 300;
    }
}

std::string PreviewUpper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::unique_ptr<BUTTON> PreviewButton(ROUGH_REPORT_PREVIEW_PANEL* panel, int x, int y, int width, const char* text,
                                      WIDGET_CALLBACK click)
{
    auto b = std::make_unique<BUTTON>(panel->getWindow(), x, y, width, 24, nullptr, click, panel);
    b->setText(text);
    b->attach();
    return b;
}

ROUGH_REPORT_PREVIEW_PANEL* PreviewPanelOf(void* p)
{
    return static_cast<ROUGH_REPORT_PREVIEW_PANEL*>(p);
}

void RepaintPreviewView(void* argument, bool layout)
{
    auto* view = static_cast<SCENE_VIEW_WINDOW*>(argument);
    if (layout)
        view->resizePicture();
    view->invalidate();
    view->update();
}

// Wakes the main loop.
void WakePreviewLoop()
{
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

}  // namespace

int RoughPreviewPictureHeight()
{
    int w = 0, h = 0;
    PreviewCaptureSize(&w, &h);
    // The product is taken in 64 bits so that a large capture cannot overflow, and the fraction is
    // dropped: 1366 x 768 gives 768 * 400 / 1366 = 224.
    return static_cast<int>(static_cast<int64_t>(h) * kPreviewPictureWidth / w);
}

REPORT_PRINTER* CreateRoughPreviewPrinter(int category, REPORT_STATUS_SINK* sink)
{
    switch (category) {
    case ROUGH_PREVIEW_VIEW:
        return CreateRtfDefinitionPrinter(false, sink);
    case ROUGH_PREVIEW_PRINT:
        return CreateRtfDefinitionPrinter(true, sink);
    case ROUGH_PREVIEW_EXPORT:
        return CreateNumericalParametersPrinter(sink);
    default:
        return nullptr;
    }
}

const char* RoughPreviewCategoryName(int category)
{
    static const char* const names[] = {"View", "Print", "Export"};
    return category >= 0 && category < ROUGH_PREVIEW_CATEGORIES ? names[category] : "";
}

void ROUGH_REPORT_PREVIEW_PANEL::STATUS::text(const char* text)
{
    // Text that arrives before the constructor has set the line is dropped.
    if (!line)
        return;
    line->setText(text ? text : "");
    line->redraw();
}

ROUGH_REPORT_PREVIEW_PANEL::ROUGH_REPORT_PREVIEW_PANEL(ROUGH_REPORT* report, int group, int x, int y)
    : report_(report), group_(group)
{
    int captureWidth = 0, captureHeight = 0;
    PreviewCaptureSize(&captureWidth, &captureHeight);
    const int H = RoughPreviewPictureHeight();
    setRect(x - kPreviewPanelWidth / 2, y - (H + kPreviewExtraHeight) / 2, kPreviewPanelWidth, H + kPreviewExtraHeight);
    if (client) {
        int left = 0, top = 0, right = 0, bottom = 0;
        client->getBox(&left, &top, &right, &bottom);
        client->setBounds(left, 44, right - left + 1, bottom - 62);
    }
    DesktopWindow* w = getWindow();

    sceneView = std::make_unique<SCENE_VIEW_WINDOW>(w, 10, 49, kPreviewPictureWidth, H);
    // The picture is the camera's capture, shown 400 wide.
    VIEW_TRANSFORM transform(sceneView->viewTransform());
    transform.setCapture(0, 0, captureWidth, captureHeight, 0);
    transform.setPictureRect(0, 0, captureWidth, captureHeight);
    // A 640-wide capture gets zoom 400 / 640 = 0.625. frameRough reads this zoom back, so it must
    // be set before the first applyRotation.
    transform.setZoom(static_cast<double>(kPreviewPictureWidth) / captureWidth);
    sceneView->setViewTransform(transform);
    // No photo: the objects on white, as on the report's page.
    sceneView->flags |= SCENE_VIEW_PHOTO_HIDDEN;
    sceneView->background = static_cast<uint8_t>(NearestPaletteIndex(255, 255, 255));
    sceneView->attach();
    scrollView = std::make_unique<SCROLL_VIEW>(w, 210, 28, 1, 1);
    scrollView->detach();
    objectView = CreateSceneObjectView(&RepaintPreviewView, sceneView.get());
    sceneView->addDrawer(objectView, false);

    const int row = H + 59;
    frontButton = PreviewButton(this, 10, row, 45, "Front", [](void* p) {
        SPIN none;
        PreviewPanelOf(p)->applyRotation(none.setIdentity());
        return 1;
    });
    leftButton = PreviewButton(this, 65, row, 45, "Left", [](void* p) {
        // A quarter turn about z: (cos 45, 0, 0, sin 45).
        PreviewPanelOf(p)->applyRotation(SPIN(DEVORU(0, 0, 1), M_PI / 2));
        return 1;
    });
    topButton = PreviewButton(this, 120, row, 45, "Top", [](void* p) {
        // About y: (cos 45, 0, sin 45, 0).
        PreviewPanelOf(p)->applyRotation(SPIN(DEVORU(0, 1, 0), M_PI / 2));
        return 1;
    });
    faceButton = PreviewButton(this, 175, row, 45, "===", [](void* p) {
        PreviewPanelOf(p)->faceSawPlane();
        return 1;
    });
    edgeButton = PreviewButton(this, 230, row, 45, "//", [](void* p) {
        PreviewPanelOf(p)->turnToSawPlane();
        return 1;
    });
    makeButton = PreviewButton(this, 10, H + 89, 100, "Make report", [](void* p) {
        PreviewPanelOf(p)->makeReport();
        return 1;
    });
    makeButton->enable(false);

    statusLine = std::make_unique<BITMAP_CONTROL>(w, 4, H + 124, 411, 18);
    auto* text = new CONTROL_TEXT("");
    text->alignment = 8;
    text->setColors(176, 178);
    statusLine->setTextObject(text);
    auto* look = new CONTROL_LOOK;
    look->setStyle(7952);
    look->setColors(180, 188);
    statusLine->setLook(look);
    statusLine->setColors(184, 184);
    statusLine->enable(false);
    statusLine->attach();
    status_.line = statusLine.get();

    menuBar = MakePanelMenuBar(this);
    for (int c = 0; c < ROUGH_PREVIEW_CATEGORIES; ++c) {
        // The menu callbacks get the address of this element, so it must live as long as the
        // menus. categories_ likewise points at the lists, which loadReportLists therefore refills
        // in place.
        menuArguments_[c] = {this, c};
        categories_[c] = &lists_[c];
        menuBar->addMenu(
            RoughPreviewCategoryName(c),
            [](MENU* menu, void* a) {
                auto* argument = static_cast<MENU_ARGUMENT*>(a);
                argument->panel->fillMenu(menu, argument->category);
            },
            &menuArguments_[c]);
    }

    loadReportLists(ReportDefinitionFolder().c_str());
    setTitle(title_.c_str());
    if (report_)
        base_ = MakeDefaultViewBasis(BASIS(), *report_, group_);
    const bool saws = report_ && report_->getSawPlaneCount(group_) > 0;
    faceButton->enable(saws);
    edgeButton->enable(saws);
    SPIN identity;
    applyRotation(identity.setIdentity());
    // Comes last because a match runs selectReport, which needs the filled lists, the make button
    // and the status line.
    restoreSelection();
}

ROUGH_REPORT_PREVIEW_PANEL::~ROUGH_REPORT_PREVIEW_PANEL()
{
    edgeButton.reset();
    faceButton.reset();
    // The drawer leaves the scene view before it is destroyed, and the scene view goes later
    // still, because the object view's repaint callback points to it.
    if (sceneView)
        sceneView->removeDrawer(objectView);
    DestroySceneObjectView(objectView);
    scrollView.reset();
    sceneView.reset();
    // The printers report to the status line: they go first.
    report_.reset();
    FreePanelMenuBar(menuBar);
    frontButton.reset();
    leftButton.reset();
    topButton.reset();
    makeButton.reset();
    statusLine.reset();
}

// Sorts the definitions by the type read from each file, not by file name. The comparison is
// exact, and a file of another type is left out. An entry's position becomes the index used by the
// menus and selectReport, so after a reload an old index can mean another entry.
void ROUGH_REPORT_PREVIEW_PANEL::loadReportLists(const char* folder)
{
    for (auto& list : lists_)
        list.clear();
    for (const std::string& file : ListReportDefinitions(folder)) {
        std::string type, name;
        ReadReportDefinition(file.c_str(), &type, &name, nullptr);
        const int category = type == "ROUGHRTFVIEW"    ? ROUGH_PREVIEW_VIEW
                             : type == "ROUGHRTFPRINT" ? ROUGH_PREVIEW_PRINT
                             : type == "ROUGHEXPORT"   ? ROUGH_PREVIEW_EXPORT
                                                       : -1;
        if (category >= 0)
            lists_[category].push_back({file, name});
    }
}

const std::vector<REPORT_LIST_ENTRY>& ROUGH_REPORT_PREVIEW_PANEL::reportList(int category) const
{
    static const std::vector<REPORT_LIST_ENTRY> none;
    const auto it = categories_.find(category);
    return it == categories_.end() ? none : *it->second;
}

void ROUGH_REPORT_PREVIEW_PANEL::fillMenu(MENU* menu, int category)
{
    const std::vector<REPORT_LIST_ENTRY>& list = reportList(category);
    for (size_t j = 0; j < list.size(); ++j) {
        const int index = static_cast<int>(j);
        // Both parts must match, since each category counts its entries from 0.
        const bool chosen = category_ == category && index_ == index;
        menu->addValueItem(
            [](void* a, int value) {
                auto* argument = static_cast<MENU_ARGUMENT*>(a);
                argument->panel->chooseReport(argument->category, value);
            },
            &menuArguments_[category], index, list[j].visibleName.c_str(), chosen ? MENU_ITEM_EMPHASISED : 0);
    }
}

void ROUGH_REPORT_PREVIEW_PANEL::chooseReport(int category, int index)
{
    // Checked before the printer is made, so a bad index creates nothing.
    if (index < 0 || index >= static_cast<int>(reportList(category).size()))
        return;
    selectReport(index, category, RoughPreviewCategoryName(category), CreateRoughPreviewPrinter(category, &status_));
}

// Owns the printer on every path: it goes to the report or, when the choice is refused, is
// destroyed here. A null printer still changes the template, title and stored choice, but switches
// the make button off.
void ROUGH_REPORT_PREVIEW_PANEL::selectReport(int index, int category, const char* categoryName,
                                              REPORT_PRINTER* printer)
{
    const auto it = categories_.find(category);
    if (!report_ || it == categories_.end() || index < 0 || index >= static_cast<int>(it->second->size())) {
        DestroyReportPrinter(printer);
        return;
    }
    const REPORT_LIST_ENTRY& entry = (*it->second)[static_cast<size_t>(index)];
    report_->setTemplateName(entry.file.c_str());
    index_ = index;
    category_ = category;
    title_ = std::string("Report preview - ") + (categoryName ? categoryName : "") + " [" + entry.visibleName + "]";
    setTitle(title_.c_str());
    redrawTitle();
    if (printer)
        report_->setPrinter(printer);
    makeButton->enable(printer != nullptr);

    // A choice the registry cannot keep is only not chosen again next time.
    static_cast<void>(StoreRoughReportChoice(category, report_->getTemplateName().c_str()));
}

// Leaves the selection as it was when the stored category or file is not found. Names are compared
// in upper case, so a difference in letter case still matches, and the first match ends the
// search.
void ROUGH_REPORT_PREVIEW_PANEL::restoreSelection()
{
    int32_t category = -1;
    std::string name;
    if (!ReadStoredRoughReportChoice(&category, &name))
        return;
    const auto it = categories_.find(category);
    if (name.empty() || it == categories_.end())
        return;
    const std::string stored = PreviewUpper(name);
    const std::vector<REPORT_LIST_ENTRY>& list = *it->second;
    for (size_t j = 0; j < list.size(); ++j) {
        if (PreviewUpper(list[j].file) != stored)
            continue;
        if (REPORT_PRINTER* printer = CreateRoughPreviewPrinter(category, &status_))
            selectReport(static_cast<int>(j), category, RoughPreviewCategoryName(category), printer);
        return;
    }
}

// The rotation r replaces the earlier turn instead of adding to it, so pressing Left twice gives
// the same view as pressing it once. The framing comes after the new basis because the rough's
// extents depend on it.
void ROUGH_REPORT_PREVIEW_PANEL::applyRotation(const SPIN& r)
{
    *objectView->viewBasis() = BASIS(r * base_.spin, base_.shift, base_.scale, base_.flags);
    frameRough();
    objectView->redraw();
    WakePreviewLoop();
}

// Measures the rough under the current view and puts the zoom in a separate framing, leaving the
// view basis alone; makeReport thus passes on the basis without this zoom. The framing is reset
// first, so an early return does not keep one made for an older view.
void ROUGH_REPORT_PREVIEW_PANEL::frameRough()
{
    // The view basis keeps the report's scale, at which a stone would be a
    // few pixels: the rough fills most of the picture and sits in its
    // middle, as in the report's own pictures.
    objectView->setFraming(CONFORM());
    const POLYHEDRON* rough = report_ ? report_->getRough() : nullptr;
    // Pixels per unit of the view basis: the view's zoom, pixel scale and
    // placement scale.
    double zoom = 1.0;
    sceneView->viewTransform().getZoom(&zoom);
    const double shown = zoom * sceneView->pixelScale * sceneView->placement.scale;
    double ey = 0, ez = 0;
    DEVORU centre;
    const CONFORM placed = static_cast<const CONFORM&>(*objectView->viewBasis()) >>
                           static_cast<const CONFORM&>(report_ ? report_->getRoughBasis() : BASIS());
    // The form !(shown > 0) also rejects NaN.
    if (!rough || !BodyExtents(*rough, placed, &ey, &ez, &centre) || !(shown > 0))
        return;
    // The tighter side decides. For a 400 x 300 picture with ey = 2, ez = 1 and shown = 1 the
    // ratios are 200 and 300, so fit is 0.8 * 200 = 160 and the rough takes 320 of the 400 pixels.
    // The shift by -fit * centre brings its scaled middle to the origin.
    const double fit = kPreviewFill * std::min(kPreviewPictureWidth / ey, RoughPreviewPictureHeight() / ez) / shown;
    objectView->setFraming(CONFORM(SPIN().setIdentity(), centre * -fit, fit));
}

// Only plane 0 of the group is used. The owner figure's rotation is applied to the normal before
// the view's, so a turned figure gives the direction seen on screen.
bool ROUGH_REPORT_PREVIEW_PANEL::sawNormal(DEVORU* normal) const
{
    if (!report_ || report_->getSawPlaneCount(group_) == 0)
        return false;
    OBJECT_LAYER* saw = report_->getSawPlane(group_, 0);
    if (!saw)
        return false;
    BASIS figure;
    if (auto* owner = dynamic_cast<FIGURE_ENTRY*>(FindOwnerFigure(saw)))
        owner->getBasis(figure);
    SPIN combined;
    SPIN::normalized(combined, objectView->viewBasis()->spin * figure.spin);
    DEVORU n = combined(saw->plane1.normal);
    // A plane has two opposite normals; taking the one with z >= 0 keeps the turn to +z within 90
    // degrees.
    if (n.z < 0)
        n = DEVORU(-n.x, -n.y, -n.z);
    *normal = n;
    return true;
}

// Adds m to the view on screen. applyRotation multiplies by base_.spin, so the inverse is put in
// here to cancel it: (m * current * ~base) * base = m * current.
void ROUGH_REPORT_PREVIEW_PANEL::turnBy(const SPIN& m)
{
    applyRotation(m * objectView->viewBasis()->spin * ~base_.spin);
}

// Turns the normal onto +z, with the cross product as axis and the arc cosine of the dot product
// as angle. A normal of (0.6, 0, 0.8) gives d = 0.8 and a turn of about 36.9 degrees.
void ROUGH_REPORT_PREVIEW_PANEL::faceSawPlane()
{
    DEVORU n;
    if (!sawNormal(&n))
        return;
    const DEVORU up(0, 0, 1);
    const double d = n | up;
    DEVORU axis = n & up;
    double angle = 0;
    // Nearly parallel vectors have a cross product too close to zero for an axis, so
    // supplement_reper supplies a perpendicular one. The test also keeps acos from getting a d
    // that rounding has pushed past 1, which would give NaN.
    if (std::fabs(d) > 0.999999999999) {
        DEVORU other;
        supplement_reper(n, axis, other);
        angle = d > 0 ? 0 : M_PI;
    } else {
        angle = std::acos(d);
    }
    turnBy(SPIN(axis, angle));
}

void ROUGH_REPORT_PREVIEW_PANEL::turnToSawPlane()
{
    DEVORU n;
    if (!sawNormal(&n))
        return;
    // A normal along y has no length left once y is dropped, so there is no direction to turn.
    if (std::fabs(n.x) + std::fabs(n.z) <= 1e-6)
        return;
    // Without y the turn is about the y axis alone and the normal keeps its y part: (0.48, 0.6,
    // 0.64) gives (0.6, 0, 0.8) here, and the normal ends at (0, 0.6, 0.8).
    const DEVORU horizontal = DEVORU(n.x, 0, n.z).fix(1);
    SPIN m;
    getspin(m, horizontal, DEVORU(0, 0, 1), nullptr);
    turnBy(m);
}

// The panel closes even when printing fails, because PrintRoughReport returns no result. Closing
// stays last, since the panel owns the report being printed.
void ROUGH_REPORT_PREVIEW_PANEL::makeReport()
{
    if (!report_)
        return;
    report_->setViewBasis(*objectView->viewBasis());
    PrintRoughReport(report_.get());
    PANEL::close(this);
}

// The panel owns the report from its constructor on; the raw pointer is only borrowed below. The
// rough is already framed by then, as frameRough measures the report's own rough and not the
// objects added here. A null report adds no diamonds or saw planes.
ROUGH_REPORT_PREVIEW_PANEL* OpenRoughReportPreview(ROUGH_REPORT* report, int group, int x, int y, OBJECT* rough,
                                                   const std::vector<OBJECT*>& others)
{
    auto* panel = new ROUGH_REPORT_PREVIEW_PANEL(report, group, x, y);
    SCENE_OBJECT_VIEW* view = panel->objectView;
    view->addObject(rough);
    for (int i = 0; report && i < report->getDiamondCount(group); ++i)
        view->addObject(report->getDiamond(group, i));
    for (int i = 0; report && i < report->getSawPlaneCount(group); ++i)
        view->addObject(report->getSawPlane(group, i));
    for (OBJECT* other : others)
        view->addObject(other);
    view->refresh();
    WakePreviewLoop();
    RepaintDesktop();
    panel->show(1);
    return panel;
}
