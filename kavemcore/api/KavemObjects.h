#pragma once
// The objects the engine hands to a host program: the reference-counted
// KavemObject, the observable interface shells, the change messages and the
// placement interface of objects placed in space.
//
// The shells are interfaces: the engine makes the real objects from hidden
// classes. A host never deletes an engine object; it releases it.

#include "KavemApi.h"
#include "api/KavemInterfaces.h"
#include "api/KavemTypes.h"
#include "devoru/Devoru.h"

#include <cstdint>

class FIGURE_ENTRY;
class GROUP_DEFECT;
class MARKING;
class POLYHEDRON;

namespace Kavem {

class KavemOptimizationLayer;
class KavemOptimizationSolution;
class KavemOptimizationDiamond;
class KavemModel;
class Solution;
class Diamond;
class Layer;
class NameChecker;
template <class T>
class OneWayIterator;

// ---- KavemObject -----------------------------------------------------------------------------

// Reference-counted base: count 1 at creation, freeSelf when Release
// brings it to 0.
class KAVEM_API KavemObject {
public:
    virtual uint32_t AddRef();
    virtual uint32_t Release();
    // The base's name is the empty text.
    virtual void getName(String& name) const;
    virtual ~KavemObject();
    // Destroys the object through its destructor and frees it.
    virtual void freeSelf();

protected:
    KavemObject();
    KavemObject(const KavemObject& other);             // copies the count
    KavemObject& operator=(const KavemObject& other);  // copies the count

    int32_t count;
};

// ---- Observable interface shells -----------------------------------------------------------

// The shells' own operations are defaults that the hidden classes
// override: each get answers null, each set does nothing.

class KAVEM_API ScannedModel : public ISubject, public IRefCount {
public:
    // Which figure of the rough stone; see getOptimizationModel.
    enum Type : int {
        BEST_SIMPLE = 0,   // simple, else model, else model 3
        SIMPLE = 1,        // as BEST_SIMPLE
        MODEL = 2,         // model, else model 3
        MODEL3 = 3,        // model 3
        SIMPLE_ONLY = 4,
        MODEL_ONLY = 5,
        MODEL3_ONLY = 6,
    };

    ScannedModel();
    ScannedModel(const ScannedModel& other);
    ScannedModel& operator=(const ScannedModel& other);

    virtual const GeometricModel* getGeometricModel(int kind) = 0;
    // 1 when the ray from a along b hits the figure of the kind, else 0.
    virtual int hitTest(const DEVORU& a, const DEVORU& b, int kind) = 0;
    virtual FIGURE_ENTRY* getOptimizationModel(Type kind);

protected:
    virtual ~ScannedModel();
};

class KAVEM_API Inclusion : public ISubject, public IRefCount {
public:
    Inclusion();
    Inclusion(const Inclusion& other);
    Inclusion& operator=(const Inclusion& other);

    virtual GROUP_DEFECT* getOptimizationInclusion();

protected:
    virtual ~Inclusion();
};

class KAVEM_API Layer : public ISubject, public IRefCount {
public:
    Layer();
    Layer(const Layer& other);
    Layer& operator=(const Layer& other);

    virtual KavemOptimizationLayer* getOptimizationLayer();
    virtual void setOptimizationLayer(KavemOptimizationLayer* layer);

protected:
    virtual ~Layer();
};

class KAVEM_API Solution : public ISubject, public IRefCount {
public:
    Solution();
    Solution(const Solution& other);
    Solution& operator=(const Solution& other);

    virtual KavemOptimizationSolution* getOptimizationSolution();
    virtual void setOptimizationSolution(KavemOptimizationSolution* solution);

protected:
    virtual ~Solution();
};

class KAVEM_API Diamond : public ISubject, public IRefCount {
public:
    Diamond();
    Diamond(const Diamond& other);
    Diamond& operator=(const Diamond& other);

