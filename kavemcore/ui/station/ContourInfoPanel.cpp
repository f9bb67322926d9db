/*
 * Measures a chosen photo contour inside the measuring frame and shows the results in disabled
 * fields spread over tab pages. update() does this work for the choosers, the line slider, the
 * events and the zoom system: it lays lines through the frame, takes the contour's extent on each,
 * averages the trimmed samples and fills the fields by name. Printing one object reuses that pass
 * with printBits set, while the statistics table measures each contour of the chooser's history.
 * Get keeps clones of the marking panel's contours, and Compare measures how far the present ones
 * have shifted from them. The transformation box mirrors a value of the zoom system: a click
 * writes that value, and zoomSystemChanged() brings the box and the fields up to date.
 */
#include "ui/station/ContourInfoPanel.h"

#include "Device/PanelPositions.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "scan/Readouts.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/contours/ContourRange.h"
#include "ui/station/ContourLines.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/TunePhotos.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Positions are shown relative to this pixel, half of the 512 pixel photo.
constexpr double kCipCentre = 256;
// The flip is measured from the middle of the pixel indices 0 to 511, half a pixel below the
// centre used for the other fields.
constexpr double kCipFlipCentre = 255.5;
// The frame settings are fractions of the photo; times 512 they become pixels, so 0.25 is pixel
// 128.
constexpr double kCipPhoto = 512;
// Degrees in one radian, 180 / pi.
constexpr double kCipDegrees = 57.29577951308232;
constexpr int kCipDefaultLines = 20;

CONTOUR_INFO_PANEL* CipPanelOf(void* argument)
{
    return static_cast<CONTOUR_INFO_PANEL*>(argument);
}

int CipIsContour(const OBJECT* object)
{
    return IsContour(object);
}

// Null for a missing chooser, an empty choice or an object of another kind, so callers need a
// single test.
CONTOUR* CipContourOf(OBJECT_COMBO* combo)
{
    OBJECT* object = combo ? combo->getObject() : nullptr;
    return IsContour(object) ? static_cast<CONTOUR*>(object) : nullptr;
}

// The read-outs in the order of the pages.
const char* const kCipReadouts[] = {
    "contourLevel", "contourLeftPosition", "contourRightPosition", "contourVerticalAngle", "contourVerticalLevel",
    "contourTopPosition", "contourBottomPosition", "contourHorisontalAngle", "objectSizeInPixels", "objectSizeInMM",
    "objectStraightSizeInPixels", "objectStraightSizeInMM", "objectHeightInPixels", "objectHeightInMM",
    "objectStraightHeightInPixels", "objectStraightHeightInMM", "motorAngleAxis", "motorAngleCramp", "motorTransX",
    "motorTransY", "motorTransZ", "contourVerticalLevel2", "contourWidth2", "calculatedFlipTop",
    "calculatedFlipBottom", "calculatedFlip",
};
// Sizes the arrays in update(). A read-out left out of the table would get neither its value nor
// the n/a.
constexpr int kCipReadoutCount = static_cast<int>(sizeof kCipReadouts / sizeof kCipReadouts[0]);

// The name alone decides the decimals, so a new millimetre read-out needs "InMM" in its name.
bool CipMillimetres(const char* name)
{
    return std::string(name).find("InMM") != std::string::npos;
}

void CipLabel(CONTOUR_INFO_PANEL* panel, TEXT_CONTROL* label, const char* name)
{
    label->attach();
    panel->addControl(label, name);
}

void CipText(CONTOUR_INFO_PANEL* panel, const char* name, int x, int y, const char* text)
{
    CipLabel(panel, new TEXT_LABEL(panel->getWindow(), x, y, text), name);
}

void CipTextLeft(CONTOUR_INFO_PANEL* panel, const char* name, int x, int y, const char* text)
{
    CipLabel(panel, new TEXT_LABEL2(panel->getWindow(), x, y, text), name);
}

void CipTextCentred(CONTOUR_INFO_PANEL* panel, const char* name, int x, int y, const char* text)
{
    CipLabel(panel, new TEXT_LABEL3(panel->getWindow(), x, y, text), name);
}

// The field is registered under its name, and update() finds it again by that name; n/a stands
// until a value is computed.
void CipReadout(CONTOUR_INFO_PANEL* panel, const char* name, int x, int y)
{
    auto* field = new NUMBER_EDIT(panel, x, y, 64);
    field->setHeight(20);
    field->setDecimals(CipMillimetres(name) ? MM_DECIMALS : 3);
    field->setEnabled(false);
    field->setText("n/a");
    field->attach();
    panel->addValueField(field, name);
}

// The filter admits contours alone, and any choice measures anew at once.
OBJECT_COMBO* CipChooser(CONTOUR_INFO_PANEL* panel, const char* name, int x, int y)
{
    auto* combo = new OBJECT_COMBO(panel, x, y, 266);
    combo->setHeight(20);
    combo->addFilter(&CipIsContour);
    combo->setSelectCallback([](void* p, OBJECT*) { CipPanelOf(p)->update(); }, panel);
    combo->attach();
    panel->addValueField(combo, name);
    return combo;
}

