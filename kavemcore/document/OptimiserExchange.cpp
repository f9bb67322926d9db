/*
 * Writes a polyhedron, a fixed options block and parameter tables as stream records, and keeps the
 * report options in global state. The polyhedron's length is worked out when it is set, so getSize
 * and the length word in the body come from one stored number that must match what writeBody puts
 * out. Polyhedron and parameter records can pass through a RecordScrambler, chosen by encoded_.
 * Parameter values come from a PARAMETER_SOURCE, here one that looks them up in callback lists.
 * Report flags and choice lists are shared by the whole program, and setting, clearing or choosing
 * an option raises EVENT_REPORT_OPTIONS.
 */
#include "document/OptimiserExchange.h"

#include "document/MeasuredArray.h"
#include "document/PropertySet.h"
#include "document/RecordInput.h"
#include "document/RecordScrambler.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"

#include <algorithm>

// One bit per option, 0 to 31. A direct assignment raises no event; SetReportOption and
// ClearReportOption do.
uint32_t REPORT_OPTION_FLAGS = 0;

namespace {
// Bytes of the record around the chunk body: the two header words, "CUT2"
// and the length word, then "POL1" with five doubles, "APD1" and a u32.
constexpr uint32_t kOptimiserExchangeFrame = 16 + 4 + 40 + 4 + 4;

// Low byte first whatever the machine's byte order: 0x0102 goes out as 02 01.
void WriteOptimiserExchangeU16(STREAM& stream, uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    stream.write(b, 2);
}

// One list per kind, allocated on first use and never freed, so the lists stay valid while other
// static objects are destroyed.
std::vector<REPORT_CHOICE_ENTRY>* OptimiserExchangeChoiceLists()
{
    static std::vector<REPORT_CHOICE_ENTRY>* lists = new std::vector<REPORT_CHOICE_ENTRY>[REPORT_CHOICE_KINDS];
    return lists;
}

// Kinds outside 2..6 all share the default list, so the result can index the array without a
// further check.
int OptimiserExchangeChoiceIndex(int kind)
{
    return kind >= 2 && kind <= 6 ? kind : REPORT_CHOICE_DEFAULT;
}
}  // namespace

// Must run again after any change to the geometry, since the body length is computed only here. It
// counts 16-bit words: 3 counts, 12 per vertex (three doubles), 4 per bone, and per loop its
// length word plus all indices but the last. A closed tetrahedron has 4 vertices, 6 bones and 4
// loops of 4 indices: 3 + 48 + 24 + 16 = 91 words, so 4 + 182 = 186 bytes, and getSize gives 254.
void GA_DIAMOND::setPolyhedron(std::vector<double> vertices, std::vector<GA_BONE> bones,
                               std::vector<std::vector<uint16_t>> loops)
{
    vertices_ = std::move(vertices);
    // Drops an incomplete last point: 10 numbers become 9, that is 3 vertices.
    vertices_.resize(vertices_.size() / 3 * 3);
    bones_ = std::move(bones);
    loops_ = std::move(loops);
    uint64_t words = 3 + 12 * (vertices_.size() / 3) + 4 * bones_.size();
    for (const auto& loop : loops_)
        words += std::max<size_t>(loop.size(), 1);
    bodyLength_ = static_cast<uint32_t>((loops_.empty() ? 0 : 4) + 2 * words);
}

int GA_DIAMOND::getType() const
{
    // The type code is what tells the two forms apart; the two header words are the same in both.
    return encoded_ ? GA_DIAMOND_ENCODED_TYPE : GA_DIAMOND_TYPE;
}

const char* GA_DIAMOND::getTypeName() const
{
    return "GA_DIAMOND";
}

int GA_DIAMOND::getSize(STREAM&)
{
    // Takes no account of encoded_, so it relies on the scrambler putting out as many bytes as it
    // is given.
    return static_cast<int>(bodyLength_ + kOptimiserExchangeFrame);
}

void GA_DIAMOND::read(STREAM&)
{
}

// The order and widths here are what setPolyhedron and kOptimiserExchangeFrame count. A field
// added or dropped needs the same change there, or the length word and getSize no longer fit the
// record.
void GA_DIAMOND::writeBody(STREAM& stream) const
{
    stream.write("CUT2", 4);
    WriteU32(stream, bodyLength_);
    WriteOptimiserExchangeU16(stream, static_cast<uint16_t>(vertices_.size() / 3));
    WriteOptimiserExchangeU16(stream, static_cast<uint16_t>(bones_.size()));
    WriteOptimiserExchangeU16(stream, static_cast<uint16_t>(loops_.size()));
    for (double v : vertices_)
        WriteF64(stream, v);
    for (const GA_BONE& bone : bones_) {
        WriteOptimiserExchangeU16(stream, bone.vertex[0]);
        WriteOptimiserExchangeU16(stream, bone.vertex[1]);
        WriteOptimiserExchangeU16(stream, bone.side[0]);
        WriteOptimiserExchangeU16(stream, bone.side[1]);
    }
    // This word exists only when there are loops; it is the 4 bytes setPolyhedron adds in that
    // case.
    if (!loops_.empty())
        WriteU32(stream, 0);
    for (const auto& loop : loops_) {
        // The stored length counts the repeated first index, which is not
        // written; a loop without one still takes its length word.
        const size_t length = std::max<size_t>(loop.size(), 1);
        WriteOptimiserExchangeU16(stream, static_cast<uint16_t>(length));
        for (size_t i = 0; i + 1 < length; ++i)
            WriteOptimiserExchangeU16(stream, loop[i]);
    }
    stream.write("POL1", 4);
    for (int i = 0; i < 5; ++i)
        WriteF64(stream, 1.0);
    stream.write("APD1", 4);
    WriteU32(stream, 0);
}

