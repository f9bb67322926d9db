#include "api/EngineRegistries.h"
#include "api/RoughReport.h"
#include "document/SystemRegistry.h"
#include "scan/FigureRestrictionCollector.h"

#include "objects/ShownObjects.h"
#include "Marking/AlgorithmPanel.h"
#include "optimise/WorldModelCache.h"
#include "Device/OptimizerRegistry.h"
#include "Device/DriversFile.h"
#include "Device/StationDriver.h"
#include "Marking/ExchangeObjects.h"
#include "Marking/Marking.h"
#include "Marking/MarkingModelPage.h"
#include "Marking/MarkingOutPanel.h"
#include "Marking/OctaTestPanel.h"
#include "Marking/CorvanePanel.h"
#include "Marking/MethodFiles.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "Toy/WorkbenchTypes.h"
#include "scan/VornRestrictionCollector.h"
#include "document/Contour.h"
#include "document/OptimiserExchange.h"
#include "document/VersionObjects.h"
#include "document/FigureTypes.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/SaveLoadPanel.h"
#include "platform/Paths.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "scan/BodySplit.h"
#include "scan/LargeObjectScan.h"
#include "ui/ContourList.h"
#include "ui/FigurePanelMenu.h"
#include "ui/MinimisedIcons.h"
#include "Marking/InclusionSceneObjects.h"
#include "Marking/SandwichPanel.h"
#include "ui/ObjectEvents.h"
#include "ui/PriceLists.h"
#include "ui/SystemSettings.h"
#include "ui/WorkspaceBar.h"
#include "ui/MenuActions.h"
#include "ui/PhotoInfoPanels.h"
#include "ui/Menu.h"
#include "Photo/ScenePanels.h"
#include "api/EngineStart.h"
#include "Marking/GradeClassPlacement.h"

namespace {

void AddSceneMenuDependent(void* menu, OBJECT* object)
{
    static_cast<MENU*>(menu)->addDependent(object);
}

}  // namespace

void InitEngineRegistries()
{
    RegisterRunOnMainThreadHandler();
    // OLE has no counterpart here: nothing to start.
}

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
    RegisterContourType();
    RegisterOptimiserExchangeTypes();
    RegisterMethodTypes();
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
    InstallRoughReportAction();
    RegisterMainMessageType();
    SystemSettingsInit();
    SetWorkspaceBarMaker(&InstallWorkspaceBar);
    RegisterIconType();
    InstallFigurePanels();
    InstallMenuActions();
    InstallPhotoToolPanels();
    InstallOctaTestMenuItem();
    InstallSandwichPanelItem();
    InstallCorvanePanelMenuItem();
    InstallAlgorithmPanel();
    InstallMoreDiamondsItem();
    InitPhotoDevices();
    CreateZoomSystem();
    InstallStationDrivers();  // the Engine and Line loaders with the driver modules
    LoadStationDriversFile();
    InstallLargeObjectScan();  // the station's unsaved-model question before a run
    RegisterWorkbenchObjectTypes();
    InstallDefaultCubeSelectionModel();
    RegisterObjectShowView();
    RegisterObjectDot2View();
    RegisterInclusionSceneObjects();
    InstallFrameMarginSource();
    SetSceneMenuDependentAdder(&AddSceneMenuDependent);
    InstallFigureRestrictionCollector();
}

void LoadPriceSettings()
{
    const std::optional<std::string> file = platform::findDataFile("PRICE.INI");
    const char* path = file ? file->c_str() : nullptr;
    LoadPriceListNames(path);
    SelectPriceList(1);
    LoadCrystalPriceListNames(path);
}