BUTTON* CipButton(CONTOUR_INFO_PANEL* panel, int x, const char* text, const char* tip, WIDGET_CALLBACK click)
{
    auto* button = new BUTTON(panel->getWindow(), x, 90, 64, 20, nullptr, click, panel);
    button->setText(text);
    button->tipText = tip;
    button->attach();
    panel->addControl(button, "cmpGetContour");
    return button;
}

void CipZoomChanged(void* panel, int id, int kind)
{
    CipPanelOf(panel)->zoomSystemChanged(id, kind);
}

// Carries one zoom notice over to the main thread, as a call there takes a single pointer.
struct CIP_ZOOM_NOTICE {
    CONTOUR_INFO_PANEL* panel;
    int id, kind;
};

void CipZoomChangedOnMain(void* argument)
{
    auto* notice = static_cast<CIP_ZOOM_NOTICE*>(argument);
    notice->panel->zoomSystemChanged(notice->id, notice->kind);
}

// Serves both listened events: their argument is ignored, since update() reads the current state
// itself.
void CipEvent(void* panel, void*)
{
    CipPanelOf(panel)->update();
}

// The menu passes a callback just one pointer, the panel, so the bits are built into the function
// itself.
template <int BITS>
void CipPrintOnce(void* panel)
{
    CipPanelOf(panel)->printOnce(BITS);
}

template <int BITS>
void CipPrintStatistics(void* panel)
{
    CipPanelOf(panel)->printStatistics(BITS);
}

// The frame 2 in pixels: left, top, right, bottom.
void CipFrame(double frame[4])
{
    PhotoFrameSettingsRef settings;
    settings.attach();
    const PHOTO_FRAME& f = settings.getFrame2();
    frame[0] = f.left * kCipPhoto;
    frame[1] = f.top * kCipPhoto;
    frame[2] = f.right * kCipPhoto;
    frame[3] = f.bottom * kCipPhoto;
}

// Accepts null, because the functions that make statistics may fail to give one.
void CipRelease(SampleStatistics* s)
{
    if (s)
        s->release();
}

// One direction's statistics: low edge, high edge, size, midpoints.
struct CIP_LINES {
    // Each of the three may be null; add() and CipMean() test for that.
    SampleStatistics* low = MakeLineStatistics();
    SampleStatistics* high = MakeLineStatistics();
    SampleStatistics* size = MakeLineStatistics();
    std::vector<DEVORU2> midpoints;

    CIP_LINES() = default;
    // The destructor releases the statistics, so a copy would release them twice.
    CIP_LINES(const CIP_LINES&) = delete;
    CIP_LINES& operator=(const CIP_LINES&) = delete;
    ~CIP_LINES()
    {
        CipRelease(low);
        CipRelease(high);
        CipRelease(size);
    }
    void add(double a, double b, double at)
    {
        if (low)
            low->add(a);
        if (high)
            high->add(b);
        // The size is sampled line by line because the trimmed mean of the sizes need not equal
        // the difference of the trimmed edge means.
        if (size)
            size->add(b - a);
        midpoints.emplace_back((a + b) / 2, static_cast<double>(static_cast<int>(at)));
    }
};

double CipMean(const SampleStatistics* s)
{
    return s ? s->mean() : 0;
}

// Sum over the kept samples' half records of (first + second) / (2 n);
// false when nothing was kept.
bool CipFlipOf(const SampleStatistics* source, double& flip)
{
    // The samples' values decide what the trimming keeps, but the result comes from the number
    // pairs attached to them. Two kept pairs (3, 5) and (4, 4) give 16 / (2 * 2) = 4.
    SampleStatistics* kept = MakeObjectSampleStatistics();
    if (!kept)
        return false;
    // The enumeration callback captures nothing, so the running sum reaches it through the data
    // pointer.
    struct SUM {
        double total = 0;
        int count = 0;
    } sum;
    if (TrimSampleStatistics(kept, source, 0.3) > 0)
        kept->enumerate(
            [](double, void* object, void* data) {
                auto* s = static_cast<SUM*>(data);
                // A sample without a pair adds neither to the sum nor to the count, so it does not
                // pull the mean towards 0.
                if (const auto* half = static_cast<const double*>(object)) {
                    s->total += half[0] + half[1];
                    ++s->count;
                }
                return 1;
            },
            &sum);
    kept->release();
    // Without this test an empty selection would divide by zero; the caller then leaves its field
    // at n/a.
    if (sum.count == 0)
        return false;
    flip = sum.total / (2.0 * sum.count);
    return true;
}

}  // namespace

