/*
 * Builds the panel that cuts a 3D inclusion into layers, finds the diamond nearest to an inclusion
 * and runs the drag picker that fills the panel's two fields. The toolkit calls plain functions
 * with the panel as an untyped pointer, and these forward to the panel's handlers. The handlers
 * copy the fields and check boxes into the profile control through syncProfile, then refresh the
 * buttons; the profile does the preview and the build. A newly chosen inclusion also sets the
 * sliders, the boxes and the sandwich type. OpenSandwichPanel fills the knob tables before it
 * makes the panel, then selects the diamond before the inclusions.
 */
#include "Marking/sandwich/SandwichPanel.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Marking/solution/MarkingHost.h"
#include "Photo/ZoomSystem.h"
#include "Marking/sandwich/SandwichConstruction.h"
#include "Marking/sandwich/SandwichProfile.h"
#include "document/Figures.h"
#include "glue_vc/PtrArray.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "document/Inclusion.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The callbacks in this group cast the pointer back unchecked, so they may be registered only with
// a SandwichPanel pointer as their argument.
void SandwichInclusionChosen(void* panel, OBJECT*)
{
    static_cast<SandwichPanel*>(panel)->onInclusionChosen();
}

void SandwichDiamondChosen(void* panel, OBJECT*)
{
    static_cast<SandwichPanel*>(panel)->onFieldsChanged();
}

int SandwichFieldsChanged(void* panel)
{
    static_cast<SandwichPanel*>(panel)->onFieldsChanged();
    return 0;
}

int SandwichApply(void* panel)
{
    static_cast<SandwichPanel*>(panel)->onApply();
    return 0;
}

int SandwichOk(void* panel)
{
    static_cast<SandwichPanel*>(panel)->onOk();
    return 0;
}

int SandwichCancel(void* panel)
{
    PANEL::close(static_cast<SandwichPanel*>(panel));
    return 0;
}

int SandwichBack(void* panel)
{
    static_cast<SandwichPanel*>(panel)->onBack();
    return 0;
}

int SandwichPick(void* panel)
{
    // The returned picker is dropped on purpose: it deletes itself in SandwichPicker::finish.
    MakeFigurePicker(static_cast<SandwichPanel*>(panel));
    return 0;
}

void SandwichStatusRadio(void* panel, int value)
{
    static_cast<SandwichPanel*>(panel)->onStatusRadio(value);
}

void SandwichTypeRadio(void* panel, int value)
{
    static_cast<SandwichPanel*>(panel)->onTypeRadio(value);
}

bool SandwichProfileRequest(void* panel, int kind)
{
    return static_cast<SandwichPanel*>(panel)->onProfileRequest(kind);
}

// The picker button, drawn with the picker look.
class SandwichPickerButton : public BITMAP_CONTROL {
public:
    SandwichPickerButton(DesktopWindow* window, SandwichPanel* panel)
        : BITMAP_CONTROL(window, 422, 32, 40, 40, &SandwichPick, panel)
    {
        tipText = "Drag onto a diamond or an inclusion to choose it";
    }
    void draw(IMAGE_CANVAS* canvas) override
    {
        BITMAP_CONTROL::draw(canvas);
        // The icon comes after the base drawing so that it lies on top of the button face.
        if (canvas)
            PickerIcon(*canvas, width(), height(), (flags & WIDGET_PRESSED) != 0);
    }
};

BITMAP_CONTROL* SandwichButton(DesktopWindow* window, int x, int y, int w, int h, const char* text,
                               WIDGET_CALLBACK callback, void* panel, const char* tip)
{
    auto* button = new BITMAP_CONTROL(window, x, y, w, h, callback, panel);
    button->setText(text);
    button->tipText = tip;
    return button;
}

// Writes the pressed bit directly and repaints. The profile does not learn of the change from
// this, so callers follow up with syncProfile.
void SetChecked(SMALL_CHECK_BOX* box, bool on)
{
    box->flags = on ? box->flags | WIDGET_PRESSED : box->flags & ~WIDGET_PRESSED;
    box->redraw();
}

bool IsChecked(const SMALL_CHECK_BOX* box)
{
    return (box->flags & WIDGET_PRESSED) != 0;
}

