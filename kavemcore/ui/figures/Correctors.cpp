/*
 * Correctors alter a figure's move before it takes effect: one keeps it parallel to a layer's
 * planes, the other regrows a diamond inside a crystal after the move. NotifyCorrectors finds them
 * through the figure's parent links and lets each rewrite the placement inside the change object.
 * That placement is a step on top of the figure's current one, so the call must come before the
 * figure itself is moved. Each panel owns a corrector, feeds it from its object fields and its
 * ON/OFF button, and saves the fields and button state, not the corrector.
 */
#include "ui/figures/Correctors.h"

#include "crystal/FigurePomarel.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr char kPlaneTag[4] = {'C', 'P', '0', '1'};
// The tag also tells the stream layouts apart: a resize panel saved with a lower tag value has a
// block of kOldResizeBytes where the defect and plane references now stand.
constexpr char kResizeTag[4] = {'C', 'P', '0', '2'};
constexpr int kOldResizeBytes = 32;

// The child link of object to a parent of the corrector kind; relinks.
void Relink(OBJECT* self, OBJECT*& held, OBJECT* object, bool asChild)
{
    LINK_LOCK lock;
    // The held pointer may be out of date, so the old link is undone only if it is still found.
    if (held && FindLinkTo(self, held))
        UnlinkObjects(self, held);
    held = object;
    if (!object)
        return;
    // As a child, the object carries a parent link to the corrector, which is what
    // NotifyCorrectors searches for. A plain link only keeps track of the object, so moving it
    // does not call the corrector.
    if (asChild)
        LinkParentChild(self, object);
    else
        LinkObjects(self, object);
}

// Answers the held pointer only while the link to it exists, so an object that has since been
// unlinked reads as null.
OBJECT* Held(const OBJECT* self, OBJECT* held)
{
    LINK_LOCK lock;
    return held && FindLinkTo(self, held) ? held : nullptr;
}

FIGURE_ENTRY* CorrectorsPlacedFigure(OBJECT* object)
{
    if (!IsFigure(object))
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    return figure->placed ? figure : nullptr;
}

// A zero vector comes back unchanged, which avoids a division by zero.
DEVORU Unit(const DEVORU& v)
{
    const double length = abs(v);
    return length > 0 ? v / length : v;
}

int CorrectorsAcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int CorrectorsAcceptLayer(const OBJECT* object)
{
    return IsLayer(object);
}

int CorrectorsAcceptDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

// Serves as both callbacks of the toggle button; switched() reads the button to learn the new
// state.
template <class PANEL_T>
int SwitchOn(void* panel)
{
    static_cast<PANEL_T*>(panel)->switched();
    return 1;
}

template <class PANEL_T>
void Chosen(void* panel, OBJECT*)
{
    static_cast<PANEL_T*>(panel)->update();
}

OBJECT_COMBO* Combo(EDIT_PANEL* panel, int x, int y, OBJECT_COMBO::FILTER filter, void (*chosen)(void*, OBJECT*))
{
    auto* combo = new OBJECT_COMBO(panel, x, y, 96);
    combo->setHeight(20);
    combo->addFilter(filter);
    combo->setSelectCallback(chosen, panel);
    combo->attach();
    return combo;
}

OBJECT* ReadRef(STREAM& stream)
{
    OBJECT* object = nullptr;
    stream.readObjectRef(object);
    return object;
}

// Changes only the button's look; the corrector follows when switched() runs.
void SetButton(TOGGLE_BUTTON* button, bool on)
{
    if (on)
        button->flags |= WIDGET_PRESSED;
    else
        button->flags &= ~WIDGET_PRESSED;
    button->setText(on ? "ON" : "OFF");
}

// The button's text for its state; 1 when it is on.
int ShowSwitch(TOGGLE_BUTTON* button)
{
    const bool on = button->isChecked();
    button->setText(on ? "ON" : "OFF");
    return on ? 1 : 0;
}

OBJECT* NewPlanePanel()
{
    return new CORRECTOR_PANEL;
}

OBJECT* NewResizePanel()
{
    return new CORRECTOR_PANEL_2;
}

}  // namespace

int IsCorrector(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x1500 && type <= 0x15FF;
}

PLANE_CORRECTOR::PLANE_CORRECTOR() : OBJECT(0) {}

