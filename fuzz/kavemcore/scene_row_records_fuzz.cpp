// The stored records of the scene rows: the first byte picks the reader
// ("SCF0" of a figure row, "SCM0" of the movement row, "SCC0" of the
// group-defect, contour and light rows), the rest is the record. The rows
// are read without a scene or a shown object, as a project read makes them.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "ui/scene/FigureSceneObject.h"
#include "ui/scene/GroupDefectSceneObject.h"
#include "ui/scene/LightSceneObject.h"
#include "ui/scene/MovementSceneObject.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

namespace scene_row_records_fuzz {

template <SCENE_OBJECT* (*New)()>
OBJECT* MakeRow()
{
    return New();
}

void WriteRowSeed(const std::string& dir, const char* name, char kind, SCENE_OBJECT* row)
{
    VtFuzzWriteSeed(dir, name, rf::Record(kind, *row));
    delete row;
}

}  // namespace scene_row_records_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    namespace s = scene_row_records_fuzz;
    rf::QuietWithFonts();
    s::WriteRowSeed(dir, "scf0", 0, NewFigureSceneObject());
    auto* figure = static_cast<FigureSceneObject*>(NewFigureSceneObject());
    figure->options |= FIGURE_OPT_DEFOS | FIGURE_OPT_REFRACTION;
    figure->refractiveIndex = 2.417;
    s::WriteRowSeed(dir, "scf0-defos", 0, figure);
    s::WriteRowSeed(dir, "scm0", 1, NewMovementSceneObject());
    s::WriteRowSeed(dir, "scc0-group-defect", 2, NewGroupDefectSceneObject());
    s::WriteRowSeed(dir, "scc0-contour", 3, NewContourSceneObject());
    s::WriteRowSeed(dir, "scc0-light", 4, NewLightSceneObject());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace s = scene_row_records_fuzz;
    static const rf::RecordReader readers[] = {
        {&s::MakeRow<&NewFigureSceneObject>, false},
        {&s::MakeRow<&NewMovementSceneObject>, false},
        {&s::MakeRow<&NewGroupDefectSceneObject>, false},
        {&s::MakeRow<&NewContourSceneObject>, false},
        {&s::MakeRow<&NewLightSceneObject>, false},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