// Marks the button as chosen in its group and as pressed. It leaves the pressed bit of the other
// buttons alone, so a caller that changes an earlier choice has to clear that bit itself.
void ChooseRadio(RADIO_GROUP* group, RADIO_BUTTON* button)
{
    group->select(&button->link);
    button->flags |= WIDGET_PRESSED;
}

}  // namespace

// Creates the widgets first and sets the button states last, because setButtonStates reads the
// inclusion field and touches the Apply, View, OK and Back buttons.
SandwichPanel::SandwichPanel(int x, int y)
{
    setRect(x, y, 512, 330);
    setTitle("Sandwich");
    DesktopWindow* w = getWindow();
    new TEXT_LABEL(w, 26, 34, "Inclusion");
    inclusionField = new OBJECT_COMBO(this, 88, 32, 332);
    inclusionField->setHeight(20);
    inclusionField->addFilter(&IsInclusion3D);
    inclusionField->setSelectCallback(&SandwichInclusionChosen, this);
    inclusionField->attach();
    pickerButton = new SandwichPickerButton(w, this);
    viewButton = SandwichButton(w, 464, 32, 40, 40, "View", nullptr, this, "Look at the sandwich preview");
    new TEXT_LABEL(w, 26, 54, "Diamond");
    diamondField = new OBJECT_COMBO(this, 88, 52, 332);
    diamondField->setHeight(20);
    diamondField->addFilter(&IsDiamondEntry);
    diamondField->setSelectCallback(&SandwichDiamondChosen, this);
    diamondField->attach();
    profile = new SandwichProfile(w, 26, 76);
    profile->request = &SandwichProfileRequest;
    profile->requestArgument = this;
    profile->attach();
    // The boxes stand beside their sliders: the profile starts at y 76 and its second and third
    // sliders at 60 and 80 inside it, which gives 136 and 156.
    boxA = new SMALL_CHECK_BOX(w, 8, 136, &SandwichFieldsChanged, &SandwichFieldsChanged, this);
    boxB = new SMALL_CHECK_BOX(w, 8, 156, &SandwichFieldsChanged, &SandwichFieldsChanged, this);
    boxA->tipText = "Use the second threshold";
    boxB->tipText = "Use the third threshold";
    okButton = SandwichButton(w, 216, 296, 96, 24, "OK", &SandwichOk, this, "Build the sandwich and close");
    cancelButton = SandwichButton(w, 312, 296, 96, 24, "Cancel", &SandwichCancel, this, "Close the panel");
    applyButton = SandwichButton(w, 408, 296, 96, 24, "Apply", &SandwichApply, this, "Build the sandwich");
    backButton = SandwichButton(w, 26, 296, 96, 24, "Back", &SandwichBack, this, "Undo the sandwich");
    statusGroup = new RADIO_GROUP(1);
    const char* statusNames[4] = {"Default", "Green", "Yellow", "Red"};
    // The index is both the row and the value handed to onStatusRadio, so the rows at y 220, 238,
    // 256 and 274 stand for status 0 to 3.
    for (int i = 0; i < 4; ++i)
        statusButtons[i] =
            new RADIO_BUTTON(w, statusGroup, 360, 220 + 18 * i, &SandwichStatusRadio, this, i, statusNames[i]);
    typeGroup = new RADIO_GROUP(1);
    typeButtons[0] = new RADIO_BUTTON(w, typeGroup, 130, 238, &SandwichTypeRadio, this, 0, "Diamond");
    typeButtons[1] = new RADIO_BUTTON(w, typeGroup, 130, 256, &SandwichTypeRadio, this, 1, "Plane");
    new TEXT_LABEL(w, 26, 247, "Sandwich type");
    new TEXT_LABEL(w, 272, 247, "Part status");

    int status = 0;
    // A nonzero result counts as a failed read. Without a zoom system, after a failed read or with
    // a value outside 1 to 3, the status becomes 0, which also keeps the index into statusButtons
    // in range.
    if (!profile->zoom || profile->zoom->getValue(ZOOM_VALUE_PART_STATUS, PROPERTY_INT, &status) != 0 ||
        status < 1 || status > 3)
        status = 0;
    ChooseRadio(statusGroup, statusButtons[status]);
    // ChooseRadio changes just the buttons, so the status bits of the mode word are written here
    // as well; the other mode bits stay as they were.
    profile->mode = (profile->mode & ~(3u << PROFILE_STATUS_SHIFT)) | (static_cast<uint32_t>(status) << PROFILE_STATUS_SHIFT);
    ChooseRadio(typeGroup, typeButtons[0]);
    setButtonStates();
}

