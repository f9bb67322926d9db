/*
 * Turns a model file picked by the user into a figure of the project. A button press opens the
 * file dialog with a callback bound to one row of a loader table; the callback describes the
 * dialog from that row and later passes the chosen path to the row's loader. The loaders parse
 * into a mesh or face set and finish in a new fragment entry or in a shown face set. They return
 * nothing, so a failure is seen only as terminal text, and they use no panel state, so they also
 * work without a panel.
 */
#include "Toy/ImportPanel.h"

#include "Geometry/polyhedron/MeshFaceSets.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/formats/AscFacets.h"
#include "Geometry/formats/ObjFiles.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "glue_vc/Files.h"
#include "mainlib/Desktop.h"
#include "mainlib/Workspace.h"
#include "objects/ShownObjects.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Buttons.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Bounds vertices and facets added together, not each count by itself: 40000 vertices with 30000
// facets make 70000 and take the face-set way.
constexpr uint32_t kMostPolyhedronElements = 65535;

void ImportSay(const char* text) { TerminalTextOut << text << endl; }

// The polyhedron (taken over) as a new fragment at the identity placement
// with the scale; its three counts logged.
void ImportFragment(POLYHEDRON* polyhedron, double scale = 1.0)
{
    auto* figure = new POLYHEDRON_ENTRY(polyhedron);
    // The scale goes into the placement and leaves the vertices in file units, so the mass has to
    // be worked out again with it. At scale 1 both stay as the entry's constructor set them.
    if (scale != 1.0) {
        figure->placed->placement.scale = scale;
        figure->placed->mass = CaratsFromVolume(polyhedron->volume(), scale);
    }
    TerminalTextOut << "nv =" << static_cast<unsigned>(polyhedron->vertexCount) << "nb ="
                    << static_cast<unsigned>(polyhedron->boneCount) << "ns ="
                    << static_cast<unsigned>(polyhedron->sideCount) << endl;
}

// A mesh too large for a polyhedron, as a shown object of the name (or a
// fragment, when its face set still makes one).
void ImportFaces(const FACE_SET& faces, const char* name, uint32_t nv, uint32_t ns)
{
    ShowFaceSet(name, &faces);
    TerminalTextOut << "nv =" << nv << "ns =" << ns << endl;
}

template <class MESH>
void PlaceStlMesh(const MESH& mesh)
{
    // Widened before the addition, because two large 32-bit counts could wrap round to a small sum
    // and pass the test.
    if (uint64_t(mesh.vertexCount) + mesh.facetCount > kMostPolyhedronElements) {
        FACE_SET faces;
        StlMeshToFaceSet(mesh, faces);
        ImportFaces(faces, "STL figure", mesh.vertexCount, mesh.facetCount);
        return;
    }
    POLYHEDRON* polyhedron = LoadedMeshToPolyhedron(mesh);
    // A failed conversion ends the import of this mesh; it is not tried again as a face set, which
    // happens only above the size bound.
    if (!polyhedron) {
        ImportSay("!!! error: poly == 0");
        return;
    }
    ImportFragment(polyhedron);
}

