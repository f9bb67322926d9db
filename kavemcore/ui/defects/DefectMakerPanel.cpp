/*
 * Runs the defect maker panel, which segments the current camera photo into areas and builds a
 * defect body from the areas added to a DF_OBJECT. Widget callbacks mostly post a deferred call,
 * which queues a photo or a defect job. startJobs turns one whole queue into a single task on its
 * own scheduler, and MakerQueueDone ends that batch by running the finish functions and handing
 * the result to batchDone, which starts whatever was queued meanwhile. The scheduler and context
 * members are set and cleared together and mark the batch the panel is waiting for.
 */
#include "ui/defects/DefectMakerPanel.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Photo/DefectRedraw.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/RegionGrowing.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/DefectDemo.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/PhotoSegmentation.h"
#include "ui/figures/StateUpdates.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>

// What one batch needs until it ends. MakerQueueDone frees it, not the panel, so a batch can
// outlive both the panel and "Break process"; the panel is therefore held as an OBJECT_REF and
// checked before use.
struct DF_MAKER_PANEL::JOB_CONTEXT {
    std::vector<JOB> finishes;  // finish function and data of each job
    uint32_t flags = 0;
    DF_PHOTO* photo = nullptr;  // one reference
    DF_BODY* body = nullptr;    // one reference
    OBJECT_REF panel;
    TASK_SCHEDULER* scheduler = nullptr;
};

