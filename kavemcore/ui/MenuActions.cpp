#include "ui/MenuActions.h"

#include "ui/ContourControl.h"
#include "ui/CrystalPricePanel.h"
#include "ui/CuttingInfoPanel.h"
#include "ui/EmulsionPanel.h"
#include "ui/ModelerPanel.h"
#include "ui/ParameterAppraiserPanel.h"
#include "ui/Terminal.h"
#include "ui/TimerStatisticsPanel.h"
#include "ui/WorkspaceBar.h"

namespace {

struct MENU_ACTION_ROW {
    const char* caption;
    WORKSPACE_ACTION action;
    const char* tip;
};

const MENU_ACTION_ROW kMenuActionRows[] = {
    {"Contour...", [] { OpenContourControl(); }, "The engine's contours and their camera placements"},
    {"Cutting information (obsolette)...", [] { OpenCuttingInformation(); }, "The registered cuttings"},
    {"Parameter appraiser...", [] { OpenParameterAppraiserPanel(); }, "The loaded parameter appraisers"},
    {"Timer...", [] { OpenTimerStatisticsPanel(); }, "The engine's timers"},
    {"Terminal...", [] { OpenTerminal(); }, "The engine's terminal"},
    {"Diamond simple models...", [] { OpenModeler(); }, "The loaded diamond forms"},
    {"Emmersion...", [] { OpenEmulsionPanel(); }, "The emulsion figure and value"},
    {"Crystal price...", [] { OpenCrystalPriceListPanel(); }, "The price of a rough crystal from the crystal price list"},
};

}  // namespace

void InstallMenuActions()
{
    for (const MENU_ACTION_ROW& row : kMenuActionRows)
        SetWorkspaceAction(row.caption, row.action, row.tip);
}
