// The record-base tools: the folder walk, the refresh and the two batch
// tests, the dialog actions through the record tools' hooks, and the
// contour data export and its files.
#include "../ContourShapes.h"
#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"

#include "Geometry/ContourFile.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/space/FaceSetCut.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/ParameterBag.h"
#include "glue_vc/Print.h"
#include "mainlib/EventLog.h"
#include "mainlib/LinkList.h"
#include "mainlib/Object.h"
#include "scan/ContourPlacement.h"
#include "scan/MatchModels.h"
#include "scan/ReconSets.h"
#include "scan/recognition/ContourExport.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/RecordTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace record_tools_test {

// What the engine's print routine receives while a capture lives.
class PrintCapture {
public:
    // The print function in use is remembered before it is replaced, so captures can be nested and
    // the destructor restores exactly what was there.
    PrintCapture() : saved_(GetPrintFunction())
    {
        text().clear();
        SetPrintFunction(&print);
    }
    ~PrintCapture() { SetPrintFunction(saved_); }
    // The text is static because the print hook is a plain function pointer and has no object to
    // write to. All captures therefore share one text, which the constructor empties.
    static std::string& text()
    {
        static std::string t;
        return t;
    }

private:
    // Formats in two passes: the first only measures, the second writes into a string of that
    // size. The first pass uses up its argument list, which is why it works on a copy. A
    // formatting error gives a negative n, adds nothing to the text and is returned to the caller.
    static int print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string piece(n > 0 ? n : 0, '\0');
        if (n > 0)
            std::vsnprintf(piece.data(), n + 1, format, args);
        va_end(args);
        text() += piece;
        return n;
    }
    PRINT_FUNCTION saved_;
};

// The terminal's lines since the last call, trailing blanks dropped.
std::vector<std::string> Lines()
{
    std::vector<std::string> lines;
    std::string text, line;
    // Swapping takes the text out and leaves the shared one empty, so each call returns only what
    // was printed since the last one. Tests also call this just to discard output.
    std::swap(text, PrintCapture::text());
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // Blanks are dropped only when a newline ends the line. An empty line stays in the result
        // as an empty string, and text after the last newline is added as it is.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Dialogs recorded instead of opened: the last action handed over, kept
// until the test runs or deletes it.
struct DialogRecorder {
    static inline RECORD_FILE_ACTION* last = nullptr;
    static inline int opened = 0;
    static inline int which = -1;
    // Takes over the action and deletes the one before it, as a new dialog would replace an old
    // one. A test must not use a pointer to an earlier action after this, and the earlier action's
    // closing "end" is printed at this moment. The returned pointer serves as the dialog handle,
    // so it is not null for a real action.
    static void* open(RECORD_FILE_ACTION* action, int kind)
    {
        delete last;
        last = action;
        ++opened;
        which = kind;
        return action;
    }
    static void install()
    {
        // The pointer is only reset here, not deleted. This relies on close() having run at the
        // end of the test before.
        last = nullptr;
        opened = 0;
        which = -1;
        // The numbers 0 to 3 tell the four dialogs apart and are what the tests compare with
        // which: save record, open record, save contour data, load contour data.
        RECOGNITION_TOOL_HOOKS hooks;
        hooks.saveRecordBase = [](RECORD_FILE_ACTION* a) { return open(a, 0); };
        hooks.openRecordBase = [](RECORD_FILE_ACTION* a) { return open(a, 1); };
        hooks.saveContourData = [](RECORD_FILE_ACTION* a) { return open(a, 2); };
        hooks.loadContourData = [](RECORD_FILE_ACTION* a) { return open(a, 3); };
        hooks.showBody = [](BODY&) { ++shown; };
        SetRecognitionToolHooks(hooks);
        shown = 0;
    }
    static void close()
    {
        delete last;
        last = nullptr;
    }
    static inline int shown = 0;
};

class RecordTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are saved before the recorder replaces them. In the other order TearDown would
        // restore the recorder itself.
        previous = RecognitionToolHooks();
        DialogRecorder::install();
        ClearQuellarEntries();
        RegisterQuellarExports();
        setup = LoadQuellarSetup();
        ASSERT_NE(setup, nullptr);
        // Discards whatever was printed while loading, so a test sees only its own lines.
        Lines();
    }
    void TearDown() override
    {
        // The last action is deleted while the capture still lives, so its output lands there and
        // is dropped by Lines() below.
        DialogRecorder::close();
        SetRecognitionToolHooks(previous);
        if (setup)
            *setup = QUELLAR_SETUP();
        ClearQuellarEntries();
        Lines();
    }
    std::string folder() const { return dir.path() + "/"; }
    // A record base of one stone: four arch contours and a polished record.
    std::string writeStone(const std::string& name, bool withContours = true)
    {
        STORED_PROJECTION_SET contours(4, PLANE(DEVORU(0, 0, 1), 0.5));
        const DEVORU2 arch[4] = {DEVORU2(-1, -0.5), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -0.5)};
        // The angles are 0, 0.75, 1.5 and 2.25 and all four contours have the same outline.
        // Without contours the file is still a valid record base, which the tests use as a stone
        // that can be read but not rebuilt.
        for (int i = 0; i < 4; ++i)
            contours.setEntry(i, 0.75 * i, 4, arch);
        POLISHED_SUMMARY record;
        record.valueCount = 42;
        record.values[0].i = 1;
        const std::string path = dir.file(name);
        EXPECT_TRUE(WriteRecordBase(path, withContours ? &contours : nullptr, record));
        return path;
    }

    // Members are destroyed in reverse order, so the capture declared first goes last and still
    // receives what the others print on the way out.
    PrintCapture capture;
    RECOGNITION_TOOL_HOOKS previous;
    vt_test::ScopedProgramDir program{std::string(QUELLAR_TEST_ROOT) + "/quellar-program"};
    QUELLAR_SETUP* setup = nullptr;
    vt_test::TempFolder dir;
};

