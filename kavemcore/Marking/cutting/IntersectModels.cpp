/*
 * Cuts up to three models with one instrument and keeps the marking environment in step with them.
 * Pressing Intersect runs prepareModels(), which turns the slots into distinct editable figures,
 * then cutModel() on each, then record(), and only then InstallModelGeometry(), so the undo record
 * holds the state before the cut. swapState() takes one record off undoList or redoList and puts a
 * fresh record of the current state on the other. Clipping 3D inclusions is a separate path that
 * makes no undo record: clipInclusions() may ask first, clipInclusionsTo() brings the figure into
 * each inclusion's frame, and ClipInclusionGeometry() cuts the tree.
 */
#include "Marking/cutting/IntersectModels.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Marking/cutting/CuttingVariants.h"
#include "Marking/solution/MarkingHost.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"
#include "document/Project.h"
#include "mainlib/Desktop.h"
#include "optimise/InclusionInFigure.h"
#include "scan/OffsetModels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/crystal/CrystalPanels.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cmath>
#include <string>

// A placed polyhedron with the polyhedron it holds.
struct INTERSECT_GEOMETRY {
    explicit INTERSECT_GEOMETRY(PLACED_POLYHEDRON* p) : placed(p) {}
    // Frees both levels. The polyhedron pointer is read out of placed, so it has to be deleted
    // before placed itself. A null placed is normal here: cutModel() returns null when it has no
    // result.
    ~INTERSECT_GEOMETRY()
    {
        if (placed)
            delete placed->polyhedron;
        delete placed;
    }
    // Copying is barred because two holders of the same pointer would each delete it.
    INTERSECT_GEOMETRY(const INTERSECT_GEOMETRY&) = delete;
    INTERSECT_GEOMETRY& operator=(const INTERSECT_GEOMETRY&) = delete;
    PLACED_POLYHEDRON* placed;
};

// State of one moment: the three arrays run in parallel with the panel's slots. A slot that gave
// no model has neither reference nor geometry, and bag is null when there was no marking
// environment to copy.
struct INTERSECT_UNDO_RECORD {
    OBJECT_REF models[3];
    std::unique_ptr<INTERSECT_GEOMETRY> geometry[3];
    std::unique_ptr<BAG> bag;
};

namespace {

const char* const kIntersectModelLabels[3] = {"Model1", "Model2", "Model3"};
// Fields of the marking panel that fill the slots, matched by index: "simpleObject" goes to Model1
// and "model3Object" to Model3.
const char* const kIntersectStepFields[3] = {"simpleObject", "modelObject", "model3Object"};

void IntersectSlotChanged(void* panel, OBJECT*) { static_cast<INTERSECT_MODELS_PANEL*>(panel)->updateButtons(); }

int IntersectPressed(void* panel)
{
    static_cast<INTERSECT_MODELS_PANEL*>(panel)->intersect();
    return 1;
}

int IntersectUndoPressed(void* panel)
{
    static_cast<INTERSECT_MODELS_PANEL*>(panel)->swapState(true);
    return 1;
}

int IntersectRedoPressed(void* panel)
{
    static_cast<INTERSECT_MODELS_PANEL*>(panel)->swapState(false);
    return 1;
}

int IntersectInclusionPressed(void* panel)
{
    static_cast<INTERSECT_MODELS_PANEL*>(panel)->clipInclusions();
    return 1;
}

// Does nothing on purpose: the check box needs press callbacks, but its state is read with
// isChecked() only when a cut is made.
int IntersectIgnore(void*) { return 1; }

// Runs when OK is pressed. The figure was parked in clipFigure by clipInclusions(), since the
// callback receives only the panel. The reference is emptied before clipping, and the figure is
// tested again because time has passed since the question was put. Cancel has no callback, so
// clipFigure then stays set until the next question overwrites it.
void IntersectClipConfirmed(void* panel)
{
    auto* p = static_cast<INTERSECT_MODELS_PANEL*>(panel);
    OBJECT* figure = p->clipFigure.get();
    p->clipFigure.set(nullptr);
    if (IsFigure(figure))
        p->clipInclusionsTo(static_cast<FIGURE_ENTRY*>(figure));
}

BAG* IntersectEnvironmentBag(MARKING_HOST* panel)
{
    // dynamic_cast gives null both for an empty field and for an object that is not a BAG, so
    // callers need just one null test.
    return panel ? dynamic_cast<BAG*>(panel->getFieldObject("environObject")) : nullptr;
}

// Returns a new bag that the caller owns. Null entries are dropped, so positions in the copy can
// be lower than in the source; each object keeps its own value.
BAG* IntersectBagCopy(const BAG& bag)
{
    auto* copy = new BAG;
    for (int i = 0; i < bag.count(); ++i)
        if (OBJECT* o = bag.object(i))
            copy->add(o, bag.value(i));
    return copy;
}

// Judged by the three counts alone, not by shape. They agree with Euler's formula: 32 - 60 + 30 =
// 2.
bool IntersectIsSphere(const POLYHEDRON& p) { return p.vertexCount == 32 && p.boneCount == 60 && p.sideCount == 30; }

}  // namespace