CONTOUR_INFO_PANEL::CONTOUR_INFO_PANEL()
{
    zoomSystem = AcquireZoomSystem();
    // Notices may come from here on, before the box is built, so zoomSystemChanged() tests the box
    // before using it.
    if (zoomSystem)
        zoomSystem->advise(&CipZoomChanged, this);

    CipTextLeft(this, "s_contour", 166, 30, "Contour:");
    sourceContour = CipChooser(this, "sourceContour", 168, 28);
    createTabBar(8, 228, 428);

    // The controls of a page follow the call that selects it, so a new control belongs in the
    // block of its page.
    selectPage(addPage(" Info"));
    CipTextLeft(this, "s_numberOfLines", 166, 52, "Number of lines:");
    numberOfLines = new INT_SLIDER(this, 168, 50, 48, 0);
    numberOfLines->setStandardHeight();
    numberOfLines->setRange(0, 1000);
    numberOfLines->setValue(kCipDefaultLines);
    // Set after the starting value, so that giving this value cannot run update() on a half-built
    // panel.
    numberOfLines->setCallback([](void* p) { CipPanelOf(p)->update(); }, this);
    numberOfLines->attach();
    addValueField(numberOfLines, "numberOfLines");
    // One function serves both callbacks of the box: transformClicked() reads the state, so it
    // need not be told the direction.
    WIDGET_CALLBACK clicked = [](void* p) {
        CipPanelOf(p)->transformClicked();
        return 1;
    };
    useTransformation = new CHECK_BOX(getWindow(), 264, 52, clicked, clicked, this, "Photo transformation");
    useTransformation->tipText = "Correct the contour points by the current zoom's photo transformation";
    useTransformation->attach();
    addControl(useTransformation, "useTransformation");
    CipText(this, "s_horisontalLevel", 8, 74, "On horisontal level");
    CipReadout(this, "contourLevel", 168, 72);
    CipTextLeft(this, "s_contourPosition", 166, 96, "Contour position (l,r):");
    CipReadout(this, "contourLeftPosition", 168, 94);
    CipReadout(this, "contourRightPosition", 234, 94);
    CipTextLeft(this, "s_contourPositionIncline", 364, 96, "incline:");
    CipReadout(this, "contourVerticalAngle", 366, 94);
    CipText(this, "s_verticalLevel", 8, 118, "On vertical level");
    CipReadout(this, "contourVerticalLevel", 168, 116);
    CipTextLeft(this, "s_contourVerticalPosition", 166, 140, "Contour position (t,b):");
    CipReadout(this, "contourTopPosition", 168, 138);
    CipReadout(this, "contourBottomPosition", 234, 138);
    CipTextLeft(this, "s_contourVerticalPositionIncline", 364, 140, "incline:");
    CipReadout(this, "contourHorisontalAngle", 366, 138);
    CipText(this, "s_objectMeasurements", 8, 160, "Object measurements");
    CipTextCentred(this, "s_objectSourceMeasurements", 234, 160, "Source");
    CipTextCentred(this, "s_objectRotatedMeasurements", 366, 160, "Inclined");
    CipTextLeft(this, "s_objectSize", 166, 182, "Width (pix, mm):");
    CipReadout(this, "objectSizeInPixels", 168, 180);
    CipReadout(this, "objectSizeInMM", 234, 180);
    CipReadout(this, "objectStraightSizeInPixels", 300, 180);
    CipReadout(this, "objectStraightSizeInMM", 366, 180);
    CipTextLeft(this, "s_objectHeight", 166, 204, "Height (pix,mm):");
    CipReadout(this, "objectHeightInPixels", 168, 202);
    CipReadout(this, "objectHeightInMM", 234, 202);
    CipReadout(this, "objectStraightHeightInPixels", 300, 202);
    CipReadout(this, "objectStraightHeightInMM", 366, 202);

    selectPage(addPage(" Process"));
    CipText(this, "s_motorAngles", 8, 52, "Motor angles:");
    CipReadout(this, "motorAngleAxis", 168, 50);
    CipReadout(this, "motorAngleCramp", 234, 50);
    CipText(this, "s_motorTrans", 56, 72, "trans:");
    CipReadout(this, "motorTransX", 102, 70);
    CipReadout(this, "motorTransY", 168, 70);
    CipReadout(this, "motorTransZ", 234, 70);
    // Compare takes over the name Get is registered under: the panel keeps
    // Get itself.
    getButton.reset(CipButton(this, 8, "Get", "Keep copies of the marking panel's contours", [](void* p) {
        CipPanelOf(p)->getContours();
        return 1;
    }));
    CipButton(this, 108, "Compare", "Compare the marking panel's contours with the kept copies", [](void* p) {
        CipPanelOf(p)->compareContours();
        return 1;
    });

    selectPage(addPage(" Horisontal flip"));
    CipTextLeft(this, "s_contourUp", 166, 52, "Contour up:");
    sourceContourUp = CipChooser(this, "sourceContourUp", 168, 50);
    CipText(this, "s_verticalLevel2", 8, 74, "On vertical level");
    CipReadout(this, "contourVerticalLevel2", 234, 72);
    CipText(this, "s_width2", 8, 96, "Width");
    CipReadout(this, "contourWidth2", 234, 94);
    CipText(this, "s_calculatedFlipTB", 8, 118, "Calculated flip (t,b):");
    CipReadout(this, "calculatedFlipTop", 168, 116);
    CipReadout(this, "calculatedFlipBottom", 234, 116);
    CipText(this, "s_calculatedFlip", 8, 140, "Flip:");
    CipReadout(this, "calculatedFlip", 234, 138);
    showPage(1);

    // The listeners come after the last control, so the first event finds the panel complete.
    AddEventListener(EVENT_CURRENT_OBJECT, this, &CipEvent);
    AddEventListener(SCENE_EVENT_PHOTO, this, &CipEvent);
    // Without a zoom system, or when it does not give the value, the box starts off; on is set
    // back to 0 because a failed call may have touched it.
    int on = 0;
    if (!zoomSystem || zoomSystem->getValue(CONTOUR_INFO_TRANSFORM_VALUE, PROPERTY_INT, &on) != 0)
        on = 0;
    useTransformation->setState(on ? WIDGET_PRESSED : 0);
    useTransformation->redraw();
    update();
}

