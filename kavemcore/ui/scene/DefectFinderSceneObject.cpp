/*
 * Draws a defect finder's photo areas, defect body and cursor over a scene, and turns presses and
 * menu choices into changes of the finder. The finder holds the shared state: drawing reads its
 * current photo, current area and defect, while picking and the menus change them. The defect
 * keeps areas and photos as parallel lists, so entry i of one belongs to entry i of the other and
 * both are edited together. Recomputation runs as a main loop task, and posted work reaches the
 * row through an OBJECT_REF, doing nothing if the row cannot be resolved.
 */
#include "ui/scene/DefectFinderSceneObject.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/DefectRedraw.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/Task.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectRefresh.h"
#include "ui/defects/DefectMakerPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeftPress = 514;
constexpr int kSceneValueResolution = 11;
// Property ids in the finder's parameters: pickArea writes both and drawScaled reads them back for
// the cross.
constexpr int kCursorX = 16;
constexpr int kCursorY = 17;
// Ids used twice by refreshDefect: to read the finder's own value and to name the same value in
// the set given to the task.
constexpr int kDelta = 14;
constexpr int kMagn = 15;

// Gives null both when the reference is empty and when it holds another kind of object, so callers
// need only one test.
DefectFinderSceneObject* DfRowOfRef(void* data)
{
    return dynamic_cast<DefectFinderSceneObject*>(static_cast<OBJECT_REF*>(data)->get());
}

void DfMarkRow(void* data)
{
    if (DefectFinderSceneObject* row = DfRowOfRef(data))
        row->options |= DF_SCENE_REDRAW;
}

void DfUnmarkRow(void* data)
{
    if (DefectFinderSceneObject* row = DfRowOfRef(data))
        row->options &= ~DF_SCENE_REDRAW;
}

// Keeps a reference on the new one and gives the old one's back later.
template <class T>
void DfReplace(T*& slot, T* value)
{
    // Storing the same pointer again must leave the reference counts alone. A null value is
    // allowed and just clears the slot.
    if (slot == value)
        return;
    if (value)
        value->addRef();
    T* old = slot;
    slot = value;
    // The release is deferred, so code further up the stack that still uses the old object is not
    // cut off in the middle of a call.
    ReleaseObjectLater(old);
}

DF_AREA* DfAreaAt(const DF_DEFECT& defect, int i)
{
    return static_cast<DF_AREA*>(defect.areas.get(i));
}

DF_PHOTO* DfPhotoAt(const DF_DEFECT& defect, int i)
{
    return static_cast<DF_PHOTO*>(defect.photos.get(i));
}

// The shorter list sets the limit, so each index below the count is valid in both: 3 areas and 2
// photos give 2 pairs.
int DfPairCount(const DF_DEFECT& defect)
{
    return std::min(defect.areas.getCount(), defect.photos.getCount());
}

// Accepts an exact hit or one within the margin of 3. Unlike the two passes in pickArea, this does
// not tell the caller which of the two it was.
bool DfContains(const DF_AREA& area, int x, int y)
{
    return AreaContainsPoint(area.rectangles, x, y, 0) || AreaContainsPoint(area.rectangles, x, y, 3);
}