void GA_DIAMOND::write(STREAM& stream)
{
    // The header words go out plain in both forms; only the body from "CUT2" on is scrambled.
    WriteU32(stream, 416);
    WriteU32(stream, 1);
    if (encoded_) {
        RecordScrambler scrambled(stream);
        writeBody(scrambled);
    } else {
        writeBody(stream);
    }
}

int GA_OPTIONS::getType() const
{
    return GA_OPTIONS_TYPE;
}

const char* GA_OPTIONS::getTypeName() const
{
    return "GA_OPTIONS";
}

int GA_OPTIONS::getSize(STREAM&)
{
    // Eight words of 4 bytes, as listed in write.
    return 32;
}

void GA_OPTIONS::read(STREAM&)
{
}

void GA_OPTIONS::write(STREAM& stream)
{
    static const uint32_t kWords[8] = {1, 28, 0, 0, 304, 304, 0, 0};
    for (uint32_t w : kWords)
        WriteU32(stream, w);
}

// ---------------------------------------------------------------------------

namespace {
// Setting numbers of the callback list, and the text keys that getString answers.
enum : int {
    kMarkingSecondSettings = 15,
    kMarkingFirstTextSetting = 29,
    kMarkingFirstTextKey = 4699,
    kMarkingObjectNameKey = 4702,
    kMarkingStoneIdKey = 4703,
};
}  // namespace

MARKING_PARAMETER_SOURCE::MARKING_PARAMETER_SOURCE(CALLBACK_LIST* settings, const char* objectName,
                                                   const char* stoneId)
    : settings_(settings),
      objectName_(objectName ? objectName : ""),
      stoneId_(stoneId ? stoneId : ""),
      hasObjectName_(objectName != nullptr),
      hasStoneId_(stoneId != nullptr)
{
    // The second list is itself a setting of the first. getValue returns 0 on success, and second_
    // is assigned only then.
    void* second = nullptr;
    if (settings_ && settings_->getValue(kMarkingSecondSettings, PROPERTY_POINTER, &second) == 0) {
        second_ = static_cast<CALLBACK_LIST*>(second);
    }
}

// The request carries the id in and the count and elements out. The elements are cast without a
// check, so T must be the element type stored under that id. The pointer is handed on without
// copying, and on failure the outputs stay untouched.
template <class T>
bool MARKING_PARAMETER_SOURCE::array(int id, int* count, const T** values)
{
    MEASURED_ARRAY request;
    request.arrayId = id;
    if (!second_ || second_->getValue(MEASURED_ARRAY_REQUEST, MEASURED_ARRAY_TYPE, &request) != 0) {
        return false;
    }
    *count = request.count;
    *values = static_cast<const T*>(request.elements);
    return true;
}

bool MARKING_PARAMETER_SOURCE::getDoubleArray(int id, int* count, const double** values)
{
    return array(id, count, values);
}

bool MARKING_PARAMETER_SOURCE::getIntArray(int id, int* count, const int32_t** values)
{
    return array(id, count, values);
}

bool MARKING_PARAMETER_SOURCE::getString(int id, const char** out)
{
    // Three consecutive keys map to three consecutive settings: 4700 reads setting 29 + (4700 -
    // 4699) = 30.
    if (id >= kMarkingFirstTextKey && id < kMarkingFirstTextKey + 3) {
        const char* value = nullptr;
        if (!settings_ ||
            settings_->getValue(kMarkingFirstTextSetting + (id - kMarkingFirstTextKey), PROPERTY_TEXT, &value) != 0) {
            return false;
        }
        *out = value;
        return true;
    }
    if (id == kMarkingObjectNameKey) {
        *out = text(objectName_, hasObjectName_);
        return true;
    }
    if (id == kMarkingStoneIdKey) {
        *out = text(stoneId_, hasStoneId_);
        return true;
    }
    return false;
}

bool MARKING_PARAMETER_SOURCE::getDouble(int id, double* value)
{
    return second_ && second_->getValue(id, PROPERTY_DOUBLE, value) == 0;
}