CONTOUR_INFO_PANEL::~CONTOUR_INFO_PANEL()
{
    // The event listeners and the zoom notice go before anything they could use, and the notice
    // ends before the zoom system is released.
    RemoveEventListener(EVENT_CURRENT_OBJECT, this);
    RemoveEventListener(SCENE_EVENT_PHOTO, this);
    if (zoomSystem) {
        zoomSystem->unadvise(&CipZoomChanged, this);
        zoomSystem->release();
        zoomSystem = nullptr;
    }
    // The kept contours are clones made by getContours() and belong to the panel.
    for (CONTOUR* c : stored)
        delete c;
    stored.clear();
}

void CONTOUR_INFO_PANEL::fillSystemMenu(MENU* menu)
{
    // Bit 1 stands for the width, bit 2 for the height, so 3 prints both side by side.
    menu->addItem(&CipPrintOnce<1>, this, "Print object width", 0);
    menu->addItem(&CipPrintOnce<2>, this, "Print object height", 0);
    menu->addItem(&CipPrintOnce<3>, this, "Print object width & height", 0);
    menu->addSeparator();
    menu->addItem(&CipPrintStatistics<CONTOUR_INFO_STATISTIC_WIDTH>, this, "Print contours statistic (Width)", 0);
    menu->addItem(&CipPrintStatistics<CONTOUR_INFO_STATISTIC_HEIGHT>, this, "Print contours statistic (Height)", 0);
    menu->addSeparator();
    PANEL::fillSystemMenu(menu);
}

int CONTOUR_INFO_PANEL::lineCount() const
{
    return numberOfLines ? numberOfLines->getValue() : kCipDefaultLines;
}

bool CONTOUR_INFO_PANEL::transformationOn() const
{
    return useTransformation && useTransformation->getState() != 0;
}

