/*
 * Fills the registries the rest of the engine works through and carries two kinds of station
 * settings, the price lists and the starting folder, in and out. StartEngine runs
 * InitStationGlobals, InitStationTransforms and RegisterAllObjectTypes as three consecutive steps,
 * so price names and the main-thread call handler are set up before any loader or panel is
 * registered. Much of the work is handing function pointers to other modules, which call them
 * later. The starting folder read during start-up is written back by ShutdownStationGlobals, both
 * through the key that StationRegistryRoot answers.
 */
#include "api/EngineRegistries.h"
#include "api/RoughReport.h"
#include "document/SystemRegistry.h"
#include "scan/FigureRestrictionCollector.h"
#include "scan/defects/DefectDemo.h"

#include "objects/ShownObjects.h"
#include "Marking/programs/AlgorithmPanel.h"
#include "optimise/WorldModelCache.h"
#include "Device/OptimizerRegistry.h"
#include "Device/DriversFile.h"
#include "Device/StationDriver.h"
#include "Marking/solution/ExchangeObjects.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModelPage.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/TestAdjustmentPanel.h"
#include "Marking/panel/MarkingUndo.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/workbench/OctaTestPanel.h"
#include "Marking/programs/DiamondOptimisationMethods.h"
#include "Marking/workbench/OptimisationTestPanel.h"
#include "Marking/workbench/OctaRunPanel.h"
#include "Marking/workbench/PairStopRule.h"
#include "Marking/placement/CorvanePanel.h"
#include "Marking/cutting/CuttingVariants.h"
#include "Marking/cutting/IntersectModels.h"
#include "Marking/recognition/RecognitionPanels.h"
#include "Marking/recognition/ResemblancePanels.h"
#include "Marking/programs/MethodFiles.h"
#include "Photo/CameraRefresh.h"
#include "Photo/HolderPlaneOverlay.h"
#include "Photo/OutlineBuilders.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ProjectPhotoList.h"
#include "Photo/SceneAxes.h"
#include "Photo/ZoomSystem.h"
#include "Toy/CorrectionPanel.h"
#include "Toy/OvalPanel.h"
#include "Toy/RecordBasePrompts.h"
#include "Toy/Workbench.h"
#include "Toy/WorkbenchTypes.h"
#include "scan/VornRestrictionCollector.h"
#include "document/Contour.h"
#include "document/OptimiserExchange.h"
#include "document/VersionObjects.h"
#include "document/FigureTypes.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "platform/Paths.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "scan/BodySplit.h"
#include "scan/ContourModel.h"
#include "scan/HolderHeight.h"
#include "scan/LargeObjectScan.h"
#include "scan/MeasurementOverlay.h"
#include "ui/contours/ContourList.h"
#include "ui/contours/ContourPanelInstall.h"
#include "ui/crystal/CrystalPanelInstall.h"
#include "ui/defects/DefectPanelInstall.h"
#include "ui/desktop/DesktopPanelInstall.h"
#include "ui/diamond/DiamondPanelInstall.h"
#include "ui/figures/FigurePanelInstall.h"
#include "ui/photo/PhotoPanelInstall.h"
#include "ui/rough/RoughPanelInstall.h"
#include "ui/scene/ScenePanelInstall.h"
#include "ui/settings/SettingsPanelInstall.h"
#include "ui/station/StationPanelInstall.h"
#include "ui/desktop/MinimisedIcons.h"
#include "Marking/panel/InclusionSceneObjects.h"
#include "Marking/sandwich/SandwichPanel.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/diamond/PriceLists.h"
#include "ui/settings/SystemSettings.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/desktop/MenuActions.h"
#include "ui/station/Movement.h"
#include "ui/station/MicroscopePanels.h"
#include "ui/station/MotorTunePanel.h"
#include "ui/station/MotorSeriesPanel.h"
#include "ui/station/HardwareSelfTest.h"
#include "ui/station/TuneHardwareWizard.h"
#include "Marking/tuning/LaserDistXPanel.h"
#include "ui/station/TunePanels.h"
#include "ui/station/ParallaxTunePanel.h"
#include "ui/station/LowLevelTunePanel.h"
#include "ui/station/TranslatorAngles.h"
#include "ui/station/MotorSystemPanel.h"
#include "ui/station/StatusPanel.h"
#include "ui/station/PhotoSeriesPanel.h"
#include "ui/station/StationLightPanel.h"
#include "ui/station/ContourInfoPanel.h"
#include "Marking/programs/MotorProgramProcess.h"
#include "ui/photo/PhotoInfoPanels.h"
#include "ui/toolkit/Menu.h"
#include "Photo/ScenePanels.h"
#include "api/EngineStart.h"
#include "Device/CameraGeometry.h"
#include "Device/MotorSystem.h"
#include "Device/MotorProgram.h"
#include "document/TypeRegistry.h"
#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/KindBitmaps.h"
#include "ui/scene/SceneMenuSource.h"
#include "ui/scene/DefectFinderSceneObject.h"
#include "ui/scene/FigureSceneObject.h"
#include "ui/scene/GroupDefectSceneObject.h"
#include "ui/scene/LayerSceneObject.h"
#include "ui/scene/LightSceneObject.h"
#include "ui/scene/MovementSceneObject.h"
#include "ui/scene/SceneControlRow.h"
#include "ui/painters/FineLight.h"
#include "ui/station/SystemSettingPanel.h"
#include "Marking/placement/GradeClassPlacement.h"