// Serves both as the filter of the instrument combo and as the test in updateButtons(). Layers
// pass without any geometry check; a figure needs a polyhedron whose convexity flags exist and say
// that everything is convex, so missing flags count as not acceptable.
int IsAcceptableInstrument(const OBJECT* object)
{
    if (IsLayer(object))
        return 1;
    if (!IsFigure(object))
        return 0;
    const auto* figure = static_cast<const FIGURE_ENTRY*>(object);
    if (!figure->placed || !figure->placed->polyhedron)
        return 0;
    const CONVEX_BONE_FLAGS* flags = figure->placed->polyhedron->convexBoneFlags();
    return flags && flags->allConvex ? 1 : 0;
}

void InstallModelGeometry(FIGURE_ENTRY* figure, const PLACED_POLYHEDRON* placed)
{
    if (!IsPolyhedronEntry(figure) || !placed)
        return;
    auto* entry = static_cast<POLYHEDRON_ENTRY*>(figure);
    // A copy is installed, so the caller keeps ownership of placed. intersect() and swapState()
    // rely on this, as their INTERSECT_GEOMETRY holders free the original afterwards. The new body
    // has to be in place before the layers are updated and the change is announced.
    ReplaceFragmentModel(*entry, CopyPlacedPolyhedron(*placed));
    entry->updateLayers();
    RaiseObjectChanged(entry);
    RefreshCrystalPanels(entry);
}

// Compares the old and new contents so that objects present in both raise no event. With old
// contents A, B and a bag of B, C, A is announced as deleted, C as created, and B passes silently.
// The bag must not be the live environment itself: clear() would empty it before its objects are
// read.
void SetMarkingEnvironment(BAG* bag)
{
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel || !bag)
        return;
    std::vector<OBJECT*> old;
    if (BAG* environment = IntersectEnvironmentBag(panel)) {
        for (int i = 0; i < environment->count(); ++i)
            if (OBJECT* o = environment->object(i))
                old.push_back(o);
        environment->clear();
    }
    std::vector<OBJECT*> fresh;
    for (int i = 0; i < bag->count(); ++i)
        if (OBJECT* o = bag->object(i))
            fresh.push_back(o);
    for (OBJECT* o : old)
        if (std::find(fresh.begin(), fresh.end(), o) == fresh.end())
            RaiseObjectDeleted(o);
    for (OBJECT* o : fresh)
        if (std::find(old.begin(), old.end(), o) == old.end())
            RaiseObjectCreated(o);
    for (int i = 0; i < bag->count(); ++i)
        if (OBJECT* o = bag->object(i))
            panel->addToEnvironment(o, bag->value(i), false);
    if (bag->count() > 0)
        panel->refreshEnvironmentList();
}

