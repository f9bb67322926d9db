// The EXPORT and IMPORT panels: the files they write and read through the
// file browser, their loaders' lines and figures, and the contour files.

#include "AdmeshReport.h"
#include "FigurePanelsSupport.h"
#include "TempFolder.h"
#include "TerminalTestSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/formats/ObjFiles.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlFiles.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Toy/ExportPanel.h"
#include "Toy/ImportPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "objects/ShownObjects.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace model_export_import_test {

// Drives the export and import panels from the button click, through the file browser, to the
// result: bytes in a temporary folder, lines printed on the console, or objects linked under
// FiguresRoot. Several tests send a cube out through one panel and bring it back through the
// other, comparing counts, vertices or volume. The fixture lists the objects present at the start;
// whatever else is linked later counts as made and is deleted in TearDown. The last test writes
// contour files from bodies without using a panel.
std::string FileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just like an empty file, so a test that
    // must tell them apart checks for existence first.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void Sad(std::vector<std::string> words)
{
    words.insert(words.begin(), "sad");
    // The pointers lead into the strings of words, so the vector must not change once they are
    // taken; that is why "sad" is inserted first. The copy by value gives the command writable
    // text.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    DispatchCommand(static_cast<int>(argv.size()), argv.data());
}

// Lowest byte first whatever the host's byte order: 56 becomes the bytes 56, 0, 0, 0.
std::string Le32(uint32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

std::string Le64(double value)
{
    uint64_t bits;
    // Copying the bits avoids reading a double through an integer pointer and keeps a NaN's
    // pattern intact.
    std::memcpy(&bits, &value, 8);
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>(bits >> (8 * i));
    return out;
}

// Ownership is split in two: objects made by the panels are deleted in TearDown, while figures
// from cube() are held by owned_ and go when the fixture itself is destroyed, after TearDown.
class ModelFiles : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallExportPanel();
        InstallImportPanel();
        ForgetFileBrowserMemory();
        figuresBefore_ = LinkTargets(&FiguresRoot);
    }
    void TearDown() override
    {
        // made() returns a separate vector, so the loop survives the deletions. An object that a
        // test has already deleted is no longer linked and is not met again here.
        for (OBJECT* o : made())
            delete o;
        PanelTest::TearDown();
    }
    // The figures and shown objects made since the start, newest first.
    std::vector<OBJECT*> made() const
    {
        std::vector<OBJECT*> out;
        for (OBJECT* o : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end())
                out.push_back(o);
        return out;
    }
    template <class T>
    static T* newest()
    {
        auto open = desktop_test::OpenPanels<T>();
        return open.empty() ? nullptr : open.front();
    }
    // The file chosen in the newest browser as a user does: the folder,
    // the type, the name, OK.
    void choose(int type, const char* name)
    {
        FILE_BROWSER* b = newest<FILE_BROWSER>();
        // A failed ASSERT returns only from this helper; the calling test carries on.
        ASSERT_NE(b, nullptr);
        b->setFolderText(vt_test::StoredPath(folder_.path()).c_str());
        b->selectType(type);
        b->choose(name);
        b->accept();
    }
    EXPORT_PANEL* exportPanel(OBJECT* object)
    {
        EXPECT_EQ(OpenExportPanel(), 1);
        EXPORT_PANEL* panel = newest<EXPORT_PANEL>();
        // With a null object the combo is left untouched, which gives the panel with nothing
        // chosen.
        if (panel && object)
            panel->object->selectByUser(object);
        return panel;
    }
    // A cube figure of edge 6 placed at (1, 2, 3); not counted as made.
    POLYHEDRON_ENTRY* cube()
    {
        POLYHEDRON_ENTRY* figure = figure_panels::CubeFigure(3, 1, 2, 3);
        // Entering the figure as if it had been there from the start keeps TearDown from deleting
        // it, which would make owned_ delete it a second time.
        figuresBefore_.push_back(figure);
        owned_.emplace_back(figure);
        return figure;
    }
    // Button 0 is the model button, 1 is PYH and 2 is P3G. For the model button the type picks the
    // format: 0 OBJ, 1 text STL, 2 binary STL, 3 ASCII, 4 Tessimor. The path is returned whether
    // or not a file was written, so a test can also check that it is absent.
    std::string exported(OBJECT* object, int button, int type, const char* name)
    {
        EXPORT_PANEL* panel = exportPanel(object);
        BITMAP_CONTROL* buttons[3] = {panel->modelButton, panel->pyhButton, panel->p3gButton};
        buttons[button]->click();
        choose(type, name);
        return folder_.file(name);
    }
    std::string imported(int button, const char* name)
    {
        EXPECT_EQ(OpenImportPanel(), 1);
        IMPORT_PANEL* panel = newest<IMPORT_PANEL>();
        // The capture starts after the panel is open and before the click, so the returned text
        // covers the whole load.
        photo_test::PrintCapture print;
        panel->buttons[button]->click();
        choose(0, name);
        return print.printed();
    }

    vt_test::TempFolder folder_;
    std::vector<OBJECT*> figuresBefore_;
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> owned_;
};

