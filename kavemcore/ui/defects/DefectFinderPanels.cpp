/*
 * Runs the defect finder over sets of photo blocks and shows the links it found. The blocks panel
 * works on a chosen or newly planned set and posts its scheduler as a task; the list panel makes a
 * fresh set for each run and steps the scheduler on a worker thread, returning to the main thread
 * with the results. Both write their options into the parameters, hand a copy to the task, and
 * mark the set RUNNING with a reference that the completion function gives back. The chosen photo,
 * link and area are held in each panel's DF_OBJECT as counted references.
 */
#include "ui/defects/DefectFinderPanels.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Photo/DefectRedraw.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/CodePage866.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectFinderRun.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/LinkTask.h"
#include "ui/defects/DefectFinderObject.h"
#include "ui/figures/StateUpdates.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ParameterControls.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// kCrossIntersect is an id in the finder's parameter set. The kInfo ids belong to linkInfo and
// follow the order of the labels in the blocks panel's constructor, which numbers them from 1.
enum : int {
    kCrossIntersect = 25,
    kInfoCentreX = 1,
    kInfoCentreY = 2,
    kInfoPixels = 3,
    kInfoAngle = 4,
    kInfoCos = 5,
    kInfoLinear = 6,
    kInfoVolume = 7,
    kInfoIntersect = 8,
};

const char kNoBlockSet[] = "Not found photo block set. See block list.\n";

// The action of a deferred call, on the panel when it still exists.
template <class PANEL_TYPE>
struct FinderCall : OBJECT_REF {
    FinderCall(PANEL_TYPE* panel, void (*run)(PANEL_TYPE*)) : OBJECT_REF(panel), run(run) {}
    void (*run)(PANEL_TYPE*);
};

template <class PANEL_TYPE>
void RunFinderCall(void* data)
{
    auto* call = static_cast<FinderCall<PANEL_TYPE>*>(data);
    if (OBJECT* panel = call->get())
        call->run(static_cast<PANEL_TYPE*>(panel));
}

template <class PANEL_TYPE>
void PostFinderCall(PANEL_TYPE* panel, void (*run)(PANEL_TYPE*))
{
    PostCall(&RunFinderCall<PANEL_TYPE>, nullptr, new FinderCall<PANEL_TYPE>(panel, run));
}

template <class PANEL_TYPE>
int PressFinder(void* argument, void (*run)(PANEL_TYPE*))
{
    PostFinderCall(static_cast<PANEL_TYPE*>(argument), run);
    return 1;
}

int FinderSetFilter(const OBJECT* object)
{
    return dynamic_cast<const DF_BLOCK_SET*>(object) != nullptr;
}

int FinderBlockFilter(const OBJECT* object)
{
    return dynamic_cast<const DF_PHOTO_BLOCK*>(object) != nullptr;
}

FIGURE_ENTRY* FinderMainModel()
{
    OBJECT* model = FindNamedObject("Model2");
    return IsFigure(model) ? static_cast<FIGURE_ENTRY*>(model) : nullptr;
}

// A new counted set (one reference) of the defect finder's parameters.
PROPERTY_SET* NewFinderParameters()
{
    auto* set = new PROPERTY_SET;
    set->addRef();
    MakeDefectFinderParameters(set);
    return set;
}

// A copy of the set's values in a new parameter set, so that an edit
// during a run does not reach it.
PROPERTY_SET* CopyFinderParameters(PROPERTY_SET* source)
{
    // Starts from a freshly made set, so an id that cannot be described or read below keeps the
    // value it was made with.
    PROPERTY_SET* copy = NewFinderParameters();
    // A property set does not tell its count: the buffer grows until the
    // ids fit.
    std::vector<int> ids(64);
    int count = 0;
    for (;;) {
        // count goes in as the room available and comes back as the number of ids listed. A full
        // buffer may mean that ids were cut off, so 64 of 64 leads to another try with 128.
        count = static_cast<int>(ids.size());
        source->listIds(ids.data(), &count);
        if (count < static_cast<int>(ids.size()))
            break;
        ids.resize(ids.size() * 2);
    }
    for (int i = 0; i < count; ++i) {
        PROPERTY_DESCRIPTOR d;
        if (source->describe(ids[static_cast<size_t>(i)], 1, &d) != 0)
            continue;
        double value[2] = {0, 0};
        if (source->getValue(d.id, d.type, value) == 0)
            copy->setValue(d.id, d.type, value);
    }
    return copy;
}

double FinderAxis1()
{
    double b0 = 0;
    EngineGetPositions(&b0, 1);
    return b0;
}

// The view emptied, then one row per object of the list (none for null).
void FillFinderView(OBJECT_VIEW* view, const PtrArray* objects)
{
    view->clear();
    for (int i = 0; objects && i < objects->getCount(); ++i)
        view->addItem(static_cast<OBJECT*>(objects->get(i)), false);
    view->layout();
    view->redraw();
}

