/*
 * Turns the contours that arrive as process input into two solid figures. step() is a state
 * machine: states 1 and 2 alternate to collect inputs, 3 creates the builder, 4 advances it, 5
 * makes the figures, and the last state posts them and closes the output. Work on contours and
 * figures goes to static functions through RunOnMainThread, with the process as their argument,
 * and the results come back in its members.
 */
#include "scan/ModelMethod.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/InclusionTree.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourModel.h"
#include "scan/ContourPrism.h"

#include <memory>

// ---- MODEL_METHOD ---------------------------------------------------------------------------

OPTIMIZATION_METHOD* MODEL_METHOD::clone() const
{
    auto* copy = new MODEL_METHOD(settings);
    copy->setName(getName());
    copy->delivery = delivery;
    return copy;
}

ProcessNode* MODEL_METHOD::makeProcess() const
{
    return new ModelProcess(settings, delivery);
}

// ---- the figures ----------------------------------------------------------------------------

FIGURE_ENTRY* MakeScanModelFigure(POLYHEDRON* model, const char* name)
{
    if (!model)
        return nullptr;
    // The negated comparison also rejects a volume that is not a number. The model is consumed
    // either way, deleted here or handed to the figure, so the caller must not delete it.
    if (model->sideCount < 4 || !(model->volume() > 0)) {
        delete model;
        return nullptr;
    }
    auto* figure = new POLYHEDRON_ENTRY(model);  // on the figure list, which owns it
    figure->setName(name);
    return figure;
}

// ---- ModelProcess ---------------------------------------------------------------------------

ModelProcess::ModelProcess(const MODEL_BUILD_SETTINGS& settings, MODEL_STEP_DELIVERY delivery)
    : settings_(settings), delivery_(std::move(delivery))
{
    setName("Model");
}

ModelProcess::~ModelProcess()
{
    delete child_;
    // The builder links the bodies it pairs: it goes on the main thread.
    if (builder_)
        RunOnMainThread(&DeleteBuilderOnMain, this);
    // model_ is still set only when the process ends between a delivery and FinishOnMain; results_
    // likewise holds just the references that step() has not posted.
    delete model_;
    for (OBJECT* ref : results_)
        delete ref;
}

int ModelProcess::Deliver(void* self, POLYHEDRON* model, int)
{
    auto* process = static_cast<ModelProcess*>(self);
    if (!model)
        return 0;
    // A preview model gives way to the final one.
    delete process->model_;
    process->model_ = model;
    return 1;
}

void ModelProcess::StartOnMain(void* self)
{
    auto* process = static_cast<ModelProcess*>(self);
    // The contours in view-spread order, the smallest first.
    LinkList contours;
    for (OBJECT* in : process->inputs_) {
        // An input of type 1 is a reference and is unwrapped to its target first; whatever is no
        // contour is passed over without a message.
        OBJECT* target = in && in->getType() == 1 ? static_cast<OBJECT_REF*>(in)->get() : in;
        if (IsContour(target))
            contours.add(target);
    }
    PtrArray ordered;
    OrderContoursForModel(ordered, contours);
    // Returning here leaves builder_ null, which step() takes as the sign to go straight to the
    // closing state, so the run ends without results.
    if (ordered.getCount() == 0) {
        error_printf("There are no contours to build the model.\n");
        return;
    }
    const CAMERA_FRAME frame = CurrentCameraFrame();
    process->builder_ = MakeContourModelBuilder(ordered, &Deliver, process, 0, process->settings_.modelPrecision,
                                                process->settings_.modelKind, &frame, process->settings_.flags,
                                                process->findObject("Owner"), process->settings_.levelDeviation);
}

void ModelProcess::StepOnMain(void* self)
{
    auto* process = static_cast<ModelProcess*>(self);
    // Cancelling does not end the run by itself: the builder is still stepped until it reports
    // done, so FinishOnMain is reached on the normal path.
    if (process->stopped_ && process->builder_->cancelled == 0)
        process->builder_->cancel();
    process->builderDone_ = process->builder_->step();
}

void ModelProcess::DeleteBuilderOnMain(void* self)
{
    auto* process = static_cast<ModelProcess*>(self);
    delete process->builder_;
    process->builder_ = nullptr;
}

void ModelProcess::FinishOnMain(void* self)
{
    auto* process = static_cast<ModelProcess*>(self);
    // The builder goes first, so it cannot deliver into model_ once the pointer has been taken
    // out.
    DeleteBuilderOnMain(self);
    POLYHEDRON* model = process->model_;
    process->model_ = nullptr;
    if (!model) {
        error_printf("The model was not built from the contours.\n");
        return;
    }
    // The hull has to be computed before MakeScanModelFigure, which deletes a model that is no
    // solid. The unique_ptr frees the hull on the early return below.
    std::unique_ptr<POLYHEDRON> hull(ConvexHullOfDiamond(model));
    FIGURE_ENTRY* complex = MakeScanModelFigure(model, process->settings_.complexName.c_str());
    if (!complex) {
        error_printf("The model built from the contours is no solid: it was not kept.\n");
        return;
    }
    complex->placed->resetColours(NearestPaletteIndex(200, 230, 160));
    // A hull that gives no figure is not fatal: simple stays null while the complex model is still
    // announced, posted and delivered.
    FIGURE_ENTRY* simple = MakeScanModelFigure(hull.release(), process->settings_.simpleName.c_str());
    if (simple)
        simple->placed->resetColours(NearestPaletteIndex(150, 200, 255));
    for (FIGURE_ENTRY* f : {simple, complex})
        if (f) {
            AnnounceObjectCreated(f);
            GetPrintFunction()("Model %s: %i sides, %i vertices, %.4f ct\n", f->getName(), f->placed->polyhedron->sideCount,
                               f->placed->polyhedron->vertexCount, f->placed->mass);
        }
    process->simple_ = simple;
    process->complex_ = complex;
    // The next step gets references, made here: a figure deleted meanwhile
    // leaves an empty one.
    for (FIGURE_ENTRY* f : {simple, complex})
        if (f)
            process->results_.push_back(new OBJECT_REF(f));
    if (process->delivery_)
        process->delivery_(simple, nullptr, complex);
    if (void* owner = process->findObject("Owner"))
        CallOnMainThread(owner, "modelProcessComplete", complex);
}

int ModelProcess::step()
{
    switch (state_) {
    case 1:
        // The child reports through these two pointers, so they are members that last until state
        // 2 reads them in a later call.
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2:
        delete child_;
        child_ = nullptr;
        if (inputStatus_ == PROCESS_READY && input_)
            inputs_.push_back(input_);
        // Any status but PROCESS_FINISHED asks for another input; the finished status starts the
        // building even when nothing was collected.
        state_ = inputStatus_ == PROCESS_FINISHED ? 3 : 1;
        return 0;
    case 3:
        // Contours and figures belong to the main thread: the builder is
        // made and stepped there, one step per call.
        RunOnMainThread(&StartOnMain, this);
        // builder_ is read right after the call, which relies on RunOnMainThread returning only
        // when the function has run.
        state_ = builder_ ? 4 : 6;
        return 0;
    case 4:
        RunOnMainThread(&StepOnMain, this);
        if (builderDone_)
            state_ = 5;
        return 0;
    case 5:
        RunOnMainThread(&FinishOnMain, this);
        state_ = 6;
        return 0;
    default:
        for (OBJECT* ref : results_)
            postResult(ref);
        // Posted references must leave the list, or the destructor would delete them as well.
        results_.clear();
        closeOutput();
        return 1;
    }
}
