/*
 * Writes figures and shown models to disk as meshes, polyhedron files or contour text, and
 * supplies the panel that starts the object exports. A button opens a file dialog with a
 * counted-for reference to the chosen object; when the dialog delivers a path, its callback calls
 * the matching export function. Figures are normally written with their placement applied, on a
 * transformed copy. The object exports return nothing and report failures as terminal text. The
 * contour writers at the end stand apart from the panel and build their file names from an angle.
 */
#include "Toy/ExportPanel.h"

#include "Diamond/UserDiamond/GemCadExport.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Rotations.h"
#include "Geometry/formats/ObjFiles.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlFiles.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/NumberWriters.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "objects/ShownObjects.h"
#include "platform/Paths.h"
#include "scan/ReconSets.h"
#include "scan/StationModelExport.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The STL writers get this text and its length separately, so a change of wording must also change
// the 69 here and in kHeaderLength. Binary STL has a header of 80 bytes, which leaves room for it.
const char kModelExportHeader[] = "Model exported by the Brenlow Software workbench, units: millimetres.";
static_assert(sizeof kModelExportHeader - 1 == 69, "the export header is 69 characters");

namespace {

constexpr int kHeaderLength = 69;

int IsShownObject(const OBJECT* object) { return IsObjectShow(object); }

void ExportSay(const char* text) { TerminalTextOut << text << endl; }

// The bytes of the buffer in place of the file at the stored path.
bool ExportPutFile(const char* path, const CHAR_BUFFER& bytes)
{
    // A null or empty path, or one with a drive letter, is refused before any conversion, and
    // nothing is written.
    if (!path || !*path || platform::hasDriveLetter(path))
        return false;
    // The view carries the buffer's count, so the bytes need no terminator and may contain zeros.
    return platform::writeFileAtomic(platform::toNativePath(path),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data), bytes.count));
}

// The figure's polyhedron with its placement applied; null without one.
std::unique_ptr<POLYHEDRON> WorldPolyhedron(FIGURE_ENTRY* figure)
{
    if (!figure->placed || !figure->placed->polyhedron)
        return nullptr;
    BASIS placement;
    figure->getBasis(placement);
    // The transformation makes a new polyhedron, owned by the returned pointer; the figure's own
    // vertices stay unplaced.
    return std::unique_ptr<POLYHEDRON>(TransformPolyhedron(*figure->placed->polyhedron, placement));
}

// The triangles of a face set as a binary or text STL mesh.
template <class MESH>
void FaceSetToStl(const FACE_SET& faces, MESH& mesh)
{
    NORMAL_TRIANGLE_LIST list;
    FacesToTriangleNormals(faces, list);
    // The arrays must have their size before the loops fill them by index. Assigning component by
    // component lets one template serve both mesh types, each converting to the number type it
    // stores.
    mesh.resize(list.vertexCount, list.triangleCount);
    for (unsigned i = 0; i < list.vertexCount; ++i) {
        mesh.vertices[i].x = list.vertices[i].x;
        mesh.vertices[i].y = list.vertices[i].y;
        mesh.vertices[i].z = list.vertices[i].z;
    }
    for (unsigned i = 0; i < list.triangleCount; ++i) {
        for (int k = 0; k < 3; ++k)
            mesh.facets[i].corner[k] = static_cast<uint32_t>(list.triangles[i].index[k]);
        mesh.facets[i].normal[0] = list.triangles[i].normal.x;
        mesh.facets[i].normal[1] = list.triangles[i].normal.y;
        mesh.facets[i].normal[2] = list.triangles[i].normal.z;
    }
}

bool SaveStl(const char* path, const STL_MESH_D* text, const STL_MESH* binary)
{
    // Exactly one of the two pointers is expected to be set; a text mesh takes precedence over a
    // binary one.
    return text ? SaveStlTextDouble(path, kHeaderLength, kModelExportHeader, text, 16)
                : SaveStlBinary(path, kHeaderLength, kModelExportHeader, binary);
}