namespace {

// The sliders are given positions 0 to 4 of this list, and startJobs passes their values on as
// photoCvt1 and photoCvt2. Changing the order changes what a value selects, and a new entry also
// needs the upper bound in build() raised.
const char* const kMakerConversions[] = {"None", "Life", "Sobel 3", "Sobel 5", "Sobel 5'", nullptr};

// Ids in the DF_OBJECT's parameter set. The cursor pair is read as integers in batchDone, the
// other three as doubles. The same three ids key the set handed to the defect refresh task, so
// both uses must stay in step.
enum : int {
    kMakerCursorX = 16,
    kMakerCursorY = 17,
    kMakerDelta = 14,
    kMakerMagn = 15,
    kMakerOffset = 18,
};

// Answers null when the object has gone since the job was queued, or is not a DF_OBJECT, so the
// job functions then skip their work.
DF_OBJECT* MakerObjectOf(OBJECT_REF* data)
{
    OBJECT* target = data ? data->get() : nullptr;
    return IsDFObject(target) ? static_cast<DF_OBJECT*>(target) : nullptr;
}

// A finish function owns its data: the reference is deleted here even when the object no longer
// exists, because MakerQueueDone only clears its list.
void MakerFinishJob(OBJECT_REF* data)
{
    if (DF_OBJECT* object = MakerObjectOf(data))
        RefreshSceneObject(object);
    delete data;
}

// Clears bit 0 of the current area alone and marks the defect changed. The data is left alone,
// since the job's finish function still needs it.
void MakerPrepareArea(OBJECT_REF* data)
{
    if (DF_OBJECT* object = MakerObjectOf(data)) {
        if (object->currentArea)
            object->currentArea->flags &= ~1u;
        object->defect->markChanged();
    }
}

// Marks the defect changed but leaves the area flags as they are; used when only the ray offset
// was edited.
void MakerPrepareChanged(OBJECT_REF* data)
{
    if (DF_OBJECT* object = MakerObjectOf(data))
        object->defect->markChanged();
}

// Like MakerPrepareArea, but clears bit 0 on every area of the defect, for "Rebuild".
void MakerPrepareRebuild(OBJECT_REF* data)
{
    if (DF_OBJECT* object = MakerObjectOf(data)) {
        for (int i = 0; i < object->defect->areas.getCount(); ++i)
            if (auto* area = static_cast<DF_AREA*>(object->defect->areas.get(i)))
                area->flags &= ~1u;
        object->defect->markChanged();
    }
}

// Ends a batch, either as the scheduler's completion or called directly by startJobs when no task
// could be made. The finish functions run last queued first, and they run even if the panel is
// gone or has forgotten the batch.
int MakerQueueDone(TASK*, void* data)
{
    auto* context = static_cast<DF_MAKER_PANEL::JOB_CONTEXT*>(data);
    for (auto it = context->finishes.rbegin(); it != context->finishes.rend(); ++it)
        it->finish(it->data);
    context->finishes.clear();
    // batchDone must come before the releases below: it takes its own reference to the photo,
    // which otherwise could be freed while the object is about to keep it.
    if (OBJECT* panel = context->panel.get())
        static_cast<DF_MAKER_PANEL*>(panel)->batchDone(context);
    if (context->photo)
        context->photo->release();
    if (context->body)
        context->body->release();
    delete context;
    return 1;
}

void MakerParameterChanged(void* panel, int id, int kind)
{
    static_cast<DF_MAKER_PANEL*>(panel)->onParameterChanged(id, kind);
}

// The action of a deferred call, on the panel when it still exists.
struct MakerCall : OBJECT_REF {
    MakerCall(DF_MAKER_PANEL* panel, void (*run)(DF_MAKER_PANEL*)) : OBJECT_REF(panel), run(run) {}
    void (*run)(DF_MAKER_PANEL*);
};

void MakerRunCall(void* data)
{
    auto* call = static_cast<MakerCall*>(data);
    if (OBJECT* panel = call->get())
        call->run(static_cast<DF_MAKER_PANEL*>(panel));
}

DF_MAKER_PANEL* MakerPanelOf(void* argument)
{
    return static_cast<DF_MAKER_PANEL*>(argument);
}

// Defers a button or field action to a posted call instead of running it inside the widget's own
// callback. The action has to be a lambda without captures, as it is stored as a plain function
// pointer.
int MakerPress(void* argument, void (*run)(DF_MAKER_PANEL*))
{
    PostCall(&MakerRunCall, nullptr, new MakerCall(MakerPanelOf(argument), run));
    return 1;
}

int MakerFigureFilter(const OBJECT* object)
{
    return IsPolyhedronEntry(object);
}

int MakerDfObjectFilter(const OBJECT* object)
{
    return IsDFObject(object);
}

int MakerGroupDefectFilter(const OBJECT* object)
{
    return IsGroupDefect(object);
}

// Passes true to photoChanged, so that without autorefresh moving a slider only enables "Apply"
// and does not start a segmentation.
void MakerSliderChanged(void* argument)
{
    PostCall(&MakerRunCall, nullptr, new MakerCall(MakerPanelOf(argument), [](DF_MAKER_PANEL* p) {
                 p->photoChanged(true);
             }));
}

FIGURE_ENTRY* MakerFigure(OBJECT* object)
{
    return IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
}

double MakerFieldValue(const NUMBER_EDIT* field, double fallback)
{
    return field ? field->getValue() : fallback;
}

}  // namespace

DF_MAKER_PANEL::DF_MAKER_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Defect");
    build();
}

