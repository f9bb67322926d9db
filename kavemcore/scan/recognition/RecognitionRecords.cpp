/*
 * Moves a stone's recognition data between the recognised body with its parameter bags, the
 * POLISHED_SUMMARY record and the record base file. Filling a record counts the body's sides by
 * class, copies tolerances and report values into header words and collects planes; refilling
 * writes the stored words back into a stone bag. The refresh chains both ways: file, layout,
 * record, bag, recognition, new record, layout, file. The bag carries the settings between these
 * steps, so it has to be refilled before the recognition runs.
 */
#include "scan/recognition/RecognitionRecords.h"

#include "Geometry/Body.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "glue_vc/Files.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/StoneRecognition.h"

#include <initializer_list>

namespace {

// The header word counting the sides of facet class 0-13.
constexpr int kClassCountWord[14] = {15, 4, 6, 5, 7, 8, 10, 11, 12, 9, 13, 14, 24, 25};
// The classes whose planes the record keeps, in their order; the girdle
// last, and only when it has fewer than kGirdlePlaneLimit sides.
constexpr int kPlaneClasses[10] = {1, 3, 2, 4, 5, 9, 6, 12, 13, 8};
constexpr int kGirdleClass = 8;
// A girdle of 19 sides has its planes kept; with 20 or more none are, but its count still goes to
// word 12.
constexpr int kGirdlePlaneLimit = 20;

// Tolerance kinds of GetTolerance: parameters 23, 24, 25, 26 and 36.
constexpr int kTolerance23 = 0, kTolerance24 = 1, kTolerance25 = 2, kTolerance26 = 3, kTolerance36 = 5;

// Value array k + 1 from ids first .. first + n - 1.
struct ARRAY_SOURCE {
    int first, n;
};
// The row number is the array index, so the rows cannot be reordered: row 0 reads ids 457 to 464
// into arrays[0], row 10 reads 505 to 520 into arrays[10].
constexpr ARRAY_SOURCE kArraySources[POLISHED_SUMMARY::ARRAY_COUNT] = {
    {457, 8},  {4460, 8}, {1061, 8}, {1105, 8}, {481, 8},  {4484, 8},  {1073, 8},
    {1113, 8}, {33, 8},   {57, 8},   {505, 16}, {81, 16},  {1033, 16}, {1121, 16}};

// Finish-letter lists of the report (int arrays under the redirect id).
constexpr int kFinishLists[2] = {4680, 4679};
// Indexed by finish code, so 3 gives 'P'. The caller turns codes outside 1-5 into 0 before
// indexing.
constexpr char kFinishLetters[6] = {0, 'C', 'W', 'P', 'H', 'S'};

constexpr int kStoneShape = 0, kStoneVariant = 4, kStoneOption21 = 21;

int IntOr(PARAMETER_BAG& bag, int id, int fallback)
{
    // The result of getInt decides, not v, so a stored 0 is returned as 0 and not replaced by the
    // fallback.
    int v = 0;
    return bag.getInt(id, &v) ? v : fallback;
}

double DoubleOr(PARAMETER_BAG& bag, int id, double fallback)
{
    double v = 0;
    return bag.getDouble(id, &v) ? v : fallback;
}

void SetInt(PARAMETER_BAG& bag, int id, int value) { bag.setValue(id, PROPERTY_INT, &value); }

// The mask also keeps a negative key from becoming a negative index: -1 gives 255, which the class
// count then leaves out.
int ClassOf(const BODY_SIDE& side) { return side.key & 0xFF; }

// The report's int list of the selector; empty when missing.
std::vector<int32_t> ReportList(PARAMETER_BAG& report, int selector)
{
    // The wanted id goes in with the list, and the data and count come back in it. Here 0 means
    // success, the reverse of getInt and getDouble.
    PARAMETER_ARRAY list;
    list.id = selector;
    if (report.getValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &list) != 0 || list.count <= 0 || !list.data)
        return {};
    const int32_t* codes = static_cast<const int32_t*>(list.data);
    return std::vector<int32_t>(codes, codes + list.count);
}

}  // namespace

