#pragma once
// The stones of the open model for plug-ins: the solutions with the active
// diamond, a diamond of a solution (over its model-tree item) and the
// polished stone of a polished-diamond model.

#include "devoru/Devoru.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/RefCountImpl.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <string>

class DiamondTreeItem;
class POLYHEDRON;
class WorkSpace;
namespace Kavem {
class GeometricModel;
class IQueryGuid;
}

// The cutting identifier the polished stone reports.
constexpr GUID POLISHED_STONE_CUTTING = MakeGuid("{F19CEDBA-59EC-4E93-9463-5FD6E0CF4DBB}");
// Host event: the active diamond changed.
constexpr int HOST_EVENT_ACTIVE_DIAMOND = 1281;

// The orientation of a similarity: its rotation, shift and scale (the cube
// root of the determinant). False when the matrix is no scaled rotation
// (the orientation is then left as it was, unless only the rebuilt
// similarity differs).
bool ConformFromSimilarity(const MATRIX& matrix, const DEVORU& shift, CONFORM* out);

// Carats of a polyhedron in cubic millimetres at a density in grams per
// cubic centimetre; 0 without one.
double MassFromVolume(const POLYHEDRON* polyhedron, double density);

class CVitrelDiamondAutomation final : public TVitrelRefCountDelete<IVitrelDiamondAutomation> {
public:
    CVitrelDiamondAutomation(WorkSpace* workspace, DiamondTreeItem* item);

    int GetVersion() override { return 18; }
    IPolyhedronPtr* GetPolyhedron() override;
    CONFORM* GetConform() override;
    CONFORM* GetCutConform() override;
    const GUID* GetCuttingId() override;
    CONFORM* GetPlacement() override;
    bool SetPlacement(const CONFORM* placement) override;
    IParameterAppraiser* GetParametersAppraiser() override;
    int GetAttachment() override { return 0; }
    double GetMass() override;
    int QueryOptimizationData(int kind, int value) override;
    double GetMassFromVolume() override;
    const char* GetGradeText() override;
    int GetRandomMarker() override;
    int GetParameterMode() override;
    bool SetParameterMode(int mode) override;
    bool GetCutParameter(int index, double* value) override;
    bool SetCutParameter(int index, double value) override;
    // Kinds 1-3: the recognition texts of a registered recognition service
    // (null without one; "Error" while it gives no result); 4097: the
    // item's name.
    const char* GetText(int kind) override;

    DiamondTreeItem* GetItem() const { return item_; }

private:
    ~CVitrelDiamondAutomation() override;
    const Kavem::GeometricModel* Model() const;
    const char* RecognitionText(int number);

    WorkSpaceRef workspace_;
    DiamondTreeItem* item_;
    CONFORM orientation_;
    CONFORM cutConform_;
    GUID cutting_{};
    std::string grade_;
    std::string text_;
    IRecognitionTexts* recognition_ = nullptr;  // one reference, kept once given
};

class CVitrelPolishedAutomation final : public TVitrelRefCountDelete<IVitrelDiamondAutomation> {
public:
    CVitrelPolishedAutomation(WorkSpace* workspace, Kavem::IQueryGuid* model);

    int GetVersion() override { return 18; }
    IPolyhedronPtr* GetPolyhedron() override;
    CONFORM* GetConform() override { return &orientation_; }
    CONFORM* GetCutConform() override { return &cutConform_; }
    const GUID* GetCuttingId() override { return &POLISHED_STONE_CUTTING; }
    CONFORM* GetPlacement() override { return &placement_; }
    bool SetPlacement(const CONFORM* placement) override;
    IParameterAppraiser* GetParametersAppraiser() override { return nullptr; }
    int GetAttachment() override { return 0; }
    double GetMass() override;
    int QueryOptimizationData(int, int) override { return 0; }
    double GetMassFromVolume() override { return GetMass(); }
    const char* GetGradeText() override { return nullptr; }
    int GetRandomMarker() override { return 1; }
    int GetParameterMode() override { return 0; }
    bool SetParameterMode(int) override { return false; }
    bool GetCutParameter(int, double*) override { return false; }
    bool SetCutParameter(int, double) override { return false; }
    const char* GetText(int) override { return ""; }

private:
    ~CVitrelPolishedAutomation() override = default;

    WorkSpaceRef workspace_;
    Kavem::IQueryGuid* model_;
    CONFORM orientation_;
    CONFORM cutConform_;
    CONFORM placement_;
};

// The solutions with the active diamond; as a listener it accepts host
// event 1's message and nothing else, and does nothing with it.
class CVitrelSolutionAutomation final : public TVitrelRefCountDelete<IVitrelSolutionAutomation>,
                                        public IOnMessageListener {
public:
    explicit CVitrelSolutionAutomation(WorkSpace* workspace) : workspace_(WorkSpaceRefOf(workspace)) {}

    int GetVersion() override { return 18; }
    IVitrelDiamondAutomation* GetActiveDiamond() override;
    bool Activate(IVitrelDiamondAutomation* diamond) override;
    int GetSolutionCount() override;
    IVitrelSolution* GetSolution(int index) override;
    // The model's active solution: its item alone is shown.
    bool ShowOnlySolution(IVitrelSolution* solution) override;
    IVitrelSolution* GetActiveSolution() override;
    bool SelectSolution(IVitrelSolution* solution) override;
    // The model takes no solution objects.
    bool CanAddSolution(Kavem::Solution*) override { return false; }
    IVitrelSolution* AddSolution(Kavem::Solution*) override { return nullptr; }
    bool OnMessage(int channel, const GUID* message, intptr_t value) override;
    static bool Available(class CVitrelAutomation* root);

private:
    ~CVitrelSolutionAutomation() override = default;
    // The active diamond item: the last marked one, depth first.
    DiamondTreeItem* ActiveItem() const;

    WorkSpaceRef workspace_;
};

// The face of the diamond item whose engine object is the one given, made
// on first request and kept by the item; with a reference for the caller.
// Null without a document or such an item.
IVitrelDiamondAutomation* GetDiamondAutomation(WorkSpace* workspace, Kavem::IQueryGuid* engineObject);