TEST_F(ModelFiles, PanelsAndTheSadWords)
{
    const size_t exports = desktop_test::OpenPanels<EXPORT_PANEL>().size();
    Sad({"export"});
    ASSERT_EQ(desktop_test::OpenPanels<EXPORT_PANEL>().size(), exports + 1);
    EXPORT_PANEL* e = newest<EXPORT_PANEL>();
    EXPECT_EQ(e->getType(), 1110);
    EXPECT_EQ(e->getWindow()->bounds(), (Gr_box{650, 180, 809, 323}));
    EXPECT_EQ(e->modelButton->box, (Gr_box{8, 55, 151, 81}));
    EXPECT_EQ(e->pyhButton->box, (Gr_box{8, 82, 151, 108}));
    EXPECT_EQ(e->p3gButton->box, (Gr_box{8, 109, 151, 135}));
    {
        photo_test::PrintCapture print;
        e->modelButton->click();  // nothing chosen
        EXPECT_EQ(print.printed(), "No polyhedron \n");
    }
    // The export stops at the message, before a browser is opened.
    EXPECT_EQ(newest<FILE_BROWSER>(), nullptr);

    const size_t imports = desktop_test::OpenPanels<IMPORT_PANEL>().size();
    // The command word is matched with its case: "Import" opens nothing.
    Sad({"Import"});
    EXPECT_EQ(desktop_test::OpenPanels<IMPORT_PANEL>().size(), imports);
    Sad({"import"});
    ASSERT_EQ(desktop_test::OpenPanels<IMPORT_PANEL>().size(), imports + 1);
    IMPORT_PANEL* i = newest<IMPORT_PANEL>();
    EXPECT_EQ(i->getType(), 1111);
    EXPECT_EQ(i->getWindow()->bounds(), (Gr_box{650, 180, 809, 389}));
    const char* texts[5] = {"STL file", "P3G file", "ASC file", "OBJ file", "PYH file"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_STREQ(i->buttons[k]->getText(), texts[k]);
        // The buttons are stacked upward from the first, with tops at 175, 148, 121, 94 and 67.
        EXPECT_EQ(i->buttons[k]->box.top, 175 - 27 * k);
    }
    i->buttons[0]->click();
    FILE_BROWSER* b = newest<FILE_BROWSER>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].number, 10);
    EXPECT_TRUE(b->status & BROWSER_MUST_EXIST_BIT);
}