void ReadParameterBlock(int first, PARAMETER_BAG& report, int n, std::vector<double>& values)
{
    // A negative n cast to size_t would ask for a huge vector, so it counts as 0.
    values.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = DoubleOr(report, first + i, 0);
}

void FillRecordFromReport(PARAMETER_BAG& report, POLISHED_SUMMARY& record)
{
    const auto putFloat = [&](int word, int id) { record.values[word].f = static_cast<float>(DoubleOr(report, id, 0)); };
    const auto putInt = [&](int word, int id) { record.values[word].i = IntOr(report, id, 0); };
    for (const auto& [word, id] : {std::pair{16, 4088}, {17, 5}, {18, 9}, {19, 10}, {26, 131}, {27, 555}, {33, 4318},
                                   {28, 1}, {29, 2}, {30, 3}, {31, 4}})
        putFloat(word, id);
    putInt(21, 4531);
    // Read back from the word just stored, so word 21 has to be filled before the arrays are
    // chosen.
    const int shape = record.values[21].i;
    const bool profiles = shape == 1 || shape == 4 || shape == 5 || shape == 6;
    // Both branches touch each array, so a reused record keeps no profile of an earlier stone.
    // With shape 4 and no values in the report, the arrays still get their 8 or 16 zeros.
    for (int k = 0; k < POLISHED_SUMMARY::ARRAY_COUNT; ++k) {
        if (profiles)
            ReadParameterBlock(kArraySources[k].first, report, kArraySources[k].n, record.arrays[k]);
        else
            record.arrays[k].clear();
    }
    for (const auto& [word, id] : {std::pair{22, 4508}, {20, 4513}, {35, 4512}, {36, 4511}, {37, 4326}})
        putFloat(word, id);
    for (const auto& [word, id] : {std::pair{39, 4541}, {38, 4540}, {40, 4539}, {41, 4538}})
        putInt(word, id);
}

void FillRecordFromStone(BODY& body, PARAMETER_BAG& stone, POLISHED_SUMMARY& record)
{
    POLISHED_SUMMARY::VALUE* w = record.values;
    w[0].i = IntOr(stone, kStoneShape, 1);
    w[23].i = RecognitionVariant(stone);
    w[1].f = static_cast<float>(GetTolerance(stone, kTolerance24));
    w[2].f = static_cast<float>(GetTolerance(stone, kTolerance26));
    w[3].f = static_cast<float>(GetTolerance(stone, kTolerance25));
    w[32].i = IntOr(stone, kStoneOption21, 0);

    int counts[14] = {};
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        // Classes 14 and up have no header word and are not counted.
        const int c = ClassOf(*static_cast<BODY_SIDE*>(p));
        if (c < 14)
            ++counts[c];
    }
    for (int c = 0; c < 14; ++c)
        w[kClassCountWord[c]].i = counts[c];

    void* address = nullptr;
    if (stone.getAddress(PARAMETER_REPORT_BAG, &address) && address) {
        PARAMETER_BAG& report = *static_cast<PARAMETER_BAG*>(address);
        FillRecordFromReport(report, record);
        // The letters are appended, those of list 4680 before those of 4679. An unknown code still
        // adds a 0 byte, so later letters keep their positions.
        record.facetClasses.clear();
        for (const int selector : kFinishLists)
            for (const int32_t code : ReportList(report, selector))
                record.facetClasses.push_back(
                    static_cast<uint8_t>(code >= 1 && code <= 5 ? kFinishLetters[code] : 0));
    } else {
        for (const int k : {16, 17, 18, 19, 26, 27, 28, 29, 30, 31, 33})
            w[k].bits = 0;
        // Without a report there are no profiles or finish letters either.
        for (std::vector<double>& a : record.arrays)
            a.clear();
        record.facetClasses.clear();
    }
    record.valueCount = POLISHED_SUMMARY::VALUE_COUNT;

    const bool girdle = counts[kGirdleClass] < kGirdlePlaneLimit;
    record.planes.clear();
    // One pass over the sides per class groups the planes by class, in list order within each:
    // sides of classes 3, 1, 1 give both planes of class 1, then that of class 3.
    for (const int c : kPlaneClasses) {
        if (c == kGirdleClass && !girdle)
            continue;
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
            if (ClassOf(*static_cast<BODY_SIDE*>(p)) == c)
                record.planes.push_back(static_cast<BODY_SIDE*>(p)->plane);
    }

    // Still holds the report bag's address from above. The record then takes the bag's own model
    // pointer, not a copy, so it is good only while that model lives.
    address = nullptr;
    record.model = stone.getAddress(PARAMETER_SAMPLE_MODEL, &address) ? static_cast<POLYHEDRON*>(address) : nullptr;
}

