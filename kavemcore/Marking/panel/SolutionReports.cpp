/*
 * Reports on the marking panel's selected solutions and builds new objects from them. The reports
 * and the form builder start from one selection helper, which turns a null panel into an empty
 * list, then walk the solutions and their diamonds and print through the current print function.
 * Models that must be brought to a common size are changed on clones, so the selected diamonds
 * keep their own size. The base contour functions work on the process page instead and copy the
 * contour through a memory stream before handing it on.
 */
#include "Marking/panel/SolutionReports.h"

#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingDescription.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/RunObjects.h"
#include "document/ProjectMemoryStream.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/ObjectEvents.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/PomarelShoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kInspectionDegrees = 57.29577951308232;

std::vector<MARKING*> InspectionSelected(MarkingOutPanel* panel)
{
    std::vector<MARKING*> out;
    if (panel)
        panel->collectSolutions(out, true);
    return out;
}

// Takes over an array made with new[], copies it and frees it; null becomes an empty string. The
// caller must not use the pointer afterwards.
std::string InspectionText(char* text)
{
    std::string s = text ? text : "";
    delete[] text;
    return s;
}

std::string InspectionDescription(const MARKING* m) { return InspectionText(DescribeMarking(m, 4)); }

DEVORU InspectionTableNormal(const DIAMOND_STORAGE* d) { return d->placement.spin(DEVORU(0, 0, 1)); }

// A copy of the model at size 6, recalculated; null when it has none.
std::unique_ptr<DIAMOND_PRICE> InspectionSixMillimetres(const DIAMOND_STORAGE* d)
{
    if (!d || !d->model)
        return nullptr;
    std::unique_ptr<DIAMOND_PRICE> copy(d->model->cloneSelf());
    if (!copy)
        return nullptr;
    const double size = 6.0;
    copy->setValue(1, &size);
    copy->recalculate();
    return copy;
}

const char* InspectionName(const MARKING* m)
{
    const char* n = GetObjectName(m);
    return n ? n : "";
}

}  // namespace

int SelectSolutionCommand(int, char**) { return 0; }

namespace {

CommandBinding gSelectSolutionBinding("SelectSolution", &SelectSolutionCommand);

}  // namespace

// Tilt is the angle between the normal and +z, azimuth the direction of its xy part from +x. For
// the normal (0, 1, 0) both are 90, so the text ends in (90.00; 90.00). The normal must have unit
// length, because n.z goes straight into acos.
std::string FormatTablePlane(const PLANE& plane)
{
    const DEVORU& n = plane.normal;
    double tilt = 0, azimuth = 0;
    // The two vertical cases are split off because rounding can push n.z slightly past 1 or -1,
    // where acos gives NaN. A vertical normal has no azimuth, so it stays 0.
    if (n.z + 1 < 1e-14) {
        tilt = 180;
    } else if (n.z - 1 > -1e-14) {
        tilt = 0;
    } else {
        tilt = std::acos(n.z) * kInspectionDegrees;
        if (tilt > 0 && tilt < 180)
            azimuth = std::atan2(n.y, n.x) * kInspectionDegrees;
    }
    const char* format = "Plane %.5f %.5f %.5f dist %.3f (%.2f; %.2f)";
    // The first call just measures, the second writes. The terminating zero lands on the string's
    // own terminator, so a size of out.size() + 1 stays within bounds.
    const int length = std::snprintf(nullptr, 0, format, n.x, n.y, n.z, plane.d, tilt, azimuth);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, n.x, n.y, n.z, plane.d, tilt, azimuth);
    return out;
}

