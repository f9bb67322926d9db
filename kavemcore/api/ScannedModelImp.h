#pragma once
// The scanned model: the rough stone of a model as up to three figures
// (simple, model, model 3, in increasing refinement), each copied into a
// geometric model the host can read. The scanned model owns its figures;
// slots may share one figure, which then lives as long as any slot holds
// it.

#include "KavemApi.h"
#include "api/SubjectImpl.h"

class FIGURE_ENTRY;
class POLYHEDRON;

namespace Kavem {

// Owns one figure (or none), counted; the last Release deletes the figure
// with the group defects that belong to it.
class KAVEM_API FigureHolder {
public:
    explicit FigureHolder(FIGURE_ENTRY* figure);
    virtual ~FigureHolder();
    FigureHolder(const FigureHolder&) = delete;
    FigureHolder& operator=(const FigureHolder&) = delete;

    virtual void free();
    uint32_t AddRef();
    uint32_t Release();

    FIGURE_ENTRY* figure() const { return figure_; }

private:
    int32_t count_ = 1;
    FIGURE_ENTRY* figure_;
};

class KAVEM_API ScannedModelImp : public IKavemSubjectImpl<ScannedModel>, public PlacedObject {
public:
    enum Slot { SIMPLE_SLOT = 0, MODEL_SLOT = 1, MODEL3_SLOT = 2 };

    // Takes the figures (each may be null) as its own; a figure given for
    // two slots is held once by both.
    ScannedModelImp(FIGURE_ENTRY* simple, FIGURE_ENTRY* model, FIGURE_ENTRY* model3);

    // IID_ISerializable: a new scanned-model record (the caller releases
    // it); the placement id: a new placement adaptor holding a reference.
    bool queryOwn(const GUID& id, void** out) override;

    const GeometricModel* getGeometricModel(int kind) override;
    int hitTest(const DEVORU& a, const DEVORU& b, int kind) override;
    FIGURE_ENTRY* getOptimizationModel(Type kind) override;
    // Gives up its owner's reference; the scanned model ends with the last
    // one (a placement adaptor may hold another).
    void destroy();

    // The best figure's placement (model 3, else model, else simple).
    bool getPlacement(CONFORM& out) override;
    // Moves all figures so that the best figure's placement becomes x.
    bool setPlacement(const CONFORM& x) override;
    // Applies m after each distinct figure's placement.
    bool applyTransformation(const BASIS& m) override;
    // Moves all figures so that the best figure turns by c's rotation about
    // its own origin, shifts by c's shift and scales by c's scale.
    bool moveBy(const CONFORM& c) override;

    // The geometric models of the slots holding the figure take its
    // placement; true when any slot holds it.
    bool figureMoved(const FIGURE_ENTRY* figure);
    // Kinds 4, 5 and 6: a new fragment over a copy of the polyhedron with
    // the placement (null: the identity) goes into the simple, model or
    // model-3 slot, and into the finer slots that hold no figure.
    void replaceFigure(int kind, const POLYHEDRON& polyhedron, const CONFORM* placement);
    // Each distinct figure turns by t's rotation about its own origin,
    // shifts by t's shift and scales by t's scale.
    void moveScannedModel(const CONFORM& t);

    FIGURE_ENTRY* slotFigure(Slot slot) const { return holders_[slot]->figure(); }
    // The holder goes into every slot whose bit is set (bit 0 simple, 1
    // model, 2 model 3), each taking a reference and releasing its previous
    // holder; their geometric models are refilled.
    void putFigureHolder(unsigned slots, FigureHolder* holder);

protected:
    ~ScannedModelImp() override;

private:
    FIGURE_ENTRY* bestFigure() const;
    // The distinct figures: simple, then model, then model 3.
    int distinctFigures(FIGURE_ENTRY* out[3]) const;
    void refill(Slot slot);
    void putHolder(Slot slot, FigureHolder* holder);

    GeometricModel models_[3];
    FigureHolder* holders_[3];
};

}  // namespace Kavem
