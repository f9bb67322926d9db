#pragma once
// What the engine installs as it starts for planning on a marking panel:
// the panel's type and commands, the stored types, the placement's
// restriction collector and its grade-class maker.

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/solution/Marking.h"
#include "document/FigureTypes.h"
#include "mainlib/MainThreadCalls.h"
#include "scan/BodySplit.h"
#include "scan/VornRestrictionCollector.h"

namespace marking_test {

inline void InstallPlanning()
{
    RegisterRunOnMainThreadHandler();
    RegisterMarkingPanelType();
    RegisterFigureTypes();
    RegisterLayerTypes();
    RegisterBagType();
    RegisterDiamondStorageType();
    RegisterDefectTypes();
    RegisterInclusionType();
    InstallInclusionGeometry();
    RegisterMethodTypes();
    RegisterMarkingType();
    InstallVornRestrictionCollector();
    InstallGradeClassPlacement();
    InstallMarkingPanelHooks();
}

}  // namespace marking_test