// A field gets its number through set(), which also marks it as computed, and the closing loop
// writes n/a into the rest. A branch that finds nothing can therefore just be skipped, but a new
// result must go through set() or it is overwritten.
void CONTOUR_INFO_PANEL::update()
{
    NUMBER_EDIT* fields[kCipReadoutCount] = {};
    bool computed[kCipReadoutCount] = {};
    // A name not found, or registered for another kind of field, gives null here, and set() then
    // marks the value without showing it.
    for (int i = 0; i < kCipReadoutCount; ++i)
        fields[i] = dynamic_cast<NUMBER_EDIT*>(findValueField(kCipReadouts[i]));
    auto set = [&](const char* name, double value) {
        for (int i = 0; i < kCipReadoutCount; ++i)
            if (std::string(kCipReadouts[i]) == name) {
                computed[i] = true;
                if (fields[i])
                    fields[i]->setValue(value);
            }
    };

    double frame[4];
    CipFrame(frame);
    // The two levels have opposite signs: the horizontal one is the centre minus the middle of top
    // and bottom, the vertical one the middle of left and right minus the centre. T = 100 and B =
    // 300 give 56; L = 200 and R = 400 give 44.
    const double L = frame[0], T = frame[1], R = frame[2], B = frame[3];
    set("contourLevel", kCipCentre - (T + B) / 2);
    set("contourVerticalLevel", (L + R) / 2 - kCipCentre);
    set("contourVerticalLevel2", (L + R) / 2 - kCipCentre);
    set("contourWidth2", R - L);

    const CONTOUR* a = CipContourOf(sourceContour);
    // Without a contour just the four frame values above are shown; all others fall to n/a.
    if (a) {
        const PRINT_FUNCTION print = GetPrintFunction();
        const int lines = lineCount();
        // Rows run from top to bottom and measure widths, columns from left to right and measure
        // heights. Each count depends on its own side of the frame, so the two may differ for one
        // slider setting.
        const int rows = ContourLineCount(lines, T, B);
        const int columns = ContourLineCount(lines, L, R);
        DISTORTION_MAP* transform = transformationOn() ? GetCurrentPhotoTransform() : nullptr;
        const uint32_t bits = printBits;
        uint32_t table = bits;
        // With both directions asked, row k and column k share one printed line, which needs equal
        // counts. With 20 rows and 18 columns the table is dropped, while the heading and the mean
        // values are still printed.
        if ((bits & 3) == 3 && rows != columns) {
            print("Detailed statistic could not be output for difference number of lines\n");
            table = 0;
        }
        if (bits != 0) {
            print("Working %s. Number of lines: %i.", GetObjectName(a), (bits & 1) ? rows : columns);
            if (table & 1)
                print(" From %.3f to %.3f.", ContourLineAt(0, rows, T, B), ContourLineAt(rows - 1, rows, T, B));
            if (table & 2)
                print(" From %.3f to %.3f.", ContourLineAt(0, columns, L, R),
                      ContourLineAt(columns - 1, columns, L, R));
            print("\n");
        }
        const PIXEL_CONTOUR view = a->view();
        CIP_LINES across, down;
        // The loop runs to the larger count, and the shorter direction drops out by its own test
        // on k.
        const int most = rows > columns ? rows : columns;
        for (int k = 0; k < most; ++k) {
            if (table != 0)
                print("%i", k);
            // Line k of a direction: measured, and printed when its table is asked.
            auto line = [&](bool isRow, int count, double first, double last, CIP_LINES& lines, bool printed) {
                if (k >= count)
                    return;
                const double at = ContourLineAt(k, count, first, last);
                double low = 0, high = 0;
                // A line that misses the contour adds no sample, so it cannot distort the means;
                // the table shows it as xxx.
                const bool hit = ContourLineExtent(isRow, view, at, transform, low, high);
                if (hit)
                    lines.add(low, high, at);
                if (printed && hit)
                    print(" %.3f %.3f %.3f", low, high, high - low);
                else if (printed)
                    print(" xxx xxx xxx");
            };
            // For rows the low and high edges are left and right, for columns top and bottom.
            line(true, rows, T, B, across, (table & 1) != 0);
            line(false, columns, L, R, down, (table & 2) != 0);
            if (((table & 1) && k < rows) || ((table & 2) && k < columns))
                print("\n");
        }
        // Every trimmed mean has its own flag, so one that fails leaves its own field at n/a
        // without touching the others.
        double tl = 0, tr = 0, tw = 0, tt = 0, tb = 0, th = 0;
        const bool hasL = TrimmedSampleMean(across.low, tl), hasR = TrimmedSampleMean(across.high, tr),
                   hasW = TrimmedSampleMean(across.size, tw), hasT = TrimmedSampleMean(down.low, tt),
                   hasB = TrimmedSampleMean(down.high, tb), hasH = TrimmedSampleMean(down.size, th);
        // "Value" prints the plain means and "Value30" the trimmed ones, which are those the
        // fields show.
        if (bits != 0) {
            print("\n\nValue");
            if (bits & 1)
                print(" %.3f %.3f %.3f", CipMean(across.low), CipMean(across.high), CipMean(across.size));
            if (bits & 2)
                print(" %.3f %.3f %.3f", CipMean(down.low), CipMean(down.high), CipMean(down.size));
            print("\nValue30");
            if (bits & 1)
                print(" %.3f %.3f %.3f", tl, tr, tw);
            if (bits & 2)
                print(" %.3f %.3f %.3f", tt, tb, th);
            print("\n");
        }
        // A trimmed left edge at 180.5 is shown as -75.5, as it lies left of the centre.
        if (hasL)
            set("contourLeftPosition", tl - kCipCentre);
        if (hasR)
            set("contourRightPosition", tr - kCipCentre);
        if (hasT)
            set("contourTopPosition", tt - kCipCentre);
        if (hasB)
            set("contourBottomPosition", tb - kCipCentre);

        const FULL_BASIS* basis = a->basis();
        // Width in millimetres is pixels times scale / 256: with a scale of 12.8 a pixel is 0.05,
        // and a width of 100 pixels becomes 5.
        const double s = basis ? basis->placement.scale / 256 : 0;
        // The height divides by the camera's pixel size times its ratio in place of 256. These
        // starting values make both divisors equal unless the call changes them.
        double d = 256, ratio = 1;
        GetCameraPixelSize(&d, &ratio);
        const double dr = d * ratio;
        // A divisor that is zero, nearly zero or not finite would spoil the result, so just the
        // height in millimetres stays at n/a; the pixel values are still shown.
        const bool heightScaled = basis && std::isfinite(dr) && std::fabs(dr) > 1e-12;
        const double sh = heightScaled ? basis->placement.scale / dr : 0;
        // One direction's size, in millimetres with a scale, and inclined.
        auto sizes = [&](bool has, double size, const std::vector<DEVORU2>& midpoints, bool scaled, double scale,
                         const char* const names[5]) {
            double angle = 0;
            // The names are taken by position: pixels, millimetres, inclined pixels, inclined
            // millimetres, angle.
            if (!has)
                return;
            set(names[0], size);
            if (scaled)
                set(names[1], size * scale);
            // A level line cuts a leaning object too wide, and the cosine of the midline's angle
            // takes this back: 100 pixels at 0.1 radians become 99.5, with 5.73 degrees shown.
            // Without an angle the inclined sizes stay at n/a.
            if (!MidlineAngle(midpoints, angle))
                return;
            set(names[2], std::cos(angle) * size);
            if (scaled)
                set(names[3], std::cos(angle) * size * scale);
            set(names[4], angle * kCipDegrees);
        };
        // The midpoints of the rows form a line that runs up the object, so the width comes with
        // the vertical angle; the midpoints of the columns give the horizontal one.
        const char* const widthNames[5] = {"objectSizeInPixels", "objectSizeInMM", "objectStraightSizeInPixels",
                                           "objectStraightSizeInMM", "contourVerticalAngle"};
        const char* const heightNames[5] = {"objectHeightInPixels", "objectHeightInMM",
                                            "objectStraightHeightInPixels", "objectStraightHeightInMM",
                                            "contourHorisontalAngle"};
        sizes(hasW, tw, across.midpoints, basis != nullptr, s, widthNames);
        sizes(hasH, th, down.midpoints, heightScaled, sh, heightNames);
        if (basis) {
            // Spin and shift go in with scale 1, so the contour's scale does not enter the motor
            // shifts.
            const CONFORM rotation(basis->placement.spin, basis->placement.shift, 1);
            const DEVORU t = (~rotation).shift;
            set("motorTransX", t.x);
            set("motorTransY", t.y);
            set("motorTransZ", t.z);
        }
        // Contours keep no motor angles of their own: those of a contour
        // made from a photo are 0.
        set("motorAngleAxis", 0);
        set("motorAngleCramp", 0);

        // The flip needs the second contour. Without it the three flip fields stay at n/a, while
        // level and width on that page come from the frame.
        if (const CONTOUR* up = CipContourOf(sourceContourUp)) {
            const PIXEL_CONTOUR upView = up->view();
            SampleStatistics* first = MakeObjectSampleStatistics();
            SampleStatistics* second = MakeObjectSampleStatistics();
            std::vector<double> records;
            records.reserve(4 * static_cast<size_t>(columns));
            std::vector<double> heightsA, heightsU;
            for (int k = 0; k < columns; ++k) {
                const double at = ContourLineAt(k, columns, L, R);
                double tA = 0, bA = 0, tU = 0, bU = 0;
                // A column counts only when it cuts both contours, which keeps the two height
                // lists equally long and one index valid for both.
                if (!ContourLineExtent(false, view, at, transform, tA, bA) ||
                    !ContourLineExtent(false, upView, at, transform, tU, bU))
                    continue;
                // The first pair is this contour's top with the other's bottom, the second the
                // other's top with this one's bottom. Edges that mirror each other about 255.5 add
                // up to 0. Top 100 and bottom 413 give -155.5 + 157.5 = 2, and half of that is a
                // flip of 1 pixel.
                records.insert(records.end(),
                               {tA - kCipFlipCentre, bU - kCipFlipCentre, tU - kCipFlipCentre, bA - kCipFlipCentre});
                // The heights are the sample values, so the trimming drops columns by their
                // height, and their edge pairs go with them.
                heightsA.push_back(bA - tA);
                heightsU.push_back(bU - tU);
            }
            // The records are in place: their addresses are the samples' objects.
            for (size_t i = 0; first && second && i < heightsA.size(); ++i) {
                first->addWithObject(heightsA[i], &records[4 * i]);
                second->addWithObject(heightsU[i], &records[4 * i + 2]);
            }
            double top = 0, bottom = 0;
            const bool hasTop = first && second && CipFlipOf(first, top);
            const bool hasBottom = first && second && CipFlipOf(second, bottom);
            if (hasTop)
                set("calculatedFlipTop", top);
            if (hasBottom)
                set("calculatedFlipBottom", bottom);
            // The overall flip is the mean of both halves, so it needs both; one half alone still
            // shows in its own field.
            if (hasTop && hasBottom)
                set("calculatedFlip", (top + bottom) / 2);
            CipRelease(first);
            CipRelease(second);
        }
    }

    for (int i = 0; i < kCipReadoutCount; ++i)
        if (fields[i] && !computed[i])
            fields[i]->setText("n/a");
}

