/*
 * Batch passes over a folder and dialog commands for record bases and contour files share this
 * code. A pass lists and sorts the matching names first, then hands the paths one by one to a
 * visitor, which reads the file and prints its verdict. A command gathers its data, moves it into
 * a heap action and gives that to an opener found in gHooks, the state all dialogs share. From
 * that call on the action belongs to the opener, so a command fills it completely beforehand and
 * does not touch it afterwards. Reading, writing and building happen in act, once a path is known.
 */
#include "scan/recognition/RecordTools.h"

#include "Geometry/Body.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "document/ParameterBag.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Files.h"
#include "glue_vc/HookTable.h"
#include "mainlib/LinkList.h"
#include "mainlib/Object.h"
#include "platform/Paths.h"
#include "scan/ContourPlacement.h"
#include "scan/MatchModels.h"
#include "scan/recognition/ContourExport.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecognitionRecords.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/StoneRecognition.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Compared with the size of folder plus name, without a closing zero: 511 passes, 512 is skipped.
constexpr size_t kPathLimit = 511;
// A relative slack: the limit 0.0001 becomes 0.0001000000001, so a difference that lies on the
// limit is not reported because of its last bits.
constexpr double kRounding = 1e-9;

// Starts with null pointers and is replaced as a whole by SetRecognitionToolHooks. It is read
// again at each use, so a new set counts from the next dialog on.
RECOGNITION_TOOL_HOOKS gHooks;
// The test reads gHooks when it is called, not when the entry is made, and holds only if none of
// the five pointers is null.
const HookEntry kHookRecognitionToolHooks("RecognitionToolHooks", [] {
    return gHooks.saveRecordBase && gHooks.openRecordBase && gHooks.saveContourData && gHooks.loadContourData &&
           gHooks.showBody;
});

// Takes over the action in every case: it is deleted here or passed to the opener. A caller must
// not use its pointer after this call.
void* OpenThrough(RECORD_DIALOG_OPENER opener, RECORD_FILE_ACTION* action)
{
    if (!action)
        return nullptr;
    if (!opener) {
        delete action;
        return nullptr;
    }
    return opener(action);
}

// The lengths are compared first, so the loop can index both texts: "RBS" equals "rbs", "rbs2"
// does not.
bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    // The casts matter for names with bytes above 127: tolower is undefined for a negative char.
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// The first three numbers are the normal, the fourth is the plane's d, the order in which
// ReadHolderPlane fills them.
PLANE PlaneOf(const double p[4]) { return PLANE(DEVORU(p[0], p[1], p[2]), p[3]); }

// The length of the difference of two n-vectors: differences of 0.003 and 0.004 give 0.005.
double Norm(const double* a, const double* b, int n)
{
    double s = 0;
    for (int k = 0; k < n; ++k)
        s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}

// The batch frame: the start line, the walk, the finish line and the time.
void RunBatch(const char* start, const char* finish, const char* folder, FILE_VISITOR& visitor)
{
    // Declared first, so it lasts until the closing lines are printed.
    RecognitionBatchScope batch;
    TerminalTextOut << start << endl;
    // Taken before the walk, so the time covers listing and sorting the folder as well as the
    // visits.
    const double t0 = GetPerformanceSeconds();
    visitor.visitFolder(folder, "rbs");
    TerminalTextOut << finish << endl;
    TerminalTextOut << "Time = " << (GetPerformanceSeconds() - t0) << endl;
}

}  // namespace

// ---- Folder walking -------------------------------------------------------------------