// The first selected row's object; null when none.
OBJECT* FinderChosenObject(const OBJECT_VIEW* view)
{
    int index = 0;
    OBJECT_VIEW_ITEM* item = view->findItem(&index, true);
    return item ? item->get() : nullptr;
}

// Makes object the holder's current one: the old one released on the main
// loop, the new one held. False when it was current already.
template <class T>
bool FinderReplace(T*& holder, T* object)
{
    // Choosing the current object again changes no count and returns false, which spares the
    // callers a scene refresh.
    if (holder == object)
        return false;
    ReleaseObjectLater(holder);
    holder = object;
    if (object)
        object->addRef();
    return true;
}

}  // namespace

void FinderFormatDegrees(char* out, double value, int decimals)
{
    // out must have room for 32 bytes. The degree sign is the single byte B0, so 12.34 with one
    // decimal gives 12.3 and that byte.
    std::snprintf(out, 32, "%.*f\xB0", decimals, value);
}

int FinderParseDegrees(double* out, const char* text)
{
    // strtod stops at the first character that is no part of the number, so the degree sign added
    // by FinderFormatDegrees is ignored. Text without a number returns 0 and leaves out untouched.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return 0;
    *out = value;
    return 1;
}

// ---- Photo block plan -------------------------------------------------------

DF_BLOCK_SET* DF_PLAN_CONTROLS::plan(double b0) const
{
    // A control that was not built falls back to a fixed value: 4 blocks, 7 photos, 1 degree and
    // no writing of files.
    const int blocks = blockInProcess ? blockInProcess->getValue() : 4;
    const int photos = photoInBlock ? photoInBlock->getValue() : 7;
    const double angle = photoAngle ? photoAngle->getValue() : 1.0;
    uint32_t flags = DF_PHOTO::FROM_STATION;
    if (writePhoto && writePhoto->isChecked())
        flags |= DF_PHOTO::WRITE_FILE;
    auto* set = new DF_BLOCK_SET;
    // The reference taken here goes to the caller, who must release it. Each block and photo below
    // gets one reference for the list that holds it.
    set->addRef();
    for (int k = 1; k <= blocks; ++k) {
        auto* block = new DF_PHOTO_BLOCK;
        char name[32];
        std::snprintf(name, sizeof name, "Block: %i", k);
        block->setName(name);
        for (int i = 0; i < photos; ++i) {
            auto* photo = new DF_PHOTO;
            photo->flags = flags;
            // Each block is centred 90 degrees on from the last, starting at b0. With 7 photos, an
            // angle of 1 and b0 = 10, block 2 runs from 97 through 100 to 103. An even count is
            // not symmetric: 20 photos go from -10 to +9 steps.
            const DF_POSITION position{1, (i - photos / 2) * angle + 90.0 * (k - 1) + b0};
            photo->setPositions(&position, 1);
            // DF_LIST_PANEL::run builds the same names to read photos back, so the two formats
            // must change together. Block 2's first photo is Ph2_001.BMP.
            std::snprintf(name, sizeof name, "Ph%i_%03i.BMP", k, i + 1);
            photo->setName(name);
            photo->setFileName(name);
            photo->addRef();
            block->photos.add(photo);
        }
        block->addRef();
        set->blocks.add(block);
    }
    return set;
}