void CONTOUR_INFO_PANEL::printOnce(int bits)
{
    // Toggling the same bits twice restores printBits, so the calls of update() from events print
    // nothing.
    printBits ^= static_cast<uint32_t>(bits);
    update();
    printBits ^= static_cast<uint32_t>(bits);
}

// Prints a semicolon-separated table, one line per contour, then the minimum, maximum and average.
// It takes the contours from the chooser's history, not just the chosen one, and leaves the
// panel's fields alone.
void CONTOUR_INFO_PANEL::printStatistics(int bits)
{
    const PRINT_FUNCTION print = GetPrintFunction();
    const bool widths = (bits & CONTOUR_INFO_STATISTIC_WIDTH) != 0;
    const bool heights = (bits & CONTOUR_INFO_STATISTIC_HEIGHT) != 0;
    std::vector<const CONTOUR*> contours;
    if (sourceContour)
        for (OBJECT* o : sourceContour->history())
            if (IsContour(o))
                contours.push_back(static_cast<const CONTOUR*>(o));
    const int count = static_cast<int>(contours.size());
    print("Statistic for %i contour%s\n", count, count > 1 ? "s" : "");
    print("Name;%s%s\n", widths ? "Inclined width, pix;Inclined width, mm;" : "",
          heights ? "Inclined height, pix;Inclined height, mm;" : "");
    // A negative setting counts as 0, so the format built below stays valid: 3 decimals give
    // "%.3f".
    const int decimals = MM_DECIMALS > 0 ? MM_DECIMALS : 0;
    char mmFormat[16];
    std::snprintf(mmFormat, sizeof mmFormat, "%%.%if", decimals);
    double frame[4];
    CipFrame(frame);
    // Slots 0 and 1 hold the width in pixels and millimetres, 2 and 3 the height, hence the index
    // 2 * direction further down.
    SampleStatistics* sums[4] = {MakeSampleStatistics(), MakeSampleStatistics(), MakeSampleStatistics(),
                                 MakeSampleStatistics()};
    // Formats a value and counts it for the summary in one step. An invalid value gives an empty
    // text, which keeps the columns in place, and does not enter the summary.
    auto text = [&](int which, bool valid, double value, const char* format) {
        if (!valid)
            return std::string();
        if (sums[which])
            sums[which]->add(value);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, value);
        return std::string(buffer);
    };
    const int lines = lineCount();
    const bool transform = transformationOn();
    for (const CONTOUR* c : contours) {
        std::string texts[4];
        for (int direction = 0; direction < 2; ++direction) {
            if (!(direction == 0 ? widths : heights))
                continue;
            bool pixValid = false, mmValid = false;
            double pix = 0, mm = 0;
            // Widths are taken on lines between the frame's top and bottom, heights between its
            // left and right, hence the different frame entries.
            if (direction == 0)
                MeasureContourWidth(lines, transform, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, &pixValid, &pix, &mmValid, &mm, frame[1], frame[3], c);
            else
                MeasureContourHeight(lines, transform, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, &pixValid, &pix, &mmValid, &mm, frame[0], frame[2], c);
            texts[2 * direction] = text(2 * direction, pixValid, pix, "%.4f");
            texts[2 * direction + 1] = text(2 * direction + 1, mmValid, mm, mmFormat);
        }
        const char* name = GetObjectName(c);
        // With one direction the line holds two values: texts 0 and 1 for the width, 2 and 3 for
        // the height.
        if (widths && heights)
            print("%s;%s;%s;%s;%s;\n", name, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
        else
            print("%s;%s;%s;\n", name, texts[widths ? 0 : 2].c_str(), texts[widths ? 1 : 3].c_str());
    }
    print("=========\n");
    auto mmText = [&](int which, double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, mmFormat, sums[which] ? value : 0.0);
        return std::string(buffer);
    };
    const char* const titles[3] = {"Minimum", "Maximum", "Average"};
    for (int row = 0; row < 3; ++row) {
        auto pick = [&](int which) {
            const SampleStatistics* s = sums[which];
            // A column without a valid value prints 0 and is not asked for the extremes of no
            // samples.
            if (!s || s->count() == 0)
                return 0.0;
            return row == 0 ? s->minimum() : row == 1 ? s->maximum() : s->mean();
        };
        if (widths && heights)
            print("%s;%.4f;%s;%.4f;%s;\n", titles[row], pick(0), mmText(1, pick(1)).c_str(), pick(2),
                  mmText(3, pick(3)).c_str());
        else {
            const int base = widths ? 0 : 2;
            print("%s;%.4f;%s;\n", titles[row], pick(base), mmText(base + 1, pick(base + 1)).c_str());
        }
    }
    for (SampleStatistics* s : sums)
        CipRelease(s);
}