// The photo's camera placement composed after the scene placement.
CONFORM DfComposed(const CONFORM& w, const BASIS& b)
{
    const SPIN product = w.spin * b.spin;
    SPIN s;
    s.setComponents(product.w, product.x, product.y, product.z);
    // Flushes vanishing components to exact zero before the spin is used.
    for (double* c : {&s.w, &s.x, &s.y, &s.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    return CONFORM(s, w.shift + w.scale * w.spin(b.shift), w.scale * b.scale);
}

double DfFinderDouble(DF_OBJECT* df, int id, double otherwise)
{
    double v = otherwise;
    // A non-zero result from getValue means failure. The fallback is then returned instead of v,
    // so nothing the failed call may have left in v gets out.
    if (!df->parameters || df->parameters->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return otherwise;
    return v;
}

void DfSetColourNearest(CANVAS& canvas, int r, int g, int b)
{
    canvas.setColor(NearestPaletteIndex(r, g, b), CANVAS_SET);
}

// The defect's recomputation, one step per main loop turn while its row
// lives.
class DEFECT_REFRESH_RUN : public TASK {
public:
    DEFECT_REFRESH_RUN(DefectFinderSceneObject* row, TASK* work) : row_(row), work_(work)
    {
        ChangeBusyCount(1);
        RefreshBusyCursor();
    }
    ~DEFECT_REFRESH_RUN() override
    {
        delete work_;
        ChangeBusyCount(-1);
        RefreshBusyCursor();
    }
    int step() override
    {
        // The row is looked up afresh on each step, since it may have gone between turns.
        // Returning 1 then ends the run with the work unfinished.
        auto* row = dynamic_cast<DefectFinderSceneObject*>(row_.get());
        if (!row)
            return 1;
        // 0 asks for another turn; the finder is refreshed only after the work itself has reported
        // 1.
        if (work_->step() != 1)
            return 0;
        if (DF_OBJECT* df = row->finder())
            RefreshSceneObject(df);
        return 1;
    }
    const char* name() override { return "Refresh defect"; }

private:
    OBJECT_REF row_;
    TASK* work_;
};

DefectFinderSceneObject* DfRow(void* data)
{
    return static_cast<DefectFinderSceneObject*>(data);
}

void DfFillDefectMenu(MENU* menu, void* row)
{
    DfRow(row)->fillDefectMenu(menu);
}

void DfFillOptionsMenu(MENU* menu, void* row)
{
    DfRow(row)->fillOptionsMenu(menu);
}

int DfOnAreaPress(int, void* argument, void* row, void*)
{
    const auto* point = static_cast<const SCENE_MOUSE_POINT*>(argument);
    // A press without a point record has no photo position to test, so it is answered with 1, the
    // same value pickArea returns.
    if (!point || !point->record)
        return 1;
    return DfRow(row)->pickArea(point->record->x, point->record->y);
}

void DfRefreshNow(void* data)
{
    if (DefectFinderSceneObject* row = DfRowOfRef(data))
        row->refreshDefect();
}

}  // namespace

// Compares pointers, and both must match at the same index: the same area paired with another
// photo is a different pair. Returns -1 for no match or no defect.
int FindDefectPair(const DF_PHOTO* photo, const DF_AREA* area, const DF_DEFECT* defect)
{
    if (!defect)
        return -1;
    for (int i = 0; i < DfPairCount(*defect); ++i)
        if (DfAreaAt(*defect, i) == area && DfPhotoAt(*defect, i) == photo)
            return i;
    return -1;
}

void RequestSceneObjectRedraw(DefectFinderSceneObject* row)
{
    // The row travels as an OBJECT_REF, not a bare pointer, because the posted functions may run
    // after it has been deleted. They set and clear DF_SCENE_REDRAW, which needsRepaint reports.
    if (row)
        PostCallEx(&DfMarkRow, &DfUnmarkRow, new OBJECT_REF(row), 1);
}

// True when the photo's camera cancels the scene placement, leaving nearly the identity. A scene
// scale of 2 therefore needs a camera scale of 0.5, and the remaining shift may not exceed 1e-6.
bool TakenFromPlacement(const CONFORM& scene, const DF_PHOTO& photo)
{
    const CONFORM c = DfComposed(scene, photo.camera);
    return std::fabs(c.scale - 1) <= 1e-6 && abs(c.shift) <= 1e-6 && std::fabs(c.spin.w - 1) <= 1e-6;
}

// Maps an area's boxes from photo pixels to the canvas. Only the scales and the y and z shifts
// enter the mapping; the spins and x shifts have no effect. Without a photo, a default BASIS and
// resolution 4 stand in.
void DrawPhotoArea(CANVAS& canvas, const CONFORM& view, const DF_AREA& area, const DF_PHOTO* photo,
                   int sceneResolution, double centreX, double centreY)
{
    const BASIS camera = photo ? photo->camera : BASIS();
    if (camera.scale == 0)
        return;  // no placement to map the photo by
    const double f = view.scale / camera.scale;
    // Guards the divisions by f just below.
    if (f == 0)
        return;
    const double l = camera.shift.y - view.shift.y / f;
    const double g = camera.shift.z - view.shift.z / f;
    int n = 512;
    if (!GetPhotoResolutionSize(n, photo ? photo->resolution : 4))
        n = 512;
    double s1 = 1.0, s2 = 1.0;
    if (!GetPhotoResolutionScale(s1, photo ? photo->resolution : 4))
        s1 = 1.0;
    if (!GetPhotoResolutionScale(s2, sceneResolution))
        s2 = 1.0;
    // u is the drawn width of the whole photo and c the canvas length of one photo pixel. With f =
    // 1, s1 = 1 and n = 512, u is 511 and c about 0.998; with equal shifts the photo then starts
    // at centreX - 255.5.
    const double u = f / s1 * (n - 1);
    const double c = u / n;
    const double x0 = centreX - u / 2 * (l + 1);
    const double y0 = centreY - u / 2 * (1 - g);
    // Extends the right and bottom edges so that an enlarged box covers its last pixel: f = 4 with
    // s2 = 1 adds 3. When shrunk it is negative, f = 0.25 giving -0.75.
    const double e = f / s2 - 1;
    for (int i = 0; i < area.rectangles.getCount(); ++i) {
        const auto* box = static_cast<const Gr_box*>(area.rectangles.get(i));
        if (!box)
            continue;
        const double x1 = x0 + c * box->left, y1 = y0 + c * box->top;
        const double x2 = x0 + e + c * box->right, y2 = y0 + e + c * box->bottom;
        // A narrow box can turn inside out when shrunk, because e is negative. It is then drawn as
        // one point at its middle, so small areas do not vanish from view.
        if (x1 > x2 || y1 > y2)
            canvas.putPixel(static_cast<int>((x1 + x2) / 2), static_cast<int>((y1 + y2) / 2));
        else
            canvas.frameRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
    }
}

int DefectFinderSceneObject::getType() const
{
    return DEFECT_FINDER_SCENE_OBJECT_TYPE;
}

// The type test guards the cast, and null means that no finder is shown. Every method that works
// on the finder goes through here and must handle null.
DF_OBJECT* DefectFinderSceneObject::finder() const
{
    return IsDFObject(shown) ? static_cast<DF_OBJECT*>(shown) : nullptr;
}

void DefectFinderSceneObject::createControls(OBJECT* host)
{
    SCENE_CONTROL::createControls(host);
    // Either button may be absent, so each is tested before it is hooked up.
    if (panelButton) {
        panelButton->setClickCallback([](void* row) { return OpenDefectMaker(DfRow(row)->shown), 0; }, this);
        panelButton->setContextMenu(&DfFillDefectMenu);
    }
    if (activeToggle)
        activeToggle->setContextMenu(&DfFillOptionsMenu);
    addHandler(kLeftPress, &DfOnAreaPress, this, nullptr, nullptr, nullptr);
}

// The row draws itself, so there is no separate drawer to create, and dropDrawer has nothing to
// delete.
SCENE_DRAWER* DefectFinderSceneObject::makeDrawer(SCENE_DRAWER*)
{
    return this;
}

SCENE_DRAWER* DefectFinderSceneObject::dropDrawer(SCENE_DRAWER*)
{
    return nullptr;
}

int DefectFinderSceneObject::needsRepaint()
{
    DF_OBJECT* df = finder();
    // The conditional applies to the whole "or": a posted redraw mark or bit 0 of the finder's
    // refresh flags gives 4, otherwise 0.
    return (options & DF_SCENE_REDRAW) || (df && (df->refreshFlags & 1u)) ? 4 : 0;
}

int DefectFinderSceneObject::order()
{
    return 0;
}

void DefectFinderSceneObject::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    BASIS placement;
    static_cast<CONFORM&>(placement) = view;
    // drawScaled takes lengths per 256 units, so the factors are inverted here: a = 2 becomes 128,
    // which drawScaled divides by 256 to get 0.5.
    drawScaled(canvas, placement, 256 / a, 256 / b, c, d, nullptr);
}

void DefectFinderSceneObject::drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX,
                                         double pixelLengthY, double centreX, double centreY, const DRAW_SCALE*)
{
    DF_OBJECT* df = finder();
    if (!df)
        return;
    // The scene's own basis, when there is one, takes precedence over the placement passed in.
    // pickArea reads the same basis, which keeps drawn and pickable recorded areas in agreement.
    CONFORM p = placement;
    int resolution = 4;
    if (SCENE_PANEL* scene = getScene()) {
        if (BASIS* basis = scene->getBasis())
            p = *basis;
        if (scene->getValue(kSceneValueResolution, PROPERTY_INT, &resolution) != 0)
            resolution = 4;
    }
    DF_PHOTO* photo = df->currentPhoto;
    // Layers are painted from here down, so later ones cover earlier ones: self areas, recorded
    // areas, the current area, the body and finally the cursor.
    if ((options & DF_SCENE_SELF_AREAS) && photo)
        for (int i = 0; i < photo->areas.getCount(); ++i)
            if (const auto* area = static_cast<const DF_AREA*>(photo->areas.get(i))) {
                canvas.setColor(area->colour, CANVAS_SET);
                DrawPhotoArea(canvas, p, *area, photo, resolution, centreX, centreY);
            }
    // The defect is dereferenced without a test, so a finder must have one by the time it is
    // drawn.
    const DF_DEFECT& defect = *df->defect;
    if (options & DF_SCENE_RECORDING) {
        DfSetColourNearest(canvas, 128, 128, 0);
        // Only pairs whose photo matches the present placement are drawn, since the boxes of other
        // photos belong to other views.
        for (int i = 0; i < DfPairCount(defect); ++i)
            if (DfPhotoAt(defect, i) && DfAreaAt(defect, i) && TakenFromPlacement(p, *DfPhotoAt(defect, i)))
                DrawPhotoArea(canvas, p, *DfAreaAt(defect, i), DfPhotoAt(defect, i), resolution, centreX, centreY);
    }
    if (df->currentArea && (options & DF_SCENE_CURRENT_AREA)) {
        DfSetColourNearest(canvas, 128, 0, 128);
        DrawPhotoArea(canvas, p, *df->currentArea, photo, resolution, centreX, centreY);
    }
    if ((options & DF_SCENE_SHOW_DEFECT) && defect.result && defect.result->polyhedron && df->model.get()) {
        // The body is in world coordinates: taken into the model's frame
        // and back out through its placement, it draws through P.
        DfSetColourNearest(canvas, 0, 0, 255);
        const POLYHEDRON& body = *defect.result->polyhedron;
        CANVAS_VIEW_PAINTER out(canvas);
        out.a = InversePixelLength(pixelLengthX / 256);
        out.b = InversePixelLength(pixelLengthY / 256);
        out.c = centreX;
        out.d = centreY;
        for (int i = 0; i < body.boneCount; ++i) {
            const POLY_BONE& bone = body.bones[i];
            // Skips edges whose vertex index lies past the end of the vertex array.
            if (bone.first >= body.vertexCount || bone.second >= body.vertexCount)
                continue;
            double x0, y0, x1, y1;
            out.project(p, body.vertices[bone.first], &x0, &y0);
            out.project(p, body.vertices[bone.second], &x1, &y1);
            out.line(x0, y0, x1, y1);
        }
    }
    if ((options & DF_SCENE_SHOW_CURSOR) && photo) {
        DfSetColourNearest(canvas, 0, 0, 255);
        const int x = static_cast<int>(DfFinderDouble(df, kCursorX, 0));
        const int y = static_cast<int>(DfFinderDouble(df, kCursorY, 0));
        DF_AREA cross;
        // Two flat boxes form the cross, reaching 3 photo pixels each way. At x = 100, y = 50 they
        // span 97 to 103 across and 47 to 53 down. DrawPhotoArea then scales them like any area.
        auto* boxes = new Gr_box[2]{{x - 3, y, x + 3, y}, {x, y - 3, x, y + 3}};
        cross.rectangles.add(&boxes[0]);
        cross.rectangles.add(&boxes[1]);
        DrawPhotoArea(canvas, p, cross, photo, resolution, centreX, centreY);
    }
}