// Works recursively and builds a new tree; the source nodes stay as they are. The result belongs
// to the caller, and null means that the node has no part inside the clip body.
IInclusion* ClipInclusionGeometry(const IInclusion* node, const POLYHEDRON& clip)
{
    auto* n = const_cast<IInclusion*>(node);
    if (InclusionGroup* group = AsInclusionGroup(n)) {
        IInclusion* kept = MakeInclusionGroup();
        InclusionGroup* out = AsInclusionGroup(kept);
        for (int i = 0; i < group->getCount(); ++i)
            if (IInclusion* child = ClipInclusionGeometry(group->getChild(i), clip))
                out->insertChild(child, -1);
        // A group that lost all its children is dropped, but one that was empty from the start is
        // returned as an empty group. The half-built group must be destroyed here because nobody
        // else holds it.
        if (group->getCount() > 0 && out->getCount() == 0) {
            kept->destroy();
            return nullptr;
        }
        return kept;
    }
    if (PointInclusion* point = AsPointInclusion(n)) {
        DEVORU p;
        double r = 0;
        // The distance is compared with r * r, that is, as a squared length: a point of size 3 is
        // kept while the value is below 9 and dropped at 9 exactly.
        if (!point->getPositionAndSize(&p, &r) || PointDistanceToPolyhedron(&clip, p) >= r * r)
            return nullptr;
        IInclusion* copy = MakePointInclusion();
        AsPointInclusion(copy)->setPositionAndSize(p, r);
        return copy;
    }
    PolyhedronInclusion* body = AsPolyhedronInclusion(n);
    POLYHEDRON* p = nullptr;
    if (!body || !body->getPolyhedron(&p) || !p)
        return nullptr;
    std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(clip, *p));
    if (!common || common->sideCount == 0)
        return nullptr;
    // Tested after the intersection, so a sphere that misses the clip body is still dropped, while
    // one that overlaps it is cloned whole instead of being replaced by the cut body.
    if (IntersectIsSphere(*p))
        return node->clone();
    // The node type follows the cut body, not the original one: clipping can change convexity.
    // Missing flags select the non-convex type.
    const CONVEX_BONE_FLAGS* flags = common->convexBoneFlags();
    IInclusion* made = flags && flags->allConvex ? MakeConvexInclusion() : MakeNonConvexInclusion();
    AsPolyhedronInclusion(made)->setPolyhedron(common.get());
    return made;
}

// ---- Panel -------------------------------------------------------------------------------

INTERSECT_MODELS_PANEL::INTERSECT_MODELS_PANEL(int x, int y)
{
    setRect(x - 128, y - 8, 256, 256);
    setTitle("Intersect 3 Models");
    DesktopWindow* w = getWindow();
    for (int i = 0; i < 3; ++i) {
        new TEXT_LABEL(w, 8, 30 + 20 * i, kIntersectModelLabels[i]);
        models[i] = new OBJECT_COMBO(this, 104, 28 + 20 * i, 128);
        models[i]->addFilter(&IsFigure);
        models[i]->setSelectCallback(&IntersectSlotChanged, this);
        models[i]->attach();
    }
    new TEXT_LABEL(w, 8, 90, "Instrument");
    instrument = new OBJECT_COMBO(this, 104, 88, 128);
    instrument->addFilter(&IsAcceptableInstrument);
    instrument->setSelectCallback(&IntersectSlotChanged, this);
    instrument->attach();
    new TEXT_LABEL(w, 8, 110, "Distance");
    distance = new NUMBER_EDIT(this, 104, 108, 128);
    distance->setHeight(20);
    distance->setValue(1.0);
    distance->attach();
    removeOutside = new CHECK_BOX(w, 8, 130, &IntersectIgnore, &IntersectIgnore, this, "Remove outside inclusions");
    // The box starts checked, so a first cut removes outside inclusions unless the user clears it.
    removeOutside->flags |= WIDGET_PRESSED;
    removeOutside->attach();
    struct ButtonRow {
        BUTTON** button;
        int x, y, width;
        const char* face;
        WIDGET_CALLBACK press;
        const char* tip;
    };
    // Each row holds the address of a button member, so the loop below both creates the widget and
    // stores it in the panel.
    const ButtonRow rows[4] = {
        {&undo, 8, 156, 48, "Undo", &IntersectUndoPressed, "Give the models and inclusions back as they were"},
        {&redo, 56, 156, 48, "Redo", &IntersectRedoPressed, "Cut the models again"},
        {&cut, 104, 156, 128, "Intersect", &IntersectPressed, "Cut the models with the instrument"},
        {&inclusion, 104, 176, 128, "Inclusion", &IntersectInclusionPressed,
         "Clip every 3D inclusion to the last model; those outside are deleted"},
    };
    for (const ButtonRow& r : rows) {
        *r.button = new BUTTON(w, r.x, r.y, r.width, 20, nullptr, r.press, this);
        (*r.button)->setText(r.face);
        (*r.button)->tipText = r.tip;
        (*r.button)->attach();
    }
    updateButtons();
}