// The OBJ text of the faces (6 decimals) in place of the file.
bool SaveObj(const char* path, const FACE_SET& faces)
{
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    ObjFaceSetSource source(faces);
    // The text is built in memory first. If the conversion fails, the && stops before the disk is
    // touched and an existing file keeps its contents.
    return WriteObj(out, source, 6) && ExportPutFile(path, bytes);
}

// The STL meshes and the OBJ text of a polyhedron or of a face set.
void ExportMesh(const POLYHEDRON& model, STL_MESH_D& mesh) { PolyhedronToDoubleStlMesh(model, mesh); }
void ExportMesh(const POLYHEDRON& model, STL_MESH& mesh) { PolyhedronToStlMesh(model, mesh); }
// Overloads pick the conversion by model type, which is what allows ExportMeshFormat to be written
// once for polyhedra and face sets.
template <class MESH>
void ExportMesh(const FACE_SET& model, MESH& mesh)
{
    FaceSetToStl(model, mesh);
}
bool ExportObj(const char* path, const POLYHEDRON& model)
{
    FACE_SET faces;
    PolyhedronToFaceSet(model, faces);
    return SaveObj(path, faces);
}
bool ExportObj(const char* path, const FACE_SET& model) { return SaveObj(path, model); }

// The model in one of the mesh formats (STL text, STL binary, OBJ): false
// when the file could not be written. handled is false for other formats.
template <class MODEL>
bool ExportMeshFormat(const MODEL& model, const char* path, int format, bool& handled)
{
    handled = true;
    switch (format) {
    case MODEL_EXPORT_STL_TEXT: {
        STL_MESH_D mesh;
        ExportMesh(model, mesh);
        return SaveStl(path, &mesh, nullptr);
    }
    case MODEL_EXPORT_STL_BINARY: {
        STL_MESH mesh;
        ExportMesh(model, mesh);
        return SaveStl(path, nullptr, &mesh);
    }
    case MODEL_EXPORT_OBJ: return ExportObj(path, model);
    // True with handled false means that the format belongs to someone else, not that a file was
    // written; the caller must look at handled before it counts this as success.
    default: handled = false; return true;
    }
}

void ExportFigureModel(FIGURE_ENTRY* figure, const char* path, int format)
{
    std::unique_ptr<POLYHEDRON> world = WorldPolyhedron(figure);
    if (!world) {
        ExportSay("No polyhedron");
        return;
    }
    bool handled = false;
    bool ok = ExportMeshFormat(*world, path, format, handled);
    if (!handled && (format == MODEL_EXPORT_ASCII || format == MODEL_EXPORT_TESSIMOR)) {
        // These two writers take the placement as an argument, so they get the figure's unplaced
        // polyhedron. Handing them the transformed copy would apply the placement twice.
        BASIS placement;
        figure->getBasis(placement);
        ok = format == MODEL_EXPORT_ASCII ? FormatBldfBlock(path, &placement, figure->placed->polyhedron, 0)
                                          : ExportStationModel(figure->placed->polyhedron, placement, path);
    }
    if (!ok)
        ExportSay("error");
}

void ExportShownModel(OBJECT_SHOW* show, const char* path, int format)
{
    // The faces are written as the shown object supplies them; unlike a figure, no placement is
    // applied here.
    const FACE_SET* faces = show->faces();
    if (!faces) {
        ExportSay("No polyhedron");
        return;
    }
    bool handled = false;
    if (!ExportMeshFormat(*faces, path, format, handled))
        ExportSay("error");
}

void ExportFilter(FILE_DIALOG_SITE& site, const char* text, int number)
{
    char line[128];
    // text is used as the printf format and must contain a single %i. The filled text has four
    // lines: label, file pattern, extension and the type number by which the dialog's run step
    // recognises the format.
    std::snprintf(line, sizeof line, text, number);
    site.addFileType(line);
}

enum ExportKind { kPyh, kP3g, kModel };