class CountingVisitor : public FILE_VISITOR {
public:
    void visit(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

TEST_F(RecordTools, TheWalkTakesTheExtensionInAnyCaseInNameOrder)
{
    dir.write("b.rbs", "x");
    dir.write("A.RBS", "x");
    dir.write("c.rbsx", "x");
    dir.write("d.txt", "x");
    std::filesystem::create_directories(dir.file("e.rbs"));  // a folder is no file
    CountingVisitor visitor;
    // The extension is given without its dot and must match as a whole: "c.rbsx" is not taken. The
    // return value is the number of files visited, so the folder named "e.rbs" does not count
    // either.
    EXPECT_EQ(visitor.visitFolder(folder().c_str(), "rbs"), 2);
    EXPECT_EQ(visitor.paths, (std::vector<std::string>{folder() + "A.RBS", folder() + "b.rbs"}));

    CountingVisitor none;
    EXPECT_EQ(none.visitFolder((folder() + "missing/").c_str(), "rbs"), 0);
    EXPECT_TRUE(none.paths.empty());

    // A path past 511 characters is reported, never shortened into another.
    const std::string deep = folder() + std::string(200, 'f') + "/" + std::string(200, 'g') + "/";
    std::filesystem::create_directories(deep);
    const std::string longName = std::string(120, 'n') + ".rbs";
    std::ofstream(deep + longName) << "x";
    std::ofstream(deep + "short.rbs") << "x";
    Lines();
    CountingVisitor shortOnly;
    EXPECT_EQ(shortOnly.visitFolder(deep.c_str(), "rbs"), 1);
    EXPECT_EQ(shortOnly.paths, (std::vector<std::string>{deep + "short.rbs"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"!!! Path too long " + deep + longName}));
}

TEST_F(RecordTools, AFolderWithoutFilesPrintsOnlyTheFrameLines)
{
    struct CASE {
        void (*run)(const char*);
        const char* start;
        const char* finish;
    };
    for (const CASE& c : {CASE{&QuellarTest, "Quellar test start", "Quellar test finish"},
                          CASE{&RecognitionTest, "Recognition test start", "Recognition test finish"}}) {
        dir.write("other.txt", "x");
        c.run(folder().c_str());
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 3u) << c.start;
        EXPECT_EQ(lines[0], c.start);
        EXPECT_EQ(lines[1], c.finish);
        // Only the start of the time line is compared, as the measured time differs from run to
        // run.
        EXPECT_EQ(lines[2].rfind("Time =  ", 0), 0u) << lines[2];
    }
    RefreshRecordBases(folder().c_str());
    // The refresh prints no time line, unlike the two tests above, so its whole output can be
    // compared.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"refreshRBS start", "refreshRBS finish"}));
}

TEST_F(RecordTools, TheRefreshPrintsEachFileAndAFailureOnOneLine)
{
    const std::string good = writeStone("a.rbs");
    dir.write("b.rbs", "not a record base");
    RefreshRecordBases(folder().c_str());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"refreshRBS start", good, "!!! " + dir.file("b.rbs") + " error",
                                                 "refreshRBS finish"}));
    // The broken file fails at reading and never reaches the recognition. Only the good stone
    // makes a call.
    EXPECT_EQ(setup->calls, 1);
}