void DF_MAKER_PANEL::build()
{
    DesktopWindow* w = getWindow();
    createTabBar(8, 228, 240);
    const int photoPage = addPage("Photo");
    selectPage(photoPage);
    dfObject = new OBJECT_COMBO(this, 128, 28, 120);
    dfObject->addFilter(&MakerDfObjectFilter);
    dfObject->attach();
    addValueField(dfObject, "dfObject");
    int row = 50;
    const struct {
        const char* name;
        const char* label;
        const char* labelName;
        int value;
        bool list;
    } sliders[] = {
        {"levelMin", "Level (min)", "s_levelMin", 0, false},
        {"levelMax", "Level (max)", "s_levelMax", 120, false},
        {"photoCvt1", "Photo cvt 1", "s_photoCvt1", 0, true},
        {"photoCvt2", "Photo cvt 2", "s_photoCvt2", 0, true},
        {"objectLevelMin", "Level photo (min)", "s_objectLevelMin", 0, false},
        {"objectLevelMax", "Level photo (max)", "s_objectLevelMax", 10000, false},
    };
    INT_SLIDER** fields[] = {&levelMin, &levelMax, reinterpret_cast<INT_SLIDER**>(&photoCvt1),
                             reinterpret_cast<INT_SLIDER**>(&photoCvt2), &objectLevelMin, &objectLevelMax};
    // The tables above are matched by index: entry i of sliders is stored through entry i of
    // fields. Rows start at 50 and step by 20, so the sixth slider sits at 150, just above the
    // "Add" button at 170.
    for (int i = 0; i < 6; ++i, row += 20) {
        INT_SLIDER* s = nullptr;
        if (sliders[i].list) {
            auto* list = new LIST_SLIDER(this, 128, row, 64, 0);
            list->setItems(kMakerConversions, 0, 4);
            s = list;
        } else {
            s = new INT_SLIDER(this, 128, row, 64, 0);
            s->setRange(0, 10000);
        }
        s->setStandardHeight();
        s->setValue(sliders[i].value);
        // Set after the default value, so filling in the default cannot trigger a posted
        // photoChanged.
        s->setCallback(&MakerSliderChanged, this);
        s->attach();
        addValueField(s, sliders[i].name);
        auto* label = new TEXT_LABEL2(w, 126, row + 2, sliders[i].label);
        label->attach();
        addControl(label, sliders[i].labelName);
        *fields[i] = s;
    }
    applyPhoto = new BUTTON(w, 8, 28, 118, 20, nullptr,
                            [](void* a) { return MakerPress(a, [](DF_MAKER_PANEL* p) { p->photoChanged(false); }); },
                            this);
    applyPhoto->setText("Apply");
    applyPhoto->enable(false);
    applyPhoto->attach();
    addControl(applyPhoto, "applyPhoto");
    addAreaButton = new BUTTON(w, 8, 170, 118, 20, nullptr,
                               [](void* a) { return MakerPress(a, [](DF_MAKER_PANEL* p) { p->addArea(); }); }, this);
    addAreaButton->setText("Add");
    addAreaButton->attach();
    addControl(addAreaButton, "addArea");

    selectPage(addPage("Make"));
    const struct {
        const char* name;
        const char* label;
        const char* labelName;
        int id;
    } numbers[] = {
        {"modelDelta", "Linearize (delta)", "s_modelDelta", kMakerDelta},
        {"contourMagn", "Contour magn", "s_contourMagn", kMakerMagn},
        {"offsetRay", "Ray (offset)", "s_offsetRay", kMakerOffset},
    };
    NUMBER_EDIT** edits[] = {&modelDelta, &contourMagn, &offsetRay};
    row = 50;
    for (int i = 0; i < 3; ++i, row += 20) {
        auto* field = new NUMBER_EDIT(this, 128, row, 80);
        field->setDecimals(3);
        // One function per field, because the callback receives only the panel and a capturing
        // lambda could not become a function pointer. The order must match numbers and edits
        // above.
        static const EDIT_CALLBACK kChanged[3] = {
            [](void* a) { MakerPress(a, [](DF_MAKER_PANEL* p) { p->defectFieldChanged(kMakerDelta); }); },
            [](void* a) { MakerPress(a, [](DF_MAKER_PANEL* p) { p->defectFieldChanged(kMakerMagn); }); },
            [](void* a) { MakerPress(a, [](DF_MAKER_PANEL* p) { p->defectFieldChanged(kMakerOffset); }); },
        };
        field->setChangeCallback(kChanged[i], this);
        field->attach();
        addValueField(field, numbers[i].name);
        auto* label = new TEXT_LABEL2(w, 126, row + 2, numbers[i].label);
        label->attach();
        addControl(label, numbers[i].labelName);
        *edits[i] = field;
    }
    const auto button = [&](int x, int y, int width, const char* text, const char* name, WIDGET_CALLBACK click) {
        auto* b = new BUTTON(w, x, y, width, 20, nullptr, click, this);
        b->setText(text);
        b->attach();
        addControl(b, name);
        return b;
    };
    applyDefect = button(8, 28, 59, "Apply", "applyDefect", [](void* a) {
        return MakerPress(a, [](DF_MAKER_PANEL* p) { p->defectFieldChanged(0); });
    });
    applyDefect->enable(false);
    rebuildDefect = button(67, 28, 59, "Rebuild", "rebuildDefect", [](void* a) {
        return MakerPress(a, [](DF_MAKER_PANEL* p) {
            if (DF_OBJECT* object = p->object())
                p->queueDefectJob(&MakerPrepareRebuild, &MakerFinishJob, new OBJECT_REF(object));
        });
    });
    button(8, 110, 100, "Create model", "createModel",
           [](void* a) { return MakerPress(a, [](DF_MAKER_PANEL* p) { p->createModel(); }); });
    button(108, 110, 18, "M0", "createM0Model", [](void* a) {
        MakerPanelOf(a)->createM0Model();
        return 1;
    });
    const auto combo = [&](int y, const char* name, OBJECT_COMBO::FILTER filter) {
        auto* c = new OBJECT_COMBO(this, 128, y, 120);
        c->addFilter(filter);
        c->attach();
        addValueField(c, name);
        return c;
    };
    // The filter admits polyhedron entries only, which is what createModel can update in place.
    dfCreateModel = combo(110, "dfCreateModel", &MakerFigureFilter);
    button(8, 130, 59, "Set model", "setModel",
           [](void* a) { return MakerPress(a, [](DF_MAKER_PANEL* p) { p->setModel(); }); });
    button(67, 130, 59, "Demo", "demoDefect", [](void* a) {
        MakerPanelOf(a)->demoDefect();
        return 1;
    });
    dfSetModel = combo(130, "dfSetModel", &MakerFigureFilter);
    button(8, 150, 118, "Create defect", "createDefect",
           [](void* a) { return MakerPress(a, [](DF_MAKER_PANEL* p) { p->createDefect(); }); });
    dfCreateDefect = combo(150, "dfCreateDefect", &MakerGroupDefectFilter);
    // Building left "Make" as the selected page, so the photo page is shown explicitly.
    showPage(photoPage);
}

