// The engine's small text files read by name, the first byte picking the
// reader: report definitions with their template, the symbol map, the
// price list names, the project list and the report parameter table.
#include "FuzzSeeds.h"

#include "ui/desktop/FileCommands.h"
#include "mainlib/TextFiles.h"
#include "mainlib/TerminalOutput.h"
#include "report/ReportPrinter.h"
#include "ui/diamond/PriceLists.h"
#include "mainlib/SymbolMap.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Picks a reader by the first byte of an input and gives it the remaining bytes through a scratch
// file, since these readers take a path. The seeds carry the same leading byte, so each starts at
// the reader its text is written for. Printing is silenced while a reader runs and the previous
// print function is put back afterwards. The scratch file is then removed and the terminal queue
// emptied, so neither carries over to the next input.
enum : uint8_t {
    kReport,
    kTemplate,
    kSymbols,
    kPrices,
    kCrystalPrices,
    kProjects,
    kTable,
    // Stays last, as it is the divisor for the first byte. A new reader goes just above it and
    // needs its own case in the switch; put in further up, it would shift the tags of stored
    // inputs.
    kReaders
};

// The parameter table's definition beside the table file of that name.
std::string ListFilesTableDefinition(const std::string& table)
{
    const std::string definition = table + ".ini";
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
    // whole; "/tmp/a.txt" gives "a.txt".
    const std::string name = table.substr(table.find_last_of('/') + 1);
    // The unnamed stream is closed at the end of this statement, so the definition is on disk
    // before its path is returned.
    std::ofstream(definition) << "[FileNames]\nParameterValues=" << name
                              << "\n[Parameters]\nParamMaxCount=2\nParam0=Weight\nParam2=Color\n"
                                 "[ParameterNames]\nWEIGHT=Weight, ct\n";
    return definition;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const auto seed = [&dir](const char* name, uint8_t tag, const std::string& text) {
        VtFuzzWriteSeed(dir, name, VtFuzzTagged(tag, text.data(), text.size()));
    };
    seed("report", kReport,
         "[General]\nReportType=Diamond\nVisibleName=Grading report\nCuttingType=Round\n"
         "[FileNames]\nTemplateRTF=report.rtf\n");
    seed("template", kTemplate, "{\\rtf1\\ansi {\\b %Mass%} carat, %Cutting%\\par}\n");
    seed("symbols", kSymbols,
         " Address         Publics by Value              Rva+Base     Lib:Object\n\n"
         " 0001:00000000       _main                      00401000 f   main.obj\n"
         " 0001:00000040       _helper                    00401040 f   helper.obj\n"
         " 0001:00000100       _last                      00401100 f   last.obj\n");
    // Both line endings and a key that names no price list are mixed in on purpose of variety.
    seed("prices", kPrices, "DiamondPriceList=PRICE.TXT\nDiamondPriceList=Second list.txt\r\nOther=1\n");
    seed("crystal", kCrystalPrices, "CrystalPriceList=TABLE.TXT\nCrystalPriceList=rough.txt\n");
    {
        // Two reports of our own table printer (it names its file upper-cased).
        const std::string scratch = VtFuzzScratchFile("lists-table", ".txt");
        const std::string definition = ListFilesTableDefinition(scratch);
        std::string table;
        // Each weight gets a fresh printer that loads the same definition, so both runs go to one
        // table file.
        for (const char* weight : {"1.01", "2.5"}) {
            PARAMETER_TABLE_PRINTER printer(nullptr);
            printer.load(definition.c_str());
            printer.setParameter("WEIGHT", weight);
            printer.setParameter("COLOR", "D");
            printer.run();
            // Reading and removing the table below need the printer's own path, which differs from
            // the scratch name in case.
            table = printer.tableFile();
        }
        seed("table", kTable, VtFuzzReadFile(table));
        std::remove(table.c_str());
        std::remove(definition.c_str());
    }
    seed("projects", kProjects, "Stone c:\\stones\\stone.mmd\n\"Two words\" /data/two.mmd\nalone\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // At least one byte is needed to pick the reader; inputs above 1 MiB are skipped.
    if (size < 1 || size > (1u << 20))
        return 0;
    // With seven readers a first byte of 9 gives 9 % 7 = 2, the symbol map.
    const uint8_t reader = data[0] % kReaders;
    const std::string path = VtFuzzScratchFile("lists", reader == kTemplate ? ".rtf" : ".txt");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    const PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    switch (reader) {
    case kReport: {
        std::string type, name, cutting;
        // The same file is read in two ways, first for its three description fields and then as a
        // whole by the printer.
        ReadReportDefinition(path.c_str(), &type, &name, &cutting);
        RTF_REPORT_PRINTER printer(RTF_REPORT_PRINTER::SAVE, "fuzz", nullptr);
        printer.load(path.c_str());
        break;
    }
    case kTemplate: {
        // A definition naming the input as its template.
        const std::string definition = VtFuzzScratchFile("lists-definition", ".ini");
        const std::string text = std::string("[FileNames]\nTemplateRTF=") + path + "\n";
        // The printer loads a definition and not a template, so the input is reached only through
        // this second file.
        if (VtFuzzWriteScratch(definition, reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
            RTF_REPORT_PRINTER printer(RTF_REPORT_PRINTER::SAVE, "fuzz", nullptr);
            printer.load(definition.c_str());
        }
        std::remove(definition.c_str());
        break;
    }
    case kSymbols: {
        auto* map = new MAP_FILE(path.c_str());
        if (SymbolMapCursor* cursor = map->borrowCursor()) {
            // Against the symbols seed these are an address below all symbols, the start of _main,
            // one byte into _helper, the last byte before _last, the start of _last and the
            // highest address.
            for (uint32_t address : {0u, 0x401000u, 0x401041u, 0x4010FFu, 0x401100u, 0xFFFFFFFFu}) {
                cursor->lookup(address);
                (void)cursor->name();
                (void)cursor->objectText();
            }
            // The cursor is borrowed from the map, so it is given back before the map is released.
            cursor->release();
        }
        map->release();
        break;
    }
    case kPrices:
        LoadPriceListNames(path.c_str());
        // Price list names are numbered from 1, so the count itself is a valid index.
        for (int i = 1; i <= PriceListCount(); ++i)
            (void)PriceListName(i);
        LoadPriceListNames(nullptr);
        break;
    case kCrystalPrices:
        LoadCrystalPriceListNames(path.c_str());
        break;
    case kProjects:
        LoadProjectListFile(path.c_str());
        // The list ends at an entry whose first is null, and there may be no list at all. Taking
        // the length walks each second text to its end.
        for (const PROJECT_LIST_PAIR* p = GetProjectList(); p && p->first; ++p)
            (void)std::strlen(p->second);
        // The command's road: checked, and kept unless the file holds pairs.
        LoadProjectListChecked("LoadProjectList", path.c_str());
        break;
    case kTable: {
        const std::string definition = ListFilesTableDefinition(path);
        PARAMETER_TABLE_PRINTER printer(nullptr);
        std::string text;
        // A load result of 0 means success; only then is the table's text asked for, and it goes
        // to a string.
        if (printer.load(definition.c_str()) == 0)
            printer.tableText(&text);
        std::remove(definition.c_str());
        break;
    }
    default:
        break;
    }
    SetPrintFunction(previous);
    std::remove(path.c_str());
    int colour = 0;
    std::string line;
    // The queue outlives this call, so lines left in it would pile up from one input to the next.
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