TEST_F(RecordTools, TheRecognitionTestRebuildsAndComparesEachStone)
{
    const std::string bare = writeStone("a.rbs", false);
    const std::string stone = writeStone("b.rbs");
    QuellarTest(folder().c_str());
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Quellar test start");
    EXPECT_EQ(lines[1], bare);
    EXPECT_EQ(lines[2], "!!! Read problem");  // a record without contours
    // The failure of the first stone does not stop the batch. The finish line is looked up from
    // the end because the number of lines between depends on the comparison.
    EXPECT_EQ(lines[3], stone);
    EXPECT_EQ(lines[lines.size() - 2], "Quellar test finish");
    EXPECT_EQ(setup->calls, 1);

    setup->mode = QUELLAR_MODE_EMPTY;
    QuellarTest(folder().c_str());
    lines = Lines();
    // Seven lines: start, first path, read problem, second path, building error, finish and time.
    // A failed recognition thus adds one line and no comparison results.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "Building error");
}

// A box with one corner cut off: no symmetry for the matching to confuse.
void CutBox(FACE_SET& faces)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    CUT_WORKSPACE workspace;
    // Dividing by the root of 3 gives the normal length 1, and the offset is scaled by the same
    // factor so that the plane stays where it is meant to be.
    const double r = 1 / std::sqrt(3.0);
    // A failed assertion in a helper leaves only the helper. The calling test goes on with
    // whatever faces holds then.
    ASSERT_TRUE(CutFaceSetByPlane(box, PLANE(DEVORU(r, r, r), -4 * r), faces, workspace, 0));
}

TEST_F(RecordTools, MatchingLaysTheFirstModelOntoTheSecond)
{
    FACE_SET first, second;
    CutBox(first);
    CutBox(second);
    const SPIN turn(DEVORU(0, 0, 1), 0.5);
    const DEVORU shift(0.25, -0.5, 1);
    for (int k = 0; k < second.points.count; ++k)
        second.points.data[k] = turn(second.points.data[k]) + shift;
    // The points were moved directly, so the stored face planes still describe the unmoved box
    // until they are computed again.
    second.computePlanes();
    double out[7] = {};
    ASSERT_TRUE(MatchModels(first, second, out));
    SPIN found;
    // The first four numbers are the spin and the last three the shift, which is applied after the
    // turn. This is the same order in which the second model was moved above.
    found.setComponents(out[0], out[1], out[2], out[3]);
    for (int k = 0; k < first.points.count; ++k) {
        // Both models come from the same cut, so point k of one belongs to point k of the other.
        // The check compares moved points and not the seven numbers, which makes the tolerance a
        // distance in model units.
        const DEVORU p = found(first.points.data[k]) + DEVORU(out[4], out[5], out[6]);
        const DEVORU q = second.points.data[k];
        EXPECT_NEAR(p.x, q.x, 1e-3) << k;
        EXPECT_NEAR(p.y, q.y, 1e-3) << k;
        EXPECT_NEAR(p.z, q.z, 1e-3) << k;
    }
    FACE_SET empty;
    EXPECT_FALSE(MatchModels(empty, second, out));
}