namespace {

// The marking panel keeps no contour selection: with a panel the list is
// empty.
bool MarkingContourSelection(std::vector<OBJECT*>& contours)
{
    // The list is emptied with or without a panel. True therefore means only that a marking panel
    // exists, not that a contour is selected; a caller has to look at the list as well.
    contours.clear();
    return GetMarkingPanel() != nullptr;
}

// Given to SetSceneMenuDependentAdder by RegisterEngineLoaders. The cast is unchecked, so whoever
// calls the hook must pass a pointer that really began as a MENU*.
void AddSceneMenuDependent(void* menu, OBJECT* object) { static_cast<MENU*>(menu)->addDependent(object); }

}  // namespace

// Called by InitStationTransforms, one start-up step ahead of the loaders, so the handler is
// already registered when they run.
void InitEngineRegistries()
{
    RegisterRunOnMainThreadHandler();
    // OLE has no counterpart here: nothing to start.
}

// Runs as part of a single start-up step. RunStartupStep catches whatever is thrown here, reports
// it and goes on to the next step, so an exception in one call skips all the calls below it, the
// two registrations that follow in RegisterAllObjectTypes and the pending zoom settings, while the
// engine still starts.
void RegisterEngineLoaders()
{
    InstallObjectEvents();
    RegisterModuleObjectTypes();
    RegisterFigureTypes();
    RegisterExchangeTypes();
    RegisterLayerTypes();
    RegisterBagType();
    RegisterDiamondStorageType();
    RegisterDefectTypes();
    RegisterDefectDemoType();
    RegisterContourType();
    RegisterBodyObjectType();
    RegisterOptimiserExchangeTypes();
    RegisterMethodTypes();
    RegisterMotorProgramType();
    InstallContourList();
    RegisterInclusionType();
    InstallInclusionGeometry();
    InstallWorldModelCache();
    BuildOptimiserRegistry();
    InstallCutService();
    InstallVornRestrictionCollector();
    InstallGradeClassPlacement();
    RegisterMarkingType();
    RegisterMarkingPanelType();
    InstallMarkingPanelHooks();
    InstallMarkingProcessEngine();
    InstallRoughReportAction();
    RegisterMainMessageType();
    SystemSettingsInit();
    InstallSystemSettingPanels();
    // Only stores the function. The bar itself is made by the later MakeWorkspaceBar step, after
    // the desktop is painted and the mouse installed; with no maker stored that step does nothing.
    SetWorkspaceBarMaker(&InstallWorkspaceBar);
    RegisterIconType();
    // Each ui folder's panels, from the bottom folder, and the main menu's
    // own entries.
    InstallDesktopPanels();
    InstallMenuActions();
    InstallContourPanels();
    InstallSettingsPanels();
    InstallFigurePanels();
    InstallPhotoPanels();
    InstallDiamondPanels();
    InstallCrystalPanels();
    InstallDefectPanels();
    InstallRoughClassificationPanel();
    InstallScenePanels();
    InstallStationPanels();
    InstallMovementPanel();
    InstallTunePanels();
    InstallParallaxTunePanel();
    InstallTranslatorPanels();
    InstallMicroscopePanels();
    InstallMotorTunePanels();
    InstallMotorSeriesPanel();
    InstallHardwareSelfTest();
    InstallTuneHardwareWizard();  // "Tune hardware..." and the express zoom chapter
    InstallLaserDistXEntry();  // the "Tune hardware" submenu's laser entry
    InstallMotorSystemPanel();
    InstallLowLevelTunePanels();
    InstallStatusPanel();
    InstallStationLightPanel();
    InstallContourInfoPanel();
    InstallPhotoSeriesPanel();
    InstallMotorProgramProcess();
    InstallManualToolComputation();
    InstallManualToolsMarking();
    InstallPhotoToolPanels();
    InstallOctaTestMenuItem();
    InstallSandwichPanelItem();
    InstallCorvanePanelMenuItem();
    InstallCuttingVariantsItem();
    InstallIntersectModelsItem();
    InstallResemblancePanels();
    InstallRecognitionPanels();
    InstallAlgorithmPanel();
    InstallMoreDiamondsItem();
    InitPhotoDevices();
    // Has to happen within this step: the settings file was read earlier, and
    // ApplyPendingZoomSettings hands its zoom values over as soon as RegisterAllObjectTypes
    // returns.
    CreateZoomSystem();
    InstallZoomRefreshHook();  // a loaded photo device refreshes the camera geometry
    InstallStationDrivers();  // the Engine and Line loaders with the driver modules
    // Comes after InitPhotoDevices and InstallStationDrivers because the sections of the driver
    // file are read by the loaders those two register.
    LoadStationDriversFile();
    InstallHolderHeightCheck();  // the station waits while a holder check runs
    InstallLargeObjectScan();  // the station's unsaved-model question before a run
    // The workbench's types: its two optimisation methods first.
    RegisterOneDiamondMethod();
    RegisterTwoDiamondsMethod();
    RegisterWorkbenchObjectTypes();
    InstallWorkbenchPanels();  // the workbench rows and kinds of panels outside it
    InstallCorrectionPanel();
    InstallRecordBasePrompts();  // the record tools' file prompts and fragment view
    // The inner tools menu's "Oval..." and the inner palette's "Oval".
    SetWorkspaceAction(
        "Oval...", [] { OpenOvalPanel(nullptr); }, "The OVAL panel: an oval crystal made from a rounded octahedron");
    InstallOptiPanel();
    InstallSlControlPanel();
    InstallOctaRunPanel();
    // The workbench asks for selected contours through this pointer and gets an empty list, with
    // true or false telling whether the marking panel is there.
    SetWorkbenchContourSelection(&MarkingContourSelection);
    InstallDefaultCubeSelectionModel();
    PreloadSceneRowIcons();
    RegisterFigureSceneObject();  // first: every later kind is tried before it
    // The kinds are tried latest first, so the order of these calls decides which one takes an
    // object. A new scene kind belongs after the figure kind, which would otherwise be tried
    // before it, and ahead of the defect finder, which must stay last here to be tried first.
    RegisterGroupDefectSceneObject();
    RegisterLayerSceneObjects();  // before the 8456 and 8461 kinds
    RegisterHolderPlaneOverlay();
    RegisterLineLabelOverlay();
    RegisterContourSceneObject();
    RegisterLightSceneObject();
    RegisterMovementSceneObject();
    RegisterObjectShowView();
    RegisterObjectDot2View();
    RegisterInclusionSceneObjects();
    RegisterMeasurementSceneObject();
    RegisterDefectFinderSceneObject();  // tried before every other kind
    InstallFrameMarginSource();
    RegisterPhotoListTypes();  // photo names and the project's photo list in project files
    SetSceneMenuDependentAdder(&AddSceneMenuDependent);
    InstallSceneRotationHooks();  // the camera overlay and the right-press menu of the scene rotation tool
    InstallSceneAxes();
    InstallFigureRestrictionCollector();
    RegisterBurnedLinesTypes();  // the preview's line sets and burned-lines files
    InstallTestAdjustmentItem();
}