int PLANE_CORRECTOR::getType() const
{
    return PLANE_CORRECTOR_TYPE;
}

void PLANE_CORRECTOR::setFigure(OBJECT* object)
{
    Relink(this, figure_, object, true);
}

void PLANE_CORRECTOR::setPlane(OBJECT* layer)
{
    // An object that is not a layer clears the plane, which is why notify can cast plane() without
    // a check.
    Relink(this, plane_, IsLayer(layer) ? layer : nullptr, false);
}

OBJECT* PLANE_CORRECTOR::figure() const
{
    return Held(this, figure_);
}

OBJECT* PLANE_CORRECTOR::plane() const
{
    return Held(this, plane_);
}

// Reduces the step to a slide along the planes, a turn about their normal and a scaling that keeps
// the middle plane in place. With anything missing, the step stays as it was.
void PLANE_CORRECTOR::notify(OBJECT* change)
{
    if (!on || !change || change->getType() != FULL_BASIS_TYPE)
        return;
    FIGURE_ENTRY* figure = CorrectorsPlacedFigure(this->figure());
    auto* layer = static_cast<OBJECT_LAYER*>(plane());
    // The layer's planes are given in the frame of the figure that owns it, so that figure's
    // placement is needed to bring them into the world.
    FIGURE_ENTRY* owner = layer ? CorrectorsPlacedFigure(FindOwnerFigure(layer)) : nullptr;
    if (!figure || !layer || !owner)
        return;
    BASIS& c = static_cast<FULL_BASIS*>(change)->placement;
    BASIS ownerPlace;
    owner->getBasis(ownerPlace);
    BASIS figurePlace;
    figure->getBasis(figurePlace);

    // The layer's planes in world coordinates, normals made unit and of
    // one sense.
    PLANE p1 = ownerPlace(layer->plane1);
    PLANE p2 = ownerPlace(layer->plane2);
    const double l1 = abs(p1.normal);
    const double l2 = abs(p2.normal);
    if (!(l1 > 0))
        return;
    const DEVORU n = p1.normal / l1;
    // A second plane without a usable normal counts as equal to the first, so the middle plane is
    // then the first plane.
    double d2 = l2 > 0 ? p2.d / l2 : p1.d / l1;
    // The two planes may face opposite ways, and their offsets can be averaged only for one
    // normal. With planes z = 4 (normal up, d = -4) and z = 2 (normal down, d = 2), the second
    // becomes -2 and the mean -3, which is the plane z = 3.
    if (l2 > 0 && (p2.normal | n) < 0)
        d2 = -d2;
    const double offset = (p1.d / l1 + d2) / 2;

    const DEVORU t = figurePlace.shift;
    const double s = c.scale;
    // How far the step would carry the figure's origin, with its rotation and scale included.
    const DEVORU d = c.spin(t) * s + c.shift - t;

    DEVORU a = Unit(DEVORU(c.spin.x, c.spin.y, c.spin.z));
    if (std::fabs(c.spin.w) >= 0.99999)
        a = c.spin.w > 0 ? n : -n;
    // The share of the rotation axis that lies along the normal. It scales the angle below: 30
    // degrees about an axis 60 degrees off the normal become 15 degrees about the normal.
    const double along = a | n;
    SPIN turn;
    // Rounding can push w slightly past 1, where acos has no value.
    const double w = std::max(-1.0, std::min(1.0, c.spin.w));
    // An axis lying in the plane would only tilt the figure, so nothing of that turn is kept.
    if (along == 0 || std::fabs(c.spin.w) >= 1.0)
        turn.setIdentity();
    else
        turn = SPIN(n, along * 2 * std::acos(w));

    // Drops the part of the movement that leaves the plane.
    DEVORU moved = d - n * (d | n);
    if (s != 1.0) {
        // Signed distance from the origin to the plane along n.
        const double distance = -((n | t) + offset);
        // Scaling about the figure's origin would shift the middle plane, and this movement makes
        // up for it. At distance 10 and scale 1.2 the plane would go to 12, so the origin moves by
        // -2 and the plane stays at 10.
        moved = moved + n * ((1 - s) * distance);
    }
    c.spin = turn;
    // Chosen so that the new step takes the origin t exactly to t + moved, since the turn and
    // scale act about the world origin.
    c.shift = t + moved - turn(t) * s;
}

