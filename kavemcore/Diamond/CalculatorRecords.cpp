/*
 * Moves cut models in and out of arrays of calculator records, and of files that hold such
 * records. Writing goes through FindObjectsByFamily, which tries the kinds of a numbered selection
 * in order and hands finished records to a writer. Reading goes through RecordReader, which tries
 * kinds in order of preference and may check the result against a stored 3D form. Both leave the
 * payload to CALCULATOR_RECORD_CONVERTER and handle the prefix and the scrambling themselves. The
 * report functions at the end read a model, fill its value table from measurements and write it
 * again.
 */
#include "Diamond/CalculatorRecords.h"

#include "Diamond/CuttingRegistry.h"
#include "document/MemoryStream.h"
#include "Diamond/RecordArray.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/RecordInput.h"
#include "document/DiamondPrice.h"
#include "Diamond/RecordBufferArray.h"
#include "Diamond/CalculatorRecordConverter.h"
#include "document/Project.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "glue_vc/Files.h"
#include "glue_vc/Hooks.h"
#include "glue_vc/Numbers.h"
#include "document/RecordScrambler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kInitialRecordBytes = 200;
// The title header takes up one slot of the same size as a directory entry, so entry i starts at
// 16 * (i + 1).
constexpr int kTitleEntryBytes = 16;
constexpr double kFormTolerance = 1e-8;

// The order inside a selection is the order in which records are offered, and so decides what is
// kept when a writer stops early. A number outside 1 to 7 gives the empty list, which
// FindObjectsByFamily answers with 0.
const std::vector<int>& SelectionKinds(int selection)
{
    static const std::vector<int> kSelections[] = {
        {},
        {CALC_RECORD_FORM_SCRAMBLED, CALC_RECORD_FORM, CALC_RECORD_ID_SCRAMBLED, CALC_RECORD_KIND_CODE_SCRAMBLED,
         CALC_RECORD_ID, CALC_RECORD_KIND_CODE},
        {CALC_RECORD_ID, CALC_RECORD_KIND_CODE},
        {CALC_RECORD_FORM_SCRAMBLED, CALC_RECORD_ID_SCRAMBLED, CALC_RECORD_KIND_CODE_SCRAMBLED},
        {CALC_RECORD_ID_SCRAMBLED, CALC_RECORD_KIND_CODE_SCRAMBLED},
        {CALC_RECORD_ID, CALC_RECORD_KIND_CODE, CALC_RECORD_FORM},
        {CALC_RECORD_FORM},
        {CALC_RECORD_FORM_SCRAMBLED},
    };
    return selection >= 1 && selection <= 7 ? kSelections[selection] : kSelections[0];
}

bool IsFormKind(int kind)
{
    return kind == CALC_RECORD_FORM || kind == CALC_RECORD_FORM_SCRAMBLED;
}

bool IsIdKind(int kind)
{
    return kind == CALC_RECORD_ID || kind == CALC_RECORD_ID_SCRAMBLED;
}

bool IsScrambled(int kind)
{
    return kind == CALC_RECORD_KIND_CODE_SCRAMBLED || kind == CALC_RECORD_ID_SCRAMBLED ||
           kind == CALC_RECORD_FORM_SCRAMBLED;
}

// Writes the converter's payload straight or through the scrambler.
template <class Write>
void WritePayload(STREAM& stream, int kind, Write write)
{
    if (IsScrambled(kind)) {
        RecordScrambler scrambler(stream);
        write(scrambler);
    } else {
        write(stream);
    }
}