INTERSECT_MODELS_PANEL::~INTERSECT_MODELS_PANEL() = default;

// Searches from slot 3 down, so with slots 1 and 2 filled the answer is the model in slot 2. It
// reads the combos directly and does not replace figures by copies as prepareModels() does.
FIGURE_ENTRY* INTERSECT_MODELS_PANEL::lastModel() const
{
    for (int i = 2; i >= 0; --i)
        if (OBJECT* o = models[i]->getObject(); IsFigure(o))
            return static_cast<FIGURE_ENTRY*>(o);
    return nullptr;
}

void INTERSECT_MODELS_PANEL::updateButtons()
{
    OBJECT* tool = instrument->getObject();
    const bool acceptable = IsAcceptableInstrument(tool) != 0;
    cut->enable(acceptable && lastModel());
    // A layer cuts with its plane alone and ignores the distance, so the field is open only for a
    // figure.
    distance->setEnabled(acceptable && !IsLayer(tool));
    undo->enable(!undoList.empty());
    redo->enable(!redoList.empty());
    for (BUTTON* b : {undo, redo, cut})
        b->redraw();
}

// Fills out with figures whose geometry may be replaced, each at most once, and bag with a copy of
// the environment, or null without one. It can change the slots as a side effect. With the same
// polyhedron entry in slots 1 and 2 and another in slot 3, out becomes first, null, other, so the
// shared model is not cut or recorded twice.
void INTERSECT_MODELS_PANEL::prepareModels(FIGURE_ENTRY* out[3], std::unique_ptr<BAG>& bag)
{
    for (int i = 0; i < 3; ++i) {
        out[i] = nullptr;
        OBJECT* o = models[i]->getObject();
        if (!IsFigure(o))
            continue;
        if (IsPolyhedronEntry(o)) {
            if (std::find(out, out + i, o) == out + i)
                out[i] = static_cast<FIGURE_ENTRY*>(o);
            continue;
        }
        // Other figures, such as a diamond, cannot take new geometry through
        // InstallModelGeometry(), so a polyhedron copy takes their place.
        POLYHEDRON_ENTRY* copy = MakePolyhedronEntryCopy(static_cast<FIGURE_ENTRY*>(o));
        if (!copy)
            continue;
        const std::string name = std::string("Copy of ") + (o->getName() ? o->getName() : "");
        copy->setName(name.c_str());
        // Later slots holding the same source are switched to the copy as well. When the outer
        // loop reaches them it finds the copy already in out and skips it, so one source gives a
        // single copy.
        for (int j = i; j < 3; ++j)
            if (models[j]->getObject() == o)
                models[j]->selectByUser(copy);
        out[i] = copy;
    }
    bag.reset();
    if (BAG* environment = IntersectEnvironmentBag(GetMarkingHost()))
        bag.reset(IntersectBagCopy(*environment));
}

// Computes the cut without touching the model. The result is in the model's own frame and belongs
// to the caller; null means that there is nothing to install.
PLACED_POLYHEDRON* INTERSECT_MODELS_PANEL::cutModel(FIGURE_ENTRY* model)
{
    if (!model || !model->placed || !model->placed->polyhedron)
        return nullptr;
    // Negative distances become 0, and so does a NaN, because fmax returns its other argument
    // then.
    const double d = std::fmax(distance->getValue(), 0.0);
    OBJECT* tool = instrument->getObject();
    BASIS frame;
    model->getBasis(frame);
    const POLYHEDRON& body = *model->placed->polyhedron;
    POLYHEDRON* result = nullptr;
    if (IsLayer(tool)) {
        const auto* layer = static_cast<const OBJECT_LAYER*>(tool);
        BASIS owner;
        // The layer's plane is given in the frame of the figure that owns it, so it has to be
        // carried into the model's frame before it can cut body. Without an owner, a default BASIS
        // is used.
        if (OBJECT* o = FindOwnerFigure(tool); IsFigure(o))
            static_cast<FIGURE_ENTRY*>(o)->getBasis(owner);
        result =
            IntersectPolyhedronWithPlanesRepaired(body, PlaneInFrame(layer->plane1, PlacementInFrame(owner, frame)));
    } else if (IsDiamondEntry(tool)) {
        auto* diamond = static_cast<DIAMOND_ENTRY*>(tool);
        BASIS placement;
        diamond->getBasis(placement);
        // The distance is divided by the diamond's scale because the figure is grown in its own
        // units: a distance of 1.0 at scale 2 asks for 0.5 there.
        std::unique_ptr<POLYHEDRON> grown(FigureModelAtSize(*diamond, d / placement.scale));
        if (grown) {
            const CONFORM map = PlacementInFrame(placement, frame);
            for (int i = 0; i < grown->vertexCount; ++i)
                grown->vertices[i] = map(grown->vertices[i]);
            // Moving the vertices leaves the stored side planes in the old frame; they must be
            // recomputed before the intersection.
            grown->computeSidePlanes();
            result = IntersectPolyhedra(body, *grown);
        }
    }
    // An empty body counts as no result, so InstallModelGeometry() skips it and the model keeps
    // its present shape.
    if (result && result->vertexCount == 0) {
        delete result;
        result = nullptr;
    }
    return result ? new PLACED_POLYHEDRON(result, frame) : nullptr;
}

