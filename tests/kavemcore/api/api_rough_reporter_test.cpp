// The rough reporter: report kinds from the "Report" folder, the inputs it
// keeps and the property set it hands to the rough-report routine.

#include "Marking/solution/Marking.h"
#include "api/RoughReporter.h"
#include "api/SolutionImp.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "report/ReportPrinter.h"
#include "api/RoughReport.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "document/RoughReportParameters.h"
#include "document/Inclusion.h"

#include "ApiTestSupport.h"
#include "OutputThread.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kavem;

// What reached the routine, read while the set lived.
struct Captured {
    // Survives from one run to the next: Capture starts its other fields afresh but adds one to
    // the previous value here, so a test can tell a second run from a first one.
    int calls = 0;
    std::map<int, std::string> names;
    // -1 is a value no test expects from the set, so a stored 0 can be told from an entry that was
    // never read.
    int preview = -1;
    void* model = nullptr;
    void* solution = nullptr;
    bool hasOutput = false;
    // Stays -1 both when no printer was given and when the printer is of another class than
    // RTF_REPORT_PRINTER.
    int printerMode = -1;
    std::string printerDocument;
    std::string ini;
    // Kept as bare addresses and compared with the tests' own objects; nothing is read through
    // them after the run.
    std::vector<void*> solutions;
    std::vector<void*> defects;
    int inclusions = 0;
    int inclusionsWithGeometry = 0;
};
// The routine receives the set and nothing else, so what it saw travels to the tests through this
// global. SetUp resets it, otherwise the call count and lists of one test would show up in the
// next.
Captured gCaptured;

// Stands in for the rough-report routine. It copies what the tests need while the set is alive,
// and takes over the routine's duty to destroy the printer.
void Capture(PROPERTY_SET* set)
{
    // Filled as a local and assigned at the end, so entries from an earlier run cannot linger: an
    // id missing this time is missing from names too.
    Captured c;
    c.calls = gCaptured.calls + 1;
    // The array's size goes in through count, and the same variable is read afterwards as the
    // number of ids to walk.
    int ids[32];
    int count = 32;
    set->listIds(ids, &count);
    for (int i = 0; i < count; ++i)
        c.names[ids[i]] = set->nameOf(ids[i]);
    // The status of these three reads is dropped. Whether an entry was in the set at all is judged
    // from names, not from the value.
    set->getValue(ROUGH_REPORT_PREVIEW, PROPERTY_INT, &c.preview);
    set->getValue(ROUGH_REPORT_MODEL, PROPERTY_POINTER, &c.model);
    set->getValue(ROUGH_REPORT_SOLUTION, PROPERTY_POINTER, &c.solution);
    void* output = nullptr;
    // getValue answers 0 for success, hence the comparison; output stays null if the entry is
    // absent.
    c.hasOutput = set->getValue(ROUGH_REPORT_OUTPUT, PROPERTY_POINTER, &output) == 0;
    // The void pointer must first go back to REPORT_PRINTER, because dynamic_cast needs a class
    // type to start from. A null pointer or another printer class gives null, and the two printer
    // fields keep their defaults.
    if (auto* printer = dynamic_cast<RTF_REPORT_PRINTER*>(static_cast<REPORT_PRINTER*>(output))) {
        c.printerMode = printer->mode();
        c.printerDocument = printer->documentName();
    }
    // The routine owns the printer it is given.
    delete static_cast<REPORT_PRINTER*>(output);
    const char* ini = nullptr;
    // The null check matters because assigning a null char pointer to a std::string is undefined.
    // The text is copied, as Captured lives longer than the set.
    if (set->getValue(ROUGH_REPORT_INI, PROPERTY_TEXT, &ini) == 0 && ini)
        c.ini = ini;
    // Gives an empty vector for an absent id as well as for an empty array. A test that must tell
    // the two apart looks into names.
    auto list = [&](int id) {
        std::vector<void*> items;
        void* array = nullptr;
        if (set->getValue(id, PROPERTY_POINTER, &array) == 0)
            for (int i = 0; i < static_cast<PtrArray*>(array)->getCount(); ++i)
                items.push_back(static_cast<PtrArray*>(array)->get(i));
        return items;
    };
    c.solutions = list(ROUGH_REPORT_SOLUTIONS);
    c.defects = list(ROUGH_REPORT_DEFECTS);
    // Unlike the solutions and defects, these items are looked into, which has to happen during
    // the run; just the two counts are kept.
    for (void* item : list(ROUGH_REPORT_INCLUSIONS)) {
        ++c.inclusions;
        auto* inclusion = static_cast<INCLUSION_3D*>(item);
        // An inclusion may have no geometry, so the pointer is tested before its kind is asked
        // for.
        if (inclusion->geometry() && inclusion->geometry()->getKind() == INCLUSION_NON_CONVEX)
            ++c.inclusionsWithGeometry;
    }
    gCaptured = c;
}