void CONTOUR_INFO_PANEL::getContours()
{
    // The former copies go first, so a new Get replaces them even when it finds no contour.
    for (CONTOUR* c : stored)
        delete c;
    stored.clear();
    std::vector<OBJECT*> collected;
    CollectMarkingContours(collected);
    for (OBJECT* o : collected) {
        if (!IsContour(o))
            continue;
        // Clones are kept so that later changes to the marking panel's contours leave them as they
        // were. The name is set on the copy because the comparison reports it.
        if (CONTOUR* copy = CloneContour(static_cast<const CONTOUR*>(o))) {
            SetObjectName(copy, GetObjectName(o));
            stored.push_back(copy);
        }
    }
    GetPrintFunction()("Read %i contours from Marking panel\n", static_cast<int>(stored.size()));
}

void CONTOUR_INFO_PANEL::compareContours()
{
    std::vector<OBJECT*> collected;
    CollectMarkingContours(collected);
    // Contours are paired by their place in the two lists, as far as the shorter one goes.
    const size_t n = collected.size() < stored.size() ? collected.size() : stored.size();
    if (n < 1) {
        error_printf("Could not compare contours!\n");
        return;
    }
    SampleStatistics* differences = MakeSampleStatistics();
    int best = -1;
    double largest = 0, scale = 1;
    for (size_t i = 0; i < n; ++i) {
        if (!IsContour(collected[i]))
            continue;
        const auto* s = static_cast<const CONTOUR*>(collected[i]);
        const CONTOUR* t = stored[i];
        PhotoFrameSettingsRef settings;
        if (!settings.attach())
            continue;
        const int L = RoundNearest(settings.getFrame2().left * kCipPhoto);
        const int R = RoundNearest(settings.getFrame2().right * kCipPhoto);
        SampleStatistics* shifts = MakeLineStatistics();
        if (!shifts)
            continue;
        const PIXEL_CONTOUR sView = s->view(), tView = t->view();
        // Eleven columns around each side of the frame are compared: L = 128 gives 123 to 133.
        // Each column yields a shift at the top and one at the bottom, so a pair of contours has
        // at most 44 samples.
        for (int k = 0; k <= 10; ++k)
            for (int c : {L - 5 + k, R - 5 + k}) {
                double tTop = 0, tBottom = 0, sTop = 0, sBottom = 0;
                // Both contours must have the column. A shift is the present edge minus the kept
                // one, so its sign tells the direction.
                if (ContourColumnRange(tTop, tBottom, &tView, c) && ContourColumnRange(sTop, sBottom, &sView, c)) {
                    shifts->add(sTop - tTop);
                    shifts->add(sBottom - tBottom);
                }
            }
        double d = 0;
        // The trimmed mean is read before the statistics are released, and a pair without a usable
        // mean is left out of the report.
        const bool usable = shifts->count() > 0 && TrimmedSampleMean(shifts, d);
        shifts->release();
        if (!usable)
            continue;
        // The size decides, but the sign is kept. The test for -1 lets the first usable pair in
        // even when its shift is 0.
        if (best == -1 || std::fabs(d) > std::fabs(largest)) {
            best = static_cast<int>(i);
            largest = d;
            // The scale must come from the winning pair, as it turns that shift into micrometres:
            // 0.5 pixels at 0.02 give 10.00 mkm.
            scale = ContourScale(s);
        }
        if (differences)
            differences->add(d);
    }
    if (best == -1) {
        error_printf("Could not compare contours!\n");
    } else {
        // The first number is the largest by size, the closing three keep their signs: shifts of
        // -0.8 and 0.3 report -0.800 first, then average -0.250, maximum 0.300 and minimum -0.800.
        GetPrintFunction()("Maximum difference on contours %s (%s) is %.3f (%.2f mkm)\nAverage %.3f, Maximum %.3f, "
                           "Minimum %.3f\n",
                           GetObjectName(stored[best]), GetObjectName(collected[best]), largest,
                           largest * scale * 1000, CipMean(differences), differences ? differences->maximum() : 0,
                           differences ? differences->minimum() : 0);
    }
    CipRelease(differences);
}

