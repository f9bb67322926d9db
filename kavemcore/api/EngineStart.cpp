#include "api/EngineStart.h"
#include "Marking/lines/LineListBurn.h"
#include "document/Project.h"


#include "C/Thread/Thread.h"
#include "mainlib/DeviceData.h"
#include "api/EngineRegistries.h"
#include "document/SystemRegistry.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/IniCuttings.h"
#include "Diamond/PluginCut.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ZoomSettingsFile.h"
#include "Device/CameraGeometry.h"
#include "Device/ManualTools.h"
#include "Diamond/RoughClassificationSection.h"
#include "Device/StationState.h"
#include "Photo/ScenePanels.h"
#include "appraise/ExternalPriceList.h"
#include "mainlib/EventLog.h"
#include "glue_vc/Fault.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineError.h"
#include "ui/desktop/FileCommands.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/ScreenLock.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "platform/System.h"
#include "mainlib/EngineServices.h"
#include "sysdeck/Input.h"
#include "glue_vc/Print.h"
#include "mainlib/ScreenOutput.h"
#include "objects/OutlineTests.h"
#include "scan/HolderControl.h"
#include "scan/HolderHeight.h"
#include "scan/RecognitionRuns.h"
#include "scan/recognition/QuellarBinding.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

const char* const kProjectIni = "System\\Project.ini";

std::atomic<bool> gWorkEnded{false};

// Made on first use and kept for the process, so that it is there whatever
// runs first and whatever runs last.
STARTUP_SETTINGS& Settings()
{
    static STARTUP_SETTINGS* settings = new STARTUP_SETTINGS(DefaultStartupSettings());
    return *settings;
}

// The name made full beside the program; empty when it does not fit.
std::string FullName(const char* name)
{
    char full[STARTUP_PATH_SIZE];
    return MakeModuleRelativePath(full, nullptr, name, sizeof full) ? std::string(full) : std::string();
}

// Scans a text value; true when exactly one value was read.
bool ScanText(const HashTable* table, const char* key, char (&text)[STARTUP_VALUE_SIZE])
{
    return ScanTableValue(table, key, "%s", STARTUP_VALUE_SIZE, text) == 1;
}

bool ScanInt(const HashTable* table, const char* key, int* value)
{
    return ScanTableValue(table, key, "%i", value) == 1;
}

void ApplyKeys(const HashTable* table, STARTUP_SETTINGS& settings)
{
    char text[STARTUP_VALUE_SIZE];
    if (ScanText(table, "VitrelStart=", text))
        settings.startBatch = FullName(text);
    if (ScanText(table, "SystemSettings=", text)) {
        settings.systemSettingsFile = FullName(text);
        if (!settings.systemSettingsFile.empty())
            LoadSystemSettings(settings.systemSettingsFile.c_str());
    }
    if (ScanText(table, "ProjectList=", text)) {
        settings.projectListFile = FullName(text);
        if (!settings.projectListFile.empty())
            LoadProjectListFile(settings.projectListFile.c_str());
    }
    int speed = 0;
    if (ScanInt(table, "CPU=", &speed) && speed > 0)
        settings.processorSpeed = speed;
    if (ScanText(table, "StatusBar=", text))
        settings.mainBarAtBottom = StrCompareNoCase(text, "Bottom") == 0;
    if (ScanText(table, "CuttingFolder=", text))
        settings.cuttingFolder = FullName(text);
    int internal = 1;
    if (ScanInt(table, "InternalCuttings=", &internal))
        settings.internalCuttings = internal != 0;
}

// Until start-up installs the terminal printer the print routine prints
// nothing: a step's report goes to the terminal all the same.
template <class REPORT>
void ReportOnTerminal(REPORT report)
{
    const PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&terminal_printf);
    report();
    SetPrintFunction(previous);
}

void ReportStartupError(const _ErrorState& error)
{
    ReportOnTerminal([&error] {
        if (!ReportException(error))
            error_printf("Engine start-up: error code 0x%X\n", error.code);
    });
}

void ReportStartupText(const char* what)
{
    ReportOnTerminal([what] { error_printf("Engine start-up: %s\n", what); });
}

// ---- The steps, in order ------------------------------------------------------------

void InstallTranslator(STARTUP_SETTINGS&)
{
    InstallExceptionTranslator();
}

void RecordStartTime(STARTUP_SETTINGS& settings)
{
    settings.startTime = platform::tickCount();
    StartEventLogClock();
}

void LogBeginning(STARTUP_SETTINGS&)
{
    LogEvent("In the beginning...");
}

