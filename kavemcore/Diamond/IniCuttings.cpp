/*
 * Turns GemCad designs into registered cuttings along two routes that meet in one helper. An ini
 * file supplies the design's path, its names and whether it can be adjusted; the file browser
 * supplies the design itself, and its names come from the file name. Both routes build a
 * polyhedron, load it into a user diamond, wrap that as an imported cut and offer it to the
 * registry. Failure travels back as a text that is empty on success, and the outer functions
 * decide whether to print it.
 */
#include "Diamond/IniCuttings.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "report/SettingsFile.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kTextSize = 1024;

// A user diamond of the design registered as an imported cutting; why
// nothing was registered ("" when the cutting was).
std::string RegisterDesign(const GEMCAD_DESIGN& design, const char* cuttingName, bool adjustable, const char* name,
                           const char* title, const char* module, int flags)
{
    auto stone = std::make_unique<USERDIAMOND>();
    stone->setCuttingName(cuttingName);
    std::string why;
    std::unique_ptr<POLYHEDRON> polyhedron(design.makeStone(why));
    if (!polyhedron) {
        return why;
    }
    if (!stone->setFromPolyhedron(polyhedron.get(), &design, adjustable, false, false)) {
        return "its stone was refused";
    }
    // Ownership of the stone leaves this function here; from now on the wrapper is what an early
    // return deletes.
    std::unique_ptr<IMPORTED_CUT> model(WrapAsImportedCut(stone.release(), true));
    if (!model || !RegisterCutting(model.get(), name, title, module, flags)) {
        return "the cutting could not be registered";
    }
    // Runs only after a successful registration: without it the unique_ptr would delete the cut
    // that was just registered.
    model.release();
    return "";
}

// Why the ini file at path gave no cutting ("" when it gave one); stone
// is set when its design was read but gave no stone.
std::string ImportIniFile(const char* path, bool* stone = nullptr)
{
    // The custom deleter closes the settings file on every return path below.
    std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)> ini(OpenSettingsFile(path), &CloseSettingsFile);
    if (ini->path().empty() || !platform::findExisting(ini->path())) {
        return "no such file";
    }
    // The text is written straight into the string's 1024 bytes, so the string keeps its full
    // length, padding included, until it is rebuilt from c_str().
    std::string source(kTextSize, '\0');
    if (!ini->readPath(source.data(), "FileNames", "SourceFile", kTextSize)) {
        return "it names no design ([FileNames] SourceFile)";
    }
    // The design's name is shown as the cutting's module: one separator throughout.
    source = platform::toNativePath(source.c_str());
    std::string cuttingName(kTextSize, '\0');
    if (ini->readString(cuttingName.data(), "General", "CuttingName", kTextSize)) {
        // Drops the zero padding, so that the string's length matches the text that was read.
        cuttingName.resize(std::strlen(cuttingName.c_str()));
    } else {
        cuttingName = "Diamond";
    }
    std::string shortName(kTextSize, '\0');
    if (ini->readString(shortName.data(), "General", "ShortName", kTextSize)) {
        shortName.resize(std::strlen(shortName.c_str()));
    } else {
        shortName = cuttingName;
    }
    // Starts at 0 so that a key that is not read leaves the cutting adjustable.
    int fixed = 0;
    ini->readInt(&fixed, "General", "FixedCut");
    GEMCAD_DESIGN design;
    if (!design.read(source.c_str())) {
        return "its design '" + source + "' was refused: " + design.readError();
    }
    const std::string why = RegisterDesign(design, cuttingName.c_str(), fixed == 0, shortName.c_str(),
                                           cuttingName.c_str(), source.c_str(),
                                           CUTTING_SHARED_ID | CUTTING_ALLOW_DUPLICATE);
    // Reached only once the design has been read. Earlier failures leave the caller's flag
    // untouched, which is how ImportIniCutting tells the quiet cases from the reported one.
    if (stone) {
        *stone = !why.empty();
    }
    return why.empty() ? why : "its design '" + source + "': " + why;
}

CommandBinding gIniCuttingsBindings{"LoadINICutting", &LoadIniCuttingCommand};

}  // namespace

void ImportIniCutting(const char* path)
{
    // A file that names no design passes quietly; a design that is no stone
    // says why.
    bool stone = false;
    const std::string why = ImportIniFile(path, &stone);
    if (stone) {
        error_printf("Error: cannot load cutting '%s': %s.\n", platform::toNativePath(path).c_str(), why.c_str());
    }
}

int LoadIniCuttingCommand(int argc, char** argv)
{
    char path[kTextSize];
    std::string tried;
    if (!ReadModuleFileArgument(argc, argv, path, sizeof path, &tried)) {
        error_printf("Error: LoadINICutting needs the name of an ini file.\n");
        return 0;
    }
    // No flag is passed, so a missing file or an unnamed design is reported here too, unlike in
    // ImportIniCutting.
    const std::string why = ImportIniFile(path);
    if (!why.empty()) {
        const std::string folders = tried.empty() ? std::string() : " (folders tried: " + tried + ")";
        error_printf("Error: cannot load cutting '%s': %s%s.\n", platform::toNativePath(path).c_str(), why.c_str(),
                     folders.c_str());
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
    // The folder goes first, then the extension: in "my.cuts/round" the last dot belongs to the
    // folder and would otherwise cut the name there. "cuts/round.v2.asc" becomes "round.v2".
    std::string name = path;
    const size_t folder = name.find_last_of("\\/");
    if (folder != std::string::npos) {
        name.erase(0, folder + 1);
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    // The bare file name serves as cutting name, name, title and module alike.
    const std::string why = RegisterDesign(design, name.c_str(), true, name.c_str(), name.c_str(), name.c_str(),
                                           CUTTING_SHARED_ID | CUTTING_ALLOW_DUPLICATE | CUTTING_MAKE_FIGURE);
    if (!why.empty()) {
        // The browser stays open on a design that is no stone.
        error_printf("Warning ! Cannot import cutting from file: %s.\n", why.c_str());
        return false;
    }
    return true;
}