void PrintSolutionInfo(MarkingOutPanel* panel)
{
    const std::vector<MARKING*> selected = InspectionSelected(panel);
    PRINT_FUNCTION print = GetPrintFunction();
    const int count = static_cast<int>(selected.size());
    print("Selected %i solution%s\n", count, count > 1 ? "s" : "");
    for (int k = 0; k < count; ++k) {
        MARKING* m = selected[static_cast<size_t>(k)];
        if (k > 0)
            print("\n");
        const int n = m->diamondCount();
        print("\tSolution #%i: %i diamond%s. %s\n", k + 1, n, n > 1 ? "s" : "", InspectionDescription(m).c_str());
        for (int j = 0; j < n; ++j) {
            DIAMOND_STORAGE* d = m->getDiamond(j);
            if (!d)
                continue;
            PLANE plane;
            plane.normal = InspectionTableNormal(d);
            // The plane passes through the placement's shift, so d is minus the dot product of
            // normal and shift. Normal (0, 0, 1) and shift (1, 2, 3) give -3.
            plane.d = -(plane.normal | d->placement.shift);
            print("\t\t%s  %s\n", InspectionText(DescribeDiamonds(d, nullptr, nullptr, 4)).c_str(),
                  FormatTablePlane(plane).c_str());
        }
    }
}

void PrintSolutionDifferences(MarkingOutPanel* panel)
{
    const std::vector<MARKING*> selected = InspectionSelected(panel);
    if (selected.empty() || selected[0]->diamondCount() < 1)
        return;
    PRINT_FUNCTION print = GetPrintFunction();
    MARKING* first = selected[0];
    const int count = static_cast<int>(selected.size());
    print("Selected %i solution%s. Calculate different to first solution (%s).\n", count, count > 1 ? "s" : "",
          InspectionDescription(first).c_str());
    for (int k = 1; k < count; ++k) {
        MARKING* m = selected[static_cast<size_t>(k)];
        print("\tSolution #%i: %s\n", k + 1, InspectionDescription(m).c_str());
        // Diamonds are paired by index: with 3 in the first solution and 2 in this one, the third
        // is left out. Pairs lacking a diamond or a model print nothing, and neither does a
        // negative distance.
        const int both = std::min(first->diamondCount(), m->diamondCount());
        for (int j = 0; j < both; ++j) {
            auto a = InspectionSixMillimetres(first->getDiamond(j));
            auto b = InspectionSixMillimetres(m->getDiamond(j));
            if (!a || !b)
                continue;
            const double distance = MaxVertexShift(*a, *b);
            if (distance >= 0)
                print("\t\tDistance %.3f\n", distance);
        }
    }
}

void CompareSolutionDirections(MarkingOutPanel* panel)
{
    const std::vector<MARKING*> selected = InspectionSelected(panel);
    if (selected.size() < 2) {
        error_printf("At least 2 solutions should be selected in Solution list\n");
        return;
    }
    std::vector<MARKING*> references, tested;
    if (selected.size() == 2) {
        references.push_back(selected[0]);
        tested.push_back(selected[1]);
    } else {
        // With three or more solutions, colours form the two groups: c0 is the first solution's
        // colour, c1 the first colour that differs from it. If c1 stays equal to c0, there is just
        // one colour.
        const int c0 = SolutionColour(selected[0]);
        int c1 = c0;
        for (MARKING* m : selected)
            if (SolutionColour(m) != c0) {
                c1 = SolutionColour(m);
                break;
            }
        std::vector<MARKING*> of0, of1;
        int others = 0;
        for (MARKING* m : selected) {
            const int c = SolutionColour(m);
            if (c == c0)
                of0.push_back(m);
            else if (c == c1)
                of1.push_back(m);
            else
                ++others;
        }
        if (c1 == c0) {
            // One colour only: the others against the first.
            message_printf("All soultions has the same color. Calculate distance to one of them.\n");
            references.push_back(of0[0]);
            tested.assign(of0.begin() + 1, of0.end());
        } else if (of1.size() < of0.size()) {
            // The larger group is the reference and the smaller is tested: 3 solutions of c0 and 2
            // of c1 mean that the 2 are measured against the 3. On equal sizes c0's group is
            // tested.
            references = of0;
            tested = of1;
        } else {
            references = of1;
            tested = of0;
        }
        if (others > 0)
            message_printf("%i soultions has different colors. Ignored\n", others);
    }
    // A solution's direction is the table normal of its first diamond. A solution without one is
    // reported and left out, whether it is a reference or tested.
    const auto direction = [](MARKING* m, DEVORU& out) {
        DIAMOND_STORAGE* d = m->diamondCount() > 0 ? m->getDiamond(0) : nullptr;
        if (!d) {
            message_printf("Could not found diamond in solution %s.\n", InspectionName(m));
            return false;
        }
        out = InspectionTableNormal(d);
        return true;
    };
    std::vector<std::pair<MARKING*, DEVORU>> refs;
    for (MARKING* r : references)
        if (DEVORU d; direction(r, d))
            refs.emplace_back(r, d);
    for (MARKING* t : tested) {
        DEVORU d;
        if (!direction(t, d))
            continue;
        // Larger than the 90 degrees an angle can reach here, so the first reference replaces it.
        double best = 1000;
        MARKING* nearest = nullptr;
        for (const auto& [r, rd] : refs) {
            // The absolute value treats opposite normals as one direction. Cosines above 0.999999,
            // which is about 0.08 degrees, count as 0; this also keeps a product rounded above 1
            // away from acos.
            const double c = std::fabs(d | rd);
            const double angle = c > 0.999999 ? 0 : std::acos(c) * kInspectionDegrees;
            if (angle < best) {
                best = angle;
                nearest = r;
            }
        }
        GetPrintFunction()("Distance for %s is %.3f degrees (solution %s)\n", InspectionName(t), best,
                           nearest ? InspectionName(nearest) : "");
    }
}