// The scale of a P3G trailer, 1 without one or for a value that is no
// positive finite number; the descriptor is left after the trailer.
double ReadP3gTrailer(int fd)
{
    unsigned char word[4];
    if (::read(fd, word, 4) != 4)
        return 1.0;
    // Put together low byte first, whatever the byte order of the machine: the bytes 56, 0, 0, 0
    // give 56.
    const uint32_t length = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                            uint32_t(word[3]) << 24;
    // Only a 56-byte block is interpreted: 48 bytes are skipped and the last 8 read, which adds up
    // to the length and leaves the descriptor where a second mesh can begin. A block of another
    // length is skipped whole.
    if (length != 56) {
        SeekFile(fd, length, 1);
        return 1.0;
    }
    if (SeekFile(fd, 48, 1) < 0)
        return 1.0;
    unsigned char bytes[8];
    if (::read(fd, bytes, 8) != 8)
        return 1.0;
    // The loop runs from the last byte to the first, so byte 0 ends in the lowest bits. The copy
    // then takes the 64 bits as a double without a pointer cast, which would break the aliasing
    // rules.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    double value;
    std::memcpy(&value, &bits, 8);
    // The stored number is in thousandths of the scale: 2500 gives 2.5.
    const double scale = value * 0.001;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Changes the coordinates themselves, so it has to run before the mesh is converted; the fragment
// made from it then keeps placement scale 1, unlike an ASC model.
void ScaleP3gMesh(P3G_MESH& mesh, double scale)
{
    if (scale == 1.0)
        return;
    const float s = static_cast<float>(scale);
    for (float& v : mesh.vertices)
        v *= s;
}

// Follows the size rule of the STL meshes with the P3G converters. The name serves only the
// face-set way; a fragment made here does not get it.
void PlaceP3gMesh(const P3G_MESH& mesh, const char* name)
{
    if (uint64_t(mesh.vertexCount) + mesh.facetCount > kMostPolyhedronElements) {
        FACE_SET faces;
        P3gMeshToFaceSet(mesh, faces);
        ImportFaces(faces, name, mesh.vertexCount, mesh.facetCount);
        return;
    }
    POLYHEDRON* polyhedron = TriangleMeshToPolyhedron(mesh);
    if (!polyhedron) {
        ImportSay("!!! error: poly == 0");
        return;
    }
    ImportFragment(polyhedron);
}

using LOADER = void (*)(const char* path);

// One row per file kind. The filter is a printf format with a single %i, filled with the number
// when the dialog is described, so a new row must keep exactly one int conversion.
struct LoaderKind {
    const char* filter;
    int number;
    const char* title;
    LOADER load;
};

// The position of a row is the template argument used by the panel's buttons: row 2 belongs to
// PressLoader<2>, the ASC button. Moving a row without its button would open the wrong loader
// under that caption.
const LoaderKind kLoaders[5] = {
    {"STL files (*.stl)\n*.stl\nstl\n%i\n", 10, "Load STL file", &LoadStlModel},
    {"P3G files (*.p3g)\n*.p3g\np3g\n%i\n", 12, "Load P3G file", &LoadP3gModel},
    {"ASC files (*.asc)\n*.asc\nasc\n%i\n", 13, "Load ASC file", &LoadAscModel},
    {"OBJ files (*.obj)\n*.obj\nobj\n%i\n", 0, "Load OBJ file", &LoadObjModel},
    {"PYH files (*.pyh)\n*.pyh\npyh\n%i\n", 0, "Load PYH file", &LoadPyhModel},
};

// The row is a template parameter, so each file kind has a plain function of its own to give to
// the dialog and needs no data pointer to tell which one it is.
template <int K>
int LoaderDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    const LoaderKind& loader = kLoaders[K];
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        char line[128];
        std::snprintf(line, sizeof line, loader.filter, loader.number);
        site.addFileType(line);
        site.setMustExist(true);
        site.setTitle(loader.title);
        site.setButtonText("Open");
    } else if (kind == BROWSER_RUN) {
        std::string path;
        // Without a path nothing is loaded. The string outlives the call, so the loader may use
        // the pointer until it returns.
        if (site.getPath(path))
            loader.load(path.c_str());
    } else if (kind == BROWSER_DESTROY) {
        // PressLoader passes null data, for which the delete does nothing.
        delete static_cast<OBJECT*>(data);
    }
    return 0;
}

template <int K>
int PressLoader(void*)
{
    OpenFileDialog(&LoaderDialog<K>, nullptr);
    return 1;
}

// Needed for the type: a pointer to a function returning IMPORT_PANEL* does not convert to one
// returning OBJECT*.
OBJECT* NewImportPanel() { return MakeImportPanel(); }

}  // namespace

IMPORT_PANEL::IMPORT_PANEL() : EDIT_PANEL(nullptr, 650, 180, 160, 210, "IMPORT")
{
    // The y positions differ by the button height of 27 (175, 148, 121, 94, 67), so the buttons
    // touch without overlapping.
    buttons[0] = MakeCaptionButton(window, 8, 175, 144, 27, "STL file", &PressLoader<0>, this,
                                   "Read a text or binary STL model");
    buttons[1] = MakeCaptionButton(window, 8, 148, 144, 27, "P3G file", &PressLoader<1>, this,
                                   "Read one or two P3G models");
    buttons[2] = MakeCaptionButton(window, 8, 121, 144, 27, "ASC file", &PressLoader<2>, this,
                                   "Read an ASC cut as a stone of 0.8 carat");
    buttons[3] = MakeCaptionButton(window, 8, 94, 144, 27, "OBJ file", &PressLoader<3>, this,
                                   "Read an OBJ model");
    buttons[4] = MakeCaptionButton(window, 8, 67, 144, 27, "PYH file", &PressLoader<4>, this,
                                   "Read a POLYHED1 model");
}

IMPORT_PANEL::~IMPORT_PANEL() = default;

int IMPORT_PANEL::getType() const { return IMPORT_PANEL_TYPE; }

void LoadStlModel(const char* path)
{
    ImportSay("loadSTL start");
    TerminalTextOut << "file =" << path << endl;
    STDIO_STREAM stream(path, "rb");
    if (!stream.isOpen()) {
        ImportSay("file is bad 1");
        return;
    }
    // Each reader has its own mesh, so whatever a failed text attempt left behind cannot mix with
    // the binary triangles.
    STL_MESH text;
    STL_MESH binary;
    if (ReadStl(stream, nullptr, nullptr, &text)) {
        PlaceStlMesh(text);
    } else {
        // The text attempt has already consumed part of the stream; the binary reader must start
        // again at the first byte.
        stream.rewind();
        if (!ReadStlBinary(stream, nullptr, nullptr, &binary)) {
            ImportSay("file is bad 2");
            return;
        }
        PlaceStlMesh(binary);
    }
    ImportSay("loadSTL finish");
}