RESIZE_CORRECTOR::RESIZE_CORRECTOR() : OBJECT(0) {}

int RESIZE_CORRECTOR::getType() const
{
    return RESIZE_CORRECTOR_TYPE;
}

void RESIZE_CORRECTOR::assignDiamond(OBJECT* figure)
{
    Relink(this, diamond_, figure, true);
}

OBJECT* RESIZE_CORRECTOR::diamond() const
{
    return Held(this, diamond_);
}

void RESIZE_CORRECTOR::setCrystal(OBJECT* figure)
{
    crystal.set(figure);
}

void RESIZE_CORRECTOR::setDefects(OBJECT* a, OBJECT* b)
{
    defect1.set(a);
    defect2.set(b);
}

void RESIZE_CORRECTOR::setPlanes(OBJECT* a, OBJECT* b)
{
    plane1.set(a);
    plane2.set(b);
}

// Works out where the step would put the diamond, fits it to the crystal from there and replaces
// the step with one that leads to the fitted placement. The change is written only at the very
// end, so each early return leaves the move as requested.
void RESIZE_CORRECTOR::notify(OBJECT* change)
{
    if (!on || !change || change->getType() != FULL_BASIS_TYPE)
        return;
    FIGURE_ENTRY* diamondFigure = CorrectorsPlacedFigure(diamond());
    FIGURE_ENTRY* crystalFigure = CorrectorsPlacedFigure(crystal.get());
    // A figure cannot be fitted into itself, so one chosen for both fields is ignored.
    if (!diamondFigure || !crystalFigure || diamondFigure == crystalFigure)
        return;
    BASIS& c = static_cast<FULL_BASIS*>(change)->placement;
    const BASIS current = diamondFigure->placed->placement;
    BASIS moved;
    // The step applied after the current placement: rotations and scales multiply, and the old
    // shift is rotated and scaled before the step's shift is added. The rotation is normalized so
    // that rounding does not build up.
    SPIN::normalized(moved.spin, c.spin * current.spin);
    moved.shift = c.spin(current.shift) * c.scale + c.shift;
    moved.scale = c.scale * current.scale;
    moved.flags = c.flags | current.flags | 1;

    BASIS crystalPlace;
    crystalFigure->getBasis(crystalPlace);
    // The fit works in the crystal's frame, so the world placement is taken through the inverse of
    // the crystal's placement.
    const CONFORM relative = ~static_cast<const CONFORM&>(crystalPlace) >> static_cast<const CONFORM&>(moved);
    // A temporary object that gathers the chosen planes and defects as links, the form in which
    // the fit receives them. Empty fields are left out.
    OBJECT holder;
    for (OBJECT_REF* ref : {&plane1, &plane2, &defect1, &defect2})
        if (OBJECT* object = ref->get())
            LinkObjects(&holder, object);
    // The fit answers the grown placement in the crystal's frame; the
    // figure itself is not touched.
    FigurePomarelContext* context = MakePomarelContextOfSet(diamondFigure, crystalFigure, &holder);
    if (!context)
        return;
    CONFORM grown = relative;
    const double k = context->run(grown, 0.0);
    // Freed before the result is checked, so a failed fit does not leak the context.
    DeletePomarelContext(context);
    if (!(k > 0.0))
        return;
    const BASIS target = crystalPlace >> BASIS(grown, crystalPlace.flags);
    // Back from a target placement to a step: undoing the current placement and then applying the
    // target means that the step on top of the current placement gives the target.
    const CONFORM step = static_cast<const CONFORM&>(target) >> ~static_cast<const CONFORM&>(current);
    c = BASIS(step, c.flags | 7);
}

void NotifyCorrectors(OBJECT* change, OBJECT* figure)
{
    if (!figure)
        return;
    // Gathered under the lock and called after it is released, because notify may itself add links
    // while the figure's list would still be being walked. Several correctors work on the same
    // change in turn, each starting from what the one before left.
    std::vector<OBJECT*> correctors;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = figure->firstLink(); l; l = l->next())
            if (l->kind() == LINK_TO_PARENT && IsCorrector(l->target()))
                correctors.push_back(l->target());
    }
    for (OBJECT* corrector : correctors) {
        // The type decides the cast; a corrector of any other type in the range is passed over.
        if (corrector->getType() == PLANE_CORRECTOR_TYPE)
            static_cast<PLANE_CORRECTOR*>(corrector)->notify(change);
        else if (corrector->getType() == RESIZE_CORRECTOR_TYPE)
            static_cast<RESIZE_CORRECTOR*>(corrector)->notify(change);
    }
}

