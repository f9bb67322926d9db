/*
 * Writes the scan panel's model to a file in one of five formats and runs the file browser that
 * asks for the path. The panel reaches its holder through its object links, the holder refers to
 * the figure, and the figure's placed polyhedron supplies the geometry. The menu item opens the
 * browser, whose callback calls ExportScanModel(); a negative code from there selects the warning
 * text. The browser holds a reference to the panel instead of a plain pointer, so the callback
 * looks the panel up again before using it.
 */
#include "ui/station/ScanModelExport.h"

#include "Diamond/UserDiamond/GemCadExport.h"
#include "Geometry/formats/StlFiles.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "scan/StationModelExport.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/report/PrintReportData.h"
#include "ui/station/ScanPolishedPanel.h"
#include "ui/toolkit/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int ScanModelExportCounter = 1;

namespace {

constexpr int kScanExportCorrectedMass = 4509;

// The STL header: the text with its zero, then zeros to 80 bytes.
struct ScanExportHeader {
    char bytes[80] = {};
    // The text takes 38 bytes with its zero. Changing it means changing SCAN_EXPORT_HEADER_LENGTH
    // as well, and it has to fit into bytes.
    ScanExportHeader() { std::strcpy(bytes, "This file created by Brenlow Software"); }
};

// Answers false, with placement untouched, when the figure, its placed part or the polyhedron is
// missing.
bool ScanExportPlacedModel(FIGURE_ENTRY* figure, BASIS& placement, POLYHEDRON*& polyhedron)
{
    polyhedron = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    if (!polyhedron)
        return false;
    figure->getBasis(placement);
    return true;
}

bool ScanExportStl(FIGURE_ENTRY* figure, const char* path, bool binary)
{
    BASIS placement;
    POLYHEDRON* model = nullptr;
    if (!ScanExportPlacedModel(figure, placement, model))
        return false;
    // Works on a copy: moving the vertices in place would shift the model the panel still holds,
    // and the next export would apply the placement a second time.
    POLYHEDRON placed;
    model->copyTo(placed);
    for (int i = 0; i < placed.vertexCount; ++i)
        placed.vertices[i] = placement(placed.vertices[i]);
    const ScanExportHeader header;
    return binary ? SavePolyhedronStlBinary(path, SCAN_EXPORT_HEADER_LENGTH, header.bytes, &placed)
                  : SavePolyhedronStlText(path, SCAN_EXPORT_HEADER_LENGTH, header.bytes, &placed, 5);
}

bool ScanExportAscii(SCAN_MODEL_HOLDER* holder, const char* path)
{
    BASIS placement;
    POLYHEDRON* model = nullptr;
    if (!ScanExportPlacedModel(holder->model(), placement, model))
        return false;
    double mass = 0;
    CReportDataImplPrintReport data(holder->values);
    // A mass that cannot be read is written as 0 and does not stop the export.
    if (!data.getReal(kScanExportCorrectedMass, mass))
        mass = 0;
    return FormatBldfBlock(path, &placement, model, mass);
}

bool ScanExportTsm(SCAN_POLISHED_PANEL* panel, const char* path)
{
    SCAN_MODEL_HOLDER* holder = GetScanModelHolder(panel, false);
    BASIS placement;
    POLYHEDRON* model = nullptr;
    // Here the polyhedron goes out unmoved with its placement beside it, while the STL export
    // moves the vertices first.
    return holder && ScanExportPlacedModel(holder->model(), placement, model) &&
           ExportStationModel(model, placement, path);
}

const char* ScanExportMessage(int result)
{
    switch (result) {
    case -4: return "Cannot found source panel for export.";
    case -3: return "Cannot found model in panel.";
    // Covers both -2, a failed write, and -11, an unknown format code.
    default: return "Bad file name or disk error occured.";
    }
}

void ScanExportFilter(FILE_DIALOG_SITE& site, const char* text, int code)
{
    // text is itself the format, and its single %i takes the code that getTypeNumber() hands back
    // in the run. A text of more than 127 characters would be cut and lose that code.
    char line[128];
    std::snprintf(line, sizeof line, text, code);
    site.addFileType(line);
}

int ScanExportDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    FILE_DIALOG_SITE site(request, browser);
    // Frees the reference that ExportModelCommand() made for this browser, so data must not be
    // used after this call.
    if (kind == BROWSER_DESTROY) {
        delete ref;
        return 0;
    }
    // Null once the panel is gone while the browser is still open: the title then carries no name
    // and a run does nothing.
    auto* panel = dynamic_cast<SCAN_POLISHED_PANEL*>(ref->get());
    if (kind == BROWSER_DESCRIBE) {
        SCAN_MODEL_HOLDER* holder = GetScanModelHolder(panel, false);
        FIGURE_ENTRY* model = holder ? holder->model() : nullptr;
        const char* name = model ? GetObjectName(model) : nullptr;
        site.setTitle((std::string("Export model ") + (name ? name : "")).c_str());
        ScanExportFilter(site, "Tessimor file (*.tsm)\n*.tsm\nTsm\n%i\n", SCAN_EXPORT_TSM);
        ScanExportFilter(site, "Gelvane file (*.gvn)\n*.gvn\nGvn\n%i\n", SCAN_EXPORT_GVN);
        ScanExportFilter(site, "STL file (*.stl)\n*.stl\nStl\n%i\n", SCAN_EXPORT_STL_TEXT);
        ScanExportFilter(site, "STL file binary mode (*.stl)\n*.stl\nStl\n%i\n", SCAN_EXPORT_STL_BINARY);
        ScanExportFilter(site, "ASCII file (*.asc)\n*.asc\nAsc\n%i\n", SCAN_EXPORT_ASCII);
        // The first proposal of a session is "Model1".
        site.setDefaultName(("Model" + std::to_string(ScanModelExportCounter)).c_str());
        return 0;
    }
    if (kind != BROWSER_RUN || !panel)
        return 0;
    std::string path;
    if (!site.getPath(path))
        return 0;
    int code = 0;
    // 9 matches none of the format codes, so an unread type ends as -11 with a warning and no file
    // is written.
    if (!site.getTypeNumber(code))
        code = 9;
    const int result = ExportScanModel(panel, path.c_str(), code);
    // Success answers the advanced counter, 2 after the first export, which sets it apart from the
    // 0 of the other paths.
    if (result == 0)
        return ++ScanModelExportCounter;
    ShowMessage("Warning !", ScanExportMessage(result), "OK", nullptr, nullptr);
    site.refuse();
    return 0;
}

}  // namespace