// One record of a kind: false when the model has no such form. With a
// writer, *more takes its answer.
bool WriteRecord(ITessimorCompatibleRecordArray_Write* writer, int kind, DIAMOND_PRICE* model, bool* more)
{
    // Describing comes first: it tells whether the model has this form and yields the prefix
    // fields. A kind that is neither a form nor an identifier kind is treated as a kind code.
    CALCULATOR_RECORD_CONVERTER converter;
    uint32_t code = 0;
    uint32_t flags = 0;
    GUID id{};
    std::string name;
    const bool possible = IsFormKind(kind) ? converter.canWriteForm(model)
                          : IsIdKind(kind) ? converter.describeCutById(model, &id, &flags, &name)
                                           : converter.describeCutByKind(model, &code, &flags);
    if (!possible) {
        return false;
    }
    // Without a writer the call only asks whether the record could be written; *more keeps the
    // caller's value.
    if (!writer) {
        return true;
    }
    MEMORY_STREAM stream(kInitialRecordBytes);
    if (IsFormKind(kind)) {
        WritePayload(stream, kind, [&](STREAM& out) { converter.writeForm(out, model); });
    } else if (IsIdKind(kind)) {
        // The prefix stays outside the scrambler, so readRecord can take identifier, flags and
        // name in this order before it chooses how to read the payload. The name is stored as a
        // length and its bytes, without a terminating zero.
        WriteCuttingGuid(stream, id);
        WriteU32(stream, flags);
        WriteU32(stream, static_cast<uint32_t>(name.size()));
        stream.write(name.data(), static_cast<int>(name.size()));
        WritePayload(stream, kind, [&](STREAM& out) { converter.writeCutById(out, model); });
    } else {
        WriteU32(stream, code);
        WriteU32(stream, flags);
        WritePayload(stream, kind, [&](STREAM& out) { converter.writeCutByKind(out, model); });
    }
    *more = writer->add(kind, static_cast<int>(stream.size()), stream.data());
    // The record counts even when the writer wants no more; only *more carries the wish to stop.
    return true;
}

// The reader of one use: the kinds wanted and the remembered name.
class RecordReader {
public:
    explicit RecordReader(std::vector<int> kinds) : kinds_(std::move(kinds)) {}

    DIAMOND_PRICE* read(ITessimorCompatibleRecordArray_Read* records)
    {
        // The outer loop runs over kinds, so preference beats position: with identifiers wanted
        // before forms, an identifier record at index 3 is tried before a form at index 0.
        for (int kind : kinds_) {
            for (int i = 0; i < records->count(); ++i) {
                CALCULATOR_RECORD* record = records->record(i);
                if (!record || record->kind() != kind) {
                    continue;
                }
                DIAMOND_PRICE* model = nullptr;
                // A record that throws is passed over like one that answers null, and the search
                // goes on with the next of the same kind, then with the next kind.
                try {
                    model = readRecord(*record);
                } catch (...) {
                    model = nullptr;
                }
                if (model) {
                    return checkForm(records, kind, model);
                }
            }
        }
        return nullptr;
    }

    const std::string& name() const { return name_; }

private:
    DIAMOND_PRICE* readRecord(CALCULATOR_RECORD& record)
    {
        const int length = record.length();
        if (length <= 0 || !record.data()) {
            return nullptr;
        }
        // The bytes are copied into a stream of their own and the input is bounded to the record's
        // length, so that reading stays within this record.
        MEMORY_STREAM buffer(static_cast<size_t>(length));
        buffer.write(record.data(), length);
        RECORD_INPUT in(buffer, static_cast<uint64_t>(length));
        const int kind = record.kind();
        if (IsFormKind(kind)) {
            DIAMOND_PRICE* model = withPayload(in, kind, [&](STREAM& s) { return converter_.readForm(s); });
            // A 3D form record carries no name. The model takes the one remembered from an
            // identifier record and keeps its own identifier.
            if (model && !name_.empty()) {
                model->setCutting(*model->cuttingGuid(), name_.c_str());
            }
            return model;
        }
        if (IsIdKind(kind)) {
            const GUID id = ReadCuttingGuid(in);
            const uint32_t flags = in.u32();
            const std::string name = in.text();
            // The name is kept before the payload is tried. If the payload then fails and a form
            // reads later, that form still gets this name.
            if (!name.empty()) {
                name_ = name;
            }
            return withPayload(in, kind,
                               [&](STREAM& s) { return converter_.readCutById(id, flags, name.c_str(), s); });
        }
        const uint32_t code = in.u32();
        const uint32_t flags = in.u32();
        return withPayload(in, kind, [&](STREAM& s) { return converter_.readCutByKind(code, flags, s); });
    }