// Stores the pressed point as the cursor, then looks for an area under it, first in the current
// photo and then among the recorded pairs. Every path returns 1, hit or not.
int DefectFinderSceneObject::pickArea(int x, int y)
{
    DF_OBJECT* df = finder();
    if (!df)
        return 1;
    if (df->parameters) {
        df->parameters->setValue(kCursorX, PROPERTY_INT, &x);
        df->parameters->setValue(kCursorY, PROPERTY_INT, &y);
    }
    RefreshSceneObject(df);
    SCENE_PANEL* scene = getScene();
    if (!scene)
        return 1;
    if (df->currentPhoto && (options & DF_SCENE_SELF_AREAS)) {
        const PtrArray& areas = df->currentPhoto->areas;
        DF_AREA* hit = nullptr;
        // All areas are tried exactly before any is tried with the margin. An exact hit on a later
        // area therefore beats a near miss on an earlier one.
        for (int margin : {0, 3}) {
            for (int i = 0; i < areas.getCount() && !hit; ++i) {
                auto* area = static_cast<DF_AREA*>(areas.get(i));
                if (area && AreaContainsPoint(area->rectangles, x, y, margin))
                    hit = area;
            }
            if (hit)
                break;
        }
        // A hit here ends the search, so recorded pairs are consulted only when the current
        // photo's own areas were missed or are switched off.
        if (hit) {
            DfReplace(df->currentArea, hit);
            RefreshSceneObject(df);
            return 1;
        }
        // A press beside all areas clears the selection, though a recorded pair below may still
        // set a new one.
        if (df->currentArea) {
            DfReplace(df->currentArea, static_cast<DF_AREA*>(nullptr));
            RefreshSceneObject(df);
        }
    }
    if (options & DF_SCENE_RECORDING) {
        const BASIS* basis = scene->getBasis();
        const CONFORM w = basis ? static_cast<const CONFORM&>(*basis) : CONFORM();
        const DF_DEFECT& defect = *df->defect;
        // The first matching pair in list order wins, exact or within the margin.
        for (int i = 0; i < DfPairCount(defect); ++i) {
            DF_PHOTO* photo = DfPhotoAt(defect, i);
            DF_AREA* area = DfAreaAt(defect, i);
            if (photo && area && TakenFromPlacement(w, *photo) && DfContains(*area, x, y)) {
                // Area and photo are replaced together, because the current area is drawn through
                // the current photo's camera.
                DfReplace(df->currentArea, area);
                DfReplace(df->currentPhoto, photo);
                // Switches on the layers that show the new selection. DF_SCENE_CURRENT_AREA has no
                // entry in the options menu, so the pick has to set it.
                options |= DF_SCENE_SELF_AREAS | DF_SCENE_CURRENT_AREA;
                RefreshSceneObject(df);
                return 1;
            }
        }
    }
    return 1;
}

