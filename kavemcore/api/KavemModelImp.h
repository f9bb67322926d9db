#pragma once
// The project model: what a host sees of one planning job. It is built
// over one marking panel (owned from then on): a fresh panel for
// KavemModel::make, or a panel read from a project (the file manager). It
// mirrors the panel's solutions, holds the rough stone as a scanned model,
// keeps its inclusions and the facet description of the scanning station,
// and keeps the names of all its objects unique. Main thread only.

#include "KavemApi.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "api/KavemNames.h"
#include "api/SubjectImpl.h"
#include "document/Figures.h"
#include "Geometry/numeric/streams/Serializable.h"

#include <string>
#include <unordered_map>
#include <vector>

class INCLUSION_3D;
class IInclusion;

namespace Kavem {

class InclusionImp;
class ScannedModelImp;
class SolutionImp;

KAVEM_API extern const GUID IID_IFacetDescription;          // {BDD9F9C5-7996-4A3A-912D-ED4F899B9383}
KAVEM_API extern const GUID IID_ISerializableFactory;       // {D2309B35-EA83-4BA1-AEAC-A5B1D4F95F3A}
KAVEM_API extern const GUID IID_VitrelInclusionCustomData;  // {1DC38E20-E2D2-4C72-AF96-FD9814A45425}

// The facets the scanning station measured: per entry a facet kind (1 to
// 13, 0: none) and a value (0 to 255). Counted from 1; the last Release
// frees it.
class KAVEM_API FacetDescription final {
public:
    // n entries, all kind 0 and value 0.
    explicit FacetDescription(int n);
    FacetDescription(const FacetDescription&) = delete;
    FacetDescription& operator=(const FacetDescription&) = delete;

    virtual uint32_t AddRef();
    virtual uint32_t Release();
    virtual int reserved();  // 1
    virtual int count();
    // False for an index outside 0..count-1 (the outputs untouched).
    virtual bool get(int& kind, int& value, int index);
    // Ignored for an index outside the table.
    void set(int kind, int value, int index);

private:
    virtual ~FacetDescription();

    int32_t count_ = 1;
    std::vector<int32_t> kinds_;
    std::vector<int32_t> values_;
};

// The custom-data face of a host's inclusion object.
class KAVEM_API IVitrelInclusionCustomData {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // 0: no data wanted; 1: the data; 2 and above: the data and the
    // position.
    virtual int GetLevel() = 0;
    // The bytes stay valid only during the call (the engine's inclusion
    // goes with the next load): the host copies what it keeps.
    virtual void SetData(uint32_t size, const void* bytes) = 0;
    virtual void Reserved() {}
    virtual void SetPosition(const DEVORU* position) = 0;

protected:
    ~IVitrelInclusionCustomData() = default;
};

// The host's maker of its own inclusion objects for the 3D inclusions of a
// loaded project. The geometry is in world coordinates and stays the
// engine's (it is released after the call); the object returned belongs
// to the host.
class KAVEM_API IVitrelInclusionFactory {
public:
    virtual IQueryGuid* create(IInclusion* geometry, const char* name, const char* clarity, int status) = 0;

protected:
    ~IVitrelInclusionFactory() = default;
};

// The record factory a model hands out for IID_ISerializableFactory.
class KAVEM_API ISerializableFactory {
public:
    // A serializer for a chunk of that type, or null.
    virtual ISerializable* create(int chunkType) = 0;

protected:
    ~ISerializableFactory() = default;
};

// The project's 3D inclusions as a load offers them to its models: each
// to the model whose panel's environment lists it, and one that no
// marking panel's environment lists to every model; in registry order.
class KAVEM_API InclusionOffers {
public:
    // Taken from the global object registry and the global panel list.
    static InclusionOffers ofProject();
    // Those offered to a model over a panel with that environment.
    std::vector<INCLUSION_3D*> offeredWith(BAG* environment) const;

private:
    std::unordered_map<const OBJECT*, size_t> order_;  // registry place of each
    std::vector<INCLUSION_3D*> unlisted_;
};

class KAVEM_API KavemModelImp final : public KavemModel, private SubjectOwner {
public:
    // An empty model: no figures, a new marking panel of its own.
    KavemModelImp();
    // Over a marking panel read from a project: its figure fields become
    // the scanned model (taken off the global figure list), its solutions
    // and the model figure's group defects are mirrored, and the host's
    // inclusion factory (when set) gets the project's 3D inclusions that
    // belong to it (offers: those of the load; null: the project's now).
    explicit KavemModelImp(MarkingOutPanel* panel, const InclusionOffers* offers = nullptr);

    // ISubject
    bool QueryGuid(const GUID& id, void** out) override;
    void AddObserver(IObserver* observer) override;
    void RemoveObserver(IObserver* observer) override;
    void UpdateAllObservers(IObserver* sender, IMessage* message) override;
    // Not counted: both answer 1.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    void getName(String& out) const override;
    void setName(const char* text) override;
    int getReserved() const override { return reserved_; }
    OneWayIterator<Layer*>* layers() override;
    OneWayIterator<Inclusion*>* inclusions() override;
    bool insertInclusion(Inclusion* inclusion, int index) override;
    bool removeInclusion(Inclusion* inclusion) override;
    OneWayIterator<Solution*>* solutions() override;
    ScannedModel* getScannedModel() override;
    void setModelFigure(int kind, const POLYHEDRON* polyhedron, const CONFORM* placement) override;
    void moveScannedModel(const CONFORM& transformation) override;
    int hitTest(const DEVORU& a, const DEVORU& b) override;
    double modelMass() override;
    Solution* addSolution(MARKING* marking) override;
    NameChecker* getNameChecker() override { return &names_; }
    void removeSolution(Solution* solution) override;

