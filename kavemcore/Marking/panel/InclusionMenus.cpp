/*
 * Builds the clarity menus and carries out what is chosen in them. A sphere entry passes a size to
 * a maker that works the grade out again from the clarity table, builds the body and announces the
 * new inclusion. A grade entry passes a group number, which is turned back into a name through the
 * current appraiser before the inclusion is regraded. Both ways end at the marking panel, if there
 * is one.
 */
#include "Marking/panel/InclusionMenus.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ClarityGrades.h"
#include "appraise/GradeRecords.h"
#include "document/Inclusion3D.h"
#include "mainlib/Events.h"
#include "document/Inclusion.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Menu.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace {

// The sphere entries: the grades VVS1 to I2 of the grade table.
constexpr int kFirstSphere = 1;
// FillGradeSphereMenu reads the table up to this index without looking at its count, so the table
// needs at least ten grades.
constexpr int kLastSphere = 9;

int SphereClass(int grade)
{
    if (grade <= 2)
        return 2;
    return grade <= 6 ? 0 : 1;
}

void ChooseSphere(void*, int value)
{
    MakeGradeSphereInclusion(value);
}

void ChooseGrade(void* argument, int group)
{
    // The appraiser is asked again at the click, not remembered from when the menu was filled;
    // with none, or no name for the group, the grade stays.
    auto* inclusion = static_cast<INCLUSION_3D*>(argument);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (const char* name = appraiser ? AppraiserGroupName(appraiser, group) : nullptr)
        ChangeInclusionGrade(inclusion, name);
}

}  // namespace

void FillGradeSphereMenu(MENU* menu, void*)
{
    const char* const* names = nullptr;
    const int* limits = nullptr;
    GetClarityGradeTable(&names, &limits, nullptr);
    for (int i = kFirstSphere; i <= kLastSphere; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "Sphere %s", names[i]);
        // One less than the limit, because MakeGradeSphereInclusion looks for the first limit
        // strictly greater than the value: with rising limits, a limit of 100 gives 99, which
        // leads back to the same grade.
        menu->addValueItem(&ChooseSphere, nullptr, limits[i] - 1, label, 0);
    }
}

INCLUSION_3D* MakeGradeSphereInclusion(int value)
{
    const char* const* names = nullptr;
    const int* limits = nullptr;
    const int count = GetClarityGradeTable(&names, &limits, nullptr);
    int grade = count - 1;
    for (int i = 0; i < count; ++i)
        if (limits[i] > value) {
            grade = i;
            break;
        }
    // Half the diameter, from micrometres to millimetres: 100 gives a radius of 0.05. The last
    // argument of the maker grows with the size, here to 70.
    const double radius = value * 0.0005;
    std::unique_ptr<POLYHEDRON> sphere(MakeEllipsoidPolyhedron(radius, radius, radius, value / 2 + 20));
    IInclusion* body = MakeConvexInclusion();
    // The unique_ptr still owns the sphere and deletes it on return, so this relies on
    // setPolyhedron not keeping the pointer.
    AsPolyhedronInclusion(body)->setPolyhedron(sphere.get());

    auto* inclusion = new INCLUSION_3D();
    inclusion->setGeometry(body);
    const std::string name = std::string(names[grade]) + " 3D-inclusion";
    inclusion->setName(name.c_str());
    NotifyColorPanels(inclusion);
    RaiseObjectCreated(inclusion);
    inclusion->setGradeText(names[grade]);
    inclusion->refreshCloudGrade();
    if (MarkingOutPanel* panel = GetMarkingPanel())
        panel->addToEnvironment(inclusion, static_cast<uint32_t>(SphereClass(grade)), true);
    return inclusion;
}

void FillGradeChangeMenu(MENU* menu, void* argument)
{
    auto* inclusion = static_cast<INCLUSION_3D*>(argument);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!inclusion || !appraiser)
        return;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    const char* current = inclusion->gradeText();
    for (int g = first; g <= last; ++g) {
        const char* name = AppraiserGroupName(appraiser, g);
        if (!name)
            continue;
        const bool checked = current && std::string(current) == name;
        menu->addCheckValueItem(&ChooseGrade, inclusion, g, name, checked ? 1 : 0);
    }
    menu->addDependent(inclusion);
}

void ChangeInclusionGrade(INCLUSION_3D* inclusion, const char* grade)
{
    if (!inclusion || !grade)
        return;
    const char* old = inclusion->gradeText();
    const char* name = inclusion->getName();
    // An empty old grade would match every name and put the new grade in front of it, hence the
    // test for content. "VS1 3D-inclusion" regraded to SI2 becomes "SI2 3D-inclusion"; a name
    // without the prefix is kept.
    if (old && *old && name && strncasecmp(name, old, std::strlen(old)) == 0) {
        const std::string renamed = std::string(grade) + (name + std::strlen(old));
        inclusion->setName(renamed.c_str());
    }
    // Set only after the renaming, which still needs the old text, and before the refresh, which
    // has to see the new one.
    inclusion->setGradeText(grade);
    inclusion->refreshCloudGrade();
    if (MarkingOutPanel* panel = GetMarkingPanel())
        RaiseObjectChanged(panel);
}