CORRECTOR_PANEL::CORRECTOR_PANEL(int x, int y, const char* title) : EDIT_PANEL(nullptr, x, y, 112, 112, title)
{
    build();
}

CORRECTOR_PANEL::CORRECTOR_PANEL() : EDIT_PANEL()
{
    build();
}

// Shared by both constructors, so a panel made for loading has its button and fields before read
// fills them.
void CORRECTOR_PANEL::build()
{
    onOff = new TOGGLE_BUTTON(window, 1, 8, 32, 95, 24, &SwitchOn<CORRECTOR_PANEL>, &SwitchOn<CORRECTOR_PANEL>, this);
    onOff->tipText = "Keep the figure moving parallel to the layer's planes";
    SetButton(onOff, true);
    figureField = Combo(this, 8, 56, &CorrectorsAcceptFigure, &Chosen<CORRECTOR_PANEL>);
    planeField = Combo(this, 8, 80, &CorrectorsAcceptLayer, &Chosen<CORRECTOR_PANEL>);
}

int CORRECTOR_PANEL::getType() const
{
    return CORRECTOR_PANEL_TYPE;
}

const char* CORRECTOR_PANEL::getTypeName() const
{
    return "CORRECTOR_PANEL";
}

// Runs on each choice in a field and hands both objects over again; an emptied field clears its
// link.
void CORRECTOR_PANEL::update()
{
    corrector.setFigure(figureField->getObject());
    corrector.setPlane(planeField->getObject());
}

void CORRECTOR_PANEL::switched()
{
    corrector.setOn(ShowSwitch(onOff));
}

int CORRECTOR_PANEL::getSize(STREAM& stream)
{
    // The 8 bytes are the tag and the button flags, 4 each. The sum must match what write puts
    // out.
    return EDIT_PANEL::getSize(stream) + 8 + stream.sizeofObjectRef(figureField->getObject()) +
           stream.sizeofObjectRef(planeField->getObject());
}

void CORRECTOR_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kPlaneTag, 4);
    stream.writeObjectRef(figureField->getObject());
    stream.writeObjectRef(planeField->getObject());
    WriteU32(stream, static_cast<uint32_t>(onOff->flags));
}

void CORRECTOR_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    // Read to move past it; this panel has a single layout, so the value is not looked at.
    stream.read(tag, 4);
    OBJECT* figure = ReadRef(stream);
    OBJECT* plane = ReadRef(stream);
    const uint32_t state = ReadU32(stream);
    // A reference may lead to nothing or to an object of another kind; the field then stays empty.
    figureField->setObject(IsFigure(figure) ? figure : nullptr);
    planeField->setObject(IsLayer(plane) ? plane : nullptr);
    SetButton(onOff, (state & WIDGET_PRESSED) != 0);
}

// Reading fills only the fields and the button. The corrector gets its state and objects here,
// along with the field texts.
void CORRECTOR_PANEL::awake()
{
    EDIT_PANEL::awake();
    figureField->updateText();
    planeField->updateText();
    switched();
    update();
}

CORRECTOR_PANEL_2::CORRECTOR_PANEL_2(int x, int y, const char* title) : EDIT_PANEL(nullptr, x, y, 176, 182, title)
{
    build();
}

CORRECTOR_PANEL_2::CORRECTOR_PANEL_2() : EDIT_PANEL()
{
    build();
}

void CORRECTOR_PANEL_2::build()
{
    onOff = new TOGGLE_BUTTON(window, 1, 72, 32, 95, 20, &SwitchOn<CORRECTOR_PANEL_2>, &SwitchOn<CORRECTOR_PANEL_2>,
                              this);
    onOff->tipText = "Grow the diamond to the largest size that fits the crystal after every move";
    SetButton(onOff, true);
    // The order of labels and filters fixes what each field means: 0 diamond, 1 crystal, 2 and 3
    // defects, 4 and 5 planes. The methods below rely on these indexes and on the saved order.
    const char* labels[6] = {"Diamond", "Crystal", "Defect", "Defect", "Plane", "Plane"};
    OBJECT_COMBO::FILTER filters[6] = {&CorrectorsAcceptFigure, &CorrectorsAcceptFigure, &CorrectorsAcceptDefect,
                                       &CorrectorsAcceptDefect, &CorrectorsAcceptLayer,  &CorrectorsAcceptLayer};
    for (int i = 0; i < 6; ++i) {
        new TEXT_LABEL2(window, 70, 56 + 20 * i, labels[i]);
        fields[i] = Combo(this, 72, 54 + 20 * i, filters[i], &Chosen<CORRECTOR_PANEL_2>);
    }
}