namespace {

// The plan controls at their places on the panel's current page.
void BuildFinderPlan(NAMED_PANEL* panel, DF_PLAN_CONTROLS& c)
{
    DesktopWindow* w = panel->getWindow();
    c.readPhoto = new CHECK_BOX(w, 8, 78, nullptr, nullptr, nullptr, "Read photo");
    c.readPhoto->attach();
    panel->addControl(c.readPhoto, "readPhoto");
    c.writePhoto = new CHECK_BOX(w, 8, 98, nullptr, nullptr, nullptr, "Write photo");
    c.writePhoto->attach();
    panel->addControl(c.writePhoto, "writePhoto");
    const auto label = [&](int y, const char* text, const char* name) {
        auto* l = new TEXT_LABEL2(w, 8, y, text);
        l->attach();
        panel->addControl(l, name);
    };
    const auto slider = [&](int y, int low, int high, int value, const char* name) {
        auto* s = new INT_SLIDER(panel, 68, y, 40, 0);
        s->setStandardHeight();
        s->setRange(low, high);
        s->setValue(value);
        s->attach();
        panel->addValueField(s, name);
        return s;
    };
    c.blockInProcess = slider(116, 1, 4, 1, "blockInProcess");
    label(118, "Block", "s_blockInProcess");
    c.photoInBlock = slider(136, 2, 800, 20, "photoInBlock");
    label(138, "Photo", "s_photoInPlock");
    c.photoAngle = new NUMBER_EDIT(panel, 68, 156, 56);
    // The parser must accept what the formatter writes, or an edit of the shown text would fail at
    // the degree sign.
    c.photoAngle->setFormatter(&FinderFormatDegrees);
    c.photoAngle->setParser(&FinderParseDegrees);
    c.photoAngle->setDecimals(1);
    c.photoAngle->setValue(1.0);
    c.photoAngle->attach();
    panel->addValueField(c.photoAngle, "photoAngle");
    label(158, "Angle", "s_photoAngle");
}

// The click function gets the panel as a void pointer to its NAMED_PANEL part and casts it
// straight to the concrete panel, so NAMED_PANEL has to stay at the start of those classes.
BUTTON* AddFinderButton(NAMED_PANEL* panel, int x, int y, int width, const char* text, const char* name,
                  WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

OBJECT_VIEW* AddFinderView(NAMED_PANEL* panel, int x, int y, int width, int height, const char* name,
                           const char* frameName)
{
    auto* frame = new FRAME_BOX(panel->getWindow(), x - 1, y - 1, width + 2, height + 2);
    frame->attach();
    panel->addControl(frame, frameName);
    auto* view = new OBJECT_VIEW(panel->getWindow(), x, y, width, height);
    view->attach();
    if (name)
        panel->addControl(view, name);
    return view;
}

// Places the panel at the stored position of panel id 0 moved by
// (-128, -8), shows it and gives it an announced DF_OBJECT.
template <class PANEL_TYPE>
PANEL_TYPE* OpenFinderPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new PANEL_TYPE(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    // Set only after the constructor has run, so handlers that use dfObject test it for null.
    panel->dfObject = MakeDFObject();
    return panel;
}

// Why a Run cannot start: a line on the terminal; false then. A set that
// is planned anew (reuse false) is never in a run.
bool FinderCanRunOn(const DF_BLOCK_SET* set, bool reuse)
{
    if (!set) {
        GetPrintFunction()(kNoBlockSet);
        return false;
    }
    if (reuse && (set->flags & DF_BLOCK_SET::RUNNING)) {
        GetPrintFunction()("The block set '%s' is still in a run.\n", set->getName() ? set->getName() : "");
        return false;
    }
    return true;
}

// The data of a run's completion: the set marked running, one reference.
struct BLOCKS_RUN {
    // The completion knows the set and not the panel, so the panel may be closed during a run.
    DF_BLOCK_SET* set;
};

void BlocksRunDone(void* data)
{
    auto* run = static_cast<BLOCKS_RUN*>(data);
    // The flag is cleared while the run's reference still keeps the set alive; after the release
    // the set may be gone.
    run->set->flags &= ~DF_BLOCK_SET::RUNNING;
    run->set->release();
    delete run;
}

}  // namespace

// ---- Photo blocks panel -----------------------------------------------------

DF_BLOCKS_PANEL::DF_BLOCKS_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Defect");
    parameters = NewFinderParameters();
    linkInfo = new PROPERTY_SET;
    linkInfo->addRef();
    const char* const labels[] = {"Центр масс, X",         "Центр масс, Y",           "Площадь области",
                                  "Угол грани",            "...cos",                  "Линейное несоответствие",
                                  "Объемное несоответствие", "Удачное пересечение"};
    // Ids 1 to 8 match the kInfo values. The intersection is a yes or no held as an integer; the
    // cosine gets three decimals and the other numbers two.
    for (int id = 1; id <= 8; ++id) {
        const std::string text = Utf8ToCp866(labels[id - 1]);
        if (id == kInfoIntersect)
            linkInfo->addInt(id, text.c_str(), 0);
        else
            linkInfo->addFloat(id, text.c_str(), id == kInfoCos ? 3 : 2, 0);
    }
    build();
}