// Unsubscribing comes first, so the parameter set, which may live on, no longer calls this panel.
// Jobs still queued are dropped without running either of their functions, so their data is freed
// here. A running batch is left to free itself in MakerQueueDone.
DF_MAKER_PANEL::~DF_MAKER_PANEL()
{
    attachObject(nullptr);
    for (std::vector<JOB>* queue : {&photoJobs, &defectJobs}) {
        for (JOB& job : *queue)
            delete job.data;
        queue->clear();
    }
}

void DF_MAKER_PANEL::post(void (*action)(DF_MAKER_PANEL*))
{
    PostCall(&MakerRunCall, nullptr, new MakerCall(this, action));
}

// The object chosen in the combo box at this moment, or null. It is asked for anew in each action,
// so a null answer has to be handled every time.
DF_OBJECT* DF_MAKER_PANEL::object()
{
    OBJECT* chosen = dfObject ? dfObject->getObject() : nullptr;
    return IsDFObject(chosen) ? static_cast<DF_OBJECT*>(chosen) : nullptr;
}

// Moves the parameter subscription to the target; null, or an object that is not a DF_OBJECT,
// leaves the panel with no object and no subscription. The old set is unadvised before its
// reference is released, since the release may be the last one.
void DF_MAKER_PANEL::attachObject(OBJECT* target)
{
    if (listened_) {
        listened_->unadvise(&MakerParameterChanged, this);
        listened_->release();
        listened_ = nullptr;
    }
    dfObject->setObject(nullptr);
    if (IsDFObject(target)) {
        auto* object = static_cast<DF_OBJECT*>(target);
        dfObject->select(object, false, false);
        // The set is held: the object may go before the panel.
        listened_ = object->parameters;
        listened_->addRef();
        listened_->advise(&MakerParameterChanged, this);
    }
    dfObject->updateText();
}