void CreateDiamondForms(MarkingOutPanel* panel)
{
    const std::vector<MARKING*> selected = InspectionSelected(panel);
    DIAMOND_CUT_GROUPS groups(0.02);
    for (MARKING* m : selected)
        for (int j = 0; j < m->diamondCount(); ++j)
            if (DIAMOND_STORAGE* d = m->getDiamond(j))
                GroupDiamondsByCut(groups, d).push_back(d);
    // The stable sort leaves groups with equal references in the order they had.
    std::stable_sort(groups.groups.begin(), groups.groups.end(),
                     [](const auto& a, const auto& b) { return a.reference < b.reference; });
    for (auto& group : groups.groups) {
        auto marking = std::make_unique<MARKING>();
        int i = 0;
        for (DIAMOND_STORAGE* d : group.diamonds) {
            // The clone is what gets moved, resized, coloured and renamed. A failed clone does not
            // advance i, so names and colours stay consecutive: Diam 1, Diam 2.
            DIAMOND_STORAGE* copy = d->clone();
            if (!copy)
                continue;
            copy->placement = BASIS();
            if (copy->model) {
                const double size = 6.0;
                copy->model->setValue(1, &size);
                copy->model->recalculate();
            }
            copy->colour = GetDistinctColor(i);
            char name[32];
            std::snprintf(name, sizeof name, "Diam %i", i + 1);
            copy->setName(name);
            marking->addDiamond(copy);
            ++i;
        }
        // get() leaves ownership with the unique_ptr, so this marking is destroyed when the pass
        // ends.
        AddSolutionToMarkingPanel(marking.get(), 0, 0);
    }
}

bool HasBaseContour(MarkingOutPanel* panel)
{
    OBJECT* base = panel ? ProcessPageOf(panel)->baseContour->get() : nullptr;
    return IsContour(base) != 0;
}

bool ShowBaseContour(MarkingOutPanel* panel)
{
    if (!HasBaseContour(panel))
        return false;
    // Through a stream that keeps the name (references are left out).
    OBJECT* base = ProcessPageOf(panel)->baseContour->get();
    // Made from the type number alone, so the result is checked again before the static_cast below
    // treats it as a contour.
    OBJECT* copy = CreateObjectOfType(base->getType());
    if (!IsContour(copy)) {
        delete copy;
        return false;
    }
    // If writing or reading raises _ErrorState, the half-filled copy is deleted; at this point it
    // has not yet reached the contour list or a view.
    try {
        PROJECT_MEMORY_STREAM stream(256);
        base->write(stream);
        copy->read(stream);
    } catch (const _ErrorState&) {
        delete copy;
        return false;
    }
    auto* contour = static_cast<CONTOUR*>(copy);
    SetObjectName(contour, "Base contour");
    AddContourToControl(contour);
    if (SCENE_PANEL* view = AsScenePanel(GetCurrentObject())) {
        view->addObject(contour);
        view->refresh();
    } else {
        RaiseObjectCreated(contour);
    }
    WAKEUP_EVENTS[WAKE_INPUT].SetEvent();
    return true;
}