// Records what the reporter tells its caller, so a test can compare the texts in order and count
// the completions.
class Progress : public IReportProgress {
public:
    void text(const char* text) override { texts.push_back(text); }
    void done() override { ++completions; }
    std::vector<std::string> texts;
    int completions = 0;
};

// Lends out a body it owns: the pointer from body() is valid as long as this object lives, and the
// receiver must not delete it.
class Geometry : public IInclusionGeometry {
public:
    Geometry() : body_(api_test::MakeTetrahedron()) {}
    const POLYHEDRON* body() override { return body_.get(); }

private:
    std::unique_ptr<POLYHEDRON> body_;
};

// Two defects without geometry around one with it.
class Inclusions : public IRoughInclusionList {
public:
    int count() override { return 3; }
    // The address of the element serves as the opaque handle that defectOf and geometryOf cast
    // back to Item. There is no range check, so index must be 0 to 2.
    void* item(int index) override { return &items_[index]; }
    GROUP_DEFECT* defectOf(void* item) override { return &static_cast<Item*>(item)->defect; }
    IInclusionGeometry* geometryOf(void* item) override
    {
        // The middle element is recognised by its address. With three items this gives none,
        // geometry, none, so the reporter has to sort defects 0 and 2 into one list and item 1
        // into another.
        return static_cast<Item*>(item) == &items_[1] ? &geometry_ : nullptr;
    }
    // Lets a test name the very addresses it expects to find in the captured defects.
    GROUP_DEFECT* defect(int index) { return &items_[index].defect; }

private:
    struct Item {
        GROUP_DEFECT defect;
    };
    Item items_[3];
    Geometry geometry_;
};

// Gives every test a reporter that hands its property set to Capture, and a "Report" folder that
// is absent until definition() writes into it.
class RoughReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCaptured = Captured();
        folder_ = api_test::DataFolder() / "Report";
        // A run that was cut short may have left definitions behind, and they would change the
        // counts. remove_all does not mind a path that does not exist.
        std::filesystem::remove_all(folder_);
        reporter_ = new RoughReporter(&Capture);
    }
    void TearDown() override
    {
        // Gives back the fixture's reference, so a test must not release reporter_ itself.
        reporter_->Release();
        std::filesystem::remove_all(folder_);
    }
    // Creates the folder on demand, so a test that calls this never has to prepare it. The type is
    // written as given, with no change of case.
    void definition(const std::string& file, const std::string& type, const std::string& name)
    {
        std::filesystem::create_directories(folder_);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the reporter reads it.
        std::ofstream(folder_ / file) << "[General]\nReportType=" << type << "\nVisibleName=" << name
                                      << "\nCuttingType=all\n";
    }
    // The three rough kinds and one other; listed by name.
    int loadKinds()
    {
        // Four files are written but the reload is expected to report 2: the view kind and the
        // plain EXPORT are left out. The mixed case of roughExport shows that the type is matched
        // without regard to case, and the leading letters of the file names follow the order of
        // the visible names.
        definition("a_view.ini", "ROUGHRTFVIEW", "View");
        definition("b_export.ini", "roughExport", "Export");
        definition("c_print.ini", "ROUGHRTFPRINT", "Print");
        definition("d_other.ini", "EXPORT", "Other");
        return reporter_->reloadReportKinds();
    }

    // Lies in the shared data folder and not in a private temporary one, which is why it is
    // removed both before and after a test.
    std::filesystem::path folder_;
    RoughReporter* reporter_ = nullptr;
};