// Copies stored parameters into the number edits. Only change kind 2 is handled; id -1 refreshes
// all three fields, another id only its own. getValue answers 0 on success, and a field whose
// value cannot be read keeps what it shows.
void DF_MAKER_PANEL::onParameterChanged(int id, int kind)
{
    if (kind != 2)
        return;
    DF_OBJECT* chosen = object();
    if (!chosen)
        return;
    const struct {
        int id;
        NUMBER_EDIT* field;
    } fields[] = {{kMakerDelta, modelDelta}, {kMakerMagn, contourMagn}, {kMakerOffset, offsetRay}};
    for (const auto& f : fields) {
        if (id != -1 && id != f.id)
            continue;
        double value = 0;
        if (chosen->parameters->getValue(f.id, PROPERTY_DOUBLE, &value) == 0)
            f.field->setValue(value);
    }
}

// Takes over data. The job starts at once when no batch is running; otherwise it waits until
// batchDone calls startJobs again.
void DF_MAKER_PANEL::queuePhotoJob(JOB_FUNCTION prepare, JOB_FUNCTION finish, OBJECT_REF* data)
{
    photoJobs.push_back({prepare, finish, data});
    if (!scheduler)
        startJobs();
}

void DF_MAKER_PANEL::queueDefectJob(JOB_FUNCTION prepare, JOB_FUNCTION finish, OBJECT_REF* data)
{
    defectJobs.push_back({prepare, finish, data});
    if (!scheduler)
        startJobs();
}

// Starts at most one batch, photo jobs before defect jobs. Callers must make sure no batch is
// running, because scheduler and context are overwritten. When the chosen object or an input is
// lacking, the jobs stay in their queue for a later call.
void DF_MAKER_PANEL::startJobs()
{
    DF_OBJECT* chosen = object();
    TASK* task = nullptr;
    auto* batch = new JOB_CONTEXT;
    // Empties a queue into the batch. However many jobs waited, one task serves them: three slider
    // moves made during a run give one segmentation with the latest slider values and three finish
    // calls. A job without a finish function has its data freed here, as nothing later would do
    // it.
    const auto take = [batch](std::vector<JOB>& jobs) {
        for (JOB& job : jobs) {
            if (job.prepare)
                job.prepare(job.data);
            if (job.finish)
                batch->finishes.push_back(job);
            else
                delete job.data;
        }
        jobs.clear();
    };
    OBJECT* image = CurrentCameraPhoto();
    if (!photoJobs.empty()) {
        // Checked before take(), which empties the queue and runs the prepare functions; returning
        // after it would lose the jobs.
        if (!chosen || !image || image->getType() != PHOTO_IMAGE_TYPE) {
            delete batch;
            return;
        }
        take(photoJobs);
        // The reference taken here covers filling the set and making the task, and is given back
        // right after. The sliders and the frame are read now, so later changes do not reach this
        // batch.
        auto* set = new PROPERTY_SET;
        set->addRef();
        int left = 0, top = 0, right = 0, bottom = 0;
        GetFrame1Pixels(&left, &top, &right, &bottom);
        set->addInt(1, "Left", left);
        set->addInt(2, "Top", top);
        set->addInt(3, "Right", right);
        set->addInt(4, "Bottom", bottom);
        set->addBool(26, "Segmentaion", true);
        set->addDouble(27, "Segmentaion (delta)", 3, SegmentationDelta);
        set->addDouble(28, "Segmentaion (koef)", 3, SegmentationKoef);
        const struct {
            int id;
            const char* name;
            INT_SLIDER* field;
        } ints[] = {{10, "levelMin", levelMin},         {11, "levelMax", levelMax},
                    {5, "photoCvt1", photoCvt1},        {6, "photoCvt2", photoCvt2},
                    {12, "objectLevelMin", objectLevelMin}, {13, "objectLevelMax", objectLevelMax}};
        for (const auto& f : ints)
            set->addInt(f.id, f.name, f.field->getValue());
        batch->photo = new DF_PHOTO;
        batch->photo->addRef();
        task = MakePhotoSegmentationTask(batch->photo, static_cast<const PHOTO_IMAGE*>(image), set);
        set->release();
    } else if (!defectJobs.empty()) {
        // A defect job needs the figure that "M0" stores in the object's model; without it the
        // jobs wait in the queue.
        FIGURE_ENTRY* model = chosen ? MakerFigure(chosen->model.get()) : nullptr;
        if (!model) {
            delete batch;
            return;
        }
        take(defectJobs);
        auto* set = new PROPERTY_SET;
        set->addRef();
        set->addDouble(kMakerDelta, "modelDelta", 3, MakerFieldValue(modelDelta, 1.1));
        set->addDouble(kMakerMagn, "contourMagn", 3, MakerFieldValue(contourMagn, 1.2));
        set->addDouble(kMakerOffset, "offsetRay", 3, MakerFieldValue(offsetRay, 0.0));
        // Holds the present result body, which may be null, so it stays alive until MakerQueueDone
        // releases it, even if the refresh replaces it.
        if ((batch->body = chosen->defect->result))
            batch->body->addRef();
        task = MakeDefectRefreshTask(chosen->defect, model, set);
        set->release();
    } else {
        delete batch;
        return;
    }
    batch->panel.set(this);
    auto* batchScheduler = MakeTaskScheduler();
    batch->scheduler = batchScheduler;
    if (task) {
        batchScheduler->addQueue(task, &MakerQueueDone, batch);
    } else {
        // No task could be made: the batch completes at once.
        MakerQueueDone(nullptr, batch);
        delete batchScheduler;
        return;
    }
    // Both members are set before the task is posted, so that its completion finds its own batch
    // in context. Clearing the stop flag hides "Break process" until this batch has been asked to
    // stop too.
    scheduler = batchScheduler;
    context = batch;
    flags &= ~STOP_REQUESTED;
    PostTask(batchScheduler);
}