// Creates each control on the page selected at that moment, so the order of the selectPage calls
// decides where a control lands. The last steps give the panel its first set and must follow the
// creation of setList, which setChanged fills.
void DF_BLOCKS_PANEL::build()
{
    DesktopWindow* w = getWindow();
    createTabBar(8, 228, 240);
    const int blockPage = addPage(" Block");
    selectPage(blockPage);
    setObject = new OBJECT_COMBO(this, 130, 28, 118);
    setObject->addFilter(&FinderSetFilter);
    setObject->setSelectCallback([](void* a, OBJECT*) { static_cast<DF_BLOCKS_PANEL*>(a)->setChanged(); }, this);
    setObject->attach();
    addValueField(setObject, "setObject");
    setList = AddFinderView(this, 132, 52, 114, 140, "setList", "f_setList");
    // A block chosen here is passed to the combo on the Photo page, whose callback fills the photo
    // and link views. blockObject is created further down, which is in time because the list gets
    // its first rows from setChanged at the end.
    setList->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            if (item && item->get())
                static_cast<DF_BLOCKS_PANEL*>(a)->blockObject->selectByUser(item->get());
        },
        this);
    selectAllBlock = new TOGGLE_BUTTON(
        w, 0, 230, 196, 16, 16,
        [](void* a) {
            static_cast<DF_BLOCKS_PANEL*>(a)->setList->selectAll();
            return 1;
        },
        [](void* a) {
            static_cast<DF_BLOCKS_PANEL*>(a)->setList->deselectAll();
            return 1;
        },
        this);
    selectAllBlock->attach();
    addControl(selectAllBlock, "selectAllBlock");
    runButton = AddFinderButton(this, 8, 196, 98, "Run", "runDefectProcess", [](void* a) {
        return PressFinder<DF_BLOCKS_PANEL>(a, [](DF_BLOCKS_PANEL* p) { p->run(); });
    });
    AddFinderButton(this, 106, 196, 20, "...", "testUI", [](void* a) {
        OpenValuesPanel(static_cast<DF_BLOCKS_PANEL*>(a)->parameters, "Defect test ui", 400, 200, 100);
        return 1;
    });
    AddFinderButton(this, 8, 176, 118, "Clear", "clearResults", [](void* a) {
        return PressFinder<DF_BLOCKS_PANEL>(a, [](DF_BLOCKS_PANEL* p) { p->clear(); });
    });
    crossIntersect = new CHECK_BOX(w, 8, 58, nullptr, nullptr, nullptr, "Intersect");
    crossIntersect->attach();
    addControl(crossIntersect, "crossIntersect");
    BuildFinderPlan(this, planControls);

    selectPage(addPage(" Photo"));
    blockObject = new OBJECT_COMBO(this, 130, 28, 118);
    blockObject->addFilter(&FinderBlockFilter);
    blockObject->setSelectCallback([](void* a, OBJECT*) { static_cast<DF_BLOCKS_PANEL*>(a)->blockChanged(); }, this);
    blockObject->attach();
    addValueField(blockObject, "blockObject");
    AddFinderButton(this, 8, 28, 118, "Info...", "linkInformation", [](void* a) {
        return PressFinder<DF_BLOCKS_PANEL>(a, [](DF_BLOCKS_PANEL* p) { p->openInfo(); });
    });
    blockList = AddFinderView(this, 132, 52, 114, 140, "blockList", "f_blockList");
    blockList->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            if (item)
                static_cast<DF_BLOCKS_PANEL*>(a)->photoChosen(item->get());
        },
        this);

    selectPage(addPage(" Link"));
    linkList = AddFinderView(this, 132, 52, 114, 140, "linkList", "f_linkList");
    linkList->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            if (item)
                static_cast<DF_BLOCKS_PANEL*>(a)->linkChosen(item->get());
        },
        this);
    showPage(blockPage);

    // The blocks that addPhotoBlock made.
    auto* initial = new DF_BLOCK_SET;
    initial->addRef();
    initial->setName("Blocks");
    // The blocks are shared with the global list, not copied: clear on this set empties the
    // results of those very blocks.
    const PtrArray& global = GlobalPhotoBlocks();
    for (int i = 0; i < global.getCount(); ++i) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(global.get(i));
        block->addRef();
        initial->blocks.add(block);
    }
    setObject->select(initial, false, false);
    setChanged();
    initial->release();
}

DF_BLOCKS_PANEL::~DF_BLOCKS_PANEL()
{
    if (blockSet)
        blockSet->release();
    parameters->release();
    linkInfo->release();
    // The values panel shows linkInfo, so it is closed along with this panel. If it was closed
    // already, the reference gives null.
    if (auto* open = static_cast<PANEL*>(infoPanel.get()))
        PANEL::destroy(open);
}

void DF_BLOCKS_PANEL::setChanged()
{
    auto* chosen = dynamic_cast<DF_BLOCK_SET*>(setObject->getObject());
    if (!FinderReplace(blockSet, chosen))
        return;
    FillFinderView(setList, blockSet ? &blockSet->blocks : nullptr);
}

void DF_BLOCKS_PANEL::blockChanged()
{
    auto* block = dynamic_cast<DF_PHOTO_BLOCK*>(blockObject->getObject());
    FillFinderView(blockList, block ? &block->photos : nullptr);
    FillFinderView(linkList, block ? &block->links : nullptr);
}

void DF_BLOCKS_PANEL::photoChosen(OBJECT* object)
{
    auto* photo = dynamic_cast<DF_PHOTO*>(object);
    if (!dfObject || !photo)
        return;
    if (FinderReplace(dfObject->currentPhoto, photo))
        RefreshSceneObject(dfObject);
    updateLinkInfo();
}