// The real size is learnt at the first screen lock.
void ForgetScreen(STARTUP_SETTINGS&)
{
    SetScreenSize(0, 0);
    SetScreenSurface(nullptr, 0, 0);
}

void InitGraphics(STARTUP_SETTINGS&)
{
    InitGraphicsNotification();
}

void TakeDefaults(STARTUP_SETTINGS& settings)
{
    const uint32_t startTime = settings.startTime;
    settings = DefaultStartupSettings();
    settings.startTime = startTime;
}

void BecomeMainThread(STARTUP_SETTINGS&)
{
    SetEngineMainThread();
    SetMainThreadForOutput();
    InstallExceptionTranslator();
}

// The first photo waits until 2 s after this point.
void StartPhotoClock(STARTUP_SETTINGS&)
{
    SetPhotoSettleTime(0);
}

void ReadSettings(STARTUP_SETTINGS& settings)
{
    RegisterZoomSettingsSections();
    RegisterCameraGeometrySection();
    RegisterRoughClassificationSection();
    ResetEngineCameraGeometry();
    InitZoomLine();
    SetSceneValueSender(&SendValueToScenePanels);
    const std::string ini = FullName(kProjectIni);
    if (!ini.empty())
        ReadProjectIni(ini.c_str(), &settings);
    ProcessorSpeedMHz = settings.processorSpeed;
}

void MeasureProcessor(STARTUP_SETTINGS&)
{
    if (const int mhz = GetCpuSpeed())
        ProcessorSpeedMHz = mhz;
}

void StationGlobals(STARTUP_SETTINGS&)
{
    InitStationGlobals();
}

void StationTransforms(STARTUP_SETTINGS&)
{
    InitStationTransforms();
}

void RegisterTypes(STARTUP_SETTINGS&)
{
    RegisterAllObjectTypes();
    // The settings file was loaded before the zoom system was made (with
    // the loaders): its current zoom, holder, light mode and template.
    ApplyPendingZoomSettings();
}

void PaintDesktop(STARTUP_SETTINGS&)
{
    struct List {
        ScreenRect* head = nullptr;
        ~List() { DeleteScreenRects(&head); }
    } screen;
    const Gr_box box = GetScreenBox();
    new ScreenRect(&screen.head, box.left, box.top, box.right, box.bottom);
    PaintDesktopBackground(&screen.head);
}

void InstallPrinter(STARTUP_SETTINGS&)
{
    SetPrintFunction(&terminal_printf);
}

void InstallMouse(STARTUP_SETTINGS&)
{
    InstallDesktopMouseHandler();
    SetMouseNotification(&WAKEUP_EVENTS[WAKE_INPUT]);
    SetMouseCallback(&MouseHook);
}

// The built-in price list (it stands until the first appraiser is
// loaded), the built-in cuttings and the default cutting lists.
void RegisterCuttings(STARTUP_SETTINGS& settings)
{
    RegisterBuiltinCuttings(settings.internalCuttings);
}

// The cut plug-ins of the cuttings folder; ini cuttings join once their
// reader exists.
void LoadCuttings(STARTUP_SETTINGS& settings)
{
    if (!settings.cuttingFolder.empty())
        LoadCuttingFolder(settings.cuttingFolder.c_str(), &LoadCuttingPlugin, &ImportIniCutting);
}

// The outside price-list modules beside the program, loaded again when
// already there.
void LoadPriceLists(STARTUP_SETTINGS&)
{
    LoadPriceListFolder(FullName(DEFAULT_APPRAISER_FOLDER).c_str(), true);
}

// The box of the recognition runs: they run on the main thread, where the
// waiting box cannot be made, so there the box is shown and left open;
// in console mode the box refuses and the text goes to the terminal.
int ShowRecognitionBox(const char* title, const char* text, int timeoutMs)
{
    if (!IsMainThread())
        return ShowTimedMessageDefault(title, text, timeoutMs);
    if (ConsoleOnly())
        return -1;  // nobody sees the desktop: the caller prints the text
    return ShowMessage(title, text, "OK", nullptr, nullptr) ? 0 : -1;
}

// The holder check's boxes, from its control thread; nobody answers on the
// console or on the main thread.
int ShowHolderBox(const char* title, const char* text, int count, const char* const* buttons)
{
    if (IsMainThread() || ConsoleOnly()) {
        message_printf("%s\n%s", title, text);
        return -1;
    }
    return ShowMessageBoxAndWait(title, text, count, buttons, nullptr, nullptr);
}