// Checks which definitions become kinds, how they are indexed and which modes they support, then
// that a reload replaces the list instead of adding to it.
TEST_F(RoughReporterTest, ListsPrintAndExportKindsInCollectionOrder)
{
    ASSERT_EQ(loadKinds(), 2);
    // b_export.ini comes first and c_print.ini second; a_view.ini takes up no index. The kinds
    // returned here are released by the test further down.
    RoughReportKind* exportKind = reporter_->reportKind(0);
    RoughReportKind* printKind = reporter_->reportKind(1);
    ASSERT_TRUE(exportKind && printKind);
    // One past the end and a negative index both give null, so a caller may probe without knowing
    // the count.
    EXPECT_EQ(reporter_->reportKind(2), nullptr);
    EXPECT_EQ(reporter_->reportKind(-1), nullptr);
    EXPECT_EQ(exportKind->kind(), ROUGH_REPORT_KIND_EXPORT);
    EXPECT_EQ(printKind->kind(), ROUGH_REPORT_KIND_PRINT);
    String name, path;
    printKind->getVisibleName(name);
    printKind->getDefinition(path);
    EXPECT_STREQ(static_cast<const char*>(name), "Print");
    EXPECT_NE(std::string(static_cast<const char*>(path)).find("c_print.ini"), std::string::npos);
    // Runs one step beyond the modes on either side: 0 and 5 are refused by both kinds, 1 to 4 are
    // accepted for printing, and 4 alone for exporting.
    for (int mode = 0; mode <= 5; ++mode) {
        EXPECT_EQ(printKind->supports(mode), mode >= 1 && mode <= 4) << mode;
        EXPECT_EQ(exportKind->supports(mode), mode == 4) << mode;
    }
    exportKind->Release();
    printKind->Release();

    // A reload starts the list again; without the folder it holds the
    // reports beside the program (the shipped printed one), none of ours.
    EXPECT_EQ(reporter_->reloadReportKinds(), 2);
    std::filesystem::remove_all(folder_);
    const int beside = reporter_->reloadReportKinds();
    // The number of reports beside the program is not fixed here; the loop checks whatever there
    // is and passes with none. What counts is that no path leads into the removed folder.
    for (int i = 0; i < beside; ++i) {
        RoughReportKind* kind = reporter_->reportKind(i);
        ASSERT_TRUE(kind);
        kind->getDefinition(path);
        EXPECT_EQ(std::string(static_cast<const char*>(path)).find(folder_.string()), std::string::npos);
        kind->Release();
    }
}

