#pragma once
// Helpers of the crystal and fragment panel tests: the panel fixture of the
// figure panels, deferred calls run, and typed values.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "document/Octahedron.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

namespace crystal_panels {

class CrystalPanelTest : public figure_panels::PanelTest {
protected:
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    // Typed into the field and entered, then the posted handler run.
    template <class FIELD>
    static void Type(FIELD* field, const char* text)
    {
        field->setText(text);
        field->fireCallback();
        Run();
    }
};

// A crystal of eight equal face distances, named "Crystal %i".
inline OCTAHEDRON_ENTRY* CrystalFigure(double distance)
{
    double d[8];
    for (double& v : d)
        v = distance;
    return new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
}

}  // namespace crystal_panels