void DefectFinderSceneObject::fillDefectMenu(MENU* menu)
{
    DF_OBJECT* df = finder();
    if (!df)
        return;
    if (df->currentPhoto && df->currentArea) {
        // The same lookup decides between adding and removing, so the menu offers just the one
        // that applies to the current pair.
        if (FindDefectPair(df->currentPhoto, df->currentArea, df->defect) < 0)
            menu->addItem([](void* row) { DfRow(row)->addCurrentArea(); }, this, "Add area to defect", 0);
        else
            menu->addItem([](void* row) { DfRow(row)->removeCurrentArea(); }, this, "Remove area from defect", 0);
    }
    const int n = DfPairCount(*df->defect);
    if (n < 1)
        return;
    // Posted instead of run inside the menu callback. DfRefreshNow resolves the reference again
    // and skips a row that is gone.
    menu->addItem(
        [](void* row) { PostCallEx(&DfRefreshNow, nullptr, new OBJECT_REF(DfRow(row)), 1); }, this, "Refresh defect", 0);
    menu->addSeparator();
    for (int i = 0; i < n; ++i) {
        const bool current = DfAreaAt(*df->defect, i) == df->currentArea && DfPhotoAt(*df->defect, i) == df->currentPhoto;
        // The entries share one label; the pair index i travels as the item's value and comes back
        // to makePairCurrent.
        menu->addValueItem([](void* row, int value) { DfRow(row)->makePairCurrent(value); }, this, i, "Area",
                           current ? MENU_ITEM_EMPHASISED : 0);
    }
}