// The kind is a template argument because the dialog takes a plain function and one data pointer,
// and that pointer is already used for the object reference.
template <ExportKind KIND>
int ExportDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE:
        if (KIND == kPyh)
            ExportFilter(site, "PYH files (*.pyh)\n*.pyh\npyh\n%i\n", 0);
        else if (KIND == kP3g)
            ExportFilter(site, "P3G files (*.p3g)\n*.p3g\np3g\n%i\n", 0);
        else {
            ExportFilter(site, "OBJ files (*.obj)\n*.obj\nobj\n%i\n", MODEL_EXPORT_OBJ);
            ExportFilter(site, "STL files (*.stl)\n*.stl\nstl\n%i\n", MODEL_EXPORT_STL_TEXT);
            ExportFilter(site, "STL binary files (*.stl)\n*.stl\nstl\n%i\n", MODEL_EXPORT_STL_BINARY);
            ExportFilter(site, "ASCII files (*.asc)\n*.asc\nasc\n%i\n", MODEL_EXPORT_ASCII);
            ExportFilter(site, "Tessimor file (*.tsm)\n*.tsm\nTsm\n%i\n", MODEL_EXPORT_TESSIMOR);
        }
        return 0;
    case BROWSER_RUN: {
        std::string path;
        if (!site.getPath(path))
            return 0;
        // The object is fetched from the reference when the export runs, not when the dialog
        // opened.
        OBJECT* object = ref ? ref->get() : nullptr;
        if (KIND == kPyh)
            ExportPyhFile(object, path.c_str());
        else if (KIND == kP3g)
            ExportP3gFile(object, path.c_str());
        else {
            int format = MODEL_EXPORT_STL_TEXT;
            // The reset covers a call that fails after it has altered format, so text STL remains
            // the fallback.
            if (!site.getTypeNumber(format))
                format = MODEL_EXPORT_STL_TEXT;
            ExportModelFile(object, path.c_str(), format);
        }
        return 0;
    }
    // The reference was allocated when the dialog opened and is released only here. A run step
    // must leave it alone, since this message still needs it.
    case BROWSER_DESTROY: delete ref; return 0;
    default: return 0;
    }
}

int PressExportModel(void* panel)
{
    static_cast<EXPORT_PANEL*>(panel)->exportModel();
    return 1;
}

int PressExportPyh(void* panel)
{
    static_cast<EXPORT_PANEL*>(panel)->exportPyh();
    return 1;
}

int PressExportP3g(void* panel)
{
    static_cast<EXPORT_PANEL*>(panel)->exportP3g();
    return 1;
}

OBJECT* NewExportPanel() { return MakeExportPanel(); }

}  // namespace

EXPORT_PANEL::EXPORT_PANEL() : EDIT_PANEL(nullptr, 650, 180, 160, 144, "EXPORT")
{
    object = new OBJECT_COMBO(this, 8, 30, 144);
    // Two filters, because the model export handles both kinds of object. The PYH and P3G exports
    // refuse anything but a figure with a message.
    object->addFilter(&IsFigure);
    object->addFilter(&IsShownObject);
    object->attach();
    modelButton = MakeCaptionButton(window, 8, 55, 144, 27, "Export model", &PressExportModel, this,
                                    "Write the chosen object as an OBJ, STL, ASCII or Tessimor file");
    pyhButton = MakeCaptionButton(window, 8, 82, 144, 27, "PYH file", &PressExportPyh, this,
                                  "Write the chosen figure as a POLYHED1 file");
    p3gButton = MakeCaptionButton(window, 8, 109, 144, 27, "P3G file", &PressExportP3g, this,
                                  "Write the chosen figure as a P3G triangle mesh");
}

EXPORT_PANEL::~EXPORT_PANEL() = default;

int EXPORT_PANEL::getType() const { return EXPORT_PANEL_TYPE; }

void EXPORT_PANEL::exportModel()
{
    OBJECT* chosen = object->getObject();
    // Checked before the dialog opens, so nobody is asked for a file name when there is nothing to
    // export.
    if (!chosen) {
        ExportSay("No polyhedron");
        return;
    }
    OpenModelExportDialog(chosen);
}

void EXPORT_PANEL::exportPyh() { OpenPyhExportDialog(object->getObject()); }

void EXPORT_PANEL::exportP3g() { OpenP3gExportDialog(object->getObject()); }