    // The counterpart of WritePayload. The prefix is consumed by now, so what is left is the
    // payload: a 100-byte record that starts with a code and flags, 8 bytes, leaves 92 for the
    // scrambler.
    template <class Read>
    DIAMOND_PRICE* withPayload(RECORD_INPUT& in, int kind, Read read)
    {
        if (IsScrambled(kind)) {
            RecordScrambler scrambler(in, static_cast<int64_t>(in.left()));
            return read(scrambler);
        }
        return read(in);
    }

    // The model stands when its record is a 3D form or no 3D form is
    // wanted; otherwise the first stored 3D form that reads decides.
    DIAMOND_PRICE* checkForm(ITessimorCompatibleRecordArray_Read* records, int kind, DIAMOND_PRICE* model)
    {
        bool wantsForm = false;
        for (int k : kinds_) {
            wantsForm = wantsForm || IsFormKind(k);
        }
        if (IsFormKind(kind) || !wantsForm) {
            return model;
        }
        std::unique_ptr<POLYHEDRON> form(ThreeDFormOfRecords(records));
        // Only a form that reads and disagrees with the model leads to a rebuilt user cut.
        if (!form || SameThreeDForm(*model, *form)) {
            return model;
        }
        // formToModel consumes the form whether or not it succeeds. Without a remembered name it
        // gets null and uses its default.
        DIAMOND_PRICE* rebuilt =
            converter_.formToModel(form.release(), nullptr, name_.empty() ? nullptr : name_.c_str());
        if (!rebuilt) {
            // No user cut can be made of the form: the model read stands.
            return model;
        }
        // The old model is deleted only now, since it had to remain the answer if rebuilding
        // failed.
        delete model;
        return rebuilt;
    }

    std::vector<int> kinds_;
    std::string name_;
    CALCULATOR_RECORD_CONVERTER converter_;
};

// A sink that counts.
class NullWriter : public ITessimorCompatibleRecordArray_Write {
public:
    virtual ~NullWriter() = default;
    bool add(int, int, const void*) override { return true; }
};

}  // namespace

// Offers one record for each kind of the selection that the model can supply, until the writer
// stops, and answers how many were offered. With a null writer nothing is written and the count
// tells how many could be.
int FindObjectsByFamily(ITessimorCompatibleRecordArray_Write* writer, int selection, DIAMOND_PRICE* model)
{
    const std::vector<int>& kinds = SelectionKinds(selection);
    if (!model || kinds.empty()) {
        return 0;
    }
    bool wantsForm = false;
    for (int kind : kinds) {
        wantsForm = wantsForm || IsFormKind(kind);
    }
    const bool noGeometry = model->vertexCount == 0 || model->boneCount == 0;
    std::unique_ptr<DIAMOND_PRICE> clone;
    // A model of the user-cutting class, or one without vertices or bones when a 3D form is asked
    // for, is written from a clone instead of the caller's object.
    if (*model->originalCuttingGuid() == UserCuttingClassGuid || (noGeometry && wantsForm)) {
        clone.reset(model->cloneSelf());
    }
    // Should cloning answer null, the caller's model is written after all.
    DIAMOND_PRICE* written = clone ? clone.get() : model;
    int count = 0;
    for (int kind : kinds) {
        bool more = true;
        if (WriteRecord(writer, kind, written, &more)) {
            ++count;
            // The record that made the writer stop is already counted, so a writer that takes a
            // single one gives 1.
            if (!more) {
                break;
            }
        }
    }
    return count;
}

bool CanWriteCalculatorRecords(DIAMOND_PRICE* model)
{
    // This is the selection SaveDiamondObjects writes, so both ask for the same kinds. A null
    // model counts 0 and answers false.
    return FindObjectsByFamily(nullptr, 3, model) > 0;
}

