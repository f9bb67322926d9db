/*
 * Carries calls into the outside recognition library and turns its answers back into the engine's
 * types. The three sink-based calls take their entry from a slot of gEntries, filled by the
 * library's own registration or, for two of them, by a lookup on first use. They pass inputs
 * through ARGS and collect output through a sink, while makeQuellar writes its model to a stream.
 * Library entries run inside CallLibrary, which shares one fault flag, so a fault in one entry
 * stops the others as well. Model bytes become a body in ReadRecognitionModel.
 */
#include "scan/recognition/QuellarBinding.h"

#include "Geometry/Body.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Arrays.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "glue_vc/Fault.h"
#include "glue_vc/HookTable.h"
#include "mainlib/EventLog.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Library.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <deque>
#include <string>

namespace {

// Text for messages only; loading goes by QUELLAR_LIBRARY.
constexpr const char* kLibraryText = "Quellar.so";

RECOGNITION_MESSAGE_BOX gMessageBox = nullptr;
const HookEntry kHookRecognitionMessageBox("RecognitionMessageBox", [] { return gMessageBox != nullptr; });

// Slots of kinds 1-4, written at start and by the first lookups.
std::atomic<QUELLAR_ENTRY> gEntries[5];
// Set once a call into the library faulted: it is not called again.
std::atomic<bool> gFaulted{false};

class REGISTRAR final : public QUELLAR_REGISTRAR {
public:
    // The library calls this while exportDataQuellar runs. Kinds outside 1-4 are ignored, slot 0
    // stays unused, and a kind registered twice keeps the later entry.
    void setEntry(int kind, QUELLAR_ENTRY entry) override
    {
        if (kind >= 1 && kind <= 4)
            gEntries[kind].store(entry);
    }
};

// Runs a call into the library. An exception or a fault prints "error in
// <entry> ( Quellar.so )" and answers false; after a fault nothing is
// called again.
template <class F>
bool CallLibrary(const char* entry, F&& call)
{
    // The flag is shared by all entries and stays set until ClearQuellarEntries, so after a fault
    // each call ends here with its own message.
    if (gFaulted.load()) {
        error_printf("error in %s ( %s ): the library faulted before\n", entry, kLibraryText);
        return false;
    }
    const OUTSIDE_CALL end = CallOutsideCode(call);
    if (end == OUTSIDE_CALL::DONE)
        return true;
    // Only a fault latches the flag; after another failed outcome, such as an exception, the next
    // call still goes through.
    if (end == OUTSIDE_CALL::FAULTED)
        gFaulted.store(true);
    error_printf("error in %s ( %s )\n", entry, kLibraryText);
    return false;
}

// The entry of the kind, looked up by name on first use; null (with the
// terminal line for a missing entry) when it cannot be had.
QUELLAR_ENTRY EntryOf(int kind, const char* name)
{
    // A registered entry wins over the lookup by name. The kind indexes gEntries unchecked, so it
    // must lie within 0-4.
    if (QUELLAR_ENTRY entry = gEntries[kind].load())
        return entry;
    void* library = LoadQuellarLibrary();
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<QUELLAR_ENTRY>(platform::findSymbol(library, name));
    if (!entry) {
        terminal_printf("Not get '%s' in %s\n", name, kLibraryText);
        return nullptr;
    }
    gEntries[kind].store(entry);
    return entry;
}

// The inputs of a call as a table of kind -> pointer.
class ARGS final : public QUELLAR_ARGS {
public:
    // The first value becomes kind 1, the second kind 2 and so on; slot 0 stays null. At most
    // seven values fit. Only the pointers are kept, so what they point to must outlive the call.
    explicit ARGS(std::initializer_list<void*> values)
    {
        int k = 1;
        for (void* v : values)
            values_[k++] = v;
    }
    void* get(int kind) override { return kind >= 1 && kind < 8 ? values_[kind] : nullptr; }

private:
    void* values_[8] = {};
};

// The result sink's notice log and the reads it shares.
class SINK_BASE : public QUELLAR_RESULT_SINK {
protected:
    // Answers the address of the stored notice. A deque is needed because push_back leaves its
    // existing elements where they are; a vector could move them and leave the library with dead
    // addresses.
    void* log(int kind)
    {
        notices_.push_back(kind);
        return &notices_.back();
    }
    // Copies with memcpy, so data needs no alignment. On null or too short data out keeps its
    // value, which lets the sinks set their "Set" flags only after a real read.
    template <class T>
    static bool Read(const void* data, int64_t size, T& out)
    {
        if (!data || size < static_cast<int64_t>(sizeof(T)))
            return false;
        std::memcpy(&out, data, sizeof(T));
        return true;
    }
    // The model into body: the outcome of the bone merge, or a log of 6.
    void* model(const void* data, int64_t size, BODY& body)
    {
        // The answer is the bone count cast to a pointer, a number and not an address; bytes that
        // are no model give the address of a logged 6 instead.
        if (ReadRecognitionModel(data, size, body))
            return reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int>(body.bones.listSize)));
        return log(6);
    }
    static void* Value(intptr_t v) { return reinterpret_cast<void*>(v); }

    std::deque<int> notices_;
};