TEST_F(RecordTools, TheMatchingTestComparesTheStoredPlacement)
{
    FACE_SET first, second;
    CutBox(first);
    CutBox(second);
    double computed[7];
    ASSERT_TRUE(MatchModels(first, second, computed));
    struct CASE {
        const char* name;
        int count;
        double spinOff, shiftOff;
        std::vector<std::string> findings;
    };
    const CASE cases[] = {
        {"a.rbs", 6, 0, 0, {"darr.size() != 7"}},
        {"b.rbs", 7, 0.00005, 0.0005, {}},  // norms 0.0001 and 0.00087: within
        {"c.rbs", 7, 0.0001, 0.001, {"...  spin dif 2.000e-004", "... trans dif 1.732e-003"}},
    };
    for (const CASE& c : cases) {
        std::vector<double> stored(computed, computed + 7);
        for (int k = 0; k < 4; ++k)
            stored[k] += c.spinOff;
        for (int k = 4; k < 7; ++k)
            stored[k] += c.shiftOff;
        // The list is cut to its count only after the offsets were added, since the loops above
        // write all seven numbers. With count 6 this leaves a file that can be read but has one
        // number too few.
        stored.resize(c.count);
        ASSERT_TRUE(WriteModelPairFile(dir.file(c.name), first, second, stored.data(), c.count));
    }
    dir.write("d.rbs", "broken");
    RecognitionTest(folder().c_str());
    const std::vector<std::string> lines = Lines();
    std::vector<std::string> expected = {"Recognition test start"};
    // The file names sort in the order of the cases, so the walk visits them in the order in which
    // the expected lines are built.
    for (const CASE& c : cases) {
        expected.push_back(dir.file(c.name));
        for (const std::string& f : c.findings)
            expected.push_back(f);
    }
    expected.push_back(dir.file("d.rbs"));
    expected.push_back("!!! Read problem");
    expected.push_back("Recognition test finish");
    // The one extra line is the time line at the end, which is not compared.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(lines[k], expected[k]);
    }
}

TEST_F(RecordTools, OpenActionsWithoutAnObjectOpenNothing)
{
    EXPECT_EQ(OpenRecordForBuild(nullptr), nullptr);
    OpenContourDataForLoad(nullptr);
    EXPECT_EQ(DialogRecorder::opened, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RecordTools, TheOpenActionBuildsAndShowsTheStoredStone)
{
    const std::string bare = writeStone("bare.rbs", false);
    const std::string stone = writeStone("stone.rbs");
    auto* owned = new OBJECT;
    void* dialog = OpenRecordForBuild(owned);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogRecorder::which, 1);
    RECORD_FILE_ACTION* action = DialogRecorder::last;
    action->act(bare.c_str());
    // A record without contours can be read, but this action has nothing to build from and reports
    // it just like a missing file. The action stays usable after a failure, so the same one is
    // given the next path.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "read error"}));
    action->act(dir.file("missing.rbs").c_str());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "read error"}));
    action->act(stone.c_str());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "building..."}));
    EXPECT_EQ(DialogRecorder::shown, 1);
    // Three files were tried, but only the complete stone got as far as the recognition.
    EXPECT_EQ(setup->calls, 1);
    DialogRecorder::close();  // the owned object goes with it (LSan)
    EXPECT_EQ(Lines(), (std::vector<std::string>{"end"}));
}

