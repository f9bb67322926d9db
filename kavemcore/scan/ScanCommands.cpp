/*
 * Console commands fill file-level state that other code reads back through the functions at the
 * end. CreateSampleDiamond puts requests at the back of a queue and TakeSampleDiamond removes them
 * from the front; the three report commands append to one list each. SPDAction only reads the
 * process state, which is filled from outside through the reference GetScanProcessState returns.
 * The handlers answer 0 even when they refuse, so a refusal shows only in the printed text.
 */
#include "scan/ScanCommands.h"

#include "Diamond/CuttingRegistry.h"
#include "mainlib/Console.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"
#include "scan/PolishedSummary.h"

#include <deque>

namespace {

SCAN_PROCESS_STATE gProcess = {0, 0, 0, nullptr, nullptr};
std::deque<SAMPLE_DIAMOND_REQUEST> gSampleDiamonds;
// Indexed by DIAMOND_REPORT_LIST, values 0 to 2; a new list needs a larger array here and a wider
// bound in GetDiamondReportList.
std::vector<DIAMOND_REPORT_ENTRY> gReportLists[3];

// Dereferences the process's model and bag, so SPDActionCommand must have found both non-null
// before calling this.
void CompareCommand(const char* name)
{
    PRINT_FUNCTION print = GetPrintFunction();
    const std::string path = platform::outputFilePath(name);
    std::string error;
    switch (CompareWithSavedSummary(*gProcess.model, *gProcess.bag, path, &error)) {
    case SUMMARY_COMPARED:
        print("Compared with the saved data of %s.\n", path.c_str());
        break;
    case SUMMARY_SAVED:
        print("No saved data yet: saved to %s.\n", path.c_str());
        break;
    case SUMMARY_FAILED:
        print("Compare failed: %s\n", error.c_str());
        break;
    }
}

// "Start" is refused while the process runs; "Compare" first checks that
// the file, the model and the parameters are there, then compares the
// model's summary with the one saved in the file, or saves it there.
int SPDActionCommand(int argc, char** argv)
{
    PRINT_FUNCTION print = GetPrintFunction();
    if (EqualsNoCase(argv[1], "Start")) {
        if (gProcess.running)
            print("Scan polished diamond process already runned.\n");
        else
            print("Scan polished diamond process is not started: there is no scanning station.\n");
    } else if (EqualsNoCase(argv[1], "Compare")) {
        // The first failing check decides the message. The pointers are tested besides the flags
        // because the flags are set separately and CompareCommand uses both pointers.
        if (argc < 3 || !argv[2][0])
            print("File with saved data did not specified.\n");
        else if (!gProcess.modelBuilt)
            print("Model of diamond was not build.\n");
        else if (!gProcess.parametersCalculated)
            print("Diamond parameters was not calculated.\n");
        else if (!gProcess.model || !gProcess.bag)
            print("Model of diamond was not build.\n");
        else if (platform::hasDriveLetter(argv[2]))
            print("Compare: a drive letter has no meaning here: %s\n", argv[2]);
        else
            CompareCommand(argv[2]);
    }
    return 0;
}

int CreateSampleDiamondCommand(int argc, char** argv)
{
    // An unknown cut is refused before anything is queued, so a waiting request has a cut name
    // that the registry knew when it was added.
    if (!FindRegistryEntry(nullptr, argv[2], 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS)) {
        error_printf("CreateSampleDiamond: there is no cutting named %s.\n", argv[2]);
        return 0;
    }
    SAMPLE_DIAMOND_REQUEST request;
    request.name = argv[1];
    request.cut = argv[2];
    for (int i = 3; i < argc; ++i)
        request.parameters.emplace_back(argv[i]);
    gSampleDiamonds.push_back(std::move(request));
    return 0;
}

// "FileName [/name DocName]"
void AddReport(DIAMOND_REPORT_LIST list, int argc, char** argv)
{
    DIAMOND_REPORT_ENTRY entry;
    entry.file = argv[1];
    // The bound i + 1 < argc keeps argv[i + 1] valid, so a trailing "/name" without a value is
    // ignored. With "a.txt /name Doc", argc is 4 and i = 2 takes argv[3]; the first "/name" wins.
    for (int i = 2; i + 1 < argc; ++i) {
        if (EqualsNoCase(argv[i], "/name")) {
            entry.documentName = argv[i + 1];
            break;
        }
    }
    gReportLists[list].push_back(std::move(entry));
}

int AddDiamondReportCommand(int argc, char** argv)
{
    AddReport(DIAMOND_REPORT, argc, argv);
    return 0;
}

int AddDiamondReportExportCommand(int argc, char** argv)
{
    AddReport(DIAMOND_REPORT_EXPORT, argc, argv);
    return 0;
}

int AddDiamondReportExportCompareCommand(int argc, char** argv)
{
    AddReport(DIAMOND_REPORT_EXPORT_COMPARE, argc, argv);
    return 0;
}

CommandBinding gScanCommandsBindings[] = {
    {"SPDAction", &SPDActionCommand},
    {"CreateSampleDiamond", &CreateSampleDiamondCommand},
    {"AddDiamondReport", &AddDiamondReportCommand},
    {"AddDiamondReportExport", &AddDiamondReportExportCommand},
    {"AddDiamondReportExportCompare", &AddDiamondReportExportCompareCommand},
};

}  // namespace

SCAN_PROCESS_STATE& GetScanProcessState()
{
    return gProcess;
}

int GetSampleDiamondCount()
{
    return static_cast<int>(gSampleDiamonds.size());
}

// With a null request the oldest entry is still removed and its contents are dropped.
bool TakeSampleDiamond(SAMPLE_DIAMOND_REQUEST* request)
{
    if (gSampleDiamonds.empty())
        return false;
    if (request)
        *request = std::move(gSampleDiamonds.front());
    gSampleDiamonds.pop_front();
    return true;
}

// A value outside the enum gets a shared empty list. Otherwise the reference is to the live list:
// a later report command changes it and may invalidate iterators into it.
const std::vector<DIAMOND_REPORT_ENTRY>& GetDiamondReportList(DIAMOND_REPORT_LIST list)
{
    static const std::vector<DIAMOND_REPORT_ENTRY> none;
    return list >= 0 && list < 3 ? gReportLists[list] : none;
}