void RefillStoneFromRecord(const POLISHED_SUMMARY& record, PARAMETER_BAG& stone)
{
    const int count = record.valueCount;
    const POLISHED_SUMMARY::VALUE* w = record.values;
    // A short record leaves the bag's tolerance alone: with 33 words, word 22 is applied but word
    // 37 is not.
    for (const auto& [word, kind] : {std::pair{1, kTolerance24}, {2, kTolerance26}, {3, kTolerance25},
                                     {22, kTolerance23}, {37, kTolerance36}})
        if (word < count)
            SetTolerance(stone, kind, static_cast<double>(w[word].f));
    SetInt(stone, kStoneShape, w[0].i);
    stone.setAddress(PARAMETER_SAMPLE_MODEL, record.model);
    const int variant = w[23].i;
    // A record too short for word 23 gives 2, while a stored variant outside 1-4, such as 7, gives
    // 0.
    SetInt(stone, kStoneVariant, count < 24 ? 2 : (variant >= 1 && variant <= 4 ? variant : 0));
    SetInt(stone, kStoneOption21, count < 33 ? 0 : w[32].i);
}

bool BuildRecordFromSource(PROJECTION_SET& source, PARAMETER_BAG& stone, POLISHED_SUMMARY& record)
{
    BODY body;
    if (!RunPolishedRecognition(source, stone, body))
        return false;
    // Reached only after success, which is what leaves the record untouched on failure.
    FillRecordFromStone(body, stone, record);
    return true;
}

bool RefreshRecordBase(const std::string& path, PARAMETER_BAG& settings)
{
    RECORD_BASE_LAYOUT layout;
    {
        STDIO_STREAM in(path.c_str(), "rb");
        if (!in.isOpen() || !ReadRecordSet(in, layout) || layout.contours.empty())
            return false;
    }
    // The source is built on the layout, so the layout is not changed until the recognition has
    // finished.
    RecordBaseContours source(layout);
    if (!source.valid())
        return false;
    // Saved before the refill below overwrites the bag's sample model.
    void* previousModel = nullptr;
    const bool hadModel = settings.getAddress(PARAMETER_SAMPLE_MODEL, &previousModel);
    POLISHED_SUMMARY stored;
    POLYHEDRON* model = nullptr;
    LayoutToRecord(layout, stored, &model);
    // These settings outlast the call: only the sample model is put back at the end.
    RefillStoneFromRecord(stored, settings);
    POLISHED_SUMMARY fresh;
    bool done = BuildRecordFromSource(source, settings, fresh);
    if (done) {
        // The fresh record points at the model read from the file, so it has to go into the layout
        // before that model is deleted.
        RecordToLayout(fresh, layout);
        std::vector<uint8_t> bytes;
        // The file is replaced only once all the bytes have been made.
        done = RecordSetBytes(layout, bytes) &&
               ReplaceFileContents(path.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The bag must not keep the address of the model freed here.
    settings.setAddress(PARAMETER_SAMPLE_MODEL, hadModel ? previousModel : nullptr);
    // Setting a null address does not make the parameter missing again; the flag has to be cleared
    // too.
    if (!hadModel)
        settings.clearSetFlag(PARAMETER_SAMPLE_MODEL);
    DeletePolyhedron(model);
    return done;
}

RecognitionBagPair::RecognitionBagPair()
{
    // The arrays are declared before any report is written; the int range below includes the
    // finish lists 4679 and 4680.
    for (int id = 4560; id <= 4668; ++id)
        report.addPairArray(id);
    for (int id = 4671; id <= 4697; ++id)
        report.addIntArray(id);
    // The stone bag points into this same object, so a copied pair would still refer to the first
    // one's report; hence the deleted copy operations.
    stone.setAddress(PARAMETER_REPORT_BAG, &report);
}
