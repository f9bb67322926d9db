#pragma once
// A planning project with one object of every stored kind, built in the
// current workspace and saved by our own writer: a brilliant, a crystal
// with two layers, a fragment with a group defect, an ellipse defect, a
// user diamond, and two marking panels with three solutions between them
// plus an older "MA01" marking that names one of the crystal's layers
// twice. Used by the loading tests and the project reader's fuzz seeds.

#include "document/TypeRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/SystemRegistry.h"
#include "document/VersionObjects.h"
#include "appraise/GradeRecords.h"
#include "document/Octahedron.h"
#include "document/DiamondStorage.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/DeleteObjects.h"
#include "ui/toolkit/Panel.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rich_project {


// The object types and the cuttings a rich project needs.
inline void RegisterTypes()
{
    ClearObjectTypes();
    CreateProgramVersions();
    RegisterModuleObjectTypes();
    RegisterFigureTypes();
    RegisterLayerTypes();
    RegisterDiamondStorageType();
    RegisterDefectTypes();
    RegisterMarkingType();
    RegisterMarkingPanelType();
    DestroyAllCuttings();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
    RegisterCutting(new USERDIAMOND(), "_User_Diamond_", "User diamond", "Kavem.exe", 0);
}

// Every object of the workspace goes, the marking panels included.
inline void ClearWorkspace()
{
    ClearProject();
    for (OBJECT* root : {&FiguresRoot, &MethodsRoot, &ProcessObjectsRoot, &SaveLoadPanelRoot})
        DeleteObject(root);
    while (MarkingOutPanel* panel = GetMarkingPanel())
        delete panel;
}

// A solution keeping stone (taken; a brilliant when null) with one layer.
inline MARKING* Solution(int number, const char* name, DIAMOND_PRICE* stone = nullptr)
{
    auto* marking = new MARKING;
    marking->setNumber(number);
    marking->setName(name);
    auto* kept = new DIAMOND_STORAGE(stone ? stone : MakeDefaultBrilliantModel());
    kept->price = 100.0 * number;
    kept->mass = 0.5 * number;
    marking->addDiamond(kept);
    marking->addLayer(new OBJECT_LAYER(nullptr, 0.2));
    marking->setLayerData(0, 0, -1);
    return marking;
}

inline MarkingOutPanel* Panel(const char* title)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->setTitle(title);
    LinkObjects(&PanelList, panel);
    return panel;
}

// The names of the figures on the figures root, in link order.
inline std::vector<std::string> FigureNames()
{
    std::vector<std::string> names;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (OBJECT* o = l->target(); o && IsFigure(o))
            names.emplace_back(o->getName() ? o->getName() : "");
    return names;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t U32At(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A project file's directory entry, in file order.
struct Entry {
    size_t at;  // where the entry stands in the file
    uint32_t offset, id, type, size;
};

inline std::vector<Entry> DirectoryOf(const std::string& bytes)
{
    std::vector<Entry> entries;
    if (bytes.size() < 16)
        return entries;
    const uint32_t n = U32At(bytes, 8);
    for (uint32_t i = 0; i < n && 16 + 16 * size_t(i) + 16 <= bytes.size(); ++i) {
        const size_t at = 16 + 16 * size_t(i);
        entries.push_back({at, U32At(bytes, at), U32At(bytes, at + 4), U32At(bytes, at + 8), U32At(bytes, at + 12)});
    }
    return entries;
}

// Builds the project in the (cleared) workspace, saves it to path and
// clears the workspace again; answers the file's bytes (empty when the
// save failed). The marking whose name is "older" is stored as "MA01".
// A compact project keeps one stored diamond of the five (a fuzz seed then
// stays small): no brilliant figure, the ellipse defect on the rough, and
// one marking panel holding the older marking alone.
inline std::string WriteRichProject(const std::string& path, bool compact = false)
{
    DIAMOND_ENTRY* brilliant = nullptr;
    if (!compact) {
        brilliant = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
        brilliant->setName("Round");
        LinkObjects(&FiguresRoot, brilliant);
    }

    const double d[8] = {1, 1.1, 0.9, 1, 1.05, 1, 0.95, 1};
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
    crystal->setName("Rough");
    LinkObjects(&FiguresRoot, crystal);
    auto* top = new OBJECT_LAYER(crystal);
    top->setName("Top");
    new OBJECT_LAYER(crystal, 0.5);

    auto* fragment = new POLYHEDRON_ENTRY(vt_test::MakeCube(0.5));
    fragment->setName("Piece");
    LinkObjects(&FiguresRoot, fragment);
    auto* cloud = new GROUP_DEFECT(fragment);
    cloud->setName("Cloud");
    cloud->addPoint(DEVORU(0.1, 0, 0));
    cloud->addPoint(DEVORU(0, 0.2, 0));
    cloud->addPoint(DEVORU(0, 0, 0.3));
    cloud->nextPoint();
    cloud->computeFrame();
    cloud->setGroupName("SI1");
    QUALITY_CODES* group = MakeGradeRecord(GRADE_RECORD_LINKED);
    const int32_t values[4] = {4, 5, 6, 0x10007};
    group->setValues(values);
    cloud->putGroupRecord(group);
    auto* ellipse = new ELLIPSE_DEFECT(compact ? static_cast<OBJECT*>(crystal) : brilliant);
    ellipse->rx = 0.5;
    ellipse->resolution = 0.25;
    ellipse->fillPoints();

    auto* stone = new USERDIAMOND();
    stone->setSourcePolyhedron(vt_test::MakeCube(1.0), true);
    auto* user = new DIAMOND_ENTRY(stone);
    user->setName("Own cut");
    LinkObjects(&FiguresRoot, user);

    if (!compact) {
        MarkingOutPanel* first = Panel("First stone");
        first->addSolutionRow(Solution(1, "one"));
        first->addSolutionRow(Solution(2, "two"));
    }
    MarkingOutPanel* second = Panel("Second stone");
    if (!compact)
        second->addSolutionRow(Solution(3, "three"));
    // The older form names the project's layer (twice) instead of holding
    // copies: the marking lets go of it before the workspace is cleared.
    MARKING* older = Solution(4, "older");
    older->addLayer(top);
    older->addLayer(top);
    second->addSolutionRow(older);

    const bool saved = SaveProject(path.c_str(), 0, 0);
    older->removeLayer(2);
    older->removeLayer(1);
    ClearWorkspace();
    if (!saved)
        return {};

    std::string bytes = ReadFile(path);
    for (const Entry& e : DirectoryOf(bytes)) {
        if (e.type != MARKING_TYPE || e.offset + 12u > bytes.size())
            continue;
        const uint32_t nameLength = U32At(bytes, e.offset + 4);
        if (nameLength == 5 && bytes.compare(e.offset + 8, 5, "older") == 0)
            bytes.replace(e.offset, 4, "MA01");
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
}

// A project of one octahedral rough and one marking panel whose solution
// keeps stone (a brilliant when null), saved to path; the workspace is
// cleared again. Answers the file's bytes (empty when
// the save failed).
inline std::string WriteSmallProject(const std::string& path, DIAMOND_PRICE* stone = nullptr)
{
    const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
    crystal->setName("Rough");
    LinkObjects(&FiguresRoot, crystal);
    Panel("Stone")->addSolutionRow(Solution(1, "one", stone));
    const bool saved = SaveProject(path.c_str(), 0, 0);
    ClearWorkspace();
    return saved ? ReadFile(path) : std::string();
}

}  // namespace rich_project
