/*
 * Holds the console's command records in one static array and finds them by name. The names and
 * argument hints are fixed in the source, while the handlers start as null and are filled in by
 * BindCommandHandler, either called directly or through the constructor of a CommandBinding
 * object. Lookup and binding share FindRecord, so both match names in the same way. Outside this
 * code the records are handed out as const, and binding is the one way offered here to change
 * them.
 */
#include "mainlib/Console.h"

#include "glue_vc/Text.h"

namespace {

// The records in their fixed order, then the closing record. Handlers are
// bound while the library loads, each by the folder that owns it, so the
// array is constant-initialised before any binding runs.
constinit CONSOLE_COMMAND gCommandTable[CONSOLE_COMMAND_COUNT + 1] = {
    {"cls", nullptr, nullptr, 1, 1},
    {"dir", "[mask]", nullptr, 1, 1},
    {"cd", "path", nullptr, 2, 1},
    {"mkdir", "name", nullptr, 2, 1},
    {"del", "name", nullptr, 2, 1},
    {"rename", "old  new", nullptr, 3, 1},
    {"read", "name", nullptr, 2, 1},
    {"readdoc", "name", nullptr, 2, 1},
    {"readhex", "name", nullptr, 2, 1},
    {"type", "name", nullptr, 2, 1},
    {"write", "name", nullptr, 2, 0},
    {"load", "name [/a]", nullptr, 2, 1},
    {"save", "name", nullptr, 2, 1},
    {"loadbmp", "name [c]", nullptr, 2, 1},
    {"clean", nullptr, nullptr, 1, 1},
    {"call", "name", nullptr, 2, 1},
    {"run", "name", nullptr, 2, 1},
    {"RunEx", "name", nullptr, 2, 1},
    {"PushPath", "name", nullptr, 1, 0},
    {"PopPath", nullptr, nullptr, 1, 0},
    {"getobjectname", nullptr, nullptr, 1, 1},
    {"gon", nullptr, nullptr, 1, 0},
    {"copyfigurebasis", "src  dst", nullptr, 3, 1},
    {"initdiamondform", "name", nullptr, 2, 1},
    {"skipdiamondform", nullptr, nullptr, 1, 1},
    {"testnet", "[x [y [func]]]", nullptr, 1, 0},
    {"echo", nullptr, nullptr, 1, 0},
    {"setscreensaver", "On/Off", nullptr, 1, 1},
    {"mem", nullptr, nullptr, 1, 0},
    {"sum", "x y", nullptr, 3, 0},
    {"mul", "x y", nullptr, 3, 0},
    {"div", "x y", nullptr, 3, 0},
    {"divf", "x y", nullptr, 3, 0},
    {"sin", "x", nullptr, 2, 0},
    {"cos", "x", nullptr, 2, 0},
    {"tan", "x", nullptr, 2, 0},
    {"atan2", "x y", nullptr, 3, 0},
    {"exp", "x", nullptr, 2, 0},
    {"log", "x", nullptr, 2, 0},
    {"pow", "x y", nullptr, 3, 0},
    {"eps", nullptr, nullptr, 1, 0},
    {"setdigit", "n", nullptr, 2, 0},
    {"LoadDropDriver", "file [ver]", nullptr, 2, 1},
    {"LoadDevice", "[-f file] [-d dev] [-v ver]", nullptr, 1, 1},
    {"OutPort", "port value", nullptr, 3, 1},
    {"InPort", "port", nullptr, 2, 1},
    {"InPortB", "port", nullptr, 2, 1},
    {"OutComPort", "port value", nullptr, 3, 1},
    {"InComPort", "port", nullptr, 2, 1},
    {"SetMaxCount", "value", nullptr, 1, 1},
    {"DS_GoHome", nullptr, nullptr, 1, 1},
    {"DS_GoPark", nullptr, nullptr, 1, 1},
    {"DS_InitXAxis", nullptr, nullptr, 1, 1},
    {"DS_GoMode", "mode", nullptr, 2, 1},
    {"DS_Line", nullptr, nullptr, 1, 1},
    {"DS_Page", nullptr, nullptr, 1, 1},
    {"DS_PauseCount", "mul", nullptr, 2, 1},
    {"DS_Wait", "mks", nullptr, 2, 1},
    {"DS_Paper", "[Yes or empty]", nullptr, 1, 1},
    {"DS_Init", "port", nullptr, 1, 1},
    {"DS_Printer", nullptr, nullptr, 1, 1},
    {"DS_Cartridge", nullptr, nullptr, 1, 1},
    {"LoadSystemSettings", "file", nullptr, 2, 1},
    {"LoadProjectList", "file", nullptr, 2, 1},
    {"SetLanguage", "name", nullptr, 2, 1},
    {"MPPressButton", "name", nullptr, 2, 1},
    {"MPSetValue", "name value", nullptr, 3, 1},
    {"MPUISetValue", "name value", nullptr, 3, 1},
    {"MPAddCommand", "name", nullptr, 2, 1},
    {"MPCommand", nullptr, nullptr, 2, 1},
    {"MPMethod", "name", nullptr, 2, 1},
    {"MPAlgorithm", "name", nullptr, 2, 1},
    {"MPMarking", "name", nullptr, 2, 1},
    {"LoadObject", "file name", nullptr, 3, 1},
    {"AddCommand", "com", nullptr, 2, 1},
    {"AddTask", "file [name]", nullptr, 2, 1},
    {"ShowTaskList", nullptr, nullptr, 1, 1},
    {"NextCommand", nullptr, nullptr, 1, 1},
    {"WaitForFile", "file command", nullptr, 3, 1},
    {"CommonCommand", "[clear|add [command]]", nullptr, 1, 1},
    {"ValueSet", "name v0 [...]", nullptr, 2, 1},
    {"ValueAdd", "name v0 [...]", nullptr, 2, 1},
    {"ValueExist", "name com1 [com2]", nullptr, 3, 1},
    {"ValueAddIfExist", "Exist Name Command", nullptr, 4, 1},
    {"ValueAddFor", "Name From To [Step]", nullptr, 4, 1},
    {"ValueNext", "name", nullptr, 2, 1},
    {"ValueMake", "name [-p value] [-text text] [-p_file value]", nullptr, 2, 1},
    {"RunCommands", "value", nullptr, 2, 1},
    {"SetIntegerToRegistry", "name value", nullptr, 3, 1},
    {"MarkInclusions", "[clarity1=VVS2 [clarity2=SI3]]", nullptr, 1, 1},
    {"LoadStandardMethods", "[/file filename] [/ignorecurrent]", nullptr, 1, 1},
    {"LoadStandardAlgorithms", "[/file filename]", nullptr, 1, 1},
    {"CallDeveloperFunc", nullptr, nullptr, 1, 1},
    {"SelectSolution", "/all /color /id...", nullptr, 1, 1},
    {"Registry", nullptr, nullptr, 1, 1},
    {"SPDAction", "action", nullptr, 2, 1},
    {"SetLoadLeftSideModelBuilding", "yes/no", nullptr, 2, 1},
    {"LoadRoughClassification", "file", nullptr, 2, 1},
    {"LoadINICutting", "file", nullptr, 2, 1},
    {"alloc", "size", nullptr, 2, 1},
    {"shu2", "addres", nullptr, 2, 1},
    {"addDefect", "name1 [name2]...", nullptr, 2, 1},
    {"addPhotoBlock", "name [file1] [file2]...", nullptr, 2, 1},
    {"load_desktop", "bmp [l t [n1 n2]]", nullptr, 2, 1},
    {"refract", "value", nullptr, 1, 1},
    {"mousegoto", "x y", nullptr, 3, 1},
    {";", nullptr, nullptr, 1, 0},
    {"?", "[command] [/a]", nullptr, 1, 1},
    {"setdisk", "D:", nullptr, 1, 1},
    {"adddisk", "D:", nullptr, 2, 1},
    {"setLog", "[No]", nullptr, 1, 1},
    {"readDefaults", nullptr, nullptr, 1, 1},
    {"saveApp", "appraiser", nullptr, 2, 1},
    {"loadAppraiser", "file", nullptr, 2, 1},
    {"loadCCFAppraiser", "file", nullptr, 2, 1},
    {"loadParsAppraiser", "file", nullptr, 2, 1},
    {"LoadExternalPriceList", "[/file ...] [/folder...] [/update]", nullptr, 2, 1},
    {"LoadExternalGrading", "[/file ...] [/folder...] [/update]", nullptr, 2, 1},
    {"loadParsDiscount", "file", nullptr, 2, 1},
    {"EncodeFile", "InFile OutFile", nullptr, 3, 1},
    {"EncodeFolder", "InFile OutFile", nullptr, 3, 1},
    {"SetParsAppraiser", "name", nullptr, 2, 1},
    {"SetPriceList", "name", nullptr, 2, 1},
    {"SetOptimizationAppraiser", "name", nullptr, 2, 1},
    {"SetGradeClass", "class", nullptr, 2, 1},
    {"Mail", "...", nullptr, 1, 0},
    {"loadPriceList", "file [name]", nullptr, 2, 1},
    {"bmplib", nullptr, nullptr, 1, 1},
    {"sad", "???", nullptr, 1, 1},
    {"checkmouse", nullptr, nullptr, 1, 0},
    {"ReservedMemory", "MB", nullptr, 2, 1},
    {"FreeMemory", "MB", nullptr, 2, 1},
    {"setXlat", "w l1 [l2]", nullptr, 3, 1},
    {"setDefaultDiamond", "name [id]", nullptr, 2, 0},
    {"testPCI", "[vendor]", nullptr, 1, 0},
    {"createSerialPort", "[COM2 [9600]]", nullptr, 1, 0},
    {"createParallelPort", "[LPTx]", nullptr, 1, 0},
    {"loadLineSystem", "file", nullptr, 1, 0},
    {"MoveMotor", "[axis v [...]]", nullptr, 1, 0},
    {"MoveMotorX", "[axis step [...]]", nullptr, 1, 0},
    {"MotorTimeTest", nullptr, nullptr, 1, 1},
    {"ReadVUZ", "file", nullptr, 2, 1},
    {"CreateSampleDiamond", "name cut [s0 ...]", nullptr, 3, 1},
    {"stat", "[name]", nullptr, 1, 1},
    {"OutStatistic", "[name]", nullptr, 1, 1},
    {"ClearStatistic", nullptr, nullptr, 1, 1},
    {"ClearStatisticHeader", nullptr, nullptr, 1, 1},
    {"ClearMem", nullptr, nullptr, 1, 1},
    {"OutProcessLog", "[filename]", nullptr, 1, 1},
    {"OutIntermediateData", "[filename]", nullptr, 1, 1},
    {"OutFinishResult", "[filename]", nullptr, 1, 1},
    {"LoadCutting", "name.dll", nullptr, 2, 1},
    {"RemoveCutting", "[Name | -uid ...]", nullptr, 2, 1},
    {"CopyCutting", "[SrcName | -uid ...] DstName UID", nullptr, 3, 1},
    {"phtrans", "x y", nullptr, 3, 1},
    {"PrintMarkingStatistic", nullptr, nullptr, 1, 1},
    {"AddDiamondReport", "FileName [/name DocName]", nullptr, 2, 2},
    {"AddDiamondReportExport", "FileName [/name DocName]", nullptr, 2, 2},
    {"AddDiamondReportExportCompare", "FileName [/name DocName]", nullptr, 2, 2},
    {"SetExpertList", "Name1 [Name2 ...]", nullptr, 1, 1},
    {"ChangeClassStatus", "Class [+|-]RWC", nullptr, 3, 2},
    {"CheckMotorPosition", "[/Zoom n]", nullptr, 1, 1},
    {"NorvetPolishHardwareControl", "[/source name] [/interval sec] [/extendedinterval sec]", nullptr, 1, 1},
    {"LoadCuttingSamples", "File", nullptr, 2, 1},
    {"CollectDiamondForm", nullptr, nullptr, 1, 1},
    {"SaveBestTSM", nullptr, nullptr, 2, 1},
    {"ModelCutByContours", "figure [tolerance]", nullptr, 2, 1},
    {"HullPlanes", "figure", nullptr, 2, 1},
    {"PrincipalBox", "figure name", nullptr, 3, 1},
    {"OutlineSelfTest", "figure [seed]", nullptr, 2, 0},
    {"SelectPhotoSubset", "count [minimumDepth]", nullptr, 2, 1},
    {"ScanContourChecks", nullptr, nullptr, 1, 1},
    {"MarkContourFeatures", "[tolerance]", nullptr, 1, 1},
    {"ReconHeights", "[holderHeight]", nullptr, 1, 1},
    {"MarkContourProfile", "[breaks|defects|zones]", nullptr, 1, 1},
    {"RegenerateContours", "figure", nullptr, 2, 1},
    {"ReduceModelEdges", "figure [tolerance [degrees]]", nullptr, 2, 1},
    {"FacetRingModel", "figure", nullptr, 2, 1},
    {"MakePhotoTransformation", nullptr, nullptr, 1, 1},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Walks the table from the top and returns the first record whose name matches without regard to
// case, so "RUNEX" finds "RunEx". If two records had names differing only in case, the later one
// could never be reached by name, neither to look it up nor to bind it; a new record therefore
// needs a name that is unique in this sense. The result is writable because BindCommandHandler
// stores through it.
CONSOLE_COMMAND* FindRecord(const char* name)
{
    // A null name matches nothing, and must be caught here because the comparison would otherwise
    // be handed the null pointer.
    if (!name)
        return nullptr;
    // The walk ends at the closing record, whose name is null, and not at a count. That record
    // must stay last: a null name placed earlier would hide all records after it. The array size
    // is tied to CONSOLE_COMMAND_COUNT, so a new row needs a higher count as well. With a count
    // too low the initialiser does not compile; with one too high the spare elements are
    // zero-filled and lie behind the closing record, where this loop does not come.
    for (CONSOLE_COMMAND* c = gCommandTable; c->name; ++c)
        if (StrCompareNoCase(c->name, name) == 0)
            return c;
    return nullptr;
}

}  // namespace

// Gives the first record; a caller steps through the array until it meets a null name. The array
// is static, so pointers into it stay valid while the library is loaded and must not be deleted.
const CONSOLE_COMMAND* GetCommandTable()
{
    return gCommandTable;
}

// Finding a record does not mean that the command can run: the handler is null until some code has
// bound it, so a caller has to test it before the call. A record pointer obtained early remains
// good, since a later binding changes the record in place and shows through the same pointer.
const CONSOLE_COMMAND* FindConsoleCommand(const char* name)
{
    return FindRecord(name);
}

// Returns 1 when the name has a record and 0 when it has none; it never adds a record, so a
// command must be in the table before it can be bound.
int BindCommandHandler(const char* name, COMMAND_HANDLER handler)
{
    CONSOLE_COMMAND* c = FindRecord(name);
    if (!c)
        return 0;
    // A later binding of the same name replaces the earlier one, and a null handler unbinds the
    // command. When static objects in different source files bind one name, the language does not
    // fix which of them runs last, so each name should have a single owner. The store is a plain
    // one without a lock: it must not run while another thread may be reading this handler.
    c->handler = handler;
    return 1;
}

// Binds as a side effect of construction, so that a namespace-scope object is enough to connect a
// handler while the library loads. This works in whatever order the source files are initialised,
// because the table needs no code to run before it is ready.
CommandBinding::CommandBinding(const char* name, COMMAND_HANDLER handler)
{
    // The result is dropped: a name without a record leaves the table unchanged, and the
    // constructor gives no sign of it. Code that has to know calls BindCommandHandler itself and
    // checks for 0.
    BindCommandHandler(name, handler);
}