// Copies the geometry at the moment of the call, so it must run before anything is installed into
// the figures. The bag is moved in and belongs to the record from then on.
std::unique_ptr<INTERSECT_UNDO_RECORD> INTERSECT_MODELS_PANEL::record(FIGURE_ENTRY* const prepared[3],
                                                                      std::unique_ptr<BAG> bag)
{
    auto r = std::make_unique<INTERSECT_UNDO_RECORD>();
    for (int i = 0; i < 3; ++i) {
        if (!prepared[i])
            continue;
        r->models[i].set(prepared[i]);
        if (prepared[i]->placed)
            r->geometry[i] = std::make_unique<INTERSECT_GEOMETRY>(CopyPlacedPolyhedron(*prepared[i]->placed));
    }
    r->bag = std::move(bag);
    return r;
}

void INTERSECT_MODELS_PANEL::intersect()
{
    FIGURE_ENTRY* prepared[3];
    std::unique_ptr<BAG> bag;
    prepareModels(prepared, bag);
    // All three cuts are computed before any is installed. Installing updates a model's layers,
    // and the instrument may be one of those layers, so a mixed order could cut the later models
    // with a changed plane.
    std::unique_ptr<INTERSECT_GEOMETRY> results[3];
    for (int i = 0; i < 3; ++i)
        results[i] = std::make_unique<INTERSECT_GEOMETRY>(cutModel(prepared[i]));
    // Taken before the bag is moved into the record. The raw pointer stays valid because the
    // record keeps that bag alive in undoList.
    BAG* environment = bag.get();
    undoList.push_back(record(prepared, std::move(bag)));
    // A new cut starts a new branch, so states that were undone before can no longer be redone.
    redoList.clear();
    for (int i = 0; i < 3; ++i)
        InstallModelGeometry(prepared[i], results[i]->placed);
    FIGURE_ENTRY* last = nullptr;
    for (int i = 2; i >= 0 && !last; --i)
        last = prepared[i];
    // Inclusions are tested against the last model with its cut geometry already installed.
    // Objects that are not 3D inclusions are always kept.
    if (last && environment && removeOutside->isChecked()) {
        BAG kept;
        for (int i = 0; i < environment->count(); ++i)
            if (OBJECT* o = environment->object(i); o && (!IsInclusion3D(o) || IsInclusionInFigure(last, o)))
                kept.add(o, environment->value(i));
        SetMarkingEnvironment(&kept);
    }
    updateButtons();
}

// With two undo records and no redo record, one undo leaves one of each. The record of the current
// state must be made before the taken geometry is installed, or the opposite step would bring back
// the same shape.
void INTERSECT_MODELS_PANEL::swapState(bool undoing)
{
    auto& from = undoing ? undoList : redoList;
    auto& to = undoing ? redoList : undoList;
    if (from.empty())
        return;
    std::unique_ptr<INTERSECT_UNDO_RECORD> taken = std::move(from.back());
    from.pop_back();
    FIGURE_ENTRY* prepared[3];
    std::unique_ptr<BAG> bag;
    prepareModels(prepared, bag);
    to.push_back(record(prepared, std::move(bag)));
    for (int i = 0; i < 3; ++i)
        if (OBJECT* o = taken->models[i].get(); IsFigure(o) && taken->geometry[i])
            InstallModelGeometry(static_cast<FIGURE_ENTRY*>(o), taken->geometry[i]->placed);
    // A record made without a marking environment has no bag, and the present environment is then
    // left alone.
    if (taken->bag)
        SetMarkingEnvironment(taken->bag.get());
    updateButtons();
}