// Takes the rough model: kind 1 fills the body, 2-5 are only logged, and other kinds get their own
// data pointer back.
class ROUGH_SINK final : public SINK_BASE {
public:
    explicit ROUGH_SINK(BODY& body) : body_(body) {}
    void* answer(int kind, const void* data, int64_t size) override
    {
        if (!data)
            return nullptr;
        if (kind == 1)
            return model(data, size, body_);
        if (kind >= 2 && kind <= 5)
            return log(kind);
        return const_cast<void*>(data);
    }

private:
    BODY& body_;
};

// Sorts the heart fit's reports into the result record. Kind 7 overwrites the body that
// CallMakeNonConvexHeart was given as the sample.
class HEART_SINK final : public SINK_BASE {
public:
    HEART_SINK(BODY& body, HEART_FIT_RESULT& result) : body_(body), result_(result) {}
    void* answer(int kind, const void* data, int64_t size) override
    {
        switch (kind) {
        case 1: case 2: case 3: case 4: case 5: case 12: case 13: return log(kind);
        case 7: return model(data, size, body_);
        // The answer is the same whether or not the read worked; only the flag tells the caller
        // that the value arrived.
        case 8:
            if (Read(data, size, result_.firstContour))
                result_.firstContourSet = 1;
            return Value(7);
        case 9:
            if (Read(data, size, result_.block))
                result_.blockSet = 1;
            return Value(8);
        case 10:
            if (Read(data, size, result_.status))
                result_.statusSet = 1;
            return const_cast<void*>(data);
        case 11: {
            int32_t contour = 0;
            if (!Read(data, size, contour))
                return nullptr;
            result_.cutContours.push_back(contour);
            return &result_.cutContours.back();
        }
        case 14:
            if (Read(data, size, result_.secondContour))
                result_.secondContourSet = 1;
            return const_cast<void*>(data);
        case 15: {
            if (!Read(data, size, result_.turnAngle))
                return nullptr;
            result_.wrongStart = 1;
            // Answers the second 32-bit word of the angle, the high one on a little-endian
            // machine: 90.0 is 0x4056800000000000, so the answer is 0x40568000.
            uint32_t words[2];
            std::memcpy(words, &result_.turnAngle, sizeof words);
            return Value(words[1]);
        }
        // Unlisted kinds answer their number less one, as 8 and 9 do above: kind 6 gives 5.
        default: return Value(static_cast<intptr_t>(kind) - 1);
        }
    }

private:
    BODY& body_;
    HEART_FIT_RESULT& result_;
};