int CORRECTOR_PANEL_2::getType() const
{
    return CORRECTOR_PANEL_2_TYPE;
}

const char* CORRECTOR_PANEL_2::getTypeName() const
{
    return "CORRECTOR_PANEL_2";
}

void CORRECTOR_PANEL_2::update()
{
    corrector.assignDiamond(fields[0]->getObject());
    corrector.setCrystal(fields[1]->getObject());
    corrector.setDefects(fields[2]->getObject(), fields[3]->getObject());
    corrector.setPlanes(fields[4]->getObject(), fields[5]->getObject());
}

void CORRECTOR_PANEL_2::switched()
{
    corrector.setOn(ShowSwitch(onOff));
}

int CORRECTOR_PANEL_2::getSize(STREAM& stream)
{
    int size = EDIT_PANEL::getSize(stream) + 8;
    for (OBJECT_COMBO* field : fields)
        size += stream.sizeofObjectRef(field->getObject());
    return size;
}

// The flags stand between the first two references and the other four, so the start of the data is
// the same in both layouts; read depends on this order.
void CORRECTOR_PANEL_2::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kResizeTag, 4);
    stream.writeObjectRef(fields[0]->getObject());
    stream.writeObjectRef(fields[1]->getObject());
    WriteU32(stream, static_cast<uint32_t>(onOff->flags));
    for (int i = 2; i < 6; ++i)
        stream.writeObjectRef(fields[i]->getObject());
}

void CORRECTOR_PANEL_2::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* objects[6] = {};
    objects[0] = ReadRef(stream);
    objects[1] = ReadRef(stream);
    const uint32_t state = ReadU32(stream);
    // The older layout has no defect or plane references. Its block is skipped to keep the stream
    // in step, and those four fields stay empty.
    if (static_cast<int32_t>(::TagValue(tag)) < static_cast<int32_t>(::TagValue(kResizeTag))) {
        char skipped[kOldResizeBytes];
        stream.read(skipped, kOldResizeBytes);
    } else {
        for (int i = 2; i < 6; ++i)
            objects[i] = ReadRef(stream);
    }
    // Each field's own filter decides, so an object of the wrong kind leaves the field empty.
    for (int i = 0; i < 6; ++i)
        fields[i]->setObject(objects[i] && fields[i]->accepts(objects[i]) ? objects[i] : nullptr);
    SetButton(onOff, (state & WIDGET_PRESSED) != 0);
}

void CORRECTOR_PANEL_2::awake()
{
    EDIT_PANEL::awake();
    for (OBJECT_COMBO* field : fields)
        field->updateText();
    switched();
    update();
}

CORRECTOR_PANEL* OpenPlaneCorrector()
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    // The offsets put the mouse 66 pixels in from the panel's left edge and 8 below its top.
    auto* panel = new CORRECTOR_PANEL(x - 66, y - 8, "PLANE");
    panel->show(1);
    return panel;
}

CORRECTOR_PANEL_2* OpenResizeCorrector(OBJECT* figure)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new CORRECTOR_PANEL_2(x - 88, y - 8, "Resize");
    // Presets the diamond field; without a figure it starts empty. The update below then links the
    // corrector to it without waiting for a choice by the user.
    panel->fields[0]->setObject(IsFigure(figure) ? figure : nullptr);
    panel->fields[0]->updateText();
    panel->update();
    panel->show(1);
    return panel;
}

// Ties each panel type to a function that makes an empty panel, ready to be filled by read and
// awake.
void RegisterCorrectorPanels()
{
    RegisterObjectType(&NewPlanePanel, CORRECTOR_PANEL_TYPE, "Plane Corrector", 0);
    RegisterObjectType(&NewResizePanel, CORRECTOR_PANEL_2_TYPE, "Resize Corrector", 0);
}