void DF_BLOCKS_PANEL::linkChosen(OBJECT* object)
{
    auto* link = dynamic_cast<DF_DEFECT*>(object);
    if (!dfObject || !link)
        return;
    if (FinderReplace(dfObject->defect, link))
        RefreshSceneObject(dfObject);
    updateLinkInfo();
}

// Shows the values of the chosen photo's area in the chosen link, then those of the pair it forms
// with the next area of the link. photoChosen and linkChosen both end here, as either choice
// changes the result.
void DF_BLOCKS_PANEL::updateLinkInfo()
{
    if (!dfObject)
        return;
    DF_DEFECT* link = dfObject->defect;
    int index = -1;
    // Finds the current photo's place in the link; index stays -1 without a link, a photo or a
    // match. The link's photos and areas are parallel lists, so the same index gives the area.
    for (int i = 0; link && dfObject->currentPhoto && index < 0 && i < link->photos.getCount(); ++i)
        if (link->photos.get(i) == dfObject->currentPhoto)
            index = i;
    if (index >= 0 && index < link->areas.getCount())
        FinderReplace(dfObject->currentArea, static_cast<DF_AREA*>(link->areas.get(index)));
    const auto set = [this](int id, double value) { linkInfo->setValue(id, PROPERTY_DOUBLE, &value); };
    if (const DF_AREA* area = dfObject->currentArea) {
        // The dot product is taken as the cosine of the angle, so 0.5 shows as 60 degrees. acos
        // has no value beyond 1, where rounding can lead, so a magnitude of 1 or more shows 0.
        const double c = area->direction | area->facetNormal;
        set(kInfoCentreX, area->centreX);
        set(kInfoCentreY, area->centreY);
        set(kInfoPixels, area->pixelCount);
        set(kInfoCos, c);
        set(kInfoAngle, std::fabs(c) >= 1 ? 0.0 : std::acos(c) * 57.29577951308232);
    } else {
        for (int id : {kInfoCentreX, kInfoCentreY, kInfoPixels, kInfoCos, kInfoAngle})
            set(id, 0.0);
    }
    set(kInfoLinear, 0.0);
    set(kInfoVolume, 0.0);
    set(kInfoIntersect, 0.0);
    // The pair values stay 0 for the last photo, which has no successor: of 5 photos, index 4 ends
    // here. The test of index comes first because link may be null when it is -1.
    if (index < 0 || index + 1 >= link->photos.getCount() || index + 1 >= link->areas.getCount())
        return;
    auto* next = static_cast<DF_PHOTO*>(link->photos.get(index + 1));
    // A lambda without captures, so that it can pass as a plain function pointer; the property set
    // comes through data instead. Of the reported kinds, 1 is the intersection, 3 the linear and 5
    // the volume mismatch, and the rest are ignored.
    const auto report = [](int kind, int result, const double* value, void* data) {
        auto* info = static_cast<PROPERTY_SET*>(data);
        if (kind == 1) {
            const int ok = result != 0 ? 1 : 0;
            info->setValue(kInfoIntersect, PROPERTY_INT, &ok);
        } else if ((kind == 3 || kind == 5) && value) {
            info->setValue(kind == 3 ? kInfoLinear : kInfoVolume, PROPERTY_DOUBLE, value);
        }
    };
    auto* model = dynamic_cast<FIGURE_ENTRY*>(dfObject->model.get());
    TestAreaPair(static_cast<DF_AREA*>(link->areas.get(index)), static_cast<DF_AREA*>(link->areas.get(index + 1)),
                 parameters, report, linkInfo, DefectPixelOffset(*next, parameters), DefectModelPlacement(model));
}

void DF_BLOCKS_PANEL::openInfo()
{
    if (auto* open = static_cast<PANEL*>(infoPanel.get())) {
        FlashPanel(open);
        return;
    }
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new VALUES_PANEL(linkInfo, "Link Information", x, y, 96);
    // The set's names are code page 866 bytes: the labels draw their
    // letters.
    for (PARAMETER_ROW* row : panel->controls->entries)
        for (const auto& part : row->labels)
            if (auto* label = dynamic_cast<TEXT_CONTROL*>(part.get()); label && label->getText())
                label->setText(Cp866ToUtf8Text(label->getText()).c_str());
    infoPanel.set(panel);
    RepaintDesktop();
    panel->show(1);
}