// Expects the count as kind 1 before the points as kind 2; without a count it stays 0 and the
// points end up empty.
class POINTS_SINK final : public SINK_BASE {
public:
    explicit POINTS_SINK(DEVORU2_ARRAY& points) : points_(points) {}
    void* answer(int kind, const void* data, int64_t size) override
    {
        switch (kind) {
        case 1:
            Read(data, size, count_);
            return const_cast<void*>(data);
        case 2: {
            last_ = data;
            if (!data)
                return nullptr;
            // A negative count or points past the data are refused.
            if (count_ < 0 || size < 0 || static_cast<int64_t>(count_) * 16 > size) {
                // A count of 3 needs 48 bytes, so 40 are refused. The refusal sticks for the
                // sink's life and leaves points as they were, and CallFindFractVMKPix then fails
                // even if the entry answers non-zero.
                refused_ = true;
                return nullptr;
            }
            points_.resize(count_);
            if (count_ > 0)
                std::memcpy(points_.data, data, static_cast<size_t>(count_) * sizeof(DEVORU2));
            return &points_;
        }
        case 3: case 4: case 5: case 6: return log(kind);
        default: return Value(static_cast<intptr_t>(kind) - 1);
        }
    }
    bool refused() const { return refused_; }

private:
    DEVORU2_ARRAY& points_;
    int32_t count_ = 0;
    const void* last_ = nullptr;
    bool refused_ = false;
};

// Calls a two-argument entry under the guard; true when it answered
// non-zero.
bool CallEntry(const char* name, QUELLAR_ENTRY entry, QUELLAR_ARGS& args, QUELLAR_RESULT_SINK& sink)
{
    // Starts at 0, the library's "no". The sink may already have stored results when the call
    // fails, so false does not mean that its targets are unchanged.
    unsigned char answer = 0;
    if (!CallLibrary(name, [&] { answer = entry(&args, &sink); }))
        return false;
    return answer != 0;
}

}  // namespace

bool ReadRecognitionModel(const void* data, int64_t size, BODY& body)
{
    // The stream takes an int length, so a larger size is refused here before the cast could cut
    // it.
    if (!data || size <= 0 || size > INT_MAX)
        return false;
    VIEW_READ_STREAM stream(data, static_cast<int>(size));
    if (!ReadPolyhedFileToBody(stream, body, nullptr))
        return false;
    body.mergeTwinBones();
    return true;
}

void SetRecognitionMessageBoxHook(RECOGNITION_MESSAGE_BOX box)
{
    gMessageBox = box;
}

namespace {
// A depth rather than a flag, so the end of an inner scope leaves the outer one in force.
int gBatchDepth = 0;
}  // namespace

RecognitionBatchScope::RecognitionBatchScope() { ++gBatchDepth; }

RecognitionBatchScope::~RecognitionBatchScope() { --gBatchDepth; }

void ShowRecognitionMessage(const char* title, const char* text)
{
    if (gBatchDepth > 0) {
        std::string line = std::string(title) + " " + text;
        // Trims the line ends meant for the box: "  Not load Quellar.so  \n" is logged without its
        // last two spaces and line break.
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        LogEvent(line.c_str());
        return;
    }
    // A negative answer from the box means it was not shown, so the text still reaches the
    // terminal.
    if (!gMessageBox || gMessageBox(title, text, 0) < 0)
        terminal_printf("%s %s", title, text);
}

void* LoadQuellarLibrary()
{
    return platform::loadLibrary(QUELLAR_LIBRARY);
}

void RegisterQuellarExports()
{
    void* library = LoadQuellarLibrary();
    auto exportData = reinterpret_cast<QUELLAR_EXPORT_ENTRY>(platform::findSymbol(library, "exportDataQuellar"));
    if (!exportData)
        return;
    REGISTRAR registrar;
    // The outcome needs no check: CallLibrary has printed a failure, and entries registered before
    // it stay in their slots.
    CallLibrary("exportDataQuellar", [&] { exportData(&registrar); });
}

