#pragma once
// Shared pieces of the figure tests: a cube polyhedron, figures around it,
// a cut of kind 0 for the stored-cutting path, and a fixture that
// registers the types and cuttings and removes every object afterwards.

#include "document/TypeRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "PrintCapture.h"
#include "GeometryModels/BrilliantCut.h"
#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/SystemRegistry.h"
#include "document/VersionObjects.h"
#include "document/FigureTypes.h"
#include "document/Project.h"
#include "document/DeleteObjects.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace figtest {

using vt_test::MakeCube;

inline std::string& gPrinted = vt_test::CapturedPrint();


// A brilliant under a cutting of its own with kind 0: stored through the
// cutting reference.
inline const GUID kPlainGuid{0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class PlainCut : public BRILLIANT_CUT {
public:
    explicit PlainCut(const double* block) : BRILLIANT_CUT(block) { setCutting(kPlainGuid, "Plain"); }
    int cutKind() override { return 0; }
    const GUID* originalCuttingGuid() override { return &kPlainGuid; }
    DIAMOND_PRICE* cloneSelf() override
    {
        auto* copy = new PlainCut(parameterBlock());
        copyValues(*copy, *this);
        copy->recalculate();
        return copy;
    }
};

inline DIAMOND_PRICE* MakePlainModel()
{
    BRILLIANT_CUT brilliant;
    PlainCut prototype(brilliant.parameterBlock());
    return prototype.cloneSelf();
}

class FigureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearObjectTypes();
        CreateProgramVersions();
        RegisterModuleObjectTypes();
        RegisterFigureTypes();
        RegisterLayerTypes();
        RegisterDiamondStorageType();
        RegisterDefectTypes();
        DestroyAllCuttings();
        RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
        RegisterCutting(MakePlainModel(), "Plain", "Plain", "Plain.so", 0);
        gPrinted.clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        for (OBJECT* root : {&FiguresRoot, &MethodsRoot, &ProcessObjectsRoot, &SaveLoadPanelRoot})
            DeleteObject(root);
        SetPrintFunction(nullptr);
        DestroyAllCuttings();
    }
};

}  // namespace figtest