void LoadP3gModel(const char* path)
{
    ImportSay("loadP3G start");
    // A null path becomes -1 and takes the same way as a file that does not open.
    const int fd = path ? OpenFileRead(path) : -1;
    if (fd < 0) {
        ImportSay("Can't open this file");
        ImportSay("loadP3G finish");
        return;
    }
    P3G_MESH mesh;
    const int32_t version = mesh.read(fd);
    if (version < 1) {
        ImportSay("Can't load this file");
    } else {
        // The trailer is read only behind a mesh of this one version. For others the descriptor
        // must stay directly behind the first mesh, where the second is looked for.
        const double scale = version == P3G_MESH::VERSION ? ReadP3gTrailer(fd) : 1.0;
        ScaleP3gMesh(mesh, scale);
        PlaceP3gMesh(mesh, "P3G figure");
        P3G_MESH second;
        // A second mesh is optional, so a failed read here gives no message. It is scaled with the
        // first mesh's scale; no trailer is read after it.
        if (second.read(fd) >= 1) {
            ScaleP3gMesh(second, scale);
            PlaceP3gMesh(second, "P3G(2) figure");
        }
    }
    ::close(fd);
    ImportSay("loadP3G finish");
}

void LoadAscModel(const char* path)
{
    ImportSay("loadASC start");
    ASC_FACETS reader;
    if (!path || !reader.load(path)) {
        ImportSay("Can't open this file");
    } else if (POLYHEDRON* polyhedron = reader.makePolyhedron()) {
        DEVORU centroid(0, 0, 0);
        PolyhedronCentroid(*polyhedron, centroid);
        // Moves the centroid to the origin, about which the placement scale then works. The side
        // planes still describe the old position after this, hence their recomputation before the
        // planes are used again.
        for (int i = 0; i < polyhedron->vertexCount; ++i)
            polyhedron->vertices[i] = polyhedron->vertices[i] - centroid;
        polyhedron->computeSidePlanes();
        const double mass = polyhedron->volume() * 0.0175762;
        // Written as a negation so that a NaN is refused too. A zero mass would make the division
        // below infinite.
        if (!(mass > 0) || !std::isfinite(mass)) {
            // No stone to scale: a flat or inside-out model.
            ImportSay("Can't open this file");
            // Still owned here, since ImportFragment, which takes the polyhedron over, is not
            // reached.
            DeletePolyhedron(polyhedron);
        } else {
            // Mass grows with the cube of the scale, hence the cube root: a mass of 0.1 gives 0.8
            // / 0.1 = 8 and a scale of 2.
            ImportFragment(polyhedron, std::cbrt(0.8 / mass));
        }
    }
    ImportSay("loadASC finish");
}

// Each step runs only if the one before succeeded. No element count is compared here: a null
// result of the polyhedron conversion is what sends the model to ShowFaceSet.
void LoadObjModel(const char* path)
{
    ImportSay("loadOBJ start");
    STDIO_STREAM stream(path, "rb");
    ObjFaceSetBuilder reader;
    FACE_SET faces;
    if (!stream.isOpen()) {
        ImportSay("Can't open file");
    } else if (!ReadObj(stream, reader)) {
        ImportSay("Read OBJ file error");
    } else if (!reader.takeFaceSet(faces)) {
        ImportSay("Can't to make Polyhedron");
    } else if (POLYHEDRON* polyhedron = FaceSetToPolyhedron(faces)) {
        ImportFragment(polyhedron);
    } else {
        TerminalTextOut << "nv =" << static_cast<unsigned>(faces.points.count) << "ns ="
                        << static_cast<unsigned>(faces.faces.count) << endl;
        ShowFaceSet("OBJ figure", &faces);
    }
    ImportSay("loadOBJ finish");
}

// Makes no polyhedron of its own, whatever the size of the model; the face set goes straight to
// ShowFaceSet.
void LoadPyhModel(const char* path)
{
    ImportSay("loadPYH start");
    STDIO_STREAM stream(path, "rb");
    FACE_SET faces;
    if (!stream.isOpen()) {
        ImportSay("Can't open file");
    } else if (!ReadPolyhedFile(stream, faces, nullptr)) {
        ImportSay("error");
    } else {
        TerminalTextOut << "nv =" << static_cast<unsigned>(faces.points.count) << "ns ="
                        << static_cast<unsigned>(faces.faces.count) << endl;
        ShowFaceSet("PYH figure", &faces);
    }
    ImportSay("loadPYH finish");
}

IMPORT_PANEL* MakeImportPanel() { return new IMPORT_PANEL; }

// Each call makes another panel; one already open is not looked for.
int OpenImportPanel(void*)
{
    IMPORT_PANEL* panel = MakeImportPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallImportPanel()
{
    SetWorkbenchPanelType(IMPORT_PANEL_TYPE, &NewImportPanel);
    SetWorkbenchPanelKind("Import panel", &OpenImportPanel);
}
