#pragma once
// The open stone of a document: selection state outside the tree (photo
// collection and photo, inclusion, solution), extra bodies, user data, the
// stone's polyhedra by kind, the weight sections, and the host events it
// answers. Made and owned by the document; main thread only.

#include "viewer/automation/VitrelModelFace.h"
#include "viewer/scene/SceneLayers.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CVitrelDoc;
struct RoughWindowRecord;
class SceneCamera;
class TreeItem;
class TreeModel;
class WorkSpace;

class CVitrelModel final : public IVitrelModel, public SceneLayerSource {
public:
    CVitrelModel(CVitrelDoc* document, WorkSpace* workspace);
    ~CVitrelModel() override;
    CVitrelModel(const CVitrelModel&) = delete;
    CVitrelModel& operator=(const CVitrelModel&) = delete;

    bool OnEvent(int32_t code, intptr_t parameter) override;
    POLYHEDRON* GetModelPolyhedron() override;
    bool GetUserData(uint8_t* buffer, uint32_t* size, uint32_t index) override;
    bool AddUserData(const uint8_t* bytes, uint32_t length) override;
    bool RemoveUserData(uint32_t index) override;
    int32_t GetUserDataCount() override { return static_cast<int32_t>(userData_.size()); }
    int32_t GetStateWord() override { return stateWord_; }
    int32_t GetPhotoCollectionCount() override;
    CPhotoCollection* GetPhotoCollection(int32_t index) override;
    int32_t AddPhotoCollection(CPhotoCollection* collection) override;
    // True when it removed (and deleted) the collection.
    bool RemovePhotoCollection(CPhotoCollection* collection) override;
    int32_t SetActivePhotoCollection(CPhotoCollection* collection) override;
    int32_t SetActivePhoto(int32_t photo, int32_t collection) override;
    int32_t SetActivePhotoByKey(const PhotoUuid& key) override;
    int32_t GetActivePhotoCollectionIndex() override { return activeCollection_; }
    int32_t GetActivePhotoIndex() override { return activePhoto_; }
    IPhotoItem* GetActivePhoto() override;
    Kavem::Inclusion* GetInclusionKey(uint32_t index) override;
    int32_t GetInclusionCount() override;
    Kavem::Inclusion* GetActiveInclusionKey() override;
    bool SetActiveInclusion(Kavem::Inclusion* key) override;
    CKavemVitrelInclusion* FindInclusion(Kavem::Inclusion* key) override;
    // Null when the inclusion or its grade text is missing.
    const char* GetInclusionAppraisalText(Kavem::Inclusion* key) override;
    int32_t RefreshRough() override;
    void RoughChangedHook(int32_t, int32_t) override {}
    void SetFlagA(uint8_t value) override { flagA_ = value; }
    uint8_t GetFlagB() override { return flagB_; }
    void SetFlagB(uint8_t value) override { flagB_ = value; }
    // Kept in the tree model's three slots.
    POLYHEDRON* GetAuxModel(int32_t index) override;
    POLYHEDRON* GetDefaultPolyhedron() override { return GetPolyhedron(3); }
    POLYHEDRON* GetPolyhedron(int32_t kind) override;
    int32_t GetBodyCount() override { return static_cast<int32_t>(bodies_.size()) + 1; }
    POLYHEDRON* GetBodyPolyhedron(int32_t index) override;
    double GetBodyRefractiveIndex(int32_t index) override;
    const char* GetBodyName(int32_t index) override;
    bool SetBody(uint32_t index, const POLYHEDRON* shape, double refractiveIndex, const char* name) override;
    bool SetBodyRefractiveIndex(int32_t index, double value) override;
    bool SetBodyName(int32_t index, const char* name) override;
    bool RemoveLastBody(int32_t index) override;
    const char* GetSharedTextA() override;
    void SetSharedTextA(const char* text) override;
    const char* GetSharedTextB() override;
    void SetSharedTextB(const char* text) override;
    double GetScalar() override { return scalar_; }
    void SetScalar(const double* value) override
    {
        if (value)
            scalar_ = *value;
    }
    double GetRoughWeight() override;
    double GetDensity() override;
    int32_t GetSolutionCount() override { return static_cast<int32_t>(solutions_.size()); }
    IVitrelSolution* GetSolution(uint32_t index) override;
    bool SetActiveSolution(IVitrelSolution* solution) override;
    IVitrelSolution* GetActiveSolution() override;
    bool RemoveAllSolutions() override;
    bool RemoveSolutionItems(IVitrelSolution* solution) override;
    IVitrelSolution* WrapSolution(Kavem::Solution*) override { return nullptr; }
    int32_t GetSectionCount() override { return static_cast<int32_t>(sections_.size()); }
    CVitrelLayer* GetSection(int32_t index) override { return sections_[static_cast<size_t>(index)].get(); }
    CVitrelLayer* GetFrozenSection() override { return frozen_; }
    bool ComputeSections(const CONFORM* view, uint8_t keep) override;
    void ClearSections() override;
    bool UpdateActiveSolutionItem(Kavem::KavemOptimizationSolution* solution) override;
    void Reserved1(int32_t) override {}
    int32_t Reserved2(int32_t) override { return 0; }
    IVitrelSolution* ActivateSolutionOf(Kavem::Solution* object) override;
    void SetAuxModels(POLYHEDRON* const* models) override;
    void SetAuxPolyhedron(const POLYHEDRON*) override {}
    BASIS GetPlacement() override;
    void* SetPlacement(BASIS placement) override;
    bool ComputeSingleDiamondSections(const SPIN* view, uint8_t unused) override;
    bool RestoreStoredSection(uint32_t index) override;
    bool StoreSection(uint32_t index, uint8_t unused) override;
    bool Reappraise(uint8_t updateItems) override;
    void Reserved3(int32_t, int32_t) override {}

