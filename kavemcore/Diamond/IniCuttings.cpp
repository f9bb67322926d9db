#include "Diamond/IniCuttings.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "report/SettingsFile.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kTextSize = 1024;

// A user diamond of the design registered as an imported cutting; nothing
// when the stone refuses the design's polyhedron or the registry refuses.
void RegisterDesign(const GEMCAD_DESIGN& design, const char* cuttingName, bool adjustable, const char* name,
                    const char* title, const char* module, int flags)
{
    auto stone = std::make_unique<USERDIAMOND>();
    stone->setCuttingName(cuttingName);
    std::unique_ptr<POLYHEDRON> polyhedron(design.makePolyhedron());
    if (!stone->setFromPolyhedron(polyhedron.get(), &design, adjustable, false, false)) {
        return;
    }
    std::unique_ptr<IMPORTED_CUT> model(WrapAsImportedCut(stone.release()));
    if (model && RegisterCutting(model.get(), name, title, module, flags)) {
        model.release();
    }
}

CommandBinding gBinding{"LoadINICutting", &LoadIniCuttingCommand};

}  // namespace

void ImportIniCutting(const char* path)
{
    std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)> ini(OpenSettingsFile(path), &CloseSettingsFile);
    char source[kTextSize];
    if (!ini->readPath(source, "FileNames", "SourceFile", kTextSize)) {
        return;
    }
    char cuttingName[kTextSize];
    if (!ini->readString(cuttingName, "General", "CuttingName", kTextSize)) {
        std::strcpy(cuttingName, "Diamond");
    }
    char shortName[kTextSize];
    if (!ini->readString(shortName, "General", "ShortName", kTextSize)) {
        std::strcpy(shortName, cuttingName);
    }
    int fixed = 0;
    ini->readInt(&fixed, "General", "FixedCut");
    GEMCAD_DESIGN design;
    if (!design.read(source)) {
        return;
    }
    RegisterDesign(design, cuttingName, fixed == 0, shortName, cuttingName, source,
                   CUTTING_SHARED_ID | CUTTING_ALLOW_DUPLICATE);
}

int LoadIniCuttingCommand(int argc, char** argv)
{
    char path[kTextSize];
    if (ReadModuleFileArgument(argc, argv, path, sizeof path)) {
        ImportIniCutting(path);
    }
    return 0;
}

bool AcceptGemCadImport(const char* path)
{
    GEMCAD_DESIGN design;
    if (!path || !design.read(path)) {
        error_printf("Warning ! Cannot import cutting from file.\n");
        return false;
    }
    std::string name = path;
    const size_t folder = name.find_last_of("\\/");
    if (folder != std::string::npos) {
        name.erase(0, folder + 1);
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    RegisterDesign(design, name.c_str(), true, name.c_str(), name.c_str(), name.c_str(),
                   CUTTING_SHARED_ID | CUTTING_ALLOW_DUPLICATE | CUTTING_MAKE_FIGURE);
    return true;
}
