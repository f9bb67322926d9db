/*
 * Takes contours from the current photo at two positions of one motor and shows how far their
 * left, top and right edges lie apart. Tuning runs as a chain: the near contour is taken, the
 * motor moves, the far contour is taken, and the motor moves back. Each move ends on the device's
 * thread, so the next step is posted to the main thread with its own reference to the panel, which
 * it checks before use. Separately, scene events renew the current contour. The read-outs are
 * computed from whatever the three combos have selected.
 */
#include "ui/station/TranslatorContour.h"

#include "Device/EngineDevice.h"
#include "Geometry/numeric/plane/PixelContour.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/ObjectNames.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "scan/SliceHull.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/TunePhotos.h"
#include "ui/station/TuneSteps.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Both makers stay null until set from outside; until then the functions that call them return
// null.
PHOTO_CONTOUR_MAKER gPhotoContourMaker = nullptr;
GRID_CONTOUR_MAKER gGridContourMaker = nullptr;

constexpr int kScenePictureChanged = 0x1F02;
constexpr int kOx = 4;

TRANSLATOR_CONTOUR_PANEL* ContourPanelOf(void* p)
{
    return static_cast<TRANSLATOR_CONTOUR_PANEL*>(p);
}

void HeardCurrentObject(void* key, void*)
{
    ContourPanelOf(key)->onCurrentObjectEvent();
}

// The smallest y of the contour's points on the column; false without one.
bool ContourColumnTop(const CONTOUR& contour, int column, double& top)
{
    double bottom = 0;
    return ContourColumnExtent(contour, column, top, bottom);
}

void ContourField(TRANSLATOR_CONTOUR_PANEL* panel, const char* name, int x, int y, int width)
{
    auto* combo = new OBJECT_COMBO(panel, x, y, width);
    combo->setHeight(20);
    combo->addFilter(&IsContour);
    combo->attach();
    panel->addValueField(combo, name);
}

// Three edits 40 wide at x 128, 168 and 208. The names, such as "distCurrent_l", are built here
// and again in update(), so stems and suffixes must agree in both places.
void EdgeFields(TRANSLATOR_CONTOUR_PANEL* panel, const char* stem, int y)
{
    const char* const suffixes[] = {"_l", "_t", "_r"};
    for (int i = 0; i < 3; ++i) {
        auto* f = new NUMBER_EDIT(panel, 128 + 40 * i, y, 40);
        f->setHeight(20);
        f->attach();
        panel->addValueField(f, (std::string(stem) + suffixes[i]).c_str());
    }
}

CONTOUR* MadeContour(const char* name, int blue, int green, int red)
{
    CONTOUR* made = MakeContourFromCurrentPhoto();
    if (made) {
        SetObjectName(made, name);
        made->runtime[0] = static_cast<uint8_t>(blue), made->runtime[1] = static_cast<uint8_t>(green);
        made->runtime[2] = static_cast<uint8_t>(red), made->runtime[3] = 0;  // the display colour
    }
    return made;
}

// A move's finish: the step and its panel reference.
struct OX_MOVE {
    // Owned by whoever ends the move: OxMoveOnMain once the finish was posted, otherwise MoveOx.
    // The flag tells MoveOx which of the two applies.
    ENGINE_CALLBACK finished;
    OBJECT_REF* ref;
    std::atomic<bool> posted{false};
};

void OxMoveOnMain(void* data)
{
    // Frees only the step record. The panel reference passes to the finish function, which has to
    // delete it.
    std::unique_ptr<OX_MOVE> move(static_cast<OX_MOVE*>(data));
    move->finished(move->ref);
}

// The move's end comes on the device's thread: the step runs on the main
// thread.
void OxMoveEnded(void* data)
{
    auto* move = static_cast<OX_MOVE*>(data);
    // Set before posting, because the main thread may delete the record as soon as the call is
    // queued.
    move->posted = true;
    PostCallEx(&OxMoveOnMain, nullptr, move, 0);
}

// Ox moved by the distance; finished (data: a new reference to the panel)
// on the main thread when done.
void MoveOx(TRANSLATOR_CONTOUR_PANEL* panel, double by, ENGINE_CALLBACK finished)
{
    // The target is absolute: at position 100, a distance of -25 gives 75.
    const ENGINE_ITEM target{kOx, TuneMotorPosition(kOx) + by};
    auto* move = new OX_MOVE{finished, new OBJECT_REF(panel)};
    // Without a device the finish came at once (and the answer is false).
    if (!EngineMove(&target, 1, false, nullptr, &OxMoveEnded, move) && !move->posted) {
        // The move was refused and no finish was posted, so nobody else will free these two. After
        // a posted finish, freeing them here would make OxMoveOnMain use deleted memory.
        delete move->ref;
        delete move;
    }
}