TEST_F(RecordTools, TheSaveActionWritesTheStoneRecord)
{
    PARAMETER_BAG stone;
    FIXED_ARRAY<PROJECTION_ENTRY> entries;
    entries.resize(2);
    // Without the plane the call returns before it takes the entries, so the caller still has both
    // of them.
    SaveStoneRecord(entries, stone);  // no holder plane: nothing
    EXPECT_EQ(DialogRecorder::opened, 0);
    EXPECT_EQ(entries.count, 2);

    const double plane[4] = {0, 0, 1, 0.5};
    for (int k = 0; k < 4; ++k)
        stone.setValue(28 + k, PROPERTY_DOUBLE, &plane[k]);
    const DEVORU2 arch[4] = {DEVORU2(-1, -0.5), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -0.5)};
    for (int i = 0; i < 2; ++i) {
        entries.data[i].angle = 1.5 * i;
        entries.data[i].points.resize(4);
        for (int k = 0; k < 4; ++k)
            entries.data[i].points.data[k] = arch[k];
    }
    SaveStoneRecord(entries, stone);
    // The array is emptied by the call, so the contours now belong to the action and the caller
    // must not expect them back.
    EXPECT_EQ(entries.count, 0);  // taken over
    ASSERT_EQ(DialogRecorder::opened, 1);
    EXPECT_EQ(DialogRecorder::which, 0);
    // The recognition runs while the dialog is being opened, not when a file is written. The two
    // act calls below therefore do not add to the count.
    EXPECT_EQ(setup->calls, 1);
    const std::string path = dir.file("saved.rbs");
    DialogRecorder::last->act(path.c_str());
    DialogRecorder::last->act(dir.file("missing/saved.rbs").c_str());
    DialogRecorder::close();
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "OK");
    // Only the first line and the last two are fixed: the second save goes to a folder that does
    // not exist, and "end" comes from deleting the action.
    EXPECT_EQ(lines[lines.size() - 2], "write error");
    EXPECT_EQ(lines.back(), "end");
    RecordBaseEntry entry;
    ASSERT_TRUE(ReadRecordBase(path, entry));
    ASSERT_TRUE(entry.contours);
    ASSERT_EQ(entry.contours->count(), 2);
    PLANE holder;
    EXPECT_EQ(entry.contours->getFrame(holder).d, 0.5);
    EXPECT_EQ(entry.record->valueCount, 42);
    // The entry does not free the model by itself at the end of the test, so this has to be done
    // here.
    DeletePolyhedron(entry.model);
}

TEST_F(RecordTools, ContourDataWithoutContoursOrWithAFailedRecognition)
{
    PARAMETER_BAG stone;
    LinkList contours;
    SaveContourData(&contours, stone);
    SaveContourData(nullptr, stone);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No contours", "No contours"}));
    EXPECT_EQ(DialogRecorder::opened, 0);

    // Branch 2 exports even when the outside recognition gives nothing.
    const int two = 2;
    stone.setValue(4, PROPERTY_INT, &two);
    // Key 4 with the value 2 selects the branch, but the plane under the keys 28 to 31 is still
    // needed. Without it nothing is opened, and unlike the calls above nothing is checked as
    // printed.
    SaveContourData(&contours, stone);  // no holder plane: nothing
    EXPECT_EQ(DialogRecorder::opened, 0);
    const double plane[4] = {0, 0, 1, 0.25};
    for (int k = 0; k < 4; ++k)
        stone.setValue(28 + k, PROPERTY_DOUBLE, &plane[k]);
    setup->mode = QUELLAR_MODE_EMPTY;
    SaveContourData(&contours, stone);
    ASSERT_EQ(DialogRecorder::opened, 1);
    EXPECT_EQ(DialogRecorder::which, 2);
    // The recorder keeps the base class pointer. The cast both reaches the export data and proves
    // that the dialog was given a contour writing action.
    const auto* action = dynamic_cast<CONTOUR_WRITE_ACTION*>(DialogRecorder::last);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->data.kind, 1);
    EXPECT_EQ(action->data.header[3], 0.25f);
    // The header words are there in full even though the recognition gave nothing. The words
    // listed below must be zero, so that no stale or random value gets into the file.
    ASSERT_EQ(action->data.valueCount, 42);
    for (const int w : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25})
        EXPECT_EQ(action->data.values[w], 0) << w;
}