// Installs the photo of a finished batch in the chosen object and picks its current area. With no
// object chosen, the photo goes away with the batch. A defect batch has no photo and only frees
// the panel for the next one.
void DF_MAKER_PANEL::batchDone(JOB_CONTEXT* done)
{
    // A batch forgotten by "Break process" leaves the running one alone.
    if (done != context)
        return;
    DF_OBJECT* chosen = object();
    if (done->photo && chosen) {
        if (chosen->currentPhoto)
            ReleaseObjectLater(chosen->currentPhoto);
        chosen->currentPhoto = done->photo;
        done->photo->addRef();
        if (chosen->currentArea)
            ReleaseObjectLater(chosen->currentArea);
        // Must be null before the search, which uses it as the sign that an area was found.
        chosen->currentArea = nullptr;
        // When a cursor coordinate cannot be read, -1 stands in for it.
        int x = -1;
        int y = -1;
        if (chosen->parameters->getValue(kMakerCursorX, PROPERTY_INT, &x) != 0)
            x = -1;
        if (chosen->parameters->getValue(kMakerCursorY, PROPERTY_INT, &y) != 0)
            y = -1;
        // Two passes, so an area that holds the cursor with no margin wins over one that is merely
        // near it, even if the near one comes earlier in the list. Only when the first pass finds
        // nothing is the margin of 3 tried. Within a pass the first match is kept.
        for (double margin : {0.0, 3.0}) {
            for (int i = 0; i < done->photo->areas.getCount() && !chosen->currentArea; ++i) {
                auto* area = static_cast<DF_AREA*>(done->photo->areas.get(i));
                if (area && AreaContainsPoint(area->rectangles, x, y, margin))
                    chosen->currentArea = area;
            }
            if (chosen->currentArea)
                break;
        }
        if (chosen->currentArea)
            chosen->currentArea->addRef();
    }
    // Cleared before startJobs, which sets them again if a queue has work. Jobs queued during the
    // run are started from here, photo jobs first.
    scheduler = nullptr;
    context = nullptr;
    startJobs();
}

// Only asks the scheduler to stop. The panel goes on counting the batch as running until batchDone
// arrives, so new jobs still queue behind it.
void DF_MAKER_PANEL::stopProcess()
{
    if (!scheduler)
        return;
    scheduler->notify();
    flags |= STOP_REQUESTED;
}