SandwichPanel::~SandwichPanel()
{
    // The buttons leave their groups before the groups go.
    for (RADIO_BUTTON*& b : statusButtons) {
        delete b;
        b = nullptr;
    }
    for (RADIO_BUTTON*& b : typeButtons) {
        delete b;
        b = nullptr;
    }
    delete statusGroup;
    delete typeGroup;
    // Done here because the window is still needed, and the base class has not been torn down yet.
    // OpenSandwichPanel asks for the position under the same id.
    SavePanelPosition(getWindow(), SANDWICH_PANEL_ID);
}

// Derives the button states from the chosen inclusion alone, so it has to run after each change of
// the field and after a sandwich is built or undone. A missing diamond does not disable Apply or
// OK.
void SandwichPanel::setButtonStates()
{
    OBJECT* chosen = inclusionField->getObject();
    const bool has = IsInclusion3D(chosen) != 0;
    applyButton->enable(has);
    viewButton->enable(false);  // there is no scene camera to turn to the preview yet
    okButton->enable(has);
    const INCLUSION_PARTS* record = has ? static_cast<INCLUSION_3D*>(chosen)->parts() : nullptr;
    // Back needs an inclusion whose parts record marks it as a sandwich core; a plain inclusion
    // has no record or another value there.
    backButton->enable(record && record->value == SANDWICH_CORE);
}

void SandwichPanel::setSliders(const char* gradeText, double v, double u, double w)
{
    const ClarityScale& scale = profile->scale;
    const int row = scale.findRow(gradeText);
    // An unknown grade gives a negative row, and the grade knob then stays where it was.
    if (row >= 0)
        profile->grade.setValue(scale.sizeToPosition(scale.rows()[static_cast<size_t>(row)].size), true);
    profile->first.setValue(scale.sizeToPosition(v), false);
    profile->second.setValue(scale.sizeToPosition(u), false);
    profile->third.setValue(scale.sizeToPosition(w), false);
}

// Loads a new inclusion into the controls. Suggested thresholds are computed first; if the
// inclusion is already a sandwich core, the values of its parts replace them. Boxes and sliders
// are set before syncProfile, which reads them to build the preview.
void SandwichPanel::onInclusionChosen()
{
    OBJECT* chosen = inclusionField->getObject();
    auto* inclusion = IsInclusion3D(chosen) ? static_cast<INCLUSION_3D*>(chosen) : nullptr;
    const char* gradeText = inclusion ? inclusion->gradeText() : nullptr;
    double v = 0, u = 0, w = 0;
    if (inclusion) {
        std::vector<double> sizes;
        SandwichThresholds(sizes, *inclusion, profile->scale);
        v = sizes.size() > 0 ? sizes[0] : 0;
        u = sizes.size() > 1 ? sizes[1] : 0;
        w = sizes.size() > 2 ? sizes[2] : 0;
    }
    int count = 0;
    const INCLUSION_PARTS* record = inclusion ? inclusion->parts() : nullptr;
    if (record && record->value == SANDWICH_CORE) {
        // Parts are read from the end: with values 0.9, 0.6 and 0.4 the sliders get v = 0.4, u =
        // 0.6 and w = 0.9. With fewer than three parts the remaining sliders keep the computed
        // sizes.
        const auto& parts = record->parts;
        const size_t e = parts.size();
        if (e >= 1)
            v = parts[e - 1]->value;
        if (e >= 2)
            u = parts[e - 2]->value;
        if (e >= 3)
            w = parts[e - 3]->value;
        if (e >= 1) {
            // The first part tells how the sandwich was cut: no planes means the diamond type (0),
            // stored planes mean the plane type (1).
            const int type = parts[0]->planes.empty() ? 0 : 1;
            ChooseRadio(typeGroup, typeButtons[type]);
            // ChooseRadio does not release the other button, so its pressed bit is cleared here.
            typeButtons[1 - type]->flags &= ~WIDGET_PRESSED;
            // Called directly to bring the mode word in line with the buttons. The preview it
            // builds still uses the profile's earlier objects; syncProfile below builds it again
            // with the new ones.
            onTypeRadio(type);
        }
        count = static_cast<int>(e);
    } else {
        // Without a sandwich the count is the number of positive sizes: v = 0.5, u = 0.3 and w = 0
        // give 2, which ticks the first box and leaves the second clear.
        count = v > 0 ? 1 : 0;
        if (u > 0)
            count = count == 1 ? 2 : 1;
        if (w > 0)
            count += 1;
    }
    SetChecked(boxA, count >= 2);
    SetChecked(boxB, count >= 3);
    setSliders(gradeText, v, u, w);
    profile->redraw();
    syncProfile();
    setButtonStates();
}