void ShowHolderContour(CONTOUR* contour)
{
    AddContourToControl(contour);
}

// The outside recognition library's own entries and the box its calls
// show; the holder check's boxes and contours.
void RegisterRecognitionLibrary(STARTUP_SETTINGS&)
{
    SetRecognitionMessageBoxHook(&ShowRecognitionBox);
    SetHolderBoxHook(&ShowHolderBox);
    SetHolderContourHook(&ShowHolderContour);
    RegisterQuellarExports();
}

void RunStartBatch(STARTUP_SETTINGS& settings)
{
    if (!settings.startBatch.empty())
        RunScriptFile(settings.startBatch.c_str());
}

void (*gBarMaker)() = nullptr;

void MakeWorkspaceBar(STARTUP_SETTINGS&)
{
    if (gBarMaker)
        gBarMaker();
}

void (*const kStartupSteps[])(STARTUP_SETTINGS&) = {
    &InstallTranslator,
    &RecordStartTime,
    &LogBeginning,
    &ForgetScreen,
    &InitGraphics,
    &TakeDefaults,
    &BecomeMainThread,
    &StartPhotoClock,
    &ReadSettings,
    &MeasureProcessor,
    &StationGlobals,
    &StationTransforms,
    &RegisterTypes,
    &PaintDesktop,
    &InstallPrinter,
    &InstallMouse,
    &MakeWorkspaceBar,
    &RegisterCuttings,
    &LoadCuttings,
    &LoadPriceLists,
    &RegisterRecognitionLibrary,
    &RunStartBatch,
};

}  // namespace

void SetWorkspaceBarMaker(void (*make)())
{
    gBarMaker = make;
}

STARTUP_SETTINGS DefaultStartupSettings()
{
    STARTUP_SETTINGS settings;
    settings.startBatch = FullName("WinVitrel.bat");
    settings.cuttingFolder = FullName("Cuttings");
    return settings;
}

int ReadProjectIni(const char* path, STARTUP_SETTINGS* settings)
{
    FILE* file = OpenTextFile(path);
    if (!file)
        return 0;
    struct Block {
        FILE* file;
        HashTable* table = nullptr;
        char* line = nullptr;
        int capacity = 0;
        ~Block()
        {
            FreeDeviceDataTable(table);
            delete[] line;
            std::fclose(file);
        }
    } block{file};
    if (!ReadDeviceDataBlock(block.table, block.line, block.capacity, block.file))
        return 0;
    ApplyKeys(block.table, *settings);
    return 1;
}

const STARTUP_SETTINGS& GetStartupSettings()
{
    return Settings();
}

bool RunStartupStep(void (*routine)(STARTUP_SETTINGS& settings), STARTUP_SETTINGS& settings)
{
    try {
        routine(settings);
        return true;
    } catch (const _ErrorState& error) {
        ReportStartupError(error);
        return false;
    } catch (const std::exception& error) {
        // Any other exception would leave the library's load-time start.
        ReportStartupText(error.what());
        return false;
    } catch (...) {
        ReportStartupText("unknown exception");
        return false;
    }
}

int StartEngine()
{
    STARTUP_SETTINGS& settings = Settings();
    for (auto step : kStartupSteps)
        RunStartupStep(step, settings);
    return 1;
}

void ShutdownEngine()
{
    // Its jobs hold the project's layers and call on the main thread.
    StopManualToolsWorker();
    SetPrintFunction(nullptr);
    // The windows closed from here on are seen no more.
    SetDesktopEnding(true);
    // The open project's objects go with it: an inclusion, held by links
    // alone, would otherwise be lost at exit.
    try {
        ClearProject();
    } catch (...) {
    }
    ReleaseOutlineTestFigures();
    CloseAllDesktopWindows();
    ShutdownStationGlobals();
    ReleaseScreen();
    EndEngineWork();
    SetDesktopEnding(false);
}

void EndEngineWork()
{
    if (gWorkEnded.exchange(true))
        return;
    // Recognition runs end at their next check once asked.
    StopRecognitionRuns(0);
    // The holder control waits on a wake of its own, not the threads' stop.
    StopHolderControl();
    // Before the loop stops: the worker's last job still runs its main
    // thread steps.
    StopManualToolsWorker();
    try {
        StopMessageLoop();
    } catch (const _ErrorState&) {
        // Stopped twice before: the loop has ended already.
    }
    // The burns stop, the gate closed; their main thread calls return at
    // once now.
    EndBurnThreads();
    StopEngineThreads();
}