// The printer in the set depends on both the mode and the chosen kind. The file name given to the
// reporter becomes the printer's document.
TEST_F(RoughReporterTest, OutputPrinterByModeOnlyForThePrintKind)
{
    ASSERT_EQ(loadKinds(), 2);
    RoughReportKind* exportKind = reporter_->reportKind(0);
    RoughReportKind* printKind = reporter_->reportKind(1);
    reporter_->setReportKind(printKind);

    // The refused modes stand last on purpose: the row for mode 4 leaves hasOutput true, so if
    // mode 5 did not reach the routine the old value would remain and the check would fail.
    const struct {
        int mode;
        bool output;
        int printerMode;
    } cases[] = {{1, true, RTF_REPORT_PRINTER::PRINT},   {2, true, RTF_REPORT_PRINTER::SAVE},
                 {3, true, RTF_REPORT_PRINTER::SAVE_AS}, {4, true, RTF_REPORT_PRINTER::SHOW},
                 {5, false, -1},                         {0, false, -1}};
    for (const auto& c : cases) {
        reporter_->makeReport(c.mode, nullptr);
        EXPECT_EQ(gCaptured.hasOutput, c.output) << c.mode;
        EXPECT_EQ(gCaptured.printerMode, c.printerMode) << c.mode;
        if (c.output) {
            // Read just where an output is expected, because operator[] would add an empty name to
            // the map for a missing id.
            EXPECT_EQ(gCaptured.names[ROUGH_REPORT_OUTPUT], "Output");
        }
    }
    reporter_->makeReport(2, nullptr);
    // No file name has been set yet, so this is the name the reporter falls back to.
    EXPECT_EQ(gCaptured.printerDocument, "Report.doc");
    String file;
    // The path is expected to reach the printer unchanged, backslash included.
    file.initFrom("out\\rough.doc");
    reporter_->setFileName(file);
    reporter_->makeReport(3, nullptr);
    EXPECT_EQ(gCaptured.printerDocument, "out\\rough.doc");
    EXPECT_NE(gCaptured.ini.find("c_print.ini"), std::string::npos);

    // Mode 4 is one the export kind supports, yet it gets no printer there either: the kind
    // decides first, and the mode matters for the print kind alone.
    reporter_->setReportKind(exportKind);
    for (int mode = 1; mode <= 4; ++mode) {
        reporter_->makeReport(mode, nullptr);
        EXPECT_FALSE(gCaptured.hasOutput) << mode;
    }
    EXPECT_NE(gCaptured.ini.find("b_export.ini"), std::string::npos);
    exportKind->Release();
    printKind->Release();
}

// Follows all inputs into the set, then clears them and checks that their entries are gone from
// the next set.
TEST_F(RoughReporterTest, PropertySetCarriesTheInputs)
{
    // Declared before the solutions that refer to them and still alive when those are released at
    // the end of the test.
    MARKING main, further;
    auto* solution = new SolutionImp(&main, nullptr, nullptr, false);
    auto* other = new SolutionImp(&further, nullptr, nullptr, false);
    FIGURE_ENTRY model;
    Inclusions inclusions;
    reporter_->setModel(&model);
    reporter_->setSolution(solution);
    // The order differs from the order of creation, so the later comparison also proves that the
    // list is passed on as given.
    Solution* list[2] = {other, solution};
    EXPECT_EQ(reporter_->setSolutions(list, 2), 2);
    reporter_->setInclusions(&inclusions);

    Progress progress;
    reporter_->makeReport(4, &progress);
    // One makeReport leads to one run of the routine.
    EXPECT_EQ(gCaptured.calls, 1);
    // The whole map is compared, so an extra entry fails as surely as a missing one. There is no
    // output entry, because no report kind has been chosen even though the mode is 4.
    EXPECT_EQ(gCaptured.names,
              (std::map<int, std::string>{{0, "Preview"}, {1, "Model"}, {2, "Solution"}, {4, "INI"},
                                          {7, "Defects"}, {8, "Solutions"}, {10, "Inclusions"}}));
    EXPECT_EQ(gCaptured.preview, 0);
    EXPECT_EQ(gCaptured.model, &model);
    // The set carries the marking inside the solution, not the Solution object; the array of
    // solutions below is unwrapped in the same way.
    EXPECT_EQ(gCaptured.solution, &main);
    EXPECT_EQ(gCaptured.ini, "Report.ini");  // no kind chosen
    EXPECT_EQ(gCaptured.solutions, (std::vector<void*>{&further, &main}));
    // Items 0 and 2 have no geometry and arrive as their own GROUP_DEFECT objects. Item 1 has one
    // and arrives as a non-convex INCLUSION_3D instead, which makes 2 defects and 1 inclusion out
    // of 3 items.
    EXPECT_EQ(gCaptured.defects, (std::vector<void*>{inclusions.defect(0), inclusions.defect(2)}));
    EXPECT_EQ(gCaptured.inclusions, 1);
    EXPECT_EQ(gCaptured.inclusionsWithGeometry, 1);
    // Capture reports no progress, so both the text and the completion come from the reporter
    // itself.
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Report not yet emplemented\n"});
    EXPECT_EQ(progress.completions, 1);

    // Cleared inputs: no solution, no defects, no inclusions.
    EXPECT_EQ(reporter_->clearInputs(), 0);
    // Also shows that a report can be made without a progress object.
    reporter_->makeReport(4, nullptr);
    EXPECT_EQ(gCaptured.names.count(2), 0u);
    EXPECT_EQ(gCaptured.names.count(7), 0u);
    EXPECT_EQ(gCaptured.names.count(10), 0u);
    // Holds for an absent entry and for an empty array alike, so this does not say which of the
    // two the reporter hands over.
    EXPECT_TRUE(gCaptured.solutions.empty());
    EXPECT_EQ(gCaptured.model, nullptr);
    solution->Release();
    other->Release();
}