// Copies the panel's state into the profile: both objects, with null for one of the wrong kind,
// and the slider bits. The grade bit is kept, the first threshold is active regardless of the
// boxes, and the other two follow them.
void SandwichPanel::syncProfile()
{
    OBJECT* d = diamondField->getObject();
    OBJECT* i = inclusionField->getObject();
    profile->setDiamond(IsDiamondEntry(d) ? d : nullptr);
    profile->setInclusion(IsInclusion3D(i) ? i : nullptr);
    profile->sliderWord = (profile->sliderWord & PROFILE_GRADE_LIT) | PROFILE_FIRST_ACTIVE |
                          (IsChecked(boxA) ? uint32_t{PROFILE_SECOND_ACTIVE} : 0u) |
                          (IsChecked(boxB) ? uint32_t{PROFILE_THIRD_ACTIVE} : 0u);
    profile->redraw();
    profile->updatePreview();
}

void SandwichPanel::onFieldsChanged()
{
    syncProfile();
    setButtonStates();
}

void SandwichPanel::onApply()
{
    profile->apply();
    setButtonStates();
}

void SandwichPanel::onOk()
{
    // The panel closes whatever apply returns.
    profile->apply();
    PANEL::close(this);
}

void SandwichPanel::onBack()
{
    OBJECT* chosen = inclusionField->getObject();
    if (IsInclusion3D(chosen)) {
        INCLUSION_3D* inclusion = static_cast<INCLUSION_3D*>(chosen);
        UndoSandwiches(&inclusion, 1);
        // The undo can change the parts record from which the preview takes its geometry, so the
        // preview is built again.
        profile->updatePreview();
    }
    setButtonStates();
}

void SandwichPanel::onStatusRadio(int value)
{
    // The mask keeps the value inside its two-bit field, so it cannot spill into neighbouring mode
    // bits.
    profile->mode = (profile->mode & ~(3u << PROFILE_STATUS_SHIFT)) |
                    (static_cast<uint32_t>(value & 3) << PROFILE_STATUS_SHIFT);
}

void SandwichPanel::onTypeRadio(int value)
{
    profile->mode = value ? profile->mode | PROFILE_PLANE_TYPE : profile->mode & ~PROFILE_PLANE_TYPE;
    profile->updatePreview();
}

// Answers SandwichProfile::press on whether a slider may be dragged. The first threshold may, the
// grade slider (kind 0) may not, and pressing the second or third ticks its box if needed. The box
// is synchronised before the answer, so the slider is already active when the drag begins.
bool SandwichPanel::onProfileRequest(int kind)
{
    if (kind == 1)
        return true;
    if (kind != 2 && kind != 3)
        return false;
    SMALL_CHECK_BOX* box = kind == 2 ? boxA : boxB;
    if (!IsChecked(box)) {
        SetChecked(box, true);
        syncProfile();
        setButtonStates();
    }
    return true;
}

// ---- Finding the diamond ------------------------------------------------------------------------

