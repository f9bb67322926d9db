/*
 * Connects menu captions to the commands they run. InstallMenuActions walks a fixed table and
 * registers each row as a workspace action; most rows just open a panel. The import row opens a
 * file dialog instead, which calls GemCadImportDialog back several times, with kind telling
 * whether to describe the dialog or to act on the chosen file.
 */
#include "ui/MenuActions.h"

#include "Diamond/IniCuttings.h"
#include "ui/AxisPanels.h"
#include "ui/ContourControl.h"
#include "ui/CrystalPricePanel.h"
#include "ui/CuttingInfoPanel.h"
#include "ui/EmulsionPanel.h"
#include "ui/FileBrowser.h"
#include "ui/MessageBox.h"
#include "ui/ModelerPanel.h"
#include "ui/ParameterAppraiserPanel.h"
#include "ui/Terminal.h"
#include "ui/TimerStatisticsPanel.h"
#include "ui/WorkspaceBar.h"

#include <cstdio>
#include <string>

namespace {

// The file browser of "Import cutting from GemCad ascii format (ASC)...":
// a design that cannot be read is said so, and the browser stays open.
int GemCadImportDialog(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    // The describing call only sets up the dialog and returns before any path is asked for.
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Import cutting from ASCII format");
        site.setButtonText("Import");
        char filter[64];
        // The type is one string of four lines: label, pattern, short name and number. It takes 39
        // characters and the terminator, so it fits the 64 bytes; a longer label must keep within
        // them or it is cut.
        std::snprintf(filter, sizeof filter, "GemCad ASCII file (*.asc)\n*.asc\nAsc\n%i\n", 13);
        site.addFileType(filter);
        site.setListMode(true);
        site.setMustExist(true);
        site.setExtraField(false);
        return 0;
    }
    std::string path;
    // Any other kind of call, or a run without a path, ends here with nothing imported.
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    // Success and failure both return 0; only refuse tells the browser that the file was not
    // taken.
    if (!AcceptGemCadImport(path.c_str())) {
        ShowMessage("Warning !", "Cannot import cutting from file.", "OK", nullptr, nullptr);
        site.refuse();
    }
    return 0;
}

struct MENU_ACTION_ROW {
    const char* caption;
    WORKSPACE_ACTION action;
    const char* tip;
};

// The caption is all that names an entry to SetWorkspaceAction, so a changed spelling here
// registers a different name. The lambdas capture nothing, and the rows have static storage, so
// their text pointers stay valid after installation.
const MENU_ACTION_ROW kMenuActionRows[] = {
    {"Contour...", [] { OpenContourControl(); }, "The engine's contours and their camera placements"},
    {"Cutting information (obsolette)...", [] { OpenCuttingInformation(); }, "The registered cuttings"},
    {"Parameter appraiser...", [] { OpenParameterAppraiserPanel(); }, "The loaded parameter appraisers"},
    {"Timer...", [] { OpenTimerStatisticsPanel(); }, "The engine's timers"},
    {"Terminal...", [] { OpenTerminal(); }, "The engine's terminal"},
    {"Diamond simple models...", [] { OpenModeler(); }, "The loaded diamond forms"},
    {"Emmersion...", [] { OpenEmulsionPanel(); }, "The emulsion figure and value"},
    {"Crystal price...", [] { OpenCrystalPriceListPanel(); }, "The price of a rough crystal from the crystal price list"},
    {"2-dim axis...", [] { OpenAxisLinePanel(); }, "The two-dimensional axis"},
    // The old settings are gone: the entry does nothing.
    {"Old system settings...", [] {}, "Nothing: the old system settings are no longer kept"},
    {"Import cutting from GemCad ascii format (ASC)...", [] { OpenFileDialog(&GemCadImportDialog, nullptr); },
     "Register the cutting of a GemCad ASCII design, with a figure of it"},
};

}  // namespace

void InstallMenuActions()
{
    for (const MENU_ACTION_ROW& row : kMenuActionRows)
        SetWorkspaceAction(row.caption, row.action, row.tip);
}
