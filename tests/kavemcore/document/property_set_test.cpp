// Observer lists and typed property sets.

#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace property_set_test {

// ConvertPropertyValue takes the destination and its type first, then the source and its type. It
// answers 0 after writing the destination and 1 for a pair it refuses. Both sides are passed by
// address, so the type codes alone tell how the bytes are read.
TEST(ConvertPropertyValue, TableOfPairs)
{
    const int truth = 1, number = -7;
    const float real = 2.5f;
    const double precise = -2.7;
    int i = 99;
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_INT, &precise, PROPERTY_DOUBLE), 0);
    EXPECT_EQ(i, -2);  // toward zero
    // The bool goes into an int and is normalised: -7 comes out as 1, not as a copy of the source.
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_BOOL, &number, PROPERTY_INT), 0);
    EXPECT_EQ(i, 1);
    double d = 0;
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &number, PROPERTY_INT), 0);
    EXPECT_EQ(d, -7.0);
    // 2.5 has an exact binary form in both float and double, so plain equality holds after
    // widening.
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &real, PROPERTY_FLOAT), 0);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &truth, PROPERTY_BOOL), 0);
    EXPECT_EQ(d, 1.0);

    // Pairs that do not convert leave the destination alone.
    const char* text = "x";
    // A marker value that none of the refused conversions below could produce, so a stray write
    // would show.
    i = 5;
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_INT, &text, PROPERTY_TEXT), 1);
    // The source is a convertible int here; it is the destination type 7 that gets refused.
    EXPECT_EQ(ConvertPropertyValue(&i, 7, &number, PROPERTY_INT), 1);
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_BOOL, &text, PROPERTY_TEXT), 1);
    EXPECT_EQ(i, 5);
}

// Reals become ints truncated toward zero; what has no int value refuses.
TEST(ConvertPropertyValue, RealsOutsideTheIntRangeDoNotConvert)
{
    struct Case {
        double value;
        int answer;
        int result;  // the destination afterwards
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit applies to the truncated value, not to the real itself: 2147483647.9 is above the
    // largest int but truncates to 2147483647 and passes, while 2147483648.0 is refused. The
    // lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
    // minus is applied.
    const Case cases[] = {
        {2147483647.9, 0, 2147483647},    {-2147483648.9, 0, -2147483647 - 1},
        {2147483648.0, 1, 99},            {-2147483649.0, 1, 99},
        {1e300, 1, 99},                   {-inf, 1, 99},
        {nan, 1, 99},                     {-0.5, 0, 0},
    };
    for (const Case& c : cases) {
        int out = 99;
        EXPECT_EQ(ConvertPropertyValue(&out, PROPERTY_INT, &c.value, PROPERTY_DOUBLE), c.answer) << c.value;
        EXPECT_EQ(out, c.result) << c.value;
        const float single = static_cast<float>(c.value);
        // The float pass runs where narrowing kept the value. As a float, 2147483647.9 rounds up
        // to 2147483648, which is refused, so the answer 0 expected for the double would no longer
        // hold. NaN compares unequal to itself and needs its own test to get in.
        if (static_cast<double>(single) == c.value || std::isnan(c.value)) {
            out = 99;
            EXPECT_EQ(ConvertPropertyValue(&out, PROPERTY_INT, &single, PROPERTY_FLOAT), c.answer) << c.value;
            EXPECT_EQ(out, c.result) << c.value;
        }
    }
}

// Pointers are pointer-sized; an int widens into one, and only a value
// that fits an int narrows back.
TEST(ConvertPropertyValue, IntsAndPointersWidenAndNarrow)
{
    const int handle = -7;
    void* pointer = nullptr;
    // The sign must survive widening: -7 becomes the pointer-sized -7, not 4294967289. ASSERT is
    // used because the next lines read the pointer.
    ASSERT_EQ(ConvertPropertyValue(&pointer, PROPERTY_POINTER, &handle, PROPERTY_INT), 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pointer), -7);
    int back = 0;
    ASSERT_EQ(ConvertPropertyValue(&back, PROPERTY_INT, &pointer, PROPERTY_POINTER), 0);
    EXPECT_EQ(back, -7);

    // A real address does not fit 32 bits here: it never passes through an int.
    static int target;
    void* address = &target;
    // An address in the low 4 GB could fit an int and convert, so the refusal is checked just for
    // addresses that need more than 32 bits.
    if (reinterpret_cast<uintptr_t>(address) > 0xFFFFFFFFu) {
        back = 5;
        EXPECT_EQ(ConvertPropertyValue(&back, PROPERTY_INT, &address, PROPERTY_POINTER), 1);
        EXPECT_EQ(back, 5);
    }
    // Same-type copying keeps the full width. The copied address then serves as the marker that
    // the refused conversions below must leave alone.
    void* copy = nullptr;
    ASSERT_EQ(ConvertPropertyValue(&copy, PROPERTY_POINTER, &address, PROPERTY_POINTER), 0);
    EXPECT_EQ(copy, address);
    // Texts and reals never become pointers.
    const char* text = "x";
    const double real = 1.0;
    EXPECT_EQ(ConvertPropertyValue(&copy, PROPERTY_POINTER, &text, PROPERTY_TEXT), 1);
    EXPECT_EQ(ConvertPropertyValue(&copy, PROPERTY_POINTER, &real, PROPERTY_DOUBLE), 1);
    EXPECT_EQ(copy, address);
}