DIAMOND_PRICE* FindObjectOfCutTypes(ITessimorCompatibleRecordArray_Read* records)
{
    if (!records) {
        return nullptr;
    }
    // Identifiers come first, then kind codes, then bare forms. As form kinds are among them, a
    // model read by identifier or code is also compared with the stored 3D form.
    RecordReader reader({CALC_RECORD_ID, CALC_RECORD_ID_SCRAMBLED, CALC_RECORD_KIND_CODE,
                         CALC_RECORD_KIND_CODE_SCRAMBLED, CALC_RECORD_FORM_SCRAMBLED, CALC_RECORD_FORM});
    return reader.read(records);
}

POLYHEDRON* ThreeDFormOfRecords(ITessimorCompatibleRecordArray_Read* records)
{
    CALCULATOR_RECORD_CONVERTER converter;
    // Goes by position, not by kind: the first form record that reads wins, scrambled or plain,
    // and belongs to the caller. A null array or no readable form gives null.
    for (int i = 0; records && i < records->count(); ++i) {
        CALCULATOR_RECORD* record = records->record(i);
        if (!record || !IsFormKind(record->kind()) || record->length() <= 0 || !record->data()) {
            continue;
        }
        MEMORY_STREAM buffer(static_cast<size_t>(record->length()));
        buffer.write(record->data(), record->length());
        RECORD_INPUT in(buffer, static_cast<uint64_t>(record->length()));
        POLYHEDRON* form = nullptr;
        // A form record has no prefix, so its whole length goes through the scrambler.
        if (IsScrambled(record->kind())) {
            RecordScrambler scrambler(in, record->length());
            form = converter.readPolyhedron(scrambler);
        } else {
            form = converter.readPolyhedron(in);
        }
        if (form) {
            return form;
        }
    }
    return nullptr;
}