TEST_F(RecordTools, ContourDataFilesAreWrittenThroughATemporaryFile)
{
    auto* action = new CONTOUR_WRITE_ACTION;
    RECON_SET collection(2, PLANE(DEVORU(0, 0, 1), -1.5));
    const DEVORU2 points[3] = {DEVORU2(0, 0), DEVORU2(1, 2), DEVORU2(2, 0)};
    for (int i = 0; i < 2; ++i) {
        RECON_CONTOUR& c = collection.contours.data[i];
        c.angle = 0.5 * (i + 1);
        // The contours get 3 and 2 points, so a reader that used one count for both would be
        // noticed. The weights are 0, 0.5 and 1, which a float holds exactly.
        c.points.resize(3 - i);
        for (int k = 0; k < 3 - i; ++k)
            c.points.data[k] = points[k];
        c.weights.resize(3 - i);
        for (int k = 0; k < 3 - i; ++k)
            c.weights.data[k] = k * 0.5;
    }
    POLISHED_SUMMARY record;
    record.valueCount = 3;
    record.values[0].i = 7;
    record.values[2].f = 1.25f;
    EXPECT_EQ(ExportFromCollection(action->data, collection, record), 3);

    const std::string path = dir.file("stone.cnd");
    action->act(path.c_str());
    CONTOUR_FILE_DATA back;
    {
        // The inner block closes the file before the action writes to the same path again below.
        STDIO_STREAM in(path.c_str(), "rb");
        ASSERT_TRUE(ReadContourFile(in, back));
    }
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.header[2], 1.0f);
    EXPECT_EQ(back.header[3], -1.5f);
    ASSERT_EQ(back.contourCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.contours[i].value, 0.5f * (i + 1));
        ASSERT_EQ(back.contours[i].pointCount, 3 - i);
        ASSERT_EQ(back.contours[i].weightCount, 3 - i);
        for (int k = 0; k < 3 - i; ++k) {
            EXPECT_EQ(back.contours[i].points[k].x, static_cast<float>(points[k].x));
            EXPECT_EQ(back.contours[i].points[k].y, static_cast<float>(points[k].y));
            EXPECT_EQ(back.contours[i].weights[k], 0.5f * k);
        }
    }
    ASSERT_EQ(back.valueCount, 3);
    EXPECT_EQ(back.values[0], 7);
    // The value was set as the float 1.25 and is compared as an integer, since the file carries
    // the word's bits and not a converted number.
    EXPECT_EQ(back.values[2], record.values[2].i);

    // A record that cannot be written, and a file that cannot be made,
    // leave the old file.
    const std::string before = FileBytes(path);
    std::swap(action->data.contourCount, back.contourCount);
    back.contourCount = 0;
    // One contour is announced with no array behind it, which makes the record impossible to write
    // although the path is good. This is the "write error" case.
    action->data.contourCount = 1;
    delete[] action->data.contours;
    action->data.contours = nullptr;
    action->act(path.c_str());
    // The data is emptied so that it can be written again. The next failure then comes from the
    // missing folder alone and gives the other message, "Not open file".
    action->data.clear();
    action->act(dir.file("missing/stone.cnd").c_str());
    EXPECT_EQ(FileBytes(path), before);
    delete action;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"OK", "write error", "Not open file", "end"}));
}

TEST_F(RecordTools, ExportsKeepTheAnglesOfEntriesWithoutOutline)
{
    LIST entries;
    entries.addLast(new CONTOUR_ANGLE_ITEM(nullptr, 0.75));
    entries.addLast(new CONTOUR_ANGLE_ITEM(nullptr, 1.5));
    const double plane[4] = {0, 0, -1, 2};
    POLISHED_SUMMARY none;
    CONTOUR_FILE_DATA data;
    data.valueCount = 1;  // cleared first
    data.values = new int[1];
    // The items have an angle but no contour. Each still becomes an exported contour with its
    // angle and no points, so the count and order of the list are kept.
    EXPECT_EQ(ExportFromContourList(data, plane, entries, none), 0);
    EXPECT_EQ(data.kind, 1);
    EXPECT_EQ(data.header[2], -1.0f);
    EXPECT_EQ(data.header[3], 2.0f);
    EXPECT_EQ(data.valueCount, 0);
    EXPECT_EQ(data.values, nullptr);
    ASSERT_EQ(data.contourCount, 2);
    EXPECT_EQ(data.contours[0].value, 0.75f);
    EXPECT_EQ(data.contours[1].value, 1.5f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(data.contours[i].pointCount, 0);
        EXPECT_EQ(data.contours[i].weightCount, 0);
    }
    ExportOutlines(data, entries);
    EXPECT_EQ(data.kind, 3);
    // The data still held the plane offset 2 from the export before. The outline export takes no
    // plane, so the header must be reset and not carried over.
    EXPECT_EQ(data.header[3], 0.0f);
    ASSERT_EQ(data.contourCount, 2);
    EXPECT_EQ(data.contours[1].value, 1.5f);
    EXPECT_EQ(data.contours[1].pointCount, 0);

    LIST empty;
    ExportFromContourList(data, plane, empty, none);
    EXPECT_EQ(data.contourCount, 0);
    EXPECT_EQ(data.contours, nullptr);
    // The exports only read the list. Its items were made here and are freed here.
    entries.deleteAll();
}