void DF_BLOCKS_PANEL::run()
{
    FIGURE_ENTRY* model = FinderMainModel();
    if (!model) {
        GetPrintFunction()("Not found main model. See Model 2.\n");
        return;
    }
    if (!FinderCanRunOn(blockSet, planControls.readPhoto->isChecked()))
        return;
    if (dfObject)
        dfObject->model.set(model);
    // The frame and the cross option go into the parameters first, as the copy for the task is
    // taken from them below.
    SetWindowFromFrame(parameters);
    const int cross = crossIntersect->isChecked() ? 1 : 0;
    parameters->setValue(kCrossIntersect, PROPERTY_INT, &cross);
    // Without reading, each run plans a new set around the present position of axis 1 and makes it
    // the chosen one; with reading, the chosen set is used as it stands.
    if (!planControls.readPhoto->isChecked()) {
        DF_BLOCK_SET* planned = planControls.plan(FinderAxis1());
        planned->setName("Blocks");
        setObject->select(planned, false, false);
        setChanged();
        // blockSet holds the set now.
        planned->release();
    }
    DF_BLOCK_SET* set = blockSet;
    PROPERTY_SET* own = CopyFinderParameters(parameters);
    auto* done = new BLOCKS_RUN{set};
    // Reference and flag are taken before the task exists, so that BlocksRunDone can undo both if
    // the task cannot be made. FinderCanRunOn refuses to reuse the set while the flag is up.
    set->addRef();
    set->flags |= DF_BLOCK_SET::RUNNING;
    DEFECT_FINDER_TASK* task = MakeDefectFinderTask(set, model, own, &BlocksRunDone, done);
    own->release();
    if (!task) {
        GetPrintFunction()("Not enough memory for the defect finder.\n");
        BlocksRunDone(done);
        return;
    }
    auto* scheduler = new TASK_SCHEDULER;
    scheduler->addQueue(task, nullptr, nullptr);
    PostTask(scheduler);
}

// Takes the finder's results off the set's blocks and photos but keeps the photos themselves. The
// link or area shown last survives in dfObject, which has its own reference.
void DF_BLOCKS_PANEL::clear()
{
    if (!blockSet) {
        GetPrintFunction()(kNoBlockSet);
        return;
    }
    for (int b = 0; b < blockSet->blocks.getCount(); ++b) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(blockSet->blocks.get(b));
        ReleaseCountedList(block->links);
        for (int i = 0; i < block->photos.getCount(); ++i) {
            auto* photo = static_cast<DF_PHOTO*>(block->photos.get(i));
            ReleaseCountedList(photo->areas);
            photo->flags &= ~DF_PHOTO::PROCESSED;
        }
        block->flags &= ~5u;
    }
    blockChanged();
}

// ---- Defect list panel ------------------------------------------------------

namespace {

// The data of a list run's completion, made and freed on the main thread.
struct LIST_RUN {
    // Gives null at completion if the panel was closed meanwhile; the run then ends without
    // showing anything.
    OBJECT_REF panel;
    DF_BLOCK_SET* set = nullptr;  // one reference, marked running
    int savedCount = 0;
    DF_POSITION saved{1, 0};
};

void ListRunDoneOnMain(void* data)
{
    auto* run = static_cast<LIST_RUN*>(data);
    // The panel goes first: runDone takes its own reference to the set before the run's is
    // released.
    if (OBJECT* panel = run->panel.get())
        static_cast<DF_LIST_PANEL*>(panel)->runDone(run->set);
    run->set->flags &= ~DF_BLOCK_SET::RUNNING;
    run->set->release();
    delete run;
}

// On the worker thread as the finder ends: axis 1 goes back to where the
// run found it, without waiting; the rest on the main thread.
void ListRunDone(void* data)
{
    auto* run = static_cast<LIST_RUN*>(data);
    // savedCount stays 0 when photos are read from files or the engine gave no position; axis 1 is
    // then left alone.
    if (run->savedCount > 0)
        EngineMove(&run->saved, 1, false, nullptr, nullptr, nullptr);
    PostCallEx(&ListRunDoneOnMain, nullptr, data, 0);
}

// The scheduler stepped to its end on the worker thread.
class FINDER_PROCESS : public CalculatedProcess {
public:
    // Takes over the scheduler and deletes it when the process is destroyed.
    explicit FINDER_PROCESS(TASK_SCHEDULER* scheduler) : scheduler_(scheduler) {}
    ~FINDER_PROCESS() override { delete scheduler_; }
    int step() override { return scheduler_->step(); }

private:
    TASK_SCHEDULER* scheduler_;
};

const char* FinderLinkIcon(OBJECT_VIEW_ITEM*, void*)
{
    return "System\\Deflink.bmp";
}

}  // namespace

DF_LIST_PANEL::DF_LIST_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Defect");
    parameters = NewFinderParameters();
    build();
}