namespace {

// Two stored numbers that are the same: equal (infinities too), both not a
// number, or within the tolerance of the larger of 1 and their magnitudes,
// so that a form written of a very large model still matches that model.
bool SameFormNumber(double a, double b)
{
    // Equality is asked first because the difference of two equal infinities is not a number and
    // would fail the test below.
    if (a == b || (std::isnan(a) && std::isnan(b)))
        return true;
    // Up to magnitude 1 the limit is an absolute 1e-8; above that it grows with the value, so two
    // numbers near 1000000 may differ by about 0.01.
    return std::fabs(a - b) <= kFormTolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

bool SameThreeDForm(const POLYHEDRON& model, const POLYHEDRON& form)
{
    if (model.sideCount != form.sideCount) {
        return false;
    }
    // Sides are compared index by index, so the same solid with its sides in another order counts
    // as different. Only the planes are looked at, not vertices or bones.
    for (int j = 0; j < model.sideCount; ++j) {
        const PLANE& a = model.sides[j].plane;
        const PLANE& b = form.sides[j].plane;
        const DEVORU d = a.normal - b.normal;
        // The length of the difference settles ordinary normals. It is not a number when a
        // component is, and the component test then decides, where two such components match.
        const bool sameNormal = std::sqrt(d | d) <= kFormTolerance ||
                                (SameFormNumber(a.normal.x, b.normal.x) && SameFormNumber(a.normal.y, b.normal.y) &&
                                 SameFormNumber(a.normal.z, b.normal.z));
        if (!sameNormal || !SameFormNumber(a.d, b.d)) {
            return false;
        }
    }
    return true;
}

// Walks the directory of a title buffer and hands each usable entry to the writer; a null writer
// only counts. The data pointers lead into the caller's buffer, so a writer that keeps records
// beyond that buffer's life must copy them.
int ReadTitleRecords(ITessimorCompatibleRecordArray_Write* writer, const void* buffer, int64_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // The size is tested before the signature, so that the 16 header bytes exist when they are
    // read.
    if (!bytes || size < kTitleEntryBytes || std::memcmp(bytes, "TITLE 02", 8) != 0) {
        return 0;
    }
    const uint64_t n = LoadLE32(bytes + 8);
    // Computed in 64 bits, as n can reach 2^32 - 1 and the product would not fit in 32. With n = 2
    // the directory ends at 48.
    const uint64_t directoryEnd = kTitleEntryBytes * (n + 1);
    if (n == 0 || directoryEnd > static_cast<uint64_t>(size)) {
        return 0;
    }
    // Stored offsets are rebased so that the first entry's data begins right behind the directory.
    // With n = 2 and a first offset of 100 the shift is 48 - 100 = -52, and a second offset of 130
    // becomes 78. The checks above ensure that a first entry exists at byte 16.
    const int64_t shift = static_cast<int64_t>(directoryEnd) - static_cast<int64_t>(LoadLE32(bytes + 16));
    int count = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const unsigned char* entry = bytes + kTitleEntryBytes * (i + 1);
        const int64_t offset = static_cast<int64_t>(LoadLE32(entry)) + shift;
        const uint32_t type = LoadLE32(entry + 8);
        const uint32_t length = LoadLE32(entry + 12);
        // An entry that is empty, reaches outside the buffer or is too long for an int is skipped
        // without being counted. The negative test must precede the cast, which would turn such an
        // offset into a huge value.
        if (length == 0 || offset < 0 || static_cast<uint64_t>(offset) + length > static_cast<uint64_t>(size) ||
            length > static_cast<uint32_t>(INT32_MAX)) {
            continue;
        }
        ++count;
        if (writer && !writer->add(static_cast<int>(type), static_cast<int>(length), bytes + offset)) {
            break;
        }
    }
    return count;
}

int LoadRecordsFromFile(ITessimorCompatibleRecordArray_Write* writer, const char* path)
{
    const int fd = path ? OpenFileRead(path) : -1;
    if (fd < 0) {
        return 0;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read error drops what was gathered so far, so a partly read file is not parsed.
        if (got < 0) {
            ::close(fd);
            return 0;
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    // The bytes live only until this return. An empty file has size 0 and gives 0.
    return ReadTitleRecords(writer, bytes.data(), static_cast<int64_t>(bytes.size()));
}

DIAMOND_PRICE* LoadCutFromRecordBuffer(const void* buffer, int64_t size)
{
    RECORD_BUFFER_ARRAY records;
    if (!ReadTitleRecords(&records, buffer, size)) {
        return nullptr;
    }
    return FindObjectOfCutTypes(&records);
}

DIAMOND_PRICE* LoadCutFile(const char* path)
{
    RECORD_BUFFER_ARRAY records;
    if (!LoadRecordsFromFile(&records, path)) {
        return nullptr;
    }
    return FindObjectOfCutTypes(&records);
}

bool SaveDiamondObjects(DIAMOND_PRICE* model, const char* path, const std::vector<OBJECT*>* extra)
{
    RECORD_OBJECT_ARRAY records;
    // Selection 3 holds scrambled kinds only, so no plain record is put in by this function. A
    // model that yields none fails here, before saving starts.
    if (FindObjectsByFamily(&records, 3, model) == 0 || records.objects().empty()) {
        return false;
    }
    std::vector<OBJECT*> objects;
    if (extra) {
        objects = *extra;
    }
    // Extra objects stand in front of the records in the saved order.
    objects.insert(objects.end(), records.objects().begin(), records.objects().end());
    return SaveObjectContainer(objects, path);
}

bool SaveObjectContainer(const std::vector<OBJECT*>& objects, const char* path)
{
    // A local object ties the others together for the save. The links are undone whether or not
    // saving worked, since the holder ends with this function while the objects live on.
    OBJECT holder;
    for (OBJECT* object : objects) {
        LinkObjects(&holder, object);
    }
    const bool saved = SaveProjectObjectsAs(&holder, path, 0);
    for (OBJECT* object : objects) {
        UnlinkObjects(&holder, object);
    }
    return saved;
}

namespace {

// Keeps the first record offered and stops the walk.
class FirstRecordWriter final : public ITessimorCompatibleRecordArray_Write {
public:
    // Frees a record nobody took; FirstCutRecord empties the field before this runs.
    ~FirstRecordWriter() { delete record; }
    bool add(int kind, int length, const void* data) override
    {
        if (!record) {
            record = new RECORD_OBJECT(kind, data, length);
        }
        // False ends the loop in FindObjectsByFamily, and the test above keeps the first record
        // should add be called again.
        return false;
    }
    RECORD_OBJECT* record = nullptr;
};

}  // namespace

DIAMOND_PRICE* ModelOfRecord(CALCULATOR_RECORD* record)
{
    if (!record) {
        return nullptr;
    }
    // Wrapping the record in an array sends it through the same reader as a full set.
    RECORD_BUFFER_ARRAY one;
    one.add(record->kind(), record->length(), record->data());
    return FindObjectOfCutTypes(&one);
}

RECORD_OBJECT* FirstCutRecord(DIAMOND_PRICE* model)
{
    if (!model) {
        return nullptr;
    }
    FirstRecordWriter writer;
    // Selection 2 tries the plain identifier kind before the plain kind code, so a kind-code
    // record comes only when the model cannot be described by identifier.
    FindObjectsByFamily(&writer, 2, model);
    // Taking the pointer out leaves null behind, so the writer's destructor does not delete the
    // record handed to the caller. If none was written, the answer is null.
    return std::exchange(writer.record, nullptr);
}

namespace {

// A model's report value table; null when it has none.
PARAMETER_OVERRIDES* ReportTable(DIAMOND_PRICE* model)
{
    // The second command is sent only when the first has no answer.
    DIAMOND_PRICE* answer = model->command(USER_COMMAND_OVERRIDES, nullptr, 0);
    if (!answer) {
        answer = model->command(USER_COMMAND_START_OVERRIDES, nullptr, 0);
    }
    return OverridesOfCommand(answer);
}

// x rounded to k decimals.
double Rounded(double x, int k)
{
    // For x = 12.346 and k = 2 the scale is 100, so 1234.6 becomes 1235 and the result 12.35.
    const double scale = std::pow(10.0, k);
    return RoundToInt(x * scale) / scale;
}

// The sum of the values of ids first..last, each rounded to k decimals;
// false when one is missing.
bool RoundedSum(RECORD_ARRAY& measured, int first, int last, int k, double* sum)
{
    *sum = 0;
    // Rounding before adding matters: 33.44 twice with k = 1 gives 33.4 + 33.4 = 66.8, where
    // rounding the sum would give 66.9. On false, *sum holds a partial result that must not be
    // used.
    for (int id = first; id <= last; ++id) {
        double v = 0;
        if (!measured.getDouble(id, &v)) {
            return false;
        }
        *sum += Rounded(v, k);
    }
    return true;
}

}  // namespace

// Tries three sources in turn: the model read, the stored 3D form, and a user diamond set from the
// model's polyhedron. The first two are taken only if they answer with a value table; the last is
// told to start one.
DIAMOND_PRICE* ReadReportModel(ITessimorCompatibleRecordArray_Read* records)
{
    if (!records) {
        return nullptr;
    }
    std::unique_ptr<DIAMOND_PRICE> model(RecordReader({CALC_RECORD_ID, CALC_RECORD_ID_SCRAMBLED, CALC_RECORD_KIND_CODE,
                                                       CALC_RECORD_KIND_CODE_SCRAMBLED, CALC_RECORD_FORM,
                                                       CALC_RECORD_FORM_SCRAMBLED})
                                              .read(records));
    if (!model) {
        return nullptr;
    }
    if (ReportTable(model.get())) {
        return model.release();
    }
    // The text comes from model, which stays alive until the return, past both uses below.
    const char* name = model->cuttingName();
    // This reader wants forms only and so has no name remembered from an identifier record; the
    // cut is named from the first model below.
    std::unique_ptr<DIAMOND_PRICE> form(RecordReader({CALC_RECORD_FORM, CALC_RECORD_FORM_SCRAMBLED}).read(records));
    if (form && ReportTable(form.get())) {
        form->setCutting(UserCuttingClassGuid, name);
        return form.release();
    }
    std::unique_ptr<USERDIAMOND> diamond(CALCULATOR_RECORD_CONVERTER::userDiamondOfForm(*model));
    if (!diamond) {
        return nullptr;
    }
    diamond->setCutting(UserCuttingClassGuid, name);
    diamond->command(USER_COMMAND_START_OVERRIDES, nullptr, 0);
    return diamond.release();
}

void ReportValuesFromMeasurements(RECORD_ARRAY& measured, PARAMETER_OVERRIDES& table)
{
    // Old values go first, so a missing measurement leaves its entry cleared instead of stale.
    table.clearAll();
    double v9 = 0;
    double v10 = 0;
    // The mean of two rounded values: 6.512 and 6.488 give w = 6.5. If either is missing, w is 0
    // and the entries that divide by it are left out.
    const double w = measured.getDouble(9, &v9) && measured.getDouble(10, &v10)
                         ? Rounded((Rounded(v9, 3) + Rounded(v10, 3)) * 0.5, 3)
                         : 0.0;
    const bool haveWidth = w > 1e-6;
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    double sum = 0;
    if (haveWidth && RoundedSum(measured, 1145, 1148, 3, &sum)) {
        // Averages four values and divides by w in one step: a sum of 14.3 with w = 6.5 gives 14.3
        // / 26 = 0.55.
        table.set(sum / (4 * w), 7);
    }
    if (RoundedSum(measured, 545, 552, 1, &sum)) {
        // The mean is rounded in degrees, then turned into radians: a sum of 272.4 gives 34.05,
        // stored as about 0.5943.
        table.set(Rounded(sum / 8, 2) * kDegree, 43);
    }
    if (RoundedSum(measured, 121, 128, 1, &sum)) {
        table.set(Rounded(sum / 8, 2) * kDegree, 4);
    }
    if (RoundedSum(measured, 789, 796, 1, &sum)) {
        // The mean percentage becomes a fraction: a sum of 400.8 gives 50.1, stored as 0.501.
        table.set(Rounded(sum / 8, 1) * 0.01, 50);
    }
    if (RoundedSum(measured, 437, 452, 1, &sum)) {
        // The range 437 to 452 has sixteen ids, hence the divisor.
        table.set(Rounded(sum / 16, 1) * 0.01, 178);
    }
    if (haveWidth && RoundedSum(measured, 1061, 1068, 3, &sum)) {
        // Rounded before and after the division: a sum of 1.576 gives 0.197, and 0.197 / 6.5 is
        // stored as 0.0303.
        table.set(Rounded(Rounded(sum / 8, 3) / w, 4), 37);
    }
}

bool CalculateParametersForReport(ITessimorCompatibleRecordArray_Write* writer,
                                  ITessimorCompatibleRecordArray_Read* records, int)
{
    std::unique_ptr<DIAMOND_PRICE> model(ReadReportModel(records));
    if (!model) {
        return false;
    }
    // A user diamond answers an imported cut over a copy of itself; other
    // models answer themselves.
    DIAMOND_PRICE* answer = model->command(USER_COMMAND_IMPORTED_FORM, nullptr, 0);
    // When the model answered itself, its ownership moves to stone; otherwise the two are separate
    // objects with an owner each. Without the comparison one object could be deleted twice.
    std::unique_ptr<DIAMOND_PRICE> stone(answer == model.get() ? model.release() : answer);
    if (!stone) {
        return false;
    }
    // The table is asked of stone, not of model, because stone is what gets written below.
    PARAMETER_OVERRIDES* table = OverridesOfCommand(stone->command(USER_COMMAND_OVERRIDES, nullptr, 0));
    if (!table) {
        return false;
    }
    // The facet measurement that numbers the context, classifies the sides
    // and fills the array is not available: its hooks are empty.
    RECORD_ARRAY measured;
    const int context = StubReturnZero();
    measured.setInt(4531, context);
    measured.setInt(4533, context);
    measured.setIntArray(4678, std::vector<int32_t>(static_cast<size_t>(stone->sideCount), 0));
    StubNoOp();
    StubNoOp();
    ReportValuesFromMeasurements(measured, *table);
    // Writing has to follow the filling of the table, so that the records are made from the stone
    // with its new values.
    FindObjectsByFamily(writer, 2, stone.get());
    return true;
}