TEST_F(ModelFiles, PyhOfACubeReadsBackAsAFragmentOfItsWorldVertices)
{
    POLYHEDRON_ENTRY* figure = cube();
    const std::string path = exported(figure, 1, 0, "cube.pyh");
    const std::string bytes = FileBytes(path);
    // 8 bytes of tag and 80 of title leave 536 for the solid itself.
    ASSERT_EQ(bytes.size(), 624u);
    EXPECT_EQ(bytes.substr(0, 8), "POLYHED1");
    const std::string title = "# Brenlow Software\n# 8 vertex 6 facets\n";
    // The title is filled up with zero bytes to its fixed 80.
    EXPECT_EQ(bytes.substr(8, 80), title + std::string(80 - title.size(), '\0'));

    EXPECT_EQ(imported(4, "cube.pyh"), "loadPYH start \nnv = 8 ns = 6 \nloadPYH finish \n");
    const std::vector<OBJECT*> now = made();
    ASSERT_EQ(now.size(), 1u);
    auto* fragment = dynamic_cast<POLYHEDRON_ENTRY*>(now[0]);
    ASSERT_NE(fragment, nullptr);
    const POLYHEDRON* p = fragment->placed->polyhedron;
    ASSERT_EQ(p->vertexCount, 8);
    for (int k = 0; k < 8; ++k) {
        const DEVORU v = p->vertices[k];
        // The placement is worked into the vertices: with half size 3 around (1, 2, 3), x is -2 or
        // 4, y is -1 or 5 and z is 0 or 6.
        EXPECT_EQ(std::fabs(v.x - 1), 3) << k;
        EXPECT_EQ(std::fabs(v.y - 2), 3) << k;
        EXPECT_EQ(std::fabs(v.z - 3), 3) << k;
    }
    EXPECT_NEAR(p->volume(), 216, 1e-9);
}

TEST_F(ModelFiles, P3gOfACubeIsOneBlockThatLoadsAtScaleOne)
{
    const std::string path = exported(cube(), 2, 0, "cube.p3g");
    P3G_MESH mesh;
    ASSERT_TRUE(LoadP3g(mesh, path.c_str()));
    EXPECT_EQ(mesh.vertexCount, 8u);
    // Each of the six square sides is split into two triangles.
    EXPECT_EQ(mesh.facetCount, 12u);
    // 12 bytes of header, 12 for each of 8 vertices and 6 for each of 12 facets make 180.
    EXPECT_EQ(FileBytes(path).size(), 12 + 8 * 12 + 12 * 6u);  // no trailer
    const std::string log = imported(1, "cube.p3g");
    // The 18 equals 12 x 3 / 2, the edge count of a closed mesh of 12 triangles. Comparing the
    // position with 0 lets more lines follow.
    EXPECT_EQ(log.find("loadP3G start \nnv = 8 nb = 18 ns = 12 \nloadP3G finish \n"), 0u) << log;
    ASSERT_EQ(made().size(), 1u);
    auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(made()[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->placed->placement.scale, 1.0);
    EXPECT_NEAR(f->placed->polyhedron->volume(), 216, 1e-3);
}

TEST_F(ModelFiles, StlTextAndBinaryAreOneClosedPartAndLoadBack)
{
    POLYHEDRON_ENTRY* figure = cube();
    const std::string text = exported(figure, 0, 1, "cube.stl");
    const std::string binary = exported(figure, 0, 2, "cubeb.stl");
    const std::string bytes = FileBytes(binary);
    // Binary STL has an 80-byte header and a 4-byte facet count, then 50 bytes a facet: 684 in
    // all.
    ASSERT_EQ(bytes.size(), 84u + 12 * 50);
    EXPECT_EQ(bytes.substr(0, 69), kModelExportHeader);
    // The header text takes 69 bytes; zeros fill the remaining 11.
    EXPECT_EQ(bytes.substr(69, 11), std::string(11, '\0'));
    EXPECT_EQ(FileBytes(text).rfind(std::string("solid ") + kModelExportHeader, 0), 0u);

    for (const std::string& path : {text, binary}) {
        const vt_test::MeshReport report = vt_test::AdmeshCheckFile(path);
        // The outside checker is optional, but the report must say it ran exactly when the program
        // is installed. Without it the test rests on the project's own readers.
        EXPECT_EQ(report.ran, access("/usr/bin/admesh", X_OK) == 0) << path;
        if (report.ran) {
            EXPECT_EQ(report.parts, 1) << report.text;
            EXPECT_EQ(report.disconnectedFacets, 0) << report.text;
            EXPECT_EQ(report.backwardsEdges, 0) << report.text;
            EXPECT_NEAR(report.volume, 216, 1e-3) << report.text;
        }
        // Our own readers see the same closed cube.
        POLYHEDRON* back = path == text ? LoadStlText(path.c_str(), nullptr, nullptr)
                                        : LoadStlBinary(path.c_str(), nullptr, nullptr);
        ASSERT_NE(back, nullptr) << path;
        EXPECT_NEAR(back->volume(), 216, 1e-6);
        // The loaders hand the polyhedron over to the caller, unlike a figure's, which is deleted
        // with the figure.
        DeletePolyhedron(back);
    }

    for (const char* name : {"cube.stl", "cubeb.stl"}) {
        // One import button serves both kinds, so the loader has to tell text from binary by
        // itself.
        const std::string log = imported(0, name);
        EXPECT_EQ(log.find("file is bad 2"), std::string::npos) << log;
        EXPECT_NE(log.find("loadSTL finish"), std::string::npos) << log;
    }
    ASSERT_EQ(made().size(), 2u);
    for (OBJECT* o : made()) {
        auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(o);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->placed->polyhedron->volume(), 216, 1e-4);
    }

    // A file that is neither.
    folder_.write("junk.stl", "neither text nor a whole binary file");
    EXPECT_EQ(imported(0, "junk.stl"), "loadSTL start \nfile = " + vt_test::StoredPath(folder_.file("junk.stl")) +
                                           " \nfile is bad 2 \n");
    // Still the two cubes from above: the bad file added nothing.
    EXPECT_EQ(made().size(), 2u);
}