void ClearQuellarEntries()
{
    // Two kinds can be looked up by name again afterwards, but the heart fit has no lookup and
    // fails until RegisterQuellarExports has run again.
    for (auto& entry : gEntries)
        entry.store(nullptr);
    gFaulted.store(false);
}

bool CallMakeQuellar(void* projections, void* environment, void* callbacks, BODY& result)
{
    void* library = LoadQuellarLibrary();
    if (!library) {
        ShowRecognitionMessage("Error !!!", "  Not load Quellar.so  \n");
        return false;
    }
    auto make = reinterpret_cast<QUELLAR_MAKE_ENTRY>(platform::findSymbol(library, "makeQuellar"));
    if (!make) {
        terminal_printf("Not get 'makeQuellar' in %s\n", kLibraryText);
        return false;
    }
    CHAR_BUFFER bytes;
    BUFFER_STREAM stream(0, &bytes);
    unsigned char answer = 0;
    // The library is handed the stream through its WRITE_STREAM base.
    WRITE_STREAM* out = &stream;
    if (!CallLibrary("makeQuellar", [&] { answer = make(projections, environment, callbacks, out); }) || !answer)
        return false;
    // Reached only after a non-zero answer, so a failed call leaves result as it was.
    return ReadRecognitionModel(bytes.data, stream.length(), result);
}

bool CallMakeRoughPYH(const void* items, int count, const PLANE& holder, BODY& result)
{
    QUELLAR_ENTRY entry = EntryOf(QUELLAR_KIND_ROUGH, "makeRoughPYH");
    if (!entry)
        return false;
    // Local copies give the library addresses to read and keep writes through them away from the
    // caller's values.
    int itemCount = count;
    PLANE plane = holder;
    int zero = 0;
    ARGS args{&itemCount, const_cast<void*>(items), &plane, &zero};
    ROUGH_SINK sink(result);
    return CallEntry("makeRoughPYH", entry, args, sink);
}

bool CallMakeNonConvexHeart(const void* ranges, int rangeCount, const void* frames, intptr_t, double tolerance,
                            int constant, BODY& sample, HEART_FIT_RESULT& result)
{
    QUELLAR_ENTRY entry = gEntries[QUELLAR_KIND_HEART].load();
    if (!entry)
        return false;
    CHAR_BUFFER bytes;
    BUFFER_STREAM stream(0, &bytes);
    // The sample goes over as written bytes, so the library does not read the body that the sink
    // replaces during the same call.
    if (!WritePolyhedFileFromBody(stream, sample, nullptr))
        return false;
    QUELLAR_BYTES image{bytes.data, stream.length()};
    int count = rangeCount;
    double length = tolerance;
    int value = constant;
    // The order sets the kinds: 1 count, 2 ranges, 3 image, 4 the constant, 5 the tolerance, 6
    // frames. It differs from this function's parameter order.
    ARGS args{&count, const_cast<void*>(ranges), &image, &value, &length, const_cast<void*>(frames)};
    HEART_SINK sink(sample, result);
    return CallEntry("makeNonConvexHeart", entry, args, sink);
}

bool CallFindFractVMKPix(intptr_t first, intptr_t second, intptr_t third, intptr_t, DEVORU2_ARRAY& points)
{
    QUELLAR_ENTRY entry = EntryOf(QUELLAR_KIND_POINTS, "findFractVMKPix");
    if (!entry)
        return false;
    intptr_t secondValue = second, thirdValue = third;
    // Kind 2 answers first itself, cast to a pointer, while kinds 1 and 3 answer the addresses of
    // the local copies.
    ARGS args{&secondValue, reinterpret_cast<void*>(first), &thirdValue};
    POINTS_SINK sink(points);
    const bool answered = CallEntry("findFractVMKPix", entry, args, sink);
    return answered && !sink.refused();
}