void DefectFinderSceneObject::fillOptionsMenu(MENU* menu)
{
    static const struct {
        uint32_t bit;
        const char* text;
    } kItems[] = {{DF_SCENE_SELF_AREAS, "Self areas"},
                  {DF_SCENE_RECORDING, "Recording photo"},
                  {DF_SCENE_SHOW_DEFECT, "Show defect"},
                  {DF_SCENE_SHOW_CURSOR, "Show cursor"}};
    // Each item's value is the option bit itself, which toggleOption receives back, so a new
    // option needs only another row in the table.
    for (const auto& item : kItems)
        menu->addValueItem([](void* row, int bit) { DfRow(row)->toggleOption(static_cast<uint32_t>(bit)); }, this,
                           static_cast<int>(item.bit), item.text, (options & item.bit) ? MENU_ITEM_EMPHASISED : 0);
}

void DefectFinderSceneObject::addCurrentArea()
{
    DF_OBJECT* df = finder();
    // Tested again here, so calling this twice does not store the same pair twice.
    if (!df || !df->currentPhoto || !df->currentArea ||
        FindDefectPair(df->currentPhoto, df->currentArea, df->defect) >= 0)
        return;
    df->addArea(df->currentArea, df->currentPhoto);
    df->defect->markChanged();
}