TEST_F(ModelFiles, FormatsAFigureOrAShownObjectHasNot)
{
    POLYHEDRON_ENTRY* figure = cube();
    // OBJ of a figure: its world polyhedron.
    const std::string obj = exported(figure, 0, 0, "cube.obj");
    {
        STDIO_STREAM in(obj.c_str(), "rb");
        ObjFaceSetBuilder builder;
        FACE_SET faces;
        ASSERT_TRUE(ReadObj(in, builder));
        // The face set can be taken only after ReadObj has fed the whole file to the builder.
        ASSERT_TRUE(builder.takeFaceSet(faces));
        // The corners are shared between faces, so a cube has 8 points rather than one set for
        // each face.
        EXPECT_EQ(faces.points.count, 8);
        EXPECT_NEAR(faces.volume(), 216, 1e-4);
    }

    auto faces = std::make_unique<FACE_SET>();
    faces->makeBox(3, 3, 3);
    auto* show = new OBJECT_SHOW("shown");
    // release gives up the test's ownership of the faces, so they are not deleted here.
    show->setFaces(faces.release());
    // Linked after the starting list was taken, so the shown object counts as made and TearDown
    // deletes it.
    LinkObjects(&FiguresRoot, show);
    for (int type : {3, 4}) {  // ASCII, Tessimor
        photo_test::PrintCapture print;
        const std::string path = exported(show, 0, type, type == 3 ? "s.asc" : "s.tsm");
        // These two formats are refused silently for a shown object: no file and no message.
        EXPECT_FALSE(std::filesystem::exists(path)) << type;
        EXPECT_EQ(print.printed(), "");
    }
    const std::string shownObj = exported(show, 0, 0, "s.obj");
    EXPECT_NE(FileBytes(shownObj).find("\nv "), std::string::npos);
    const vt_test::MeshReport report = vt_test::AdmeshCheckFile(exported(show, 0, 2, "s.stl"));
    if (report.ran) {
        EXPECT_EQ(report.parts, 1) << report.text;
        EXPECT_NEAR(report.volume, 216, 1e-3) << report.text;
    }
    // PYH and P3G are for figures only.
    photo_test::PrintCapture print;
    exported(show, 1, 0, "s.pyh");
    EXPECT_EQ(print.printed(), "No polyhedron \n");
    EXPECT_FALSE(std::filesystem::exists(folder_.file("s.pyh")));
}