// The exported reporter with the engine's action: an export definition
// without the preview writes its parameter file, each value with its
// decimals.
TEST_F(RoughReporterTest, AnExportDefinitionWritesTheParameterFileThroughTheAction)
{
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "stone.ini") << "[General]\nReportType=ROUGHEXPORT\nVisibleName=Stone data\n"
                                            "CuttingType=all\n[FileNames]\nParameterValues=values.ini\n";
    // The fixture's reporter is tied to Capture, so this test makes its own with the real routine
    // and must release it; folder_ is still cleaned up by the fixture.
    RoughReporter* reporter = new RoughReporter(&RunRoughReport);
    ASSERT_EQ(reporter->reloadReportKinds(), 1);
    RoughReportKind* kind = reporter->reportKind(0);
    reporter->setReportKind(kind);
    // Released right after being chosen, yet the report below is made from it: the caller need not
    // keep its reference.
    kind->Release();

    // Declared before the figure, so it is destroyed after the placed polyhedron that was built
    // from it.
    std::unique_ptr<POLYHEDRON> body(api_test::MakeTetrahedron(10));
    FIGURE_ENTRY rough;
    rough.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    MARKING marking;
    // Two equal diamonds: the quantity must come out as 2 and the price of a single one as 2.50.
    for (int i = 0; i < 2; ++i) {
        auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        stored->roundedMass = 0.25;
        stored->price = 2.5;
        marking.addDiamond(stored);
    }
    auto* solution = new SolutionImp(&marking, nullptr, nullptr, false);
    reporter->setModel(&rough);
    reporter->setSolution(solution);
    // Mode 0 is refused by supports() for both kinds in the list test, but makeReport still runs
    // the routine, and the definition is enough to produce the file.
    reporter->makeReport(0, nullptr);
    reporter->Release();
    solution->Release();

    // The definition spells the name values.ini, while the file is looked for in capitals; on a
    // file system that minds case the two are different files. It is expected beside the
    // definition.
    const std::string file = (folder_ / "VALUES.INI").string();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Reads one key with the crudini tool, so the file is judged by an independent INI reader.
    // Error output is merged in and appears in the failure message; if the pipe cannot be opened
    // the result is empty and the comparison fails. The tool's closing newline is kept, hence the
    // "\n" in the expected texts.
    auto get = [&](const char* key) {
        const std::string command = "crudini --get '" + file + "' NumericalParameters " + key + " 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    };
    char rough2[32];
    // Worked out from the same mass with the two-decimal rounding, so the expected text does not
    // depend on a number copied by hand.
    std::snprintf(rough2, sizeof rough2, "%.2f\n", RoundMass2(rough.placed->mass));
    EXPECT_EQ(get("ROUGH_WEIGHT2_TOTAL_CT"), rough2);
    // A count has no decimals and a price has two, so 2 becomes "2" and 2.5 becomes "2.50".
    EXPECT_EQ(get("DIAMOND_QUANTITY"), "2\n");
    EXPECT_EQ(get("DIAMOND_PRICE_1"), "2.50\n");
}