TEST_F(RecordTools, TheLoadActionOnlyOpensTheFile)
{
    dir.write("stone.cnd", "Cnd3");
    OpenContourDataForLoad(new OBJECT);
    ASSERT_EQ(DialogRecorder::which, 3);
    DialogRecorder::last->act(dir.file("stone.cnd").c_str());
    DialogRecorder::last->act(dir.file("missing.cnd").c_str());
    DialogRecorder::close();
    // Each act prints its own "begin" before it tries the file. The existing file ends in "Not
    // work now" and the missing one in "Not open file", so opening is the only thing that can
    // differ.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "Not work now", "begin", "Not open file", "end"}));
}

// Six photo contours around the stone, up from the photo's bottom edge and
// down to it again.
class ScannedContours : public RecordTools {
protected:
    void SetUp() override
    {
        RecordTools::SetUp();
        const std::vector<PIXEL_POINT> arch = {{106, 511}, {106, 100}, {406, 100}, {406, 511}};
        for (int i = 0; i < 6; ++i) {
            // The vector owns the contours and the list only refers to them. The six have the same
            // outline and differ in angle, from 0 to 2.5 in steps of 0.5.
            contours_.push_back(contourshapes::MakeContour(arch, i * 0.5));
            contours_.back()->setName(("c" + std::to_string(i)).c_str());
            list_.add(contours_.back().get());
        }
    }
    void holder(PARAMETER_BAG& stone)
    {
        const double plane[4] = {0, 0, 1, 0.5};
        for (int k = 0; k < 4; ++k)
            stone.setValue(28 + k, PROPERTY_DOUBLE, &plane[k]);
    }
    std::vector<std::unique_ptr<CONTOUR>> contours_;
    LinkList list_;
};

TEST_F(ScannedContours, TheRecordAndCollectionComeFromTheContours)
{
    PARAMETER_BAG stone;
    RECON_SET collection(1, PLANE(DEVORU(1, 0, 0), 9));
    POLISHED_SUMMARY record;
    EXPECT_FALSE(BuildRecordFromContours(&list_, stone, collection, record));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No table plane"}));
    holder(stone);
    setup->mode = QUELLAR_MODE_EMPTY;
    EXPECT_FALSE(BuildRecordFromContours(&list_, stone, collection, record));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin", "Building error"}));
    // The collection was made with one contour and offset 9 just to show this: after both failures
    // it still has them, so it is replaced only once the recognition has succeeded.
    EXPECT_EQ(collection.contours.count, 1);  // as it was
    EXPECT_EQ(collection.frame.d, 9);

    setup->mode = QUELLAR_MODE_MODEL;
    ASSERT_TRUE(BuildRecordFromContours(&list_, stone, collection, record));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin"}));
    EXPECT_EQ(collection.contours.count, 6);
    EXPECT_EQ(collection.frame.d, 0.5);
    EXPECT_EQ(record.valueCount, 42);

    // The export of the collection, offered in the contour data dialog.
    SaveContourData(&list_, stone);
    ASSERT_EQ(DialogRecorder::which, 2);
    const auto* action = dynamic_cast<CONTOUR_WRITE_ACTION*>(DialogRecorder::last);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->data.kind, 0);
    EXPECT_EQ(action->data.header[3], 0.5f);
    ASSERT_EQ(action->data.contourCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(action->data.contours[i].weightCount, action->data.contours[i].pointCount) << i;
    EXPECT_EQ(action->data.valueCount, 42);
}