// An observer whose address travels as the data word. The set calls a plain function, and record
// casts that word back to find the Notes to append to, so each Notes must be alive while changes
// are sent to it. Setting property 3 arrives as {3, 2}.
struct Notes {
    std::vector<std::pair<int, int>> seen;
    static void record(void* data, int a, int b) { static_cast<Notes*>(data)->seen.emplace_back(a, b); }
};

TEST(PropertySet, SetValueConvertsAndNotifies)
{
    PROPERTY_SET set;
    Notes notes, other;
    // One function with two different data words makes two separate registrations, and both hear
    // each change.
    set.advise(&Notes::record, &notes);
    set.advise(&Notes::record, &other);
    set.unadvise(&Notes::record, nullptr);  // differs in its data word: kept
    // The observers are registered before the entries are added, yet the list checked further down
    // starts with the setValue change: adding a property notifies nobody.
    set.addInt(3, "Count", 4);
    set.addText(4, "INI", "Report.ini");

    double asDouble = 0;
    ASSERT_EQ(set.getValue(3, PROPERTY_DOUBLE, &asDouble), 0);
    EXPECT_EQ(asDouble, 4.0);
    const double value = 2.7;
    // The property stays an int, so 2.7 is converted on the way in and read back as 2.
    EXPECT_EQ(set.setValue(3, PROPERTY_DOUBLE, &value), 0);
    int stored = 0;
    set.getValue(3, PROPERTY_INT, &stored);
    EXPECT_EQ(stored, 2);
    const char* text = "x";
    EXPECT_EQ(set.setValue(3, PROPERTY_TEXT, &text), 1);
    EXPECT_EQ(set.setValue(42, PROPERTY_INT, &stored), 1);
    // Three setValue calls were made, but the refused text and the unknown id 42 notify nobody,
    // which leaves the one successful change.
    EXPECT_EQ(notes.seen, (std::vector<std::pair<int, int>>{{3, 2}}));

    // A text property keeps its own copy.
    char changing[] = "first.ini";
    // A text value is passed as the address of a const char*, not as the characters' own address.
    const char* in = changing;
    EXPECT_EQ(set.setValue(4, PROPERTY_TEXT, &in), 0);
    changing[0] = 'X';
    const char* out = nullptr;
    ASSERT_EQ(set.getValue(4, PROPERTY_TEXT, &out), 0);
    EXPECT_STREQ(out, "first.ini");

    set.unadvise(&Notes::record, &notes);
    // stored is 2, which property 3 already holds. The write still notifies, so other counts three
    // changes (3, 4 and 3 again) while notes, now removed, stays at two.
    set.setValue(3, PROPERTY_INT, &stored);
    EXPECT_EQ(notes.seen.size(), 2u);
    EXPECT_EQ(other.seen.size(), 3u);
}

