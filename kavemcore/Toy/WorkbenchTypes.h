#pragma once
// The developer workbench's start-up registrations and its static objects.

#include "Geometry/VornCubes.h"
#include "KavemApi.h"

// The weight a cube search's selector gives a candidate point near an
// already selected cube: the plain weight grows with the distance to the
// cube's point, relative to the cube's and its parent's sizes; the Dravik
// weight is 0 inside (parP - 1) half-widths and tends to parK outside.
class KAVEM_API SELECTION_WEIGHT final : public VornCubes::SelectionModel {
public:
    SELECTION_WEIGHT(int plain, double scale, double parP, double parK)
        : plain(plain), scale(scale), parP(parP), parK(parK)
    {
    }
    double groupFactor(const VornCubes::EvaluationGroup& group, const VornCubes::Point& point) const override;
    double factor(const VornCubes::Cube& selected, const VornCubes::Point& point) const override;

    // The weight of x for a box of reference point x0, half-width h and
    // parent half-width H.
    double weight(double x, double x0, double h, double H) const;

    int plain;     // 1: plain weight, 0: Dravik weight
    double scale;  // the plain weight's size threshold
    double parP;
    double parK;
};

// {plain, 0.1, 0, 0}: what a selector takes when given no model.
KAVEM_API extern const SELECTION_WEIGHT DefaultCubeSelectionModel;
// Makes it the cube search's default (start-up).
KAVEM_API void InstallDefaultCubeSelectionModel();

// The workbench's object types: "Object show" (7683).
KAVEM_API void RegisterWorkbenchObjectTypes();