// A missing PRICE.INI does not end the routine: path is then null and the three calls below are
// made all the same.
void LoadPriceSettings()
{
    const std::optional<std::string> file = platform::findDataFile("PRICE.INI");
    // Points into the string held by file, so file must live until the last loader has returned.
    const char* path = file ? file->c_str() : nullptr;
    LoadPriceListNames(path);
    SelectPriceList(1);
    LoadCrystalPriceListNames(path);
}

// A null root and an empty one both fall back to the station's own key. The root is looked up anew
// at each call, so it should be set before InitStationTransforms and left alone, or the folder is
// read from one key and saved under another.
const char* StationRegistryRoot()
{
    const char* root = GetRegistryRoot();
    return root && *root ? root : StationRegistryKey();
}

void InitStationGlobals()
{
    BuildKindBitmapTable();
    LoadPriceSettings();
}

void InitStationTransforms()
{
    InitEngineRegistries();
    RegKey key;
    // The size counts the closing zero, so the longest folder taken is 1023 characters.
    char folder[1024];
    uint32_t size = sizeof folder;
    // The tests rely on their order: size > 0 must come before folder[size - 1], since 0 - 1 would
    // wrap to a huge index. Requiring a zero as the last byte keeps an unterminated value out:
    // "D:\Work" stored with its zero has size 8 and folder[7] is 0, so it is taken; stored without
    // it the size is 7, folder[6] is 'k', and the starting folder stays as it was.
    if (key.open(RegRootKey(1), StationRegistryRoot(), REG_RIGHT_READ) == REG_OK &&
        key.readValue(folder, "StartingFolder", &size) == REG_OK && size > 0 && size <= sizeof folder &&
        folder[size - 1] == 0)
        SetStartingFolder(folder);
    // Reached on every outcome, also when the key could not be opened.
    key.close();
}

void RegisterAllObjectTypes()
{
    RegisterEngineLoaders();
    RegisterStationObjectTypes();
    RegisterFineLightType();
}

// ShutdownEngine calls this once the desktop windows are closed and before the worker threads are
// stopped. A folder that cannot be saved is only reported; the device is stopped in either case.
void ShutdownStationGlobals()
{
    RegKey key;
    const char* folder = GetStartingFolder();
    // Creates the key when it is absent, so the first shutdown on a new station can save too.
    bool saved =
        key.create(RegRootKey(1), StationRegistryRoot(), nullptr, 0, REG_RIGHT_ALL, nullptr, nullptr) == REG_OK;
    // From here saved stands for the whole outcome. A folder that is set must be written for it to
    // stay true; with none set the old value is deleted so that the next start does not bring it
    // back, and the result of the deletion is ignored because the value may never have existed.
    if (saved && folder)
        saved = key.writeString(folder, "StartingFolder") == REG_OK;
    else if (saved)
        key.deleteValue("StartingFolder");  // none set: none kept
    if (!saved)
        error_printf("Cannot save the starting folder under %s\n", StationRegistryRoot());
    key.close();
    StopEngineDevice();
}