// The result type depends on the size of the mesh: the 12-facet cubes above load as
// POLYHEDRON_ENTRY figures, while this one must come in as an OBJECT_SHOW.
TEST_F(ModelFiles, LargeTextStlBecomesAShownObject)
{
    // 16384 separate triangles: 49152 vertices and 16384 facets.
    STL_MESH mesh;
    const uint32_t n = 16384;
    mesh.resize(3 * n, n);
    for (uint32_t i = 0; i < n; ++i) {
        // Each triangle lies in its own plane x = i, so no two share a vertex and merging equal
        // points cannot lower the count.
        const float x = static_cast<float>(i);
        mesh.vertices[3 * i] = {x, 0, 0};
        mesh.vertices[3 * i + 1] = {x, 1, 0};
        mesh.vertices[3 * i + 2] = {x, 0, 1};
        // The normal agrees with the vertex order: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
        mesh.facets[i] = {{3 * i, 3 * i + 1, 3 * i + 2}, {1, 0, 0}};
    }
    const std::string path = folder_.file("big.stl");
    ASSERT_TRUE(SaveStlText(path.c_str(), 3, "big", &mesh, 1));
    photo_test::PrintCapture print;
    LoadStlModel(path.c_str());
    EXPECT_NE(print.printed().find("nv = 49152 ns = 16384 \nloadSTL finish"), std::string::npos);
    ASSERT_EQ(made().size(), 1u);
    auto* show = dynamic_cast<OBJECT_SHOW*>(made()[0]);
    ASSERT_NE(show, nullptr);
    EXPECT_STREQ(show->getName(), "STL figure");
    EXPECT_EQ(show->faces()->faces.count, static_cast<int>(n));
}

TEST_F(ModelFiles, P3gTrailerScaleAndSecondBlock)
{
    POLYHEDRON* unit = vt_test::MakeCube(1);
    P3G_MESH mesh;
    PolyhedronToTriangleMesh(*unit, mesh);
    DeletePolyhedron(unit);
    const std::string block = mesh.bytes();
    // The leading length does not count its own 4 bytes: 56 is the 48 zeros plus the 8-byte value.
    const auto trailer = [](double value) { return Le32(56) + std::string(48, '\0') + Le64(value); };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<double> halfSizes;  // of each model placed
    };
    // The scale is the trailer's value over 1000, so 25400 gives 25.4. NaN and negative values are
    // ignored and leave 1. In two.p3g the 8-byte trailer carries no scale and is only stepped over
    // to reach the second block; in twoscaled.p3g one trailer of 2000 scales both models. Twenty
    // bytes are too few for even the first block, so nothing is placed.
    const Case cases[] = {
        {"plain.p3g", block, {1}},
        {"inch.p3g", block + trailer(25400.0), {25.4}},
        {"milli.p3g", block + trailer(1000.0), {1}},
        {"nan.p3g", block + trailer(std::nan("")), {1}},
        {"negative.p3g", block + trailer(-5000.0), {1}},
        {"two.p3g", block + Le32(8) + std::string(8, 'x') + block, {1, 1}},
        {"twoscaled.p3g", block + trailer(2000.0) + block, {2, 2}},
        {"broken.p3g", block.substr(0, 20), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write(c.name, c.bytes);
        const std::string log = imported(1, c.name);
        std::vector<OBJECT*> now = made();
        ASSERT_EQ(now.size(), c.halfSizes.size()) << log;
        for (size_t k = 0; k < now.size(); ++k) {
            auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(now[k]);
            ASSERT_NE(f, nullptr);
            // The comparison is made in single precision, as the mesh holds its coordinates as
            // floats.
            EXPECT_FLOAT_EQ(static_cast<float>(f->placed->polyhedron->vertices[0].x),
                            mesh.vertices[0] * static_cast<float>(c.halfSizes[k]));
            // Deleting each model lets made() start empty for the next case.
            delete f;
        }
        // The failure message must appear in the case that places nothing and in no other.
        EXPECT_EQ(log.find("Can't load this file") != std::string::npos, c.halfSizes.empty()) << log;
    }
}