void DF_LIST_PANEL::build()
{
    list = AddFinderView(this, 129, 29, 118, 218, nullptr, "f_defectList");
    list->setIconCallback(&FinderLinkIcon, nullptr);
    list->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            if (item)
                static_cast<DF_LIST_PANEL*>(a)->linkChosen(item->get());
        },
        this);
    runButton = AddFinderButton(this, 8, 228, 98, "Run", "runButton", [](void* a) {
        return PressFinder<DF_LIST_PANEL>(a, [](DF_LIST_PANEL* p) { p->run(); });
    });
    AddFinderButton(this, 106, 228, 20, "...", "openUI", [](void* a) {
        OpenValuesPanel(static_cast<DF_LIST_PANEL*>(a)->parameters, "Defect parameters", 400, 200, 100);
        return 1;
    });
    BuildFinderPlan(this, planControls);
    copyDefect = AddFinderButton(this, 8, 176, 118, "Copy", "copyDefect", [](void* a) {
        return PressFinder<DF_LIST_PANEL>(a, [](DF_LIST_PANEL* p) { p->copy(); });
    });
    // There is nothing to copy until showChosen has made a figure or a point.
    copyDefect->enable(false);
}

DF_LIST_PANEL::~DF_LIST_PANEL()
{
    if (results)
        results->release();
    parameters->release();
}

void DF_LIST_PANEL::run()
{
    FIGURE_ENTRY* main = FinderMainModel();
    if (!main) {
        GetPrintFunction()("Not found main model. See Model 2 at Marking panel.\n");
        return;
    }
    if (dfObject)
        dfObject->model.set(main);
    // Kept for showChosen, which puts the marker of a chosen link on this model.
    model.set(main);
    SetWindowFromFrame(parameters);
    // This panel has no cross option, so it writes 0 rather than leave the id's earlier value to
    // the run.
    const int cross = 0;
    parameters->setValue(kCrossIntersect, PROPERTY_INT, &cross);
    auto* data = new LIST_RUN;
    data->panel.set(this);
    // Reading sets up photos by file name alone, without positions, counting i from 1 where plan
    // counts from 0; both give Ph1_001.BMP first.
    if (planControls.readPhoto->isChecked()) {
        const int blocks = planControls.blockInProcess->getValue();
        const int photos = planControls.photoInBlock->getValue();
        data->set = new DF_BLOCK_SET;
        data->set->addRef();
        data->set->setName("Read Blocks");
        for (int k = 1; k <= blocks; ++k) {
            auto* block = new DF_PHOTO_BLOCK;
            char name[32];
            std::snprintf(name, sizeof name, "Block: %i", k);
            block->setName(name);
            for (int i = 1; i <= photos; ++i) {
                auto* photo = new DF_PHOTO;
                photo->flags = DF_PHOTO::FROM_FILE;
                std::snprintf(name, sizeof name, "Ph%i_%03i.BMP", k, i);
                photo->setName(name);
                photo->setFileName(name);
                photo->addRef();
                block->photos.add(photo);
            }
            block->addRef();
            data->set->blocks.add(block);
        }
    } else {
        double b0 = 0;
        // The position read here serves twice: as the centre of the plan and as the place
        // ListRunDone returns axis 1 to.
        if (EngineGetPositions(&b0, 1)) {
            data->savedCount = 1;
            data->saved.position = b0;
        }
        data->set = planControls.plan(b0);
        data->set->setName("Blocks");
    }
    data->set->flags |= DF_BLOCK_SET::RUNNING;
    PROPERTY_SET* own = CopyFinderParameters(parameters);
    DEFECT_FINDER_TASK* task = MakeDefectFinderTask(data->set, main, own, &ListRunDone, data);
    own->release();
    if (!task) {
        GetPrintFunction()("Not enough memory for the defect finder.\n");
        ListRunDoneOnMain(data);
        return;
    }
    auto* scheduler = new TASK_SCHEDULER;
    scheduler->addQueue(task, nullptr, nullptr);
    // Off until runDone, so the panel has one run at a time.
    runButton->enable(false);
    RunCalculatedProcess(new FINDER_PROCESS(scheduler), "Find defect");
}

void DF_LIST_PANEL::runDone(DF_BLOCK_SET* set)
{
    list->clear();
    for (int b = 0; b < set->blocks.getCount(); ++b) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(set->blocks.get(b));
        for (int i = 0; i < block->links.getCount(); ++i)
            list->addItem(static_cast<OBJECT*>(block->links.get(i)), false);
    }
    list->layout();
    list->redraw();
    // Each run makes its own set, so results is never the incoming one and can be released first.
    // Holding the set keeps the listed links alive.
    if (results)
        results->release();
    results = set;
    results->addRef();
    runButton->enable(true);
}

void DF_LIST_PANEL::linkChosen(OBJECT* object)
{
    auto* link = dynamic_cast<DF_DEFECT*>(object);
    if (!dfObject || !link)
        return;
    if (FinderReplace(dfObject->defect, link))
        RefreshSceneObject(dfObject);
    // Posted rather than called, and showChosen reads the row anew, so of several quick choices
    // the latest is shown.
    PostFinderCall<DF_LIST_PANEL>(this, [](DF_LIST_PANEL* p) { p->showChosen(); });
}