void DefectFinderSceneObject::removeCurrentArea()
{
    DF_OBJECT* df = finder();
    if (!df)
        return;
    const int i = FindDefectPair(df->currentPhoto, df->currentArea, df->defect);
    if (i < 0)
        return;
    // Both pointers are fetched before the removal, since afterwards index i refers to the next
    // pair or to nothing.
    DF_AREA* area = DfAreaAt(*df->defect, i);
    DF_PHOTO* photo = DfPhotoAt(*df->defect, i);
    // Removing the same index from both lists keeps the remaining pairs aligned. The references
    // released below are the ones the lists held; the current area and photo have their own, taken
    // by DfReplace.
    df->defect->areas.removeAt(i);
    df->defect->photos.removeAt(i);
    ReleaseObjectLater(area);
    ReleaseObjectLater(photo);
    df->defect->markChanged();
}

void DefectFinderSceneObject::makePairCurrent(int index)
{
    DF_OBJECT* df = finder();
    // The index was fixed when the menu was filled, so it is checked against the pairs that exist
    // now.
    if (!df || index < 0 || index >= DfPairCount(*df->defect))
        return;
    DfReplace(df->currentArea, DfAreaAt(*df->defect, index));
    DfReplace(df->currentPhoto, DfPhotoAt(*df->defect, index));
    RefreshSceneObject(df);
}

void DefectFinderSceneObject::toggleOption(uint32_t bit)
{
    // Flips the bit, so choosing the same item twice restores the earlier state.
    options ^= bit;
    RequestSceneObjectRedraw(this);
}

// Collects the parameters and posts the recomputation, so the result appears only after later main
// loop turns. Without a figure as model it prints a message and starts nothing.
void DefectFinderSceneObject::refreshDefect()
{
    DF_OBJECT* df = finder();
    if (!df)
        return;
    OBJECT* model = df->model.get();
    if (!IsFigure(model)) {
        GetPrintFunction()("Not found main model\n");
        return;
    }
    auto* set = new PROPERTY_SET;
    set->addRef();
    // A value the finder does not supply falls back to 1.1 for the delta and 1.2 for the
    // magnification.
    set->addDouble(kDelta, "Linearize (delta)", 3, DfFinderDouble(df, kDelta, 1.1));
    set->addDouble(kMagn, "Contour magn", 3, DfFinderDouble(df, kMagn, 1.2));
    TASK* work = MakeDefectRefreshTask(df->defect, static_cast<FIGURE_ENTRY*>(model), set);
    // Gives up this function's reference only after the task has been made, so the set stays alive
    // throughout that call.
    set->release();
    // If no task was made, no run is created either, and the busy count stays untouched.
    if (work)
        PostTask(new DEFECT_REFRESH_RUN(this, work));
}

SCENE_OBJECT* NewDefectFinderSceneObject()
{
    return new DefectFinderSceneObject;
}

void RegisterDefectFinderSceneObject()
{
    // Ties the factory to this row type and to IsDFObject, the same test finder() applies to the
    // shown object.
    RegisterSceneObjectFactory(&NewDefectFinderSceneObject, DEFECT_FINDER_SCENE_OBJECT_TYPE, &IsDFObject);
}