void INTERSECT_MODELS_PANEL::clipInclusions()
{
    FIGURE_ENTRY* figure = lastModel();
    if (!figure)
        return;
    bool outside = false;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l && !outside; l = l->next())
            if (OBJECT* o = l->target(); IsInclusion3D(o) && !IsInclusionInFigure(figure, o))
                outside = true;
    }
    if (!outside) {
        clipInclusionsTo(figure);
        return;
    }
    clipFigure.set(figure);
    static const char* const kTexts[2] = {"OK", "Cancel"};
    const MESSAGE_CALLBACK callbacks[2] = {&IntersectClipConfirmed, nullptr};
    void* const arguments[2] = {this, nullptr};
    ShowMessageBox("Warning !", "Delete the inclusions outside the model?", 2, kTexts, callbacks, arguments, nullptr,
                   nullptr);
}

void INTERSECT_MODELS_PANEL::clipInclusionsTo(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return;
    // The inclusions are gathered first and handled after the lock is released, so the link list
    // is not being walked while events are raised and objects are relinked.
    std::vector<INCLUSION_3D*> inclusions;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* o = l->target(); IsInclusion3D(o))
                inclusions.push_back(static_cast<INCLUSION_3D*>(o));
    }
    // Inclusions to delete are linked here and go together after the loop, so the pointers in
    // inclusions stay valid while it runs.
    OBJECT doomed;
    for (INCLUSION_3D* inclusion : inclusions) {
        IInclusion* clipped = nullptr;
        if (IsInclusionInFigure(figure, inclusion) && inclusion->geometry()) {
            BASIS own = inclusion->placement();
            // The rotation is normalised, then components below 1e-64 in size are set to exact
            // zero: 1e-70 becomes 0, 1e-60 stays.
            double* q[4] = {&own.spin.w, &own.spin.x, &own.spin.y, &own.spin.z};
            SPIN::normalized(own.spin, own.spin);
            for (double* c : q)
                if (std::fabs(*c) < 1e-64)
                    *c = 0;
            // Carries points from the figure's frame into the inclusion's own frame, which is the
            // one ClipInclusionGeometry() expects. The clip body is rebuilt for each inclusion
            // because placements differ, and it is a copy so that the figure's polyhedron is not
            // moved.
            const CONFORM map = ~CONFORM(own) >> CONFORM(figure->placed->placement);
            POLYHEDRON clip;
            figure->placed->polyhedron->copyTo(clip);
            for (int i = 0; i < clip.vertexCount; ++i)
                clip.vertices[i] = map(clip.vertices[i]);
            clip.computeSidePlanes();
            clipped = ClipInclusionGeometry(inclusion->geometry(), clip);
        }
        if (clipped) {
            inclusion->setGeometry(clipped);
            RaiseObjectChanged(inclusion);
        } else {
            LinkObjects(&doomed, inclusion);
        }
    }
    DeleteObject(&doomed);
    updateButtons();
}

// Slots whose marking field holds no figure stay empty, and the instrument stays empty when
// "Layer1" is not acceptable. The texts and buttons are brought up to date once at the end, after
// all selections are made.
INTERSECT_MODELS_PANEL* OpenIntersectModelsPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new INTERSECT_MODELS_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    if (MARKING_HOST* marking = GetMarkingHost())
        for (int i = 0; i < 3; ++i)
            if (OBJECT* o = marking->getFieldObject(kIntersectStepFields[i]); IsFigure(o))
                panel->models[i]->select(o, false, false);
    if (OBJECT* layer = FindNamedObject("Layer1"); IsAcceptableInstrument(layer))
        panel->instrument->select(layer, false, false);
    for (OBJECT_COMBO* c : {panel->models[0], panel->models[1], panel->models[2], panel->instrument})
        c->updateText();
    panel->updateButtons();
    return panel;
}

void InstallIntersectModelsItem()
{
    SetWorkspaceAction(
        "Intersect 3 models...", [] { OpenIntersectModelsPanel(); },
        "Cut up to three models with a layer or a grown diamond, with undo");
}