// The new reference passes to the dialog callback, which deletes it on BROWSER_DESTROY; the same
// holds for the two functions below.
void OpenPyhExportDialog(OBJECT* object) { OpenFileDialog(&ExportDialog<kPyh>, new OBJECT_REF(object)); }

void OpenP3gExportDialog(OBJECT* object) { OpenFileDialog(&ExportDialog<kP3g>, new OBJECT_REF(object)); }

void OpenModelExportDialog(OBJECT* object) { OpenFileDialog(&ExportDialog<kModel>, new OBJECT_REF(object)); }

void ExportPyhFile(OBJECT* object, const char* path)
{
    if (!IsFigure(object)) {
        ExportSay("No polyhedron");
        return;
    }
    ExportSay("savePYH start");
    std::unique_ptr<POLYHEDRON> world = WorldPolyhedron(static_cast<FIGURE_ENTRY*>(object));
    if (world) {
        FACE_SET faces;
        PolyhedronToFaceSet(*world, faces);
        POLYHED_TITLE title = {};
        // Two comment lines for the file, with the counts after the conversion to faces; a cube
        // gives 8 vertex 6 facets.
        std::snprintf(title, sizeof title, "# Brenlow Software\n# %d vertex %d facets\n",
                      static_cast<int>(faces.points.count), static_cast<int>(faces.faces.count));
        CHAR_BUFFER bytes;
        CHAR_BUFFER_WRITE_STREAM out(&bytes);
        // Formatting goes to memory first, which separates a model that cannot be written from a
        // path that cannot be opened, and keeps the old file in the first case.
        if (!WritePolyhedFile(out, faces, &title))
            ExportSay("error");
        else if (!ExportPutFile(path, bytes))
            ExportSay("File open error");
    } else {
        ExportSay("error");
    }
    // Printed after a failure too, so this line alone does not tell that a file exists.
    ExportSay("savePYH finish");
}

void ExportP3gFile(OBJECT* object, const char* path)
{
    if (!IsFigure(object)) {
        ExportSay("No polyhedron");
        return;
    }
    ExportSay("saveP3G start");
    std::unique_ptr<POLYHEDRON> world = WorldPolyhedron(static_cast<FIGURE_ENTRY*>(object));
    P3G_MESH mesh;
    if (world)
        PolyhedronToTriangleMesh(*world, mesh);
    // The test of world comes first, so an unfilled mesh is not written. The native path is a
    // temporary, but it lives to the end of the whole condition and so through the WriteP3g call.
    if (!world || !WriteP3g(mesh, path ? platform::toNativePath(path).c_str() : nullptr))
        ExportSay("error");
    ExportSay("saveP3G finish");
}

void ExportModelFile(OBJECT* object, const char* path, int format)
{
    if (IsFigure(object))
        ExportFigureModel(static_cast<FIGURE_ENTRY*>(object), path, format);
    else if (IsObjectShow(object))
        ExportShownModel(static_cast<OBJECT_SHOW*>(object), path, format);
    else
        ExportSay("No polyhedron");
}

// ---- Contour files ------------------------------------------------------------------------

void WriteContourFileName(WRITE_STREAM& stream, double degrees)
{
    double d = std::floor(degrees);
    // The angle is split into whole degrees and thousandths, the latter rounded to nearest:
    // 12.3456 gives 12 and 346.
    double t = std::floor((degrees - d) * 1000 + 0.5);
    // Rounding can reach a full degree and has to carry, or the fraction would need four digits.
    // An angle of 8.99999999, meant as 9, first gives 8 and 1000, then 9 and 0.
    if (t >= 1000) {
        t = 0;
        d += 1;
    }
    // Comes after the carry, so that 359.9996 also wraps and gets the same name as 0.
    if (d == 360)
        d = 0;
    WriteText(stream, "out/new/Contour");
    WriteInt(stream, static_cast<int32_t>(d), 3, false);
    WriteText(stream, ".");
    WriteInt(stream, static_cast<int32_t>(t), 3, false);
    WriteText(stream, ".txt");
}

