#pragma once
// The model step of a scanning run. Its process takes the contours that
// reach it (the photo step's, or those handed to the run), intersects
// their bodies with the contour model builder on the main thread, one
// builder step per step of the process, and makes the scan's figures: the
// complex model (the builder's model) and the simple model (its convex
// hull), named by the settings. Both go on to the next step as
// references, the simple one first, and the method's delivery hears of
// them on the main thread.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"
#include "scan/ModelBuildSettings.h"

#include <atomic>
#include <functional>
#include <vector>

class CONTOUR_MODEL_BUILDER;
class FIGURE_ENTRY;
class POLYHEDRON;

// The models one run made (any may be null), on the main thread.
using MODEL_STEP_DELIVERY = std::function<void(FIGURE_ENTRY* simple, FIGURE_ENTRY* middle, FIGURE_ENTRY* complex)>;

class KAVEM_API MODEL_METHOD : public OPTIMIZATION_METHOD {
public:
    MODEL_METHOD() = default;
    explicit MODEL_METHOD(const MODEL_BUILD_SETTINGS& settings) : settings(settings) {}

    // The same name, settings and delivery.
    OPTIMIZATION_METHOD* clone() const override;
    ProcessNode* makeProcess() const override;

    MODEL_BUILD_SETTINGS settings;
    MODEL_STEP_DELIVERY delivery;
};

class KAVEM_API ModelProcess : public ProcessNode {
public:
    ModelProcess(const MODEL_BUILD_SETTINGS& settings, MODEL_STEP_DELIVERY delivery);
    ~ModelProcess() override;
    ModelProcess(const ModelProcess&) = delete;
    ModelProcess& operator=(const ModelProcess&) = delete;

    int step() override;
    // Stop: the builder keeps its first body from then on.
    void notify() override { stopped_ = true; }

    // The figures made (main thread); null before the end or when no model
    // came.
    FIGURE_ENTRY* simpleModel() const { return simple_; }
    FIGURE_ENTRY* complexModel() const { return complex_; }

private:
    static void StartOnMain(void* self);
    static void StepOnMain(void* self);
    static void FinishOnMain(void* self);
    static void DeleteBuilderOnMain(void* self);
    static int Deliver(void* self, POLYHEDRON* model, int index);

    MODEL_BUILD_SETTINGS settings_;
    MODEL_STEP_DELIVERY delivery_;
    int state_ = 1;
    int inputStatus_ = PROCESS_WAIT;
    OBJECT* input_ = nullptr;
    TASK* child_ = nullptr;
    std::vector<OBJECT*> inputs_;  // the run's objects (references)
    CONTOUR_MODEL_BUILDER* builder_ = nullptr;
    int builderDone_ = 0;
    POLYHEDRON* model_ = nullptr;  // the last delivered model
    FIGURE_ENTRY* simple_ = nullptr;
    FIGURE_ENTRY* complex_ = nullptr;
    std::vector<OBJECT*> results_;  // references to post, made on the main thread
    std::atomic<bool> stopped_{false};
};

// A figure of the model, named, on the global figure list; null (and the
// model deleted) when the model is no solid: fewer than four sides or no
// volume.
KAVEM_API FIGURE_ENTRY* MakeScanModelFigure(POLYHEDRON* model, const char* name);