// Callers may hold the array pointer across a call with the same count: the contents are
// overwritten in place.
TEST_F(RoughReporterTest, SolutionsArrayReusedForTheSameCount)
{
    MARKING a, b;
    auto* first = new SolutionImp(&a, nullptr, nullptr, false);
    auto* second = new SolutionImp(&b, nullptr, nullptr, false);
    Solution* list[2] = {first, second};
    reporter_->setSolutions(list, 2);
    Solution* const* array = reporter_->solutionArray();
    Solution* swapped[2] = {second, first};
    // Same count, reversed contents: the address must stay while element 0 changes from first to
    // second.
    reporter_->setSolutions(swapped, 2);
    EXPECT_EQ(reporter_->solutionArray(), array);
    EXPECT_EQ(reporter_->solutionArray()[0], second);
    // A null list with count 0 is the way to empty it; afterwards there is no array at all, not
    // one of length 0.
    EXPECT_EQ(reporter_->setSolutions(nullptr, 0), 0);
    EXPECT_EQ(reporter_->solutionArray(), nullptr);
    first->Release();
    second->Release();
}

// Walks through the checks of the routine in their order, adding one missing piece at a time and
// reading the message from the terminal.
TEST(RoughReport, RefusesAMissingModelOrMarking)
{
    // The terminal's text of one run.
    ASSERT_TRUE(FindTerminal());
    const vt_test::OutputThreadHere output;
    // Clears first so that the text belongs to one run, and drains the queue before reading so
    // that no message is still waiting. Lines are joined without a separator, so any additional
    // line would break the equality below.
    auto run = [](PROPERTY_SET& set) {
        ClearTerminal();
        RunRoughReport(&set);
        DrainTerminalQueue();
        std::string text;
        for (int i = 0; i < FindTerminal()->getLineCount(); ++i)
            text += FindTerminal()->getLineText(i);
        return text;
    };
    PROPERTY_SET empty;
    EXPECT_EQ(run(empty), "The model for rough report was not found.");

    // A figure that exists but has no placed polyhedron is treated like a missing model and gives
    // the same message.
    FIGURE_ENTRY figure;  // without geometry
    PROPERTY_SET noGeometry;
    noGeometry.addPointer(ROUGH_REPORT_MODEL, "Model", &figure);
    EXPECT_EQ(run(noGeometry), "The model for rough report was not found.");

    std::unique_ptr<POLYHEDRON> body(api_test::MakeTetrahedron());
    FIGURE_ENTRY rough;
    rough.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    // The model is valid now, so the check gets past it and stops at the marking; this fixes the
    // order of the two checks.
    PROPERTY_SET noMarking;
    noMarking.addPointer(ROUGH_REPORT_MODEL, "Model", &rough);
    EXPECT_EQ(run(noMarking), "The marking for rough report was not found.");

    MARKING marking;
    PROPERTY_SET both;
    both.addPointer(ROUGH_REPORT_MODEL, "Model", &rough);
    // The routine expects a marking under this id, just as the reporter hands it over.
    both.addPointer(ROUGH_REPORT_SOLUTION, "Solution", &marking);
    // Computed, then printed at once: without a definition the output says
    // so.
    EXPECT_EQ(run(both), "Rough report template name was not found.");
}