TEST_F(ModelFiles, AscStoneIsPlacedAtEightTenthsOfACarat)
{
    // A cube of 0.4 carat: edge e with e^3 x 0.0175762 = 0.4.
    const double edge = std::cbrt(0.4 / 0.0175762);
    char text[256];
    // With 64 index steps to a turn, 0, 16, 32 and 48 are quarter turns, so the 90 degree line
    // makes four sides; the 0 and 180 degree lines close the two ends. Each plane lies half an
    // edge from the centre.
    std::snprintf(text, sizeof text, "g 64 0\na 0.00 %.9f 0\na 180.00 %.9f 0\na 90.00 %.9f 0 16 32 48\n", edge / 2,
                  edge / 2, edge / 2);
    folder_.write("stone.asc", text);
    const std::string log = imported(2, "stone.asc");
    ASSERT_EQ(made().size(), 1u) << log;
    auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(made()[0]);
    ASSERT_NE(f, nullptr);
    // Going from 0.4 to 0.8 doubles the volume, so lengths grow by the cube root of 2, about 1.26.
    // The factor is kept in the placement.
    EXPECT_NEAR(f->placed->placement.scale, std::cbrt(2.0), 1e-6);
    EXPECT_NEAR(f->placed->mass, 0.8, 1e-6);
    DEVORU centre(0, 0, 0);
    for (int k = 0; k < f->placed->polyhedron->vertexCount; ++k)
        centre = centre + f->placed->polyhedron->vertices[k];
    // The vertices must balance around the origin; the sum need not be divided, since only zero
    // passes.
    EXPECT_NEAR(abs(centre), 0, 1e-9);
    delete f;

    // A flat stone cannot be scaled to a weight.
    folder_.write("flat.asc", "g 64 0\na 0.00 -1 0\na 180.00 -1 0\n");
    // The finish line is printed even when the load fails.
    EXPECT_EQ(imported(2, "flat.asc"), "loadASC start \nCan't open this file \nloadASC finish \n");
    EXPECT_TRUE(made().empty());
}

TEST_F(ModelFiles, ContourFileNamesAndBodyContours)
{
    // The angle is rounded to three decimals before it is wrapped, so 359.9996 becomes 360.000 and
    // then 000.000. Larger angles are not reduced: 1234.5 keeps its four digits, three being only
    // the minimum width.
    const struct {
        double degrees;
        const char* name;
    } names[] = {
        {359.9996, "out/new/Contour000.000.txt"}, {12.3456, "out/new/Contour012.346.txt"},
        {45.5, "out/new/Contour045.500.txt"},     {0, "out/new/Contour000.000.txt"},
        {7.9999, "out/new/Contour008.000.txt"},   {1234.5, "out/new/Contour1234.500.txt"},
    };
    for (const auto& n : names)
        EXPECT_EQ(ContourFileName(n.degrees), n.name) << n.degrees;
    // NaN has no file name, and the empty string says so.
    EXPECT_EQ(ContourFileName(std::nan("")), "");

    vt_test::TempFolder data;
    // Sends the output into the temporary folder; declared after it, so the variable is restored
    // before the folder goes.
    terminal_test::ScopedEnv home("VT_DATA_HOME", data.path());
    BODY empty;
    WriteBodyContourFiles(empty);
    const std::string first = data.file("out/new/Contour000.000.txt");
    // 200 files cover half a turn in steps of 0.9 degrees, so the last is at 199 x 0.9 = 179.1.
    const std::string last = data.file("out/new/Contour179.100.txt");
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(last));
    // An empty body still gets all its files, each without a line.
    EXPECT_EQ(FileBytes(first), "");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.file("out/new")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 200);

    BODY cube;
    MakeCubeBody(cube, 1.0);
    // The names are the same as before, so the first file now holds the cube's contour.
    WriteBodyContourFiles(cube);
    const std::string contour = FileBytes(first);
    ASSERT_FALSE(contour.empty());
    std::istringstream lines(contour);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &x, &y), 2) << line;
        // Measured from the point in the second number to the end of the line: the point and five
        // decimals make 6.
        EXPECT_EQ(line.size() - line.find('.', line.find(' ')), 6u) << line;
        EXPECT_LE(std::fabs(x), 1.0 + 1e-9);
        EXPECT_LE(std::fabs(y), 1.0 + 1e-9);
    }
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 4);
}

}  // namespace model_export_import_test