// Stops waiting for the batch without deleting anything, since the batch frees itself when it
// completes. Its photo is then ignored, because it no longer matches context. Jobs already queued
// start when the next job is added.
void DF_MAKER_PANEL::breakProcess()
{
    scheduler = nullptr;
    context = nullptr;
}

void DF_MAKER_PANEL::toggleAutoRefresh()
{
    flags ^= AUTO_REFRESH;
    if (flags & AUTO_REFRESH)
        applyPhoto->enable(false);
}

void DF_MAKER_PANEL::fillSystemMenu(MENU* menu)
{
    if (scheduler) {
        menu->addItem([](void* a) { MakerPanelOf(a)->stopProcess(); }, this, "Stop process", 0);
        // Offered only after "Stop process" was chosen for this batch, as a second step when it
        // does not end.
        if (flags & STOP_REQUESTED)
            menu->addItem([](void* a) { MakerPanelOf(a)->breakProcess(); }, this, "Break process", 0);
        menu->addSeparator();
    }
    menu->addCheckItem([](void* a) { MakerPanelOf(a)->toggleAutoRefresh(); }, this, "Autorefresh defect",
                       (flags & AUTO_REFRESH) ? 1 : 0);
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

// With slider true and autorefresh off, only "Apply" is enabled. With autorefresh on, or when
// called from "Apply" with false, a photo job is queued. It needs no prepare function, since
// startJobs reads the sliders itself.
void DF_MAKER_PANEL::photoChanged(bool slider)
{
    DF_OBJECT* chosen = object();
    if (!chosen)
        return;
    if (slider && !(flags & AUTO_REFRESH)) {
        applyPhoto->enable(true);
        return;
    }
    queuePhotoJob(nullptr, &MakerFinishJob, new OBJECT_REF(chosen));
}

void DF_MAKER_PANEL::queueDefectRefresh(JOB_FUNCTION prepare)
{
    if (DF_OBJECT* chosen = object())
        queueDefectJob(prepare, &MakerFinishJob, new OBJECT_REF(chosen));
}

// Id 0 means the "Apply" button: nothing is stored and a refresh is queued. Another id names the
// edited parameter, which is stored first and then refreshed at once or left for "Apply",
// depending on autorefresh.
void DF_MAKER_PANEL::defectFieldChanged(int id)
{
    DF_OBJECT* chosen = object();
    if (!chosen)
        return;
    if (id == 0) {
        queueDefectRefresh(&MakerPrepareArea);
        return;
    }
    NUMBER_EDIT* field = id == kMakerDelta ? modelDelta : id == kMakerMagn ? contourMagn : offsetRay;
    const double value = field->getValue();
    // A nonzero answer means the set did not accept the value, so the field goes back to the
    // stored one and does not show a number that is not in effect.
    if (chosen->parameters->setValue(id, PROPERTY_DOUBLE, &value) != 0) {
        double stored = 0;
        if (chosen->parameters->getValue(id, PROPERTY_DOUBLE, &stored) == 0)
            field->setValue(stored);
    }
    // The ray offset leaves bit 0 of the current area set, while delta and contour magnification
    // clear it through MakerPrepareArea.
    if (flags & AUTO_REFRESH)
        queueDefectRefresh(id == kMakerOffset ? &MakerPrepareChanged : &MakerPrepareArea);
    else
        applyDefect->enable(true);
}

// Needs a finished segmentation that found an area at the cursor; until then currentPhoto or
// currentArea is null and nothing happens. The defect is only marked changed, and no job is
// queued.
void DF_MAKER_PANEL::addArea()
{
    DF_OBJECT* chosen = object();
    if (!chosen || !chosen->currentPhoto || !chosen->currentArea)
        return;
    chosen->addArea(chosen->currentArea, chosen->currentPhoto);
    chosen->defect->markChanged();
}

// Gives the chosen entry a copy of the result polyhedron, so later refreshes of the defect do not
// alter the created model. A polyhedron entry already in the combo box is updated in place, which
// keeps references to it valid; otherwise a new entry is made and selected.
void DF_MAKER_PANEL::createModel()
{
    DF_OBJECT* chosen = object();
    DF_BODY* body = chosen ? chosen->defect->result : nullptr;
    if (!body || !body->polyhedron)
        return;
    auto* copy = new POLYHEDRON;
    body->polyhedron->copyTo(*copy);
    OBJECT* target = dfCreateModel->getObject();
    if (IsPolyhedronEntry(target)) {
        // The entry owns its polyhedron; its placed polyhedron only shows it.
        auto* entry = static_cast<POLYHEDRON_ENTRY*>(target);
        // The placed polyhedron goes first because it refers to the model deleted next. Both are
        // replaced before updateLayers and the change event, so listeners do not meet a deleted
        // pointer.
        delete entry->placed;
        delete entry->model;
        entry->model = copy;
        entry->placed = new PLACED_POLYHEDRON(copy, BASIS());
        entry->updateLayers();
        RaiseObjectChanged(entry);
        QueueObjectStateUpdate(entry);
    } else {
        target = new POLYHEDRON_ENTRY(copy);
    }
    dfCreateModel->selectByUser(target);
}

// Stores the figure as the object's model, which startJobs and createDefect both require.
void DF_MAKER_PANEL::createM0Model()
{
    DF_OBJECT* chosen = object();
    OBJECT* figure = dfCreateModel->getObject();
    if (chosen && IsFigure(figure))
        chosen->model.set(figure);
}

void DF_MAKER_PANEL::setModel()
{
    DF_OBJECT* chosen = object();
    FIGURE_ENTRY* figure = MakerFigure(dfSetModel->getObject());
    if (chosen && figure && figure->placed && figure->placed->polyhedron)
        SetDefectBodyFromFigure(chosen->defect, figure);
}

void DF_MAKER_PANEL::demoDefect()
{
    DF_OBJECT* chosen = object();
    OBJECT* figure = dfSetModel->getObject();
    if (chosen && IsFigure(figure))
        MakeDefectDemo(chosen, figure);
}

// Makes a one-point group defect on the object's model from the result body's point. Nothing
// happens until there are both a model and a result.
void DF_MAKER_PANEL::createDefect()
{
    DF_OBJECT* chosen = object();
    FIGURE_ENTRY* model = chosen ? MakerFigure(chosen->model.get()) : nullptr;
    DF_BODY* body = chosen ? chosen->defect->result : nullptr;
    if (!model || !body)
        return;
    BASIS placement;
    model->getBasis(placement);
    // Carries the point into the model's own coordinates through the inverse placement, as the
    // defect and the distance test below both work there.
    const DEVORU p = (~static_cast<const CONFORM&>(placement))(body->point);
    auto* defect = new GROUP_DEFECT(model);
    defect->addPoint(p);
    const double d =
        model->placed && model->placed->polyhedron ? PointDistanceToPolyhedron(model->placed->polyhedron, p) : 0;
    // A negative d is taken as minus a squared distance in model units; the root times the scale
    // gives the length at the placed size. For d = -4 and scale 1.5 that is 2 * 1.5, so the name
    // is "Point 3.000". With d zero or positive, or no polyhedron, the defect keeps its default
    // name.
    if (d < 0) {
        char name[64];
        std::snprintf(name, sizeof name, "Point %.3f", std::sqrt(-d) * placement.scale);
        defect->setName(name);
    }
}

DF_MAKER_PANEL* OpenDefectMaker(OBJECT* object)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // The shift centres the 256-wide panel on the stored x: a position of (500, 300) puts it at
    // (372, 292), spanning 372 to 628.
    auto* panel = new DF_MAKER_PANEL(x - 128, y - 8);
    if (IsDFObject(object))
        panel->attachObject(object);
    RepaintDesktop();
    panel->show(1);
    // Subscribing reports only later changes, so this call loads the present values into the three
    // edits; without an object it does nothing.
    panel->onParameterChanged(-1, 2);
    return panel;
}