bool InclusionCentre(const INCLUSION_3D& inclusion, DEVORU* out, bool useSaved)
{
    const INCLUSION_PARTS* record = inclusion.parts();
    // The saved tree is taken only if the caller asks for it, the record marks a core and the tree
    // exists; otherwise the inclusion's own geometry is used.
    IInclusion* geometry = useSaved && record && record->value == SANDWICH_CORE && record->tree()
                               ? record->tree()
                               : inclusion.geometry();
    PtrArray polyhedra;
    CollectTreePolyhedra(geometry, polyhedra);
    // The first polyhedron with vertices decides and later ones are ignored. If there is none, the
    // result is false and the output point stays untouched.
    for (int i = 0; i < polyhedra.getCount(); ++i)
        if (auto* p = static_cast<POLYHEDRON*>(polyhedra.get(i)); p && p->vertexCount > 0) {
            DEVORU centre;
            PolyhedronCentroid(*p, centre);
            *out = inclusion.placement()(centre);
            return true;
        }
    return false;
}

double DiamondSurfaceDistance(const DIAMOND_ENTRY& diamond, const DEVORU& point)
{
    BASIS placement;
    diamond.getBasis(placement);
    const POLYHEDRON* body = diamond.placed ? diamond.placed->polyhedron : nullptr;
    // The body's vertices are in the diamond's own coordinates, so the world point is brought
    // there by the inverse placement before measuring.
    const DEVORU local = (~static_cast<const CONFORM&>(placement))(point);
    return PointDistanceToPolyhedron(body, local) * placement.scale;
}