double MotorAction(TRANSLATOR_CONTOUR_PANEL* panel)
{
    auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField("motorAction"));
    // A missing field counts as a distance of 0.
    return f ? f->getValue() : 0.0;
}

void RefreshCurrentPicture()
{
    if (SCENE_PANEL* scene = CurrentScene())
        scene->photoCommand(nullptr, 0);
}

// Last step of the tuning, run when the motor has come back: the picture is renewed if the panel
// is still there.
void FarTaken(void* data)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    if (ref->get())
        RefreshCurrentPicture();
    delete ref;
}

// Runs when the outward move has ended, so the motor now stands at the far end and the contour
// taken here is the far one.
void NearTaken(void* data)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    if (auto* panel = dynamic_cast<TRANSLATOR_CONTOUR_PANEL*>(ref->get())) {
        if (CurrentScene()) {
            // The picture has to be renewed first, since the contour is made from the current
            // photo.
            RefreshCurrentPicture();
            panel->replace(panel->farContour, MadeContour("Far", 255, 0, 255), "farContour");
        }
        // Outside the scene check: the motor goes back even when there was no scene to take a
        // contour from.
        MoveOx(panel, -MotorAction(panel), &FarTaken);
    }
    delete ref;
}

}  // namespace

PHOTO_CONTOUR_MAKER SetPhotoContourMaker(PHOTO_CONTOUR_MAKER maker)
{
    PHOTO_CONTOUR_MAKER old = gPhotoContourMaker;
    gPhotoContourMaker = maker;
    return old;
}

CONTOUR* MakeContourFromCurrentPhoto()
{
    return gPhotoContourMaker ? gPhotoContourMaker(nullptr) : nullptr;
}

GRID_CONTOUR_MAKER SetGridContourMaker(GRID_CONTOUR_MAKER maker)
{
    GRID_CONTOUR_MAKER old = gGridContourMaker;
    gGridContourMaker = maker;
    return old;
}

CONTOUR* MakeGridContoursFromCurrentPhoto(std::vector<CONTOUR*>& list)
{
    return gGridContourMaker ? gGridContourMaker(nullptr, list) : nullptr;
}

// Averages the edges over seven rows and seven columns around the frame's centre, which evens out
// single-pixel steps. Rows or columns that miss the contour are left out of the mean; if all miss,
// those edges keep their default values.
CONTOUR_EXTENTS ContourCentreExtents(const CONTOUR& contour)
{
    int l = 0, t = 0, r = 0, b = 0;
    GetFrame2Pixels(&l, &t, &r, &b);
    // Scales from a picture 512 wide to the contour's own size. With halfSize 128 the scale is
    // 0.5, so l = 20 and r = 0 give cx = 532 * 0.5 * 0.5 = 133.
    const double s = contour.halfSize > 0 ? contour.halfSize / 256.0 : 1.0;
    const int cx = static_cast<int>(std::floor((l - r + 512) * s * 0.5));
    const int cy = static_cast<int>(std::floor((t - b + 512) * s * 0.5));
    double left = 0, right = 0, top = 0;
    int rows = 0, columns = 0;
    for (int k = -3; k <= 3; ++k) {
        double lo = 0, hi = 0, y = 0;
        if (ContourRowExtent(contour, cy + k, lo, hi))
            left += lo, right += hi, ++rows;
        if (ContourColumnTop(contour, cx + k, y))
            top += y, ++columns;
    }
    CONTOUR_EXTENTS e;
    if (rows)
        e.left = left / rows, e.right = right / rows;
    if (columns)
        e.top = top / columns;
    return e;
}

