#pragma once
// Clarity grading on copies: how visible each inclusion is through the
// crown of a diamond, scored by the size, kind and number of its images,
// and the diamond's assumed grade from its worst inclusion. Nothing here
// touches the open model; the estimator copies what is needed first.

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/InclusionSize.h"  // ClarityGradeName
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/scene/ZoneCalc.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class POLYHEDRON;

// One group of inclusion images.
struct ClarityGroup {
    int32_t category = 0;  // 0 over the table, 1 beside it, 3 no table outline
    int32_t kind = 2;
    int32_t count = 0;
    int32_t code = 0;  // count factor code: 1, 3 or 6
    double size = 0;   // largest image, mm
    double score = 0;
    std::string name;
    int32_t grade = 0;
    bool borderline = false;
};

// 0.5 i + 0.25, i the first size threshold above the size in micrometres.
double InclusionSizeScore(double sizeMm);
// The largest k in 7..1 whose threshold of the category's row the score
// passes, else 0.
int ClarityGradeIndex(double score, int category);
// Counts an image of size h into the group.
void AddClarityImage(ClarityGroup* group, double h);
// Score, grade, name and borderline flag from size, kind and count.
void GradeImageGroup(ClarityGroup* group);
// 5 and 3 for the two families of special types, else 2.
int ClarityKindOfType(const GUID& type);

// The best image group of the inclusion seen through the crown; false
// without either polyhedron.
bool GradeInclusion(const POLYHEDRON* diamond, double refractiveIndex, const POLYHEDRON* inclusion, int kind,
                    int variant, ClarityGroup* best);

// What grading reads of one inclusion, copied on the GUI thread.
struct ClarityInclusionInput {
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::string name;           // with " [sandwich]" for a divided one
    std::string appraiserText;  // its grade by the current appraiser
    int kind = 2;
};

struct ClarityInput {
    std::unique_ptr<POLYHEDRON> diamond;  // placed
    double refractiveIndex = 2.42;
    std::vector<ClarityInclusionInput> inclusions;
};

// Grades every inclusion and writes lines, summary and clarity name into
// the result under its lock. False, with the result unchanged, when cancel
// was set meanwhile.
bool ComputeClarity(const ClarityInput& input, ClarityResult* result, const std::atomic<bool>* cancel = nullptr);