void CONTOUR_INFO_PANEL::zoomSystemChanged(int id, int kind)
{
    if (id != CONTOUR_INFO_TRANSFORM_VALUE || kind != PROPERTY_INT)
        return;
    // Widgets are changed on the main thread, so a notice from another thread is handed over and
    // comes back through this method.
    if (!IsMainThread()) {
        // The notice lies on this thread's stack, so this relies on RunOnMainThread() returning
        // after the function has run.
        CIP_ZOOM_NOTICE notice{this, id, kind};
        RunOnMainThread(&CipZoomChangedOnMain, &notice);
        return;
    }
    if (useTransformation) {
        int on = 0;
        // The value is read afresh and not toggled, so the box ends up right whoever changed it.
        if (!zoomSystem || zoomSystem->getValue(CONTOUR_INFO_TRANSFORM_VALUE, PROPERTY_INT, &on) != 0)
            on = 0;
        useTransformation->setState(on ? WIDGET_PRESSED : 0);
        useTransformation->redraw();
    }
    update();
}

void CONTOUR_INFO_PANEL::transformClicked()
{
    if (!useTransformation || !zoomSystem)
        return;
    // The state is brought to 0 or 1 before it is stored; the fields are not measured here but in
    // zoomSystemChanged().
    const int on = useTransformation->getState() != 0 ? 1 : 0;
    zoomSystem->setValue(CONTOUR_INFO_TRANSFORM_VALUE, PROPERTY_INT, &on);
}

CONTOUR_INFO_PANEL* OpenContourInfoPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new CONTOUR_INFO_PANEL();
    panel->setRect(x - 184, y - 8, CONTOUR_INFO_PANEL_WIDTH, CONTOUR_INFO_PANEL_HEIGHT);
    panel->setTitle("Contour info");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallContourInfoPanel()
{
    // Each use of the action builds a further panel; it does not look for an open one.
    SetWorkspaceAction(
        "Tune: Contour info...", [] { OpenContourInfoPanel(); },
        "Measurements of a photo contour in the measuring frame");
}