// Shows the chosen link's result as a figure and as a point on the model. Both objects are reused
// while they exist, so a new choice replaces what the last one showed.
void DF_LIST_PANEL::showChosen()
{
    auto* link = dynamic_cast<DF_DEFECT*>(FinderChosenObject(list));
    if (!link)
        return;
    DF_BODY* body = link->result;
    // A link without a result gives an empty polyhedron, which clears the figure shown before.
    auto* polyhedron = new POLYHEDRON;
    if (body && body->polyhedron)
        body->polyhedron->copyTo(*polyhedron);
    auto* placed = new PLACED_POLYHEDRON(polyhedron, BASIS());
    POLYHEDRON_ENTRY* figure = nullptr;
    if (IsPolyhedronEntry(shownFigure.get())) {
        figure = static_cast<POLYHEDRON_ENTRY*>(shownFigure.get());
        // placed refers to the polyhedron that is deleted as model, so it goes first. The new
        // placed and model share the new polyhedron in the same way.
        delete figure->placed;
        delete figure->model;
        figure->model = polyhedron;
        figure->placed = placed;
        figure->updateLayers();
    } else {
        figure = new POLYHEDRON_ENTRY(polyhedron);
        delete figure->placed;
        figure->placed = placed;
    }
    placed->resetColours(NearestPaletteIndex(255, 0, 255));
    RaiseObjectChanged(figure);
    QueueObjectStateUpdate(figure);
    shownFigure.set(figure);

    GROUP_DEFECT* point = nullptr;
    BASIS placement;
    auto* main = dynamic_cast<FIGURE_ENTRY*>(model.get());
    // A point that still exists is emptied and reused with its owner; a new one goes on the model
    // of the last run. Without either no point is shown.
    if (IsGroupDefect(shownPoint.get())) {
        point = static_cast<GROUP_DEFECT*>(shownPoint.get());
        point->removeAllPoints();
        if (auto* owner = dynamic_cast<FIGURE_ENTRY*>(point->ownerFigure()))
            owner->getBasis(placement);
    } else if (main) {
        point = new GROUP_DEFECT(main);
        RaiseObjectCreated(point);
        main->getBasis(placement);
    }
    if (body && point) {
        // The inverse placement takes the body's point into the owner's coordinates, in which the
        // owner's polyhedron is given.
        const DEVORU p = (~static_cast<const CONFORM&>(placement))(body->point);
        point->addPoint(p);
        auto* owner = dynamic_cast<FIGURE_ENTRY*>(point->ownerFigure());
        const POLYHEDRON* surface = owner && owner->placed ? owner->placed->polyhedron : nullptr;
        const double d = surface ? PointDistanceToPolyhedron(surface, p) : 0;
        // The distance is a signed square, so the root is taken of its size and the sign turned:
        // -0.04 at scale 2 gives 0.400, and 0.04 gives -0.400. The scale brings the result from
        // the model's units to those of its placement.
        const double depth = (d < 0 ? 1 : -1) * std::sqrt(std::fabs(d)) * placement.scale;
        char name[64];
        std::snprintf(name, sizeof name, "Point %.3f", depth);
        point->setName(name);
        std::snprintf(name, sizeof name, "Model %.3f", depth);
        figure->setName(name);
    }
    if (point) {
        RaiseObjectChanged(point);
        shownPoint.set(point);
    }
    copyDefect->enable(shownFigure.get() || shownPoint.get());
}

// The shown objects are overwritten by the next choice, so lasting copies are made. The point's
// copy goes on the same owner figure.
void DF_LIST_PANEL::copy()
{
    if (auto* figure = dynamic_cast<FIGURE_ENTRY*>(shownFigure.get())) {
        if (POLYHEDRON_ENTRY* lasting = MakePolyhedronEntryCopy(figure)) {
            lasting->setName(figure->getName());
            QueueObjectStateUpdate(lasting);
        }
    }
    if (IsGroupDefect(shownPoint.get())) {
        auto* point = static_cast<GROUP_DEFECT*>(shownPoint.get());
        RaiseObjectCreated(point->clone(point->ownerFigure()));
    }
}

// ---- Openers ----------------------------------------------------------------

DF_LIST_PANEL* OpenDefectListPanel()
{
    return OpenFinderPanel<DF_LIST_PANEL>();
}

// Each panel gets its own DF_OBJECT, so a choice in one does not change the other's; only the
// blocks panel is returned.
DF_BLOCKS_PANEL* OpenDefectFinderPanels()
{
    DF_BLOCKS_PANEL* panel = OpenFinderPanel<DF_BLOCKS_PANEL>();
    OpenDefectListPanel();
    return panel;
}