    // The sections as the scene windows show them: while the work mode's
    // state is 1; the frozen one is the selected layer; a button press
    // broadcasts 65553 with its index.
    bool LayersShown() const override;
    int GetLayerCount() const override { return static_cast<int>(sections_.size()); }
    SceneLayerInfo GetLayer(int index) const override;
    int GetSelectedLayer() const override;
    void ToggleLayer(int index) override;

    // Lists a solution object (one reference taken). Nothing in the viewer
    // makes one yet; hosts and tests may.
    void AppendSolution(IVitrelSolution* solution);
    // Makes the listed solution's item the one selected item of the tree;
    // false for a solution that is not listed or has no item.
    bool SelectSolution(IVitrelSolution* solution);
    CVitrelLayer* GetStoredSection(int index) { return stored_[static_cast<size_t>(index)].get(); }

    // The working copy of the polished polyhedron (the tree's lookup);
    // null without one or when it has no sides.
    POLYHEDRON* GetPolishedCopy();
    // The rough windows, owned by the model.
    int GetRoughWindowCount() const { return static_cast<int>(roughWindows_.size()); }
    // Null outside the list.
    RoughWindowRecord* GetRoughWindow(int index) const;
    // Takes the window over.
    void AddRoughWindow(std::unique_ptr<RoughWindowRecord> window);
    // Deletes the window; false outside the list.
    bool RemoveRoughWindow(int index);

private:
    struct Body {
        std::string name;
        double refractiveIndex = 1.0;
        std::unique_ptr<POLYHEDRON, void (*)(POLYHEDRON*)> shape{nullptr, nullptr};
    };

    TreeModel* Tree() const;
    bool Broadcast(int code, intptr_t parameter = 0);
    void BroadcastBodies(int index, uint8_t change, bool shape, bool refractiveIndex, bool name);
    void RefreshViews();
    bool Listed(IVitrelSolution* solution) const;
    // The solution item of the engine solution among the top item's
    // descendants, or null.
    TreeItem* FindSolutionItem(Kavem::Solution* solution) const;
    // The part of the rough beyond the plane: weight and share; false when
    // the plane misses the rough.
    bool Cut(const PLANE& plane, double* weight, double* share);
    void FillSection(CVitrelLayer& section, const PLANE& plane, const CONFORM& view, double weight, double share);
    void ShowStored(int index);
    // The camera of the scene manager's first scene, or null.
    SceneCamera* FirstCamera() const;
    void ToggleFrozen(int index);

    int32_t activeCollection_ = -1;
    int32_t activePhoto_ = -1;
    CVitrelDoc* document_;
    CKavemVitrelInclusion* activeInclusion_ = nullptr;
    double scalar_ = -1.0;
    std::vector<IVitrelSolution*> solutions_;
    IVitrelSolution* activeSolution_ = nullptr;
    std::array<std::unique_ptr<CVitrelLayer>, 3> sections_;
    std::array<std::unique_ptr<CVitrelLayer>, 7> stored_;
    CVitrelLayer* frozen_ = nullptr;
    std::vector<std::vector<uint8_t>> userData_;
    std::vector<Body> bodies_;
    std::vector<std::unique_ptr<RoughWindowRecord>> roughWindows_;
    int32_t stateWord_ = 0;
    WorkSpace* workspace_;
    std::array<POLYHEDRON*, 4> polyhedra_{};
    uint8_t flagA_ = 0;
    uint8_t flagB_ = 0;
    std::string appraisalText_;
};