DIAMOND_ENTRY* NearestDiamondTo(MARKING_HOST* markingPanel, const INCLUSION_3D& inclusion)
{
    // The host is tested for null and not used further; it acts as a condition for searching at
    // all.
    if (!markingPanel)
        return nullptr;
    std::vector<DIAMOND_ENTRY*> diamonds;
    {
        // The lock covers just the walk over the links. The diamonds are collected first so that
        // the distance work below runs without it.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); IsDiamondEntry(t))
                diamonds.push_back(static_cast<DIAMOND_ENTRY*>(t));
    }
    DEVORU centre;
    if (diamonds.empty() || !InclusionCentre(inclusion, &centre, true))
        return nullptr;
    DIAMOND_ENTRY* best = nullptr;
    double bestDistance = 0;
    for (DIAMOND_ENTRY* d : diamonds) {
        // The sign is dropped, so depth inside a diamond counts like distance outside: a centre at
        // -4 in one diamond loses to another at 1. On a tie the diamond met first stays.
        const double distance = std::fabs(DiamondSurfaceDistance(*d, centre));
        if (!best || distance < bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    return best;
}

SandwichPanel* OpenSandwichPanel(INCLUSION_3D* const* inclusions, int count)
{
    // Pressed knobs are drawn through these tables, so they are filled before the panel can be
    // painted.
    FillKnobTables();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, SANDWICH_PANEL_ID);
    // The x position is treated as the middle of the 512 wide panel: 600 gives a left edge of 344.
    auto* panel = new SandwichPanel(x - 256, y - 8);
    RepaintDesktop();
    panel->show(1);
    std::vector<INCLUSION_3D*> given;
    for (int i = 0; i < count; ++i)
        if (inclusions && inclusions[i])
            given.push_back(inclusions[i]);
    // The diamond is set first, so it is already in its field when the inclusions are selected
    // below.
    if (!given.empty())
        if (DIAMOND_ENTRY* d = NearestDiamondTo(GetMarkingHost(), *given[0]))
            panel->diamondField->select(d, false, false);
    // Runs backwards and stops before index 0: three inclusions are selected as 2, 1 and then,
    // below, 0, which leaves the first one current. With none or one the loop does not run.
    for (size_t i = given.size(); i-- > 1;)
        panel->inclusionField->select(given[i], false, false);
    if (!given.empty())
        panel->inclusionField->select(given[0], false, true);
    return panel;
}

// ---- Picker ----------------------------------------------------------------------------------

void PickerIcon(CANVAS& canvas, int width, int height, bool pressed)
{
    const int cx = width / 2, cy = height / 2;
    auto octagon = [&](int r, int c) {
        // Half the length of a flat side in integer arithmetic: radius 9 gives 45 / 12 = 3, radius
        // 7 gives 35 / 12 = 2.
        const int s = r * 5 / 12;
        const int xs[8] = {cx - s, cx + s, cx + r, cx + r, cx + s, cx - s, cx - r, cx - r};
        const int ys[8] = {cy - r, cy - r, cy - s, cy + s, cy + r, cy + r, cy + s, cy - s};
        canvas.setColor(c, CANVAS_SET);
        for (int i = 0; i < 8; ++i)
            canvas.line(xs[i], ys[i], xs[(i + 1) % 8], ys[(i + 1) % 8]);
    };
    octagon(9, 176);
    canvas.line(cx - 6, cy, cx + 6, cy);
    canvas.line(cx, cy - 6, cx, cy + 6);
    // Each pass adds two arrow heads, one on the horizontal and one on the vertical bar, with tips
    // at 6 pixels from the centre.
    for (int d : {-1, 1}) {
        canvas.line(cx + 6 * d, cy, cx + 4 * d, cy - 2);
        canvas.line(cx + 6 * d, cy, cx + 4 * d, cy + 2);
        canvas.line(cx, cy + 6 * d, cx - 2, cy + 4 * d);
        canvas.line(cx, cy + 6 * d, cx + 2, cy + 4 * d);
    }
    if (pressed) {
        octagon(7, 191);
        canvas.line(cx - 4, cy - 4, cx - 2, cy - 2);
        canvas.line(cx + 4, cy - 4, cx + 2, cy - 2);
        canvas.line(cx - 4, cy + 4, cx - 2, cy + 2);
        canvas.line(cx + 4, cy + 4, cx + 2, cy + 2);
    }
}

// Remembers the objects shown when the drag starts, so that restore can put them back.
SandwichPicker::SandwichPicker(SandwichPanel* p, OBJECT* i, OBJECT* d) : panel(p), inclusion(i), diamond(d) {}

bool SandwichPicker::apply(OBJECT* target)
{
    auto* p = static_cast<SandwichPanel*>(panel.get());
    // The reference can yield null, so the panel is tested before use. A false result tells that
    // the target was not taken.
    if (!p || !target)
        return false;
    if (IsDiamondEntry(target) && takesDiamonds()) {
        p->diamondField->selectByUser(target);
        return true;
    }
    if (IsInclusion3D(target) && takesInclusions()) {
        p->inclusionField->selectByUser(target);
        return true;
    }
    return false;
}

void SandwichPicker::markApplied(void*)
{
    // Keeps finish from putting the old objects back.
    accepted = true;
}

// Puts the remembered objects back where a field now shows something else. An object that was null
// at the start, or whose reference now yields null, leaves its field unchanged. The diamond goes
// first, as in OpenSandwichPanel.
void SandwichPicker::restore()
{
    auto* p = static_cast<SandwichPanel*>(panel.get());
    if (!p)
        return;
    OBJECT* i = inclusion.get();
    OBJECT* d = diamond.get();
    if (d && d != p->diamondField->getObject())
        p->diamondField->select(d, false, false);
    if (i && i != p->inclusionField->getObject())
        p->inclusionField->select(i, false, true);
}

void SandwichPicker::finish()
{
    if (!accepted)
        restore();
    // The picker ends its own life here, so it must come from new, and no pointer to it may be
    // used afterwards.
    delete this;
}

SandwichPicker* MakeFigurePicker(SandwichPanel* panel)
{
    if (!panel)
        return nullptr;
    auto* picker = new SandwichPicker(panel, panel->inclusionField->getObject(), panel->diamondField->getObject());
    // The downcast is unchecked and relies on StartActionDrag giving back the picker it was
    // passed, or null.
    return static_cast<SandwichPicker*>(StartActionDrag(picker));
}

namespace {

void OpenSandwichItem(void*)
{
    OBJECT* current = GetCurrentObject();
    INCLUSION_3D* inclusion = IsInclusion3D(current) ? static_cast<INCLUSION_3D*>(current) : nullptr;
    // If the current object is not a 3D inclusion, the count is 0 and the panel opens with nothing
    // preselected.
    OpenSandwichPanel(&inclusion, inclusion ? 1 : 0);
}

}  // namespace

void InstallSandwichPanelItem()
{
    // Makes repeated calls harmless: the menu item is added once per run of the program.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Sandwich...", "Cut the current 3D inclusion into layers below a diamond",
                       &OpenSandwichItem);
}