TRANSLATOR_CONTOUR_PANEL::TRANSLATOR_CONTOUR_PANEL()
    : current(new OBJECT_REF()), nearContour(new OBJECT_REF()), farContour(new OBJECT_REF())
{
    AddNamedButton(this, "processRun", 8, 226, 64, 20, "Tune", [](void* p) {
        ContourPanelOf(p)->onTune();
        return 1;
    });
    AddNamedButton(this, "update", 72, 226, 64, 20, "Update", [](void* p) {
        ContourPanelOf(p)->update();
        return 1;
    });
    AddNamedLabel(this, "s_currentContour", 72, 30, "Current");
    ContourField(this, "currentContour", 128, 28, 120);
    EdgeFields(this, "distCurrent", 48);
    AddNamedLabel(this, "s_nearContour", 8, 70, "Near");
    ContourField(this, "nearContour", 40, 68, 88);
    EdgeFields(this, "distNearCurrent", 68);
    AddNamedLabel(this, "s_farContour", 8, 90, "Far");
    ContourField(this, "farContour", 40, 88, 88);
    EdgeFields(this, "distFarCurrent", 88);
    AddNamedLabel(this, "s_motorAction", 8, 110, "Near to Far");
    EdgeFields(this, "distNearFar", 128);
    AddNamedLabel(this, "s_motorAction", 8, 150, "Motor");
    auto* motor = new NUMBER_EDIT(this, 64, 148, 48);
    motor->setHeight(20);
    motor->setValue(25.0);
    motor->attach();
    addValueField(motor, "motorAction");
    // One handler serves both events. The panel itself is the key, by which the destructor removes
    // the listeners again.
    AddEventListener(EVENT_CURRENT_OBJECT, this, &HeardCurrentObject);
    AddEventListener(kScenePictureChanged, this, &HeardCurrentObject);
}

TRANSLATOR_CONTOUR_PANEL::~TRANSLATOR_CONTOUR_PANEL()
{
    // The listeners go first, as their handler uses the references deleted below.
    RemoveEventListener(EVENT_CURRENT_OBJECT, this);
    RemoveEventListener(kScenePictureChanged, this);
    delete current;
    delete nearContour;
    delete farContour;
}

// Puts a new contour in the reference, the scene and the combo, deleting the one it replaces. With
// null, the reference is emptied but the old object is not deleted and the combo is left alone.
void TRANSLATOR_CONTOUR_PANEL::replace(OBJECT_REF* reference, CONTOUR* made, const char* combo)
{
    OBJECT* old = reference->get();
    if (made && old)
        DeleteObjectsTogether({old});
    reference->set(made);
    if (!made)
        return;
    if (SCENE_PANEL* scene = CurrentScene())
        scene->addObject(made);
    if (auto* field = dynamic_cast<OBJECT_COMBO*>(findValueField(combo)))
        field->selectByUser(made);
}

void TRANSLATOR_CONTOUR_PANEL::onCurrentObjectEvent()
{
    replace(current, MakeContourFromCurrentPhoto(), "currentContour");
    // Comes after replace(), which selects the new contour in the combo that update() reads.
    update();
    PostCall(nullptr, nullptr, nullptr);
}

void TRANSLATOR_CONTOUR_PANEL::onTune()
{
    // Taken before the move starts, while the motor still stands at the near end. NearTaken does
    // the rest later.
    replace(nearContour, MadeContour("Near", 255, 0, 0), "nearContour");
    MoveOx(this, MotorAction(this), &NearTaken);
}

// Reads the combos, not the references, so contours picked by hand are compared too. With left
// edges at 110 (current), 120 (near) and 95 (far), the fields show -10 for current to near, 15 for
// current to far and 25 for near to far.
void TRANSLATOR_CONTOUR_PANEL::update()
{
    CONTOUR_EXTENTS e[3];
    const char* const combos[] = {"currentContour", "nearContour", "farContour"};
    for (int i = 0; i < 3; ++i) {
        auto* field = dynamic_cast<OBJECT_COMBO*>(findValueField(combos[i]));
        auto* contour = field ? dynamic_cast<CONTOUR*>(field->getObject()) : nullptr;
        // An empty combo counts as zeros, so a difference against it shows the other contour's
        // plain position, with its sign turned if the empty one comes first.
        e[i] = contour ? ContourCentreExtents(*contour) : CONTOUR_EXTENTS{0, 0, 0};
    }
    auto set = [this](const char* stem, double l, double t, double r) {
        const std::string s = stem;
        const double v[] = {l, t, r};
        const char* const suffixes[] = {"_l", "_t", "_r"};
        for (int i = 0; i < 3; ++i)
            if (auto* f = dynamic_cast<NUMBER_EDIT*>(findValueField((s + suffixes[i]).c_str())))
                f->setValue(v[i]);
    };
    set("distCurrent", e[0].left, e[0].top, e[0].right);
    set("distNearCurrent", e[0].left - e[1].left, e[0].top - e[1].top, e[0].right - e[1].right);
    set("distFarCurrent", e[0].left - e[2].left, e[0].top - e[2].top, e[0].right - e[2].right);
    set("distNearFar", e[1].left - e[2].left, e[1].top - e[2].top, e[1].right - e[2].right);
}

int OpenTranslatorContourPanel()
{
    return OpenTunePanel(new TRANSLATOR_CONTOUR_PANEL(), 0, 256, 256, "Tune translator");
}