TEST(PropertySet, ListsAndDescribesInEntryOrder)
{
    PROPERTY_SET set;
    set.addBool(0, "Preview", false);
    // The set is a local that holds its own address, so a plain pointer entry must not delete or
    // release what it points to.
    set.addPointer(1, "Model", &set);
    set.addDouble(5, "Size", 3, 1.5);
    set.addLabel(9, "Heading");

    int ids[8];
    int count = 8;
    // count goes in as the room in ids and comes back as the number of ids written: 8 in, 4 out.
    // With room for 2 the list is cut to 2.
    ASSERT_EQ(set.listIds(ids, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{0, 1, 5, 9}));
    count = 2;
    set.listIds(ids, &count);
    EXPECT_EQ(count, 2);

    PROPERTY_DESCRIPTOR descriptor;
    ASSERT_EQ(set.describe(5, 1, &descriptor), 0);
    EXPECT_STREQ(descriptor.name, "Size");
    EXPECT_EQ(descriptor.type, PROPERTY_DOUBLE);
    EXPECT_EQ(descriptor.editKind, 3);
    // extra repeats the argument given between name and initial value.
    EXPECT_EQ(descriptor.extra, 3);
    EXPECT_EQ(set.describe(5, 2, &descriptor), 1);
    EXPECT_EQ(set.describe(6, 1, &descriptor), 1);

    void* model = nullptr;
    ASSERT_EQ(set.getValue(1, PROPERTY_POINTER, &model), 0);
    EXPECT_EQ(model, &set);
    int label = 0;
    // A label has a name but no value, so reading it is refused like an unknown id.
    EXPECT_EQ(set.getValue(9, PROPERTY_INT, &label), 1);

    // The base list has observers but no properties: listing succeeds with zero ids, while count()
    // answers -1 rather than 0.
    CALLBACK_LIST bare;
    count = 5;
    EXPECT_EQ(bare.listIds(ids, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bare.count(), -1);
    EXPECT_EQ(bare.getValue(0, PROPERTY_INT, &label), 1);
}

// A counted set that writes its own end into a log.
class LoggedSet : public PROPERTY_SET {
public:
    // Just a reference to the log is kept, so the log must be declared before the set and outlive
    // it.
    explicit LoggedSet(std::vector<std::string>& log) : log_(log) {}
    ~LoggedSet() override { log_.push_back("set deleted"); }

private:
    std::vector<std::string>& log_;
};

TEST(ForwardingCallbackList, ForwardsToItsTargetAndReleasesIt)
{
    std::vector<std::string> log;
    auto* target = new LoggedSet(log);
    target->addRef();  // the maker's reference
    target->addInt(1, "Count", 4);

    // The target starts without a reference, hence the addRef above. The forwarding list starts
    // with one for its maker and takes its own on the target, giving 1 + 1 = 2.
    auto* forward = new FORWARDING_CALLBACK_LIST(target);
    EXPECT_EQ(forward->references(), 1);
    EXPECT_EQ(target->references(), 2);

    Notes notes;
    forward->advise(&Notes::record, &notes);
    const int value = 9;
    EXPECT_EQ(forward->setValue(1, PROPERTY_INT, &value), 0);
    double read = 0;
    EXPECT_EQ(forward->getValue(1, PROPERTY_DOUBLE, &read), 0);
    EXPECT_EQ(read, 9.0);
    int ids[4];
    int count = 4;
    EXPECT_EQ(forward->listIds(ids, &count), 0);
    EXPECT_EQ(count, 1);
    PROPERTY_DESCRIPTOR descriptor;
    EXPECT_EQ(forward->describe(1, 1, &descriptor), 0);
    EXPECT_STREQ(descriptor.name, "Count");
    // The registration lives in the target, whose change reached it.
    EXPECT_EQ(notes.seen, (std::vector<std::pair<int, int>>{{1, 2}}));
    target->notify(7, 3);
    EXPECT_EQ(notes.seen.size(), 2u);
    forward->unadvise(&Notes::record, &notes);
    target->notify(7, 3);
    EXPECT_EQ(notes.seen.size(), 2u);

    // The maker lets go of the target: the forwarding list still holds it.
    EXPECT_EQ(target->release(), 1);
    EXPECT_TRUE(log.empty());
    // A matched pair, 1 to 2 and back to 1, must not touch the target.
    forward->addRef();
    EXPECT_EQ(forward->release(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(forward->release(), 0);  // its end releases the target
    EXPECT_EQ(log, std::vector<std::string>{"set deleted"});
}

TEST(ForwardingCallbackList, WithoutTargetKeepsItsOwnList)
{
    auto* forward = new FORWARDING_CALLBACK_LIST(nullptr);
    Notes notes;
    forward->advise(&Notes::record, &notes);
    // Function and data word must both match for removal, so this call leaves notes registered and
    // the notify below still reaches it.
    forward->unadvise(&Notes::record, nullptr);
    forward->notify(3, 2);
    EXPECT_EQ(notes.seen, (std::vector<std::pair<int, int>>{{3, 2}}));
    int ids[2];
    int count = 2;
    EXPECT_EQ(forward->listIds(ids, &count), 0);
    EXPECT_EQ(count, 0);
    // No property answers a value it does not have.
    int value = 5;
    EXPECT_EQ(forward->getValue(3, PROPERTY_INT, &value), 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(forward->setValue(3, PROPERTY_INT, &value), 1);
    EXPECT_EQ(forward->release(), 0);
}

struct CleanupLog {
    PROPERTY_SET* set = nullptr;
    std::vector<std::string> lines;
};

// Tells whether the set can still answer while it is being destroyed: it logs "read Report.ini" if
// the entry is there and "entries gone" if the read is refused.
void ReadWhileCleaning(void* data)
{
    auto* log = static_cast<CleanupLog*>(data);
    const char* name = nullptr;
    log->lines.push_back(log->set->getValue(2, PROPERTY_TEXT, &name) == 0 ? std::string("read ") + name
                                                                          : std::string("entries gone"));
}

void NoteSecond(void* data)
{
    static_cast<CleanupLog*>(data)->lines.push_back("second");
}

struct Owned {
    std::vector<std::string>* lines;
    ~Owned() { lines->push_back("owned deleted"); }
};

TEST(CleanupPropertySet, CleanupsRunInOrderWhileTheEntriesAreThere)
{
    CleanupLog log;
    {
        // The inner scope ends the set while log is still alive to receive the lines.
        CLEANUP_PROPERTY_SET set;
        log.set = &set;
        set.addText(2, "File", "Report.ini");
        set.addCleanup(&ReadWhileCleaning, &log);
        // The owned object takes its place in the same queue as the functions, so its deletion is
        // expected between the two cleanups.
        set.addOwnedObject(new Owned{&log.lines});
        set.addCleanup(&NoteSecond, &log);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"read Report.ini", "owned deleted", "second"}));
}

TEST(PropertySet, ChoicesFloatsAndOwnedObjects)
{
    std::vector<std::string> log;
    auto* inner = new LoggedSet(log);
    inner->addRef();  // the reference the outer set takes over
    // The null ends the list and is not counted, so the descriptor reports three choices.
    static const char* const kModes[] = {"Fast", "Exact", "Both", nullptr};
    {
        PROPERTY_SET set;
        set.addChoice(1, "Mode", kModes, 1);
        set.addFloat(2, "Step", 2, 0.25f);
        set.addObject(3, "Details", inner);

        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(set.describe(1, 1, &d), 0);
        EXPECT_EQ(d.type, PROPERTY_INT);
        EXPECT_EQ(d.editKind, 4);
        // A choice is an int property holding the index. Its extra carries the address of a
        // PROPERTY_CHOICES, unlike the plain number a float or double keeps there.
        const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(choices->count, 3);
        EXPECT_STREQ(choices->texts[2], "Both");
        int index = 0;
        EXPECT_EQ(set.getValue(1, PROPERTY_INT, &index), 0);
        EXPECT_EQ(index, 1);

        ASSERT_EQ(set.describe(2, 1, &d), 0);
        EXPECT_EQ(d.type, PROPERTY_FLOAT);
        EXPECT_EQ(d.extra, 2);
        double step = 0;
        EXPECT_EQ(set.getValue(2, PROPERTY_DOUBLE, &step), 0);
        EXPECT_EQ(step, 0.25);

        ASSERT_EQ(set.describe(3, 1, &d), 0);
        EXPECT_EQ(d.type, PROPERTY_POINTER);
        EXPECT_EQ(d.editKind, 15);
        void* object = nullptr;
        EXPECT_EQ(set.getValue(3, PROPERTY_POINTER, &object), 0);
        EXPECT_EQ(object, inner);
        // The held reference cannot be swapped for a pointer the set does
        // not own.
        void* other = &set;
        EXPECT_EQ(set.setValue(3, PROPERTY_POINTER, &other), 1);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, std::vector<std::string>{"set deleted"});
}

}  // namespace property_set_test