    virtual KavemOptimizationDiamond* getOptimizationDiamond();
    virtual void setOptimizationDiamond(KavemOptimizationDiamond* diamond);

protected:
    virtual ~Diamond();
};

// One planning job: its scanned model, solutions and inclusions. Made by
// make or handed over by the file manager; the host frees it with destroy.
// Not reference counted: AddRef and Release answer 1.
class KAVEM_API KavemModel : public ISubject, public IRefCount {
public:
    // An empty model named "Model <n>"; null when memory runs out.
    static KavemModel* make();
    // Null is ignored.
    static void destroy(KavemModel* model);

    virtual void getName(String& name) const = 0;
    // Renames without a uniqueness test and without a message.
    virtual void setName(const char* text) = 0;
    virtual int getReserved() const = 0;
    // Iterators with one reference each; layers yields nothing (layers
    // belong to solutions).
    virtual OneWayIterator<Layer*>* layers() = 0;
    virtual OneWayIterator<Inclusion*>* inclusions() = 0;
    // Before position index (below 0 or past the end: appended); no
    // reference is taken. True.
    virtual bool insertInclusion(Inclusion* inclusion, int index) = 0;
    // False when absent; an inclusion the model made is released.
    virtual bool removeInclusion(Inclusion* inclusion) = 0;
    virtual OneWayIterator<Solution*>* solutions() = 0;
    // Stays the model's.
    virtual ScannedModel* getScannedModel() = 0;
    // Kinds 4, 5 and 6 of ScannedModel::Type: a copy of the polyhedron
    // placed by placement (null: the identity) becomes that figure.
    virtual void setModelFigure(int kind, const POLYHEDRON* polyhedron, const CONFORM* placement) = 0;
    virtual void moveScannedModel(const CONFORM& transformation) = 0;
    virtual int hitTest(const DEVORU& a, const DEVORU& b) = 0;
    // Carats of the finest figure; 0 without one.
    virtual double modelMass() = 0;
    // A new solution over a copy of the marking; the caller owns it and
    // it is not added to the model.
    virtual Solution* addSolution(MARKING* marking);
    virtual NameChecker* getNameChecker() = 0;
    // Removes and releases the solution; nothing when absent.
    virtual void removeSolution(Solution* solution) = 0;

    KavemModel(const KavemModel&) = delete;
    KavemModel& operator=(const KavemModel&) = delete;

protected:
    KavemModel();
    virtual ~KavemModel();
};

// ---- Change messages -----------------------------------------------------------------------

// Made by their make functions with count 1 (null when memory runs out);
// the last Release frees them. The objects they carry are plain pointers,
// neither referenced nor released.
class KAVEM_API MessageBase : public IMessage, public IRefCount {
public:
    // IMessage and IQueryGuid: the message; IRefCount: its IRefCount part.
    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    virtual void freeSelf() = 0;

protected:
    MessageBase();
    MessageBase(const MessageBase& other);  // copies the count
    ~MessageBase() = default;

    int32_t count;
};

// A message whose type id and text are data.
class KAVEM_API MessageBaseImpl : public MessageBase {
public:
    uint32_t GetTypeID() const override;
    void Sprint(CString& text) override;

protected:
    MessageBaseImpl(uint32_t typeId, const char* text, void* object);
    MessageBaseImpl(const MessageBaseImpl& other);
    ~MessageBaseImpl() = default;

    uint32_t typeId;
    CString text;
    void* object;
};

class KAVEM_API MessageSolutionAdded final : public MessageBase {
public:
    static MessageSolutionAdded* make(Solution* solution, KavemModel* model, Solution* previous);
    MessageSolutionAdded(const MessageSolutionAdded& other);

    uint32_t GetTypeID() const override;  // 1556
    void Sprint(CString& text) override;
    void freeSelf() override;
    virtual ~MessageSolutionAdded();

    Solution* getSolution() const { return solution_; }
    Solution* getPrevSolution() const { return previous_; }
    KavemModel* getKavemModel() const { return model_; }

private:
    MessageSolutionAdded(Solution* solution, KavemModel* model, Solution* previous);