    // Releases the current description and holds a reference on the new
    // one (null clears).
    void setFacetDescription(FacetDescription* description);
    FacetDescription* facetDescription() const { return facets_; }

    MarkingOutPanel* panel() const { return panel_; }
    const std::string& name() const { return name_; }
    // A name read from a chunk: neither the registry nor the checker hears
    // (the name the model registered stays registered until it is renamed
    // or ends).
    void setStoredName(const char* text) { name_ = text ? text : ""; }
    ScannedModelImp* scannedModel() const { return scanned_; }
    // Takes a reference on the scanned model and puts it in place of the
    // current one, which is destroyed; the move listener follows.
    void replaceScannedModel(ScannedModelImp* scanned);
    // The model-3 figure, else the model figure, else the simple one.
    FIGURE_ENTRY* bestFigure() const;
    NameCheckerImp& nameChecker() { return names_; }
    FIGURE_MOVE_LISTENER* figureMoveListener() { return &figureMove_; }
    // Counts every AddObserver up and every RemoveObserver down, registered
    // or not.
    int observerCount() const { return observerCount_; }
    bool ownsPanel() const { return (flags_ & 1) != 0; }
    int solutionCount() const { return static_cast<int>(solutions_.size()); }

    // A solution read from a chunk: its name is reserved in the checker,
    // it takes the best figure as layer source and is appended (the
    // model takes over the caller's reference).
    void adoptSolution(SolutionImp* solution);
    // An inclusion read from a chunk: its name is reserved, it joins the
    // owned inclusions and the inclusions (the model takes over the
    // caller's reference).
    void adoptInclusion(InclusionImp* inclusion);
    // Takes the inclusion out of this model and appends it to target's
    // inclusions; one this model owned becomes target's, its name leaving
    // this checker for target's. False, nothing moved, when it is not
    // this model's or target is this model.
    bool moveInclusionTo(Inclusion* inclusion, KavemModelImp& target);

    // The model whose panel listener this is; null for another listener.
    static KavemModelImp* ofListener(MARKING_PANEL_LISTENER* listener);

    // Sends the message to every observer (null sender) and releases it;
    // nothing for null.
    void broadcast(MessageBase* message);

protected:
    // See KavemModel::destroy.
    ~KavemModelImp() override;

private:
    class PanelListener final : public MARKING_PANEL_LISTENER {
    public:
        explicit PanelListener(KavemModelImp& model) : model_(model) {}
        void solutionAdded(MARKING* marking) override;
        void solutionRemoved(MARKING* marking) override;
        void detach() override;
        KavemModelImp& model() { return model_; }

    private:
        KavemModelImp& model_;
    };

    class FigureMove final : public FIGURE_MOVE_LISTENER {
    public:
        explicit FigureMove(KavemModelImp& model) : model_(model) {}
        void figureMoved(FIGURE_ENTRY* figure) override;

    private:
        KavemModelImp& model_;
    };

    uint32_t ownerAddRef() override { return 1; }
    uint32_t ownerRelease() override { return 1; }

    void takeName();
    void attachPanel();
    // Every figure of the scanned model gets (or loses) the move listener.
    void listenToFigures(bool on);
    void mirrorGroupDefects(FIGURE_ENTRY* modelFigure);
    void offerInclusions3D(const InclusionOffers* offers);
    SolutionImp* findSolution(const MARKING* marking) const;

    PanelListener panelListener_;
    FigureMove figureMove_;
    MarkingOutPanel* panel_ = nullptr;
    std::string name_;
    std::string registeredName_;  // the name in the model-name registry
    ISubjectImpl subject_;
    int32_t reserved_ = 0;
    std::vector<SolutionImp*> solutions_;
    std::vector<InclusionImp*> ownedInclusions_;
    std::vector<Inclusion*> inclusions_;
    ScannedModelImp* scanned_ = nullptr;
    NameCheckerImp names_;
    int32_t reserved2_ = 0;
    uint32_t flags_ = 0;
    int32_t observerCount_ = 0;
    FacetDescription* facets_ = nullptr;
};

// The status of an object in the marking panel's environment: 3 when not
// listed; else from the low two bits of its flags (1: 2, 2: 0, 0 and 3: 1).
KAVEM_API int EnvironmentStatus(BAG* environment, const OBJECT* object);
// The clarity prefixes stripped from 3D inclusion names: each clarity name
// of the current diamond appraiser at 1 carat (0 up to its clarity count)
// followed by a space; a lone space without an appraiser.
KAVEM_API std::vector<std::string> ClarityPrefixes();
// The name with leading prefixes cut (the trial restarts from the first
// prefix after each cut); false, with rest untouched, when none matched.
KAVEM_API bool StripClarityPrefixes(const char* name, const std::vector<std::string>& prefixes, std::string& rest);
// The 3D inclusion's geometry in world coordinates: a new tree (groups,
// points, convex and non-convex polyhedra) or null (no geometry, or a
// kind above 3).
KAVEM_API IInclusion* Inclusion3DToWorld(const INCLUSION_3D& inclusion);

}  // namespace Kavem