void SCAN_MODEL_HOLDER::setModel(FIGURE_ENTRY* model)
{
    model_.set(model);
}

FIGURE_ENTRY* SCAN_MODEL_HOLDER::model()
{
    return dynamic_cast<FIGURE_ENTRY*>(model_.get());
}

SCAN_MODEL_HOLDER* GetScanModelHolder(SCAN_POLISHED_PANEL* panel, bool create)
{
    if (!panel)
        return nullptr;
    // The first linked holder is taken, and a new one is made only when the list has none, so
    // repeated calls with create set share one holder.
    for (OBJECT_LINK* l = panel->firstLink(); l; l = l->next())
        if (auto* holder = dynamic_cast<SCAN_MODEL_HOLDER*>(l->target()))
            return holder;
    if (!create)
        return nullptr;
    auto* holder = new SCAN_MODEL_HOLDER;
    // The link is the only record of the holder: without it the next call would not find this one
    // and would make another.
    LinkObjects(panel, holder);
    return holder;
}

bool WriteTessimorModel(SCAN_POLISHED_PANEL* panel, const char* path)
{
    return ScanExportTsm(panel, path);
}

bool WriteGelvaneModel(SCAN_POLISHED_PANEL* panel, const char* path)
{
    return ScanExportTsm(panel, path);
}

bool HasScanModel(SCAN_POLISHED_PANEL* panel)
{
    SCAN_MODEL_HOLDER* holder = GetScanModelHolder(panel, false);
    // Tests for the figure only. One without a placed polyhedron passes here, yet its export ends
    // with -2.
    return holder && holder->model();
}

int ExportScanModel(SCAN_POLISHED_PANEL* panel, const char* path, int code)
{
    SCAN_MODEL_HOLDER* holder = GetScanModelHolder(panel, false);
    if (!holder)
        return -4;
    FIGURE_ENTRY* model = holder->model();
    if (!model)
        return -3;
    bool written = false;
    // The writers answer false for a missing polyhedron as well as for a failed write, so -2
    // stands for both.
    switch (code) {
    case SCAN_EXPORT_TSM: written = WriteTessimorModel(panel, path); break;
    case SCAN_EXPORT_GVN: written = WriteGelvaneModel(panel, path); break;
    case SCAN_EXPORT_STL_TEXT: written = ScanExportStl(model, path, false); break;
    case SCAN_EXPORT_STL_BINARY: written = ScanExportStl(model, path, true); break;
    case SCAN_EXPORT_ASCII: written = ScanExportAscii(holder, path); break;
    default: return -11;
    }
    return written ? 0 : -2;
}

FILE_BROWSER* ExportModelCommand(SCAN_POLISHED_PANEL* panel)
{
    if (!panel)
        return nullptr;
    // The callback takes over the new reference and deletes it on BROWSER_DESTROY.
    return OpenFileDialog(&ScanExportDialog, new OBJECT_REF(panel));
}

void InstallScanModelExport()
{
    // Both functions ask for the open panel when they are called, so the action can be installed
    // before a panel exists and outlives the panels it serves.
    SetWorkspaceAction(
        "Export Tessimor model (tsm)...", [] { ExportModelCommand(GetScanPolishedDiamondPanel()); },
        "Export the model of the scan panel as a model file",
        [] { return HasScanModel(GetScanPolishedDiamondPanel()); });
}