std::string ContourFileName(double degrees)
{
    // The whole degrees are cast to a 32-bit integer, which NaN, infinity or a huge value would
    // not fit. The empty string is the sign of failure that WriteContourFile tests.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e9)
        return {};
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    WriteContourFileName(out, degrees);
    return std::string(reinterpret_cast<const char*>(bytes.data), bytes.count);
}

bool WriteContourFile(double degrees, int count, const DEVORU2* points)
{
    const std::string name = ContourFileName(degrees);
    if (name.empty())
        return false;
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    // One point per line with 5 decimals. A count of 0 skips the loop, so points may then be null,
    // and an empty file is written.
    for (int i = 0; i < count; ++i) {
        WriteFixed(out, points[i].x, 5, false);
        WriteText(out, " ");
        WriteFixed(out, points[i].y, 5, false);
        WriteText(out, "\n");
    }
    return platform::writeFileAtomic(platform::dataFilePath(name),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data), bytes.count));
}

int WriteContourSetFiles(const STORED_PROJECTION_SET& contours)
{
    constexpr double kDegrees = 57.29577951308232;
    int written = 0;
    for (int i = 0; i < contours.entries.count; ++i) {
        const PROJECTION_ENTRY& e = contours.entries.data[i];
        // The stored angles are in radians. Entries without points get no file. Two angles that
        // round to the same thousandth, such as 1.0001 and 1.0002 degrees, share a name: the later
        // one replaces the earlier, yet both are counted.
        if (e.points.count > 0 && WriteContourFile(e.angle * kDegrees, e.points.count, e.points.data))
            ++written;
    }
    return written;
}

void WriteBodyContourFiles(const BODY& body)
{
    constexpr double kStep = 0.015707963267948967;  // pi / 200
    constexpr double kDegrees = 57.29577951308232;
    LIST stock;
    // 200 views, 0.9 degrees apart, from 0 to 179.1: half a turn about the z axis.
    for (int i = 0; i < 200; ++i) {
        const double a = i * kStep;
        // The constant half turn about the x axis reverses the signs of y and z; only the turn
        // about z changes from view to view.
        const SPIN view = SpinProduct(SPIN(DEVORU(0, 0, 1), a), SPIN(DEVORU(1, 0, 0), M_PI));
        DEVORU2_ARRAY ring;
        SilhouetteOutlineOfConform(body, CONFORM(view, DEVORU(0, 0, 0), 1.0), stock, ring);
        const int n = static_cast<int>(ring.count);
        std::vector<DEVORU2> part;
        // With fewer than three points there is no outline to divide; part stays empty, and the
        // view still gets its file, without lines.
        if (n > 2) {
            int start = 0;
            int end = 0;
            // Finds the two lower corners: start is the point with the largest x - 4y, end the one
            // with the largest -x - 4y. The weight 4 makes low points win over points that are
            // merely far to the side. On a tie the earlier point stays.
            for (int k = 1; k < n; ++k) {
                const DEVORU2& p = ring.data[k];
                if (p.x - 4 * p.y > ring.data[start].x - 4 * ring.data[start].y)
                    start = k;
                if (-p.x - 4 * p.y > -ring.data[end].x - 4 * ring.data[end].y)
                    end = k;
            }
            // Copies the outline from start to end, both included, wrapping past the last index.
            // For the ring (0,0), (10,0), (10,5), (0,5), start is 1 and end is 0, so the points
            // come out as (10,0), (10,5), (0,5), (0,0) and the bottom edge is left open.
            for (int k = 0; k < n; ++k) {
                const int j = (start + k) % n;
                part.push_back(ring.data[j]);
                if (j == end)
                    break;
            }
        }
        WriteContourFile(a * kDegrees, static_cast<int>(part.size()), part.data());
    }
}

EXPORT_PANEL* MakeExportPanel()
{
    auto* panel = new EXPORT_PANEL;
    return panel;
}

int OpenExportPanel(void*)
{
    EXPORT_PANEL* panel = MakeExportPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallExportPanel()
{
    SetWorkbenchPanelType(EXPORT_PANEL_TYPE, &NewExportPanel);
    SetWorkbenchPanelKind("Export panel", &OpenExportPanel);
}