TEST_F(ScannedContours, ContourListExportsCarryTheAnglesInOrder)
{
    const double plane[4] = {0, 0, 1, 0.5};
    SaveContourDataWithPlane(&list_, plane);
    auto* action = dynamic_cast<CONTOUR_WRITE_ACTION*>(DialogRecorder::last);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->data.kind, 1);
    EXPECT_EQ(action->data.valueCount, 0);  // no header words
    ASSERT_EQ(action->data.contourCount, 6);
    EXPECT_GT(action->data.contours[0].pointCount, 3);  // in model coordinates
    EXPECT_EQ(action->data.contours[1].pointCount, 0);
    // Every contour once, by angle round the circle.
    std::vector<float> angles, exported;
    for (int i = 0; i < 6; ++i) {
        angles.push_back(static_cast<float>(ContourAngle(contours_[i].get())));
        exported.push_back(action->data.contours[i].value);
    }
    int descents = 0;
    // The export may start at any angle, so the sequence is checked as a circle. For 1, 1.5, 2,
    // 2.5, 0, 0.5 only the step from 2.5 to 0 goes down; any other disorder would give more than
    // one such step. Sorting both lists afterwards shows that no angle is missing or doubled.
    for (int i = 0; i < 6; ++i)
        descents += exported[(i + 1) % 6] < exported[i];
    EXPECT_EQ(descents, 1);
    std::sort(angles.begin(), angles.end());
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, angles);

    // The second dialog deletes the first action, so the old pointer is dead from here on and has
    // to be fetched again.
    SaveContourOutlines(&list_);
    action = dynamic_cast<CONTOUR_WRITE_ACTION*>(DialogRecorder::last);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->data.kind, 3);
    ASSERT_EQ(action->data.contourCount, 6);
    // The photos repeat the first one's points: only it has an outline.
    EXPECT_GT(action->data.contours[0].pointCount, 3);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(action->data.contours[i].pointCount, 0) << i;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"end"}));  // the first action went
}

TEST_F(ScannedContours, TheContourRecordIsSavedWithItsContours)
{
    PARAMETER_BAG stone;
    SaveContourRecord(&list_, stone);  // no holder plane: nothing
    EXPECT_EQ(DialogRecorder::opened, 0);
    holder(stone);
    SaveContourRecord(&list_, stone);
    ASSERT_EQ(DialogRecorder::which, 0);
    const std::string path = dir.file("scan.rbs");
    DialogRecorder::last->act(path.c_str());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"OK"}));
    RecordBaseEntry entry;
    ASSERT_TRUE(ReadRecordBase(path, entry));
    ASSERT_TRUE(entry.contours);
    EXPECT_EQ(entry.contours->count(), 6);
    DeletePolyhedron(entry.model);
}

int gBoxes = 0;
// Counts message boxes instead of showing them. It returns at once, so a box opened by mistake
// makes the test fail and not hang.
int CountBox(const char*, const char*, int)
{
    ++gBoxes;
    return 0;
}

// Without the outside library a batch logs the binding's notice: nobody
// answers boxes during a batch.
TEST(RecordToolsWithoutLibrary, TheBatchLogsTheNotLoadNotice)
{
    PrintCapture capture;
    vt_test::TempFolder dir;
    vt_test::ScopedProgramDir program(std::string(QUELLAR_TEST_ROOT) + "/quellar-none");
    // Entries bound by an earlier test would hide that this program folder has no library, so they
    // are cleared before the batch runs.
    ClearQuellarEntries();
    STORED_PROJECTION_SET contours(1, PLANE(DEVORU(0, 0, 1), 0));
    const DEVORU2 points[3] = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(2, 0)};
    contours.setEntry(0, 0, 3, points);
    POLISHED_SUMMARY record;
    record.valueCount = 42;
    ASSERT_TRUE(WriteRecordBase(dir.file("a.rbs"), &contours, record));
    gBoxes = 0;
    SetRecognitionMessageBoxHook(&CountBox);
    const int events = GetEventCount();
    QuellarTest((dir.path() + "/").c_str());
    SetRecognitionMessageBoxHook(nullptr);
    EXPECT_EQ(gBoxes, 0);
    const std::vector<std::string> lines = Lines();
    // The lines are start, path, building error, finish and time. The missing library shows on the
    // terminal only as a failed building; the reason goes to the event log, which grows by exactly
    // one entry.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "Building error");
    EXPECT_EQ(GetEventCount(), events + 1);
    const std::string list = dir.file("events.txt");
    ASSERT_EQ(WriteEventList(list.c_str(), EVENT_LIST_FILE_TYPE), 0);
    EXPECT_NE(FileBytes(list).find("Error !!!   Not load Quellar.so"), std::string::npos);
}

}  // namespace record_tools_test
