#pragma once
// Recognition of one stone in another through the outside recognition
// module, loaded for each call and freed after it; and the imported
// solutions listed under the tree group "Imported".

#include "devoru/Devoru.h"
#include "viewer/gem/RecognitionContract.h"

class TreeModel;
namespace Kavem {
class KavemModel;
}

// A recognition result object; every getter answers false until its value
// is set.
class CRecognitionResultInfo final : public TBlwRefCounted<IRecognitionResultInfo> {
public:
    CRecognitionResultInfo();
    int QueryImpl(const GUID* id, void** out) override;
    void SetTransform(const CONFORM* transform) override;
    bool GetTransform(CONFORM* transform) const override;
    void SetMatch(double value) override { SetReal(0, value); }
    bool GetMatch(double* value) const override { return GetReal(0, value); }
    void SetSecondValue(double value) override { SetReal(1, value); }
    bool GetSecondValue(double* value) const override { return GetReal(1, value); }
    void SetThirdValue(double value) override { SetReal(2, value); }
    bool GetThirdValue(double* value) const override { return GetReal(2, value); }

private:
    void SetReal(int index, double value);
    bool GetReal(int index, double* value) const;

    CONFORM transform_;
    bool transformSet_ = false;
    double reals_[3] = {};
    bool realSet_[3] = {};
};

// Moves second onto first: the transform and the match value (1.0 when the
// module gives none). False, nothing written, when a polyhedron has fewer
// than three vertices, the module is missing or broken (a box says so) or
// the recognizer refuses a step. Any thread: boxes go to the GUI thread.
bool AlignByRecognition(const POLYHEDRON* first, const POLYHEDRON* second, CONFORM* transform, double* match);
// The match value of the two stones only.
bool CompareByRecognition(const POLYHEDRON* first, const POLYHEDRON* second, double* match);

// Lists the imported model's solutions under the group "Imported" of the
// tree's top model (made when missing), each first moved by the transform
// when move is set. False without an imported model or when the group
// cannot be had; true, tree untouched, when it has no solutions.
bool AddImportedSolutions(TreeModel* tree, Kavem::KavemModel* imported, bool move, const CONFORM& transform);
