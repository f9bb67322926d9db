#pragma once
// Shared pieces of the figure tests: a cube polyhedron, figures around it,
// a cut of kind 0 for the stored-cutting path, and a fixture that
// registers the types and cuttings and removes every object afterwards.

#include "Device/TypeRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "PrintCapture.h"
#include "Geometry/DIAMOND/BrilliantCut.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/VersionObjects.h"
#include "document/FigureTypes.h"
#include "document/Project.h"
#include "scan/DeleteObjects.h"
#include "ui/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace figtest {

inline std::string& gPrinted = vt_test::CapturedPrint();

// The cube [-h, h]^3 with outward loops and planes.
inline POLYHEDRON* MakeCube(double h = 1.0)
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto* cube = new POLYHEDRON(loops);
    const double c[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    for (int i = 0; i < 8; ++i)
        cube->vertices[i] = DEVORU(c[i][0], c[i][1], c[i][2]);
    cube->computeSidePlanes();
    return cube;
}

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