int FILE_VISITOR::visitFolder(const char* folder, const char* ext)
{
    const std::string base = folder ? folder : "";
    std::vector<std::string> names;
    std::error_code error;
    // Empty folder text lists the current directory, but base stays empty, so the visitor then
    // gets the bare file name.
    const std::string native = platform::toNativePath(base.empty() ? "." : base);
    // The error_code forms keep a bad folder from throwing. If the listing breaks off midway, the
    // names gathered so far are still visited.
    for (std::filesystem::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
        // A code of its own: an entry whose kind cannot be read is skipped without ending the loop
        // through error.
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const std::string name = it->path().filename().string();
        // The last dot counts, so "a.b.rbs" has the extension "rbs"; a name without a dot is
        // passed over.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || !EqualNoCase(name.substr(dot + 1), ext ? ext : ""))
            continue;
        names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes runs comparable. It goes by character
    // codes: "B" comes before "a". With the list complete before the first visit, files made by a
    // visitor do not join the walk.
    std::sort(names.begin(), names.end());
    int visited = 0;
    for (const std::string& name : names) {
        // No separator is added: "data/" and "x.rbs" give "data/x.rbs", while "data" would give
        // "datax.rbs".
        const std::string path = base + name;
        if (path.size() > kPathLimit) {
            TerminalTextOut << "!!! Path too long" << path.c_str() << endl;
            continue;
        }
        visit(path);
        // Counts the calls, not the successes: visit returns nothing, so a file with a read
        // problem is counted too.
        ++visited;
    }
    return visited;
}

void RefreshVisitor::visit(const std::string& path)
{
    // A new descriptor for each file, so settings of one stone do not carry over to the next.
    STONE_DESCRIPTOR descriptor;
    if (RefreshRecordBase(path, descriptor.stone))
        TerminalTextOut << path.c_str() << endl;
    else
        TerminalTextOut << "!!!" << (path + " error").c_str() << endl;
}

void QuellarTestVisitor::visit(const std::string& path)
{
    TerminalTextOut << path.c_str() << endl;
    RecordBaseEntry entry;
    STONE_DESCRIPTOR descriptor;
    // The model is deleted by hand on this exit too, since a read that fails or lacks a part may
    // already have set it.
    if (!ReadRecordBase(path, entry) || !entry.record || !entry.contours) {
        DeletePolyhedron(entry.model);
        TerminalTextOut << "!!! Read problem" << endl;
        return;
    }
    // The order is fixed: the stored settings go into the bag, recognition works on that bag, and
    // the fresh record is then drawn from the body and the same bag.
    RefillStoneFromRecord(*entry.record, descriptor.stone);
    BODY body;
    if (RunPolishedRecognition(*entry.contours, descriptor.stone, body)) {
        POLISHED_SUMMARY fresh;
        FillRecordFromStone(body, descriptor.stone, fresh);
        PLANE holder;
        entry.contours->getFrame(holder);
        SummaryDiffLog reporter(0);
        CompareSummaries(*entry.record, fresh, holder.normal, 0, reporter);
    } else {
        TerminalTextOut << "Building error" << endl;
    }
    // The address is cleared before the model is deleted, so the bag is not left pointing at freed
    // memory.
    descriptor.stone.setAddress(PARAMETER_SAMPLE_MODEL, nullptr);
    DeletePolyhedron(entry.model);
}

void RecognitionTestVisitor::visit(const std::string& path)
{
    TerminalTextOut << path.c_str() << endl;
    FACE_SET first, second;
    std::vector<double> stored;
    if (!ReadModelPairFile(path, first, second, stored)) {
        TerminalTextOut << "!!! Read problem" << endl;
        return;
    }
    // The size must be known before the pointers below are formed: numbers 0 to 3 are compared as
    // the spin, 4 to 6 as the shift.
    if (stored.size() != 7) {
        TerminalTextOut << "darr.size() != 7" << endl;
        return;
    }
    double computed[7];
    if (!MatchModels(first, second, computed)) {
        TerminalTextOut << "!!! Match problem" << endl;
        return;
    }
    const double spin = Norm(stored.data(), computed, 4);
    const double shift = Norm(stored.data() + 4, computed + 4, 3);
    // The limits are exceeded strictly, beyond the rounding of the
    // differences themselves (0.00005 on each component is norm 0.0001).
    if (spin > 0.0001 * (1 + kRounding))
        TerminalTextOut << "...  spin dif" << spin << endl;
    // Tested apart from the spin, so one file can give both lines or, when both agree, only its
    // path. A shift of 0.001 passes, 0.0011 is printed.
    if (shift > 0.001 * (1 + kRounding))
        TerminalTextOut << "... trans dif" << shift << endl;
}

void RefreshRecordBases(const char* folder)
{
    // The same frame as RunBatch, but without the time line.
    RecognitionBatchScope batch;
    TerminalTextOut << "refreshRBS start" << endl;
    RefreshVisitor visitor;
    visitor.visitFolder(folder, "rbs");
    TerminalTextOut << "refreshRBS finish" << endl;
}

void QuellarTest(const char* folder)
{
    QuellarTestVisitor visitor;
    RunBatch("Quellar test start", "Quellar test finish", folder, visitor);
}

void RecognitionTest(const char* folder)
{
    RecognitionTestVisitor visitor;
    RunBatch("Recognition test start", "Recognition test finish", folder, visitor);
}

// ---- Actions --------------------------------------------------------------------------

RECORD_BUILD_ACTION::~RECORD_BUILD_ACTION()
{
    delete owned_;
    // Printed when the action dies, not when act is done, so it also appears if no path was chosen
    // or no dialog hook was set.
    TerminalTextOut << "end" << endl;
}

void RECORD_BUILD_ACTION::act(const char* path)
{
    TerminalTextOut << "begin" << endl;
    RecordBaseEntry entry;
    // The path is tested before the string is made from it, as a string cannot be built from null.
    // The result of the build is not looked at: a failed one leaves "building..." as the last word
    // of act.
    if (owned_ && path && ReadRecordBase(std::string(path), entry) && entry.record && entry.contours)
        BuildAndShowFromRecord(*entry.contours, *entry.record);
    else
        TerminalTextOut << "read error" << endl;
    // Reached from both branches. BuildAndShowFromRecord has cleared the sample address in its own
    // bag by then.
    DeletePolyhedron(entry.model);
}

RECORD_WRITE_ACTION::~RECORD_WRITE_ACTION() { TerminalTextOut << "end" << endl; }

void RECORD_WRITE_ACTION::act(const char* path)
{
    if (path && WriteRecordBase(path, &contours, record))
        TerminalTextOut << "OK" << endl;
    else
        TerminalTextOut << "write error" << endl;
}

CONTOUR_WRITE_ACTION::~CONTOUR_WRITE_ACTION()
{
    TerminalTextOut << "end" << endl;
    data.clear();
}

void CONTOUR_WRITE_ACTION::act(const char* path)
{
    // The whole file is formed in memory first, so a record that cannot be written never reaches
    // the disk.
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    if (!WriteContourFile(out, data)) {
        TerminalTextOut << "write error" << endl;
        return;
    }
    // A missing path gives the same words as a failed replacement.
    if (!path || !ReplaceFileContents(path, reinterpret_cast<const char*>(bytes.data), bytes.count)) {
        TerminalTextOut << "Not open file" << endl;
        return;
    }
    TerminalTextOut << "OK" << endl;
}

CONTOUR_LOAD_ACTION::~CONTOUR_LOAD_ACTION()
{
    delete owned_;
    TerminalTextOut << "end" << endl;
}

void CONTOUR_LOAD_ACTION::act(const char* path)
{
    TerminalTextOut << "begin" << endl;
    const bool open = path && STDIO_STREAM(path, "rb").isOpen();
    TerminalTextOut << (open ? "Not work now" : "Not open file") << endl;
}

// Both objects must come from new and pass to the action with this call. A null owned is allowed:
// it goes to the sink as it is, and deleting it does nothing.
RECORD_LOAD_ACTION::RECORD_LOAD_ACTION(PARAMETER_BAG* settings, OBJECT* owned, RECORD_SETTINGS_SINK sink)
    : settings_(settings), owned_(owned), sink_(sink)
{
}

RECORD_LOAD_ACTION::~RECORD_LOAD_ACTION()
{
    delete settings_;
    delete owned_;
    TerminalTextOut << "end" << endl;
}

void RECORD_LOAD_ACTION::act(const char* path)
{
    TerminalTextOut << "begin" << endl;
    RecordBaseEntry entry;
    if (!settings_ || !path || !ReadRecordBase(std::string(path), entry) || !entry.record) {
        TerminalTextOut << "read error" << endl;
        return;
    }
    void* sample = nullptr;
    // The bag's sample address is kept across the refill and put back, so loading a record does
    // not change it; a bag that had none gets null.
    const bool hadSample = settings_->getAddress(PARAMETER_SAMPLE_MODEL, &sample);
    RefillStoneFromRecord(*entry.record, *settings_);
    settings_->setAddress(PARAMETER_SAMPLE_MODEL, hadSample ? sample : nullptr);
    DeletePolyhedron(entry.model);
    // The sink gets the action's own objects, which the destructor deletes, so it must copy what
    // it wants to keep. Without a sink the load still ends with "OK".
    if (sink_)
        sink_(owned_, *settings_);
    TerminalTextOut << "OK" << endl;
}

// ---- Hooks ----------------------------------------------------------------------------

void SetRecognitionToolHooks(const RECOGNITION_TOOL_HOOKS& hooks) { gHooks = hooks; }

// A reference to the live set, not a copy: a later SetRecognitionToolHooks shows through it.
const RECOGNITION_TOOL_HOOKS& RecognitionToolHooks() { return gHooks; }

void* OpenRecordBaseSaveDialog(RECORD_FILE_ACTION* action) { return OpenThrough(gHooks.saveRecordBase, action); }
void* OpenRecordBaseOpenDialog(RECORD_FILE_ACTION* action) { return OpenThrough(gHooks.openRecordBase, action); }
void* SaveContourDataDialog(RECORD_FILE_ACTION* action) { return OpenThrough(gHooks.saveContourData, action); }
void* LoadContourDataDialog(RECORD_FILE_ACTION* action) { return OpenThrough(gHooks.loadContourData, action); }

void ShowBodyAsFragment(BODY& body)
{
    if (gHooks.showBody)
        gHooks.showBody(body);
}

// ---- Tools ----------------------------------------------------------------------------

namespace {

// The record of the stone built from the action's contours, then the dialog.
void OfferStoneRecord(RECORD_WRITE_ACTION* action, PARAMETER_BAG& stone)
{
    BODY body;
    RunPolishedRecognition(action->contours, stone, body);  // the record is filled either way
    // Comes after the recognition because the record is read from the body and from the bag the
    // recognition worked on.
    FillRecordFromStone(body, stone, action->record);
    OpenRecordBaseSaveDialog(action);
}

// The usable contours of the list by angle (an entry repeating its
// predecessor has no contour).
void ContourEntries(LIST& entries, const LinkList* contours)
{
    if (contours)
        SortedContourAngleList(entries, *contours);
}

}  // namespace

void SaveStoneRecord(FIXED_ARRAY<PROJECTION_ENTRY>& entries, PARAMETER_BAG& stone)
{
    double plane[4];
    // Read before the action is made, so this exit has nothing to delete and leaves entries as
    // they were.
    if (!ReadHolderPlane(stone, plane))
        return;
    auto* action = new RECORD_WRITE_ACTION(PlaneOf(plane));
    // A swap, not a copy. The caller's array receives what the new action held, and the resize
    // makes it empty in any case.
    SwapArrays(action->contours.entries, entries);
    entries.resize(0);
    OfferStoneRecord(action, stone);
}

void SaveContourRecord(const LinkList* contours, PARAMETER_BAG& stone)
{
    double plane[4];
    if (!ReadHolderPlane(stone, plane))
        return;
    auto* action = new RECORD_WRITE_ACTION(PlaneOf(plane));
    STORED_PROJECTION_SET made(contours, PlaneOf(plane));
    // The action keeps the projections; made is destroyed on return with the array it got in
    // exchange.
    SwapArrays(action->contours.entries, made.entries);
    OfferStoneRecord(action, stone);
}

void* OpenRecordForBuild(OBJECT* object)
{
    if (!object)
        return nullptr;
    return OpenRecordBaseOpenDialog(new RECORD_BUILD_ACTION(object));
}

void* LoadRecordBase(PARAMETER_BAG* settings, OBJECT* owned, RECORD_SETTINGS_SINK sink)
{
    if (!settings) {
        delete owned;
        return nullptr;
    }
    return OpenRecordBaseOpenDialog(new RECORD_LOAD_ACTION(settings, owned, sink));
}

bool BuildAndShowFromRecord(STORED_PROJECTION_SET& contours, const POLISHED_SUMMARY& record)
{
    TerminalTextOut << "building..." << endl;
    STONE_DESCRIPTOR descriptor;
    RefillStoneFromRecord(record, descriptor.stone);
    BODY body;
    const bool built = RunPolishedRecognition(contours, descriptor.stone, body);
    // Cleared on success and failure alike, before the descriptor goes out of scope.
    descriptor.stone.setAddress(PARAMETER_SAMPLE_MODEL, nullptr);
    // The body lives only until this function returns, so the viewer has to take what it shows
    // during the call.
    if (built)
        ShowBodyAsFragment(body);
    return built;
}

bool BuildRecordFromContours(const LinkList* contours, PARAMETER_BAG& stone, RECON_SET& collection,
                             POLISHED_SUMMARY& record)
{
    if (!contours || contours->getCount() == 0) {
        TerminalTextOut << "No contours" << endl;
        return false;
    }
    double plane[4];
    // Both checks come before "begin", so a run that lacks contours or a plane prints just its one
    // message.
    if (!ReadHolderPlane(stone, plane)) {
        TerminalTextOut << "No table plane" << endl;
        return false;
    }
    TerminalTextOut << "begin" << endl;
    const PLANE holder = PlaneOf(plane);
    SCAN_PROJECTION_SET projections(contours, plane[3], holder, 0, 0, 0);
    if (!BuildRecordFromSource(projections, stone, record)) {
        TerminalTextOut << "Building error" << endl;
        return false;
    }
    // Built aside and swapped in as the last step, after everything that can return false. The old
    // contents of collection go with made.
    RECON_SET made(projections, holder, RecognitionVariant(stone));
    swapSets(made, collection);
    return true;
}

void SaveContourData(const LinkList* contours, PARAMETER_BAG& stone)
{
    int branch = 0;
    // Reset on failure, so a stone without this value takes the same way as one with 0.
    if (!stone.getInt(4, &branch))
        branch = 0;
    if (branch != 2) {
        POLISHED_SUMMARY record;
        RECON_SET collection;
        // The reason is already on the terminal, so nothing more is printed and no dialog opens.
        if (!BuildRecordFromContours(contours, stone, collection, record))
            return;
        auto* action = new CONTOUR_WRITE_ACTION;
        ExportFromCollection(action->data, collection, record);
        SaveContourDataDialog(action);
        return;
    }
    double plane[4];
    if (!ReadHolderPlane(stone, plane))
        return;
    BODY body;
    {
        // The inner block ends the projections before the contours are read again for the export.
        SCAN_PROJECTION_SET projections(contours, plane[3], PlaneOf(plane), 0, 0, 0);
        CallQuellarRecognition(projections, stone, body);  // exported whether or not it succeeds
    }
    LIST entries;
    ContourEntries(entries, contours);
    POLISHED_SUMMARY record;
    FillRecordFromStone(body, stone, record);
    auto* action = new CONTOUR_WRITE_ACTION;
    ExportFromContourList(action->data, plane, entries, record);
    // The entries are deleted before the dialog opens, so the export must have put into data all
    // that act will write.
    entries.deleteAll();
    SaveContourDataDialog(action);
}

void SaveContourDataWithPlane(const LinkList* contours, const double plane[4])
{
    LIST entries;
    ContourEntries(entries, contours);
    auto* action = new CONTOUR_WRITE_ACTION;
    // No recognition runs here, so the export gets a record with its default values.
    const POLISHED_SUMMARY empty;
    ExportFromContourList(action->data, plane, entries, empty);
    entries.deleteAll();
    SaveContourDataDialog(action);
}

void SaveContourOutlines(const LinkList* contours)
{
    LIST entries;
    ContourEntries(entries, contours);
    auto* action = new CONTOUR_WRITE_ACTION;
    // Needs neither plane nor record, so outlines can be saved for a stone without a holder plane.
    ExportOutlines(action->data, entries);
    entries.deleteAll();
    SaveContourDataDialog(action);
}

void OpenContourDataForLoad(OBJECT* object)
{
    if (object)
        LoadContourDataDialog(new CONTOUR_LOAD_ACTION(object));
}