// The report of a property set: one part per marking with its totals, at
// most 8 diamonds and saw layers each, the scan figures only when all are
// given.
TEST(RoughReport, MakesOnePartPerMarkingWithItsTotals)
{
    // Size 1 keeps the rough so light that its mass rounds to 0.00, which the missing yield below
    // relies on.
    std::unique_ptr<POLYHEDRON> body(api_test::MakeTetrahedron(1));
    FIGURE_ENTRY rough;
    rough.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    MARKING main, second, third;
    // Ten of both, two more than a part keeps, so the limit of 8 can be told from the true number.
    for (int i = 0; i < 10; ++i) {
        auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        stored->roundedMass = 0.01;
        stored->price = 2;
        main.addDiamond(stored);
        main.addLayer(new OBJECT_LAYER(nullptr));
    }
    third.addLayer(new OBJECT_LAYER(nullptr));
    PtrArray more;
    more.add(&second);
    // The null in the middle must be skipped without using up a part: main, second and third
    // become parts 0, 1 and 2.
    more.add(nullptr);
    more.add(&third);
    PROPERTY_SET set;
    set.addPointer(ROUGH_REPORT_MODEL, "Model", &rough);
    set.addPointer(ROUGH_REPORT_SOLUTION, "Solution", &main);
    set.addPointer(ROUGH_REPORT_SOLUTIONS, "Solutions", &more);
    set.addInt(ROUGH_REPORT_MODEL_TYPE, "Rough Model Type", 4);
    // The recognition entries are given without the weight difference. They are taken all together
    // or not at all, so even the source model name stays empty below.
    set.addText(ROUGH_REPORT_REC_SOURCE_MODEL, "Rec.SourceModel", "source");
    set.addText(ROUGH_REPORT_REC_IMPORT_FILE, "Rec.ImportFile", "file");
    set.addText(ROUGH_REPORT_REC_IMPORT_MODEL, "Rec.ImportModel", "model");
    set.addDouble(ROUGH_REPORT_REC_MISMATCH, "Rec.Coinside", 5, 0.1);
    set.addDouble(ROUGH_REPORT_REC_CONVEX, "Rec.ConvexCoinside", 5, 0.2);
    // The three resemblance ids follow one another, and the values are 0.5, 1.5 and 2.5; the third
    // is the one checked below.
    for (int i = 0; i < 3; ++i)
        set.addDouble(ROUGH_REPORT_RESEMBLANCE + i, "Res.Primary", 5, 0.5 + i);
    // The caller owns the report, and the set must outlive this call because it is read here.
    std::unique_ptr<ROUGH_REPORT> report(MakeRoughReport(&set));
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->getRoughPartCount(), 3);
    EXPECT_EQ(report->getDiamondCount(0), 8);
    EXPECT_EQ(report->getSawPlaneCount(0), 8);
    EXPECT_EQ(report->getDiamondCount(1), 0);
    // Part 2 is third with its single layer, which would not be so had the null entry been
    // counted.
    EXPECT_EQ(report->getSawPlaneCount(2), 1);
    EXPECT_EQ(report->getModelType(), 4);
    EXPECT_FALSE(report->hasRecognition) << "no weight difference";
    EXPECT_EQ(report->sourceModelName, "");
    EXPECT_TRUE(report->hasResemblance);
    EXPECT_EQ(report->resemblance3, 2.5);
    double v = 0;
    PARAMETER_BAG* bag = report->getParameters(0);
    ASSERT_TRUE(bag->getDouble(RP_DIAMOND_WEIGHT2_TOTAL, &v));
    // The total covers all ten diamonds, 10 x 0.01 = 0.1, not the 0.08 of the eight that are kept.
    EXPECT_NEAR(v, 0.1, 1e-12);
    ASSERT_TRUE(bag->getDouble(RP_DIAMOND_PRICE_TOTAL, &v));
    // Again all ten count: 10 x 2 = 20, where eight would give 16.
    EXPECT_NEAR(v, 20, 1e-12);
    ASSERT_TRUE(bag->getDouble(RP_ROUGH_WEIGHT4_TOTAL, &v));
    EXPECT_NEAR(v, RoundMass4(rough.placed->mass), 1e-12);
    // The rough weighs 0.00 ct to two decimals: no yield.
    EXPECT_FALSE(bag->getDouble(RP_YIELD_TOTAL_PC, &v));
    ASSERT_TRUE(report->getParameters(2)->getDouble(RP_SAW_PLANE_QUANTITY, &v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(bag->getDouble(RP_DIAMOND_QUANTITY, &v));
    // The quantity, in contrast to the weight and price totals, is the number of diamonds kept in
    // the part.
    EXPECT_EQ(v, 8);
}

// Without the preview the report is printed at once: through a printer
// made for the definition's type, or through the caller's, which stays
// the caller's.
TEST(RoughReport, PrintsAtOnceThroughTheDefinitionOrTheCallersPrinter)
{
    std::unique_ptr<POLYHEDRON> body(api_test::MakeTetrahedron(1));
    FIGURE_ENTRY rough;
    rough.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    MARKING marking;
    const vt_test::TempFolder folder;
    // The definition goes straight into the set by its path, so no reporter and no list of kinds
    // takes part.
    const std::string definition = folder.write("stone.ini",
        "[General]\nReportType=ROUGHEXPORT\nVisibleName=Stone data\n[FileNames]\nParameterValues=values.ini\n");
    PROPERTY_SET set;
    set.addPointer(ROUGH_REPORT_MODEL, "Model", &rough);
    set.addPointer(ROUGH_REPORT_SOLUTION, "Solution", &marking);
    set.addText(ROUGH_REPORT_INI, "INI", definition.c_str());
    // There is no output entry yet, so the printer has to be made from the ReportType in the
    // definition.
    RunRoughReport(&set);
    std::ifstream in(folder.file("VALUES.INI"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind with position 0 can match at the very start alone, so this tests that the section
    // heading opens the file.
    EXPECT_EQ(text.rfind("[NumericalParameters]\n", 0), 0u) << text;
    // The newline in front makes sure that a longer key ending in the same words is not taken for
    // this one. The value is 0 although a marking is given under the solution id.
    EXPECT_NE(text.find("\nSOLUTION_QUANTITY=0\n"), std::string::npos) << text;

    // A printer that counts instead of printing. The counters live in the test and are reached by
    // pointer, because the object itself is gone by the time they are checked.
    struct Given final : REPORT_PRINTER {
        Given(int* runs, int* destroyed, std::vector<std::string>* names)
            : runs(runs), destroyed(destroyed), names(names)
        {
        }
        ~Given() override { ++*destroyed; }
        int load(const char*) override { return 0; }
        void run() override { ++*runs; }
        // Keeps the name and drops the value: the test asks whether the report's parameters
        // arrive, not what they hold.
        int setParameter(const char* name, const char*) override
        {
            names->push_back(name);
            return 0;
        }
        // Both picture calls answer 1, unlike the 0 of load and setParameter, and the picture
        // pointer is left unwritten.
        int createPicture(REPORT_PICTURE**, const char*) override { return 1; }
        int insertPicture(REPORT_PICTURE*) override { return 1; }
        int* runs;
        int* destroyed;
        std::vector<std::string>* names;
    };
    // The given printer prints the report and goes with it.
    int runs = 0;
    int destroyed = 0;
    std::vector<std::string> names;
    // The set still holds the definition from the first run, but the given printer takes
    // precedence. Ownership passes with the call, so the test has no delete for it.
    set.addPointer(ROUGH_REPORT_OUTPUT, "Output", new Given(&runs, &destroyed, &names));
    RunRoughReport(&set);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "SOLUTION_QUANTITY"), names.end());

    // A failure before the report exists destroys it too, unrun.
    PROPERTY_SET failing;
    // No marking is given, so the routine stops before there is anything to print. The run count
    // stays at 1 and the destroyed count goes from 1 to 2.
    failing.addPointer(ROUGH_REPORT_MODEL, "Model", &rough);
    failing.addPointer(ROUGH_REPORT_OUTPUT, "Output", new Given(&runs, &destroyed, &names));
    RunRoughReport(&failing);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