    Solution* solution_;
    Solution* previous_;
    KavemModel* model_;
};

class KAVEM_API MessageSolutionDeleted final : public MessageBase {
public:
    static MessageSolutionDeleted* make(Solution* solution, KavemModel* model);
    MessageSolutionDeleted(const MessageSolutionDeleted& other);

    uint32_t GetTypeID() const override;  // 1557
    void Sprint(CString& text) override;
    void freeSelf() override;
    virtual ~MessageSolutionDeleted();

    Solution* getSolution() const { return solution_; }
    KavemModel* getKavemModel() const { return model_; }

private:
    MessageSolutionDeleted(Solution* solution, KavemModel* model);

    Solution* solution_;
    KavemModel* model_;
};

class KAVEM_API MessageKavemModelCreated final : public MessageBase {
public:
    static MessageKavemModelCreated* make(KavemModel* model);
    MessageKavemModelCreated(const MessageKavemModelCreated& other);

    uint32_t GetTypeID() const override;  // 1570
    void Sprint(CString& text) override;
    void freeSelf() override;
    virtual ~MessageKavemModelCreated();

    KavemModel* getModel() const { return model_; }

private:
    explicit MessageKavemModelCreated(KavemModel* model);

    KavemModel* model_;
};

class KAVEM_API MessageScannedModelMoved final : public MessageBase {
public:
    static MessageScannedModelMoved* make();
    MessageScannedModelMoved(const MessageScannedModelMoved& other);
    MessageScannedModelMoved& operator=(const MessageScannedModelMoved& other);  // copies the count

    uint32_t GetTypeID() const override;  // 1580
    void Sprint(CString& text) override;
    void freeSelf() override;

private:
    MessageScannedModelMoved();
    ~MessageScannedModelMoved() = default;
};

class KAVEM_API MessageDiamondWasChanged final : public MessageBaseImpl {
public:
    static MessageDiamondWasChanged* make(Diamond* diamond);  // 1590
    MessageDiamondWasChanged(const MessageDiamondWasChanged& other);
    void freeSelf() override;

    Diamond* GetDiamond() const { return static_cast<Diamond*>(object); }

private:
    explicit MessageDiamondWasChanged(Diamond* diamond);
    ~MessageDiamondWasChanged() = default;
};

class KAVEM_API MessageLayerWasChanged final : public MessageBaseImpl {
public:
    static MessageLayerWasChanged* make(Layer* layer);  // 1591
    MessageLayerWasChanged(const MessageLayerWasChanged& other);
    void freeSelf() override;

    Layer* GetLayer() const { return static_cast<Layer*>(object); }

private:
    explicit MessageLayerWasChanged(Layer* layer);
    ~MessageLayerWasChanged() = default;
};

class KAVEM_API MessageSolutionWasChanged final : public MessageBaseImpl {
public:
    static MessageSolutionWasChanged* make(Solution* solution);  // 1592
    MessageSolutionWasChanged(const MessageSolutionWasChanged& other);
    void freeSelf() override;

    Solution* GetSolution() const { return static_cast<Solution*>(object); }

private:
    explicit MessageSolutionWasChanged(Solution* solution);
    ~MessageSolutionWasChanged() = default;
};

// ---- Placement -----------------------------------------------------------------------------

// What an object placed in space answers for IID_IKavemPlacement: a new
// adaptor that holds a reference on the object until its own last Release.
class KAVEM_API IKavemPlacement {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual ~IKavemPlacement();
    virtual int reserved1() = 0;  // -1
    virtual int reserved2() = 0;  // -1
    // The object's placement, or the identity when it has none; the
    // answer lives in the adaptor and is renewed by every call.
    virtual const CONFORM* getPlacement() = 0;
    // Forwarded to the object: moves it so that its placement becomes x;
    // applies the relative transformation m; moves it by c.
    virtual bool setPlacement(const CONFORM& x) = 0;
    virtual bool applyTransformation(const BASIS& m) = 0;
    virtual bool moveBy(const CONFORM& c) = 0;
};

}  // namespace Kavem