bool MARKING_PARAMETER_SOURCE::getInt(int id, int32_t* value)
{
    // Read through a local, so the caller's value is unchanged on failure.
    int v = 0;
    if (!second_ || second_->getValue(id, PROPERTY_INT, &v) != 0) {
        return false;
    }
    *value = v;
    return true;
}

// The setters store nothing: those for numbers and arrays print the id with the value or count,
// and setString ignores its call.
void MARKING_PARAMETER_SOURCE::setDoubleArray(int id, const double*, int count)
{
    GetPrintFunction()("Set double array value %i (%i pieces)\n", id, count);
}

void MARKING_PARAMETER_SOURCE::setIntArray(int id, const int32_t*, int count)
{
    GetPrintFunction()("Set integer array value %i (%i pieces)\n", id, count);
}

void MARKING_PARAMETER_SOURCE::setString(int, const char*) {}

void MARKING_PARAMETER_SOURCE::setDouble(int id, double value)
{
    GetPrintFunction()("Set double value %i: %.3f\n", id, value);
}

void MARKING_PARAMETER_SOURCE::setInt(int id, int32_t value)
{
    GetPrintFunction()("Set integer value %i: %d\n", id, value);
}

// ---------------------------------------------------------------------------

GA_PARAMETER::GA_PARAMETER(std::unique_ptr<PARAMETER_SOURCE> source, bool encoded)
    : OBJECT(0), source_(std::move(source)), encoded_(encoded)
{
}

int GA_PARAMETER::getType() const
{
    return GA_PARAMETER_TYPE;
}

const char* GA_PARAMETER::getTypeName() const
{
    return "GA Parameter";
}

int GA_PARAMETER::getSize(STREAM&)
{
    // Without a source the size is 0, which matches write putting out nothing.
    return source_ ? OptimiserParameterTables::size(*source_) : 0;
}

void GA_PARAMETER::read(STREAM& stream)
{
    if (!source_) {
        return;
    }
    // Both forms share one type code, so encoded_ must already match the way the data was written.
    if (encoded_) {
        RecordScrambler plain(stream);
        OptimiserParameterTables::read(*source_, plain);
    } else {
        OptimiserParameterTables::read(*source_, stream);
    }
}

void GA_PARAMETER::write(STREAM& stream)
{
    if (!source_) {
        return;
    }
    if (encoded_) {
        RecordScrambler scrambled(stream);
        OptimiserParameterTables::write(*source_, scrambled);
    } else {
        OptimiserParameterTables::write(*source_, stream);
    }
}

int RegisterOptimiserExchangeTypes()
{
    RegisterObjectTypeEx(nullptr, GA_DIAMOND_TYPE, "GA Diamond", 0, TYPE_WRITE);
    RegisterObjectTypeEx(nullptr, GA_DIAMOND_ENCODED_TYPE, "GA Diamond (encoded)", 0, TYPE_WRITE);
    RegisterObjectTypeEx(nullptr, GA_OPTIONS_TYPE, "GA Options", 0, TYPE_WRITE);
    RegisterObjectTypeEx(nullptr, GA_PARAMETER_TYPE, "GA Parameter", 0, TYPE_WRITE);
    return 1;
}

void SetReportOption(int bit)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such bits are
    // ignored and raise no event.
    if (bit < 0 || bit > 31)
        return;
    REPORT_OPTION_FLAGS |= uint32_t(1) << bit;
    RaiseEvent(EVENT_REPORT_OPTIONS, nullptr);
}

void ClearReportOption(int bit)
{
    if (bit < 0 || bit > 31)
        return;
    REPORT_OPTION_FLAGS &= ~(uint32_t(1) << bit);
    RaiseEvent(EVENT_REPORT_OPTIONS, nullptr);
}

// Returns the live list, not a copy; a later choice of the same kind can invalidate iterators into
// it.
const std::vector<REPORT_CHOICE_ENTRY>& GetReportChoices(int kind)
{
    return OptimiserExchangeChoiceLists()[OptimiserExchangeChoiceIndex(kind)];
}

void ChooseReportOption(int kind, int key, const char* first, const char* second, int value)
{
    std::vector<REPORT_CHOICE_ENTRY>& list = OptimiserExchangeChoiceLists()[OptimiserExchangeChoiceIndex(kind)];
    // Removing the key first keeps at most one entry per key. Choosing a key again moves it to the
    // end, and value 0 just removes it; the event is raised in either case.
    list.erase(std::remove_if(list.begin(), list.end(), [key](const REPORT_CHOICE_ENTRY& e) { return e.key == key; }),
               list.end());
    if (value != 0)
        list.push_back({key, first ? first : "", second ? second : "", value});
    RaiseEvent(EVENT_REPORT_OPTIONS, nullptr);
}

// Empties the lists without raising an event and leaves REPORT_OPTION_FLAGS as it is.
void ClearReportChoices()
{
    for (int i = 0; i < REPORT_CHOICE_KINDS; ++i)
        OptimiserExchangeChoiceLists()[i].clear();
}
