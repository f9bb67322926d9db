// The optimisation method base: its record, family tests and run-time
// object.

#include "document/MemoryStream.h"
#include "document/OptimizationMethod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace optimization_method_test {

void WriteTag(MEMORY_STREAM& stream, const char* tag)
{
    // Exactly four letters go out, with no length and no closing zero.
    stream.write(tag, 4);
}

std::string Bytes(const MEMORY_STREAM& stream)
{
    // The explicit size keeps the zero bytes inside the record; building from the pointer alone
    // would stop at the first one.
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

TEST(OptimizationMethod, RecordRoundTrips)
{
    OPTIMIZATION_METHOD method;
    method.setName("Photo series");
    MEMORY_STREAM out(64);
    method.write(out);
    EXPECT_EQ(static_cast<int>(out.size()), method.getSize(out));
    // 4 bytes of tag, 4 of name length (0x0C = 12), 12 letters, the mark V2 and a two-byte section
    // count of 0 make 24. The length is spelled out because the literal contains zeros.
    EXPECT_EQ(Bytes(out), std::string("OM02\x0C\0\0\0Photo series" "V2\0\0", 24));

    OPTIMIZATION_METHOD back;
    // Reading starts at the beginning although the stream has just been written: it keeps its read
    // position apart from the written size.
    back.read(out);
    EXPECT_STREQ(back.getName(), "Photo series");
    EXPECT_EQ(out.readPosition(), out.size());

    // An unnamed method stores the empty text and reads back unnamed.
    OPTIMIZATION_METHOD unnamed;
    MEMORY_STREAM empty(16);
    unnamed.write(empty);
    EXPECT_EQ(Bytes(empty), std::string("OM02\0\0\0\0V2\0\0", 12));
    // This object still carries "Photo series" from the first read, so a null name proves that an
    // empty text clears the old one.
    back.read(empty);
    EXPECT_EQ(back.getName(), nullptr);
}

TEST(OptimizationMethod, OlderTagsCarryTheNameOnly)
{
    MEMORY_STREAM old(32);
    WriteTag(old, "OM01");
    old.writeString("Laser lines");
    WriteTag(old, "NEXT");  // the next record begins here
    OPTIMIZATION_METHOD method;
    method.read(old);
    EXPECT_STREQ(method.getName(), "Laser lines");
    // An OM01 record ends with the name. A reader that looked for the V2 mark here would eat into
    // NEXT, so exactly those 4 bytes must remain unread.
    EXPECT_EQ(old.readPosition(), old.size() - 4);

    MEMORY_STREAM saved(32);
    method.write(saved);
    // Saving always moves to the present form: the record read as OM01 is written as OM02 with an
    // empty section list, 4 + 4 + 11 + 4 = 23 bytes.
    EXPECT_EQ(Bytes(saved), std::string("OM02\x0B\0\0\0Laser linesV2\0\0", 23));
}

TEST(OptimizationMethod, NewerSectionsAreSkipped)
{
    MEMORY_STREAM newer(64);
    WriteTag(newer, "OM03");
    newer.writeString("Run");
    // Sizes 3 and 5 announce 8 bytes, as many as the digits written below. The reader must pass
    // over all of them to leave the stream at TAIL for whoever reads on.
    const int sizes[] = {3, 5};
    newer.writeSectionSizes(2, sizes);
    newer.write("55555333", 8);
    WriteTag(newer, "TAIL");  // a subclass's data
    OPTIMIZATION_METHOD method;
    method.read(newer);
    EXPECT_STREQ(method.getName(), "Run");
    char tail[4];
    newer.read(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "TAIL");
}

TEST(OptimizationMethod, BadRecordsThrowAndKeepTheName)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each record fails at a later point than a name could be stored too early: "short name"
    // claims 9 letters and has 3, "no header mark" has X2 for V2, and the last one announces a
    // section of 16 bytes that never follows.
    const Case cases[] = {
        {"short tag", std::string("OM", 2)},
        {"short name", std::string("OM02\x09\0\0\0Pho", 11)},
        {"no header mark", std::string("OM02\0\0\0\0X2\0\0", 12)},
        {"no header", std::string("OM02\x01\0\0\0A", 9)},
        {"sections beyond the end", std::string("OM02\0\0\0\0V2\x01\0\x10\0\0\0", 16)},
    };
    for (const Case& c : cases) {
        MEMORY_STREAM in(32);
        in.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        OPTIMIZATION_METHOD method;
        method.setName("Kept");
        EXPECT_THROW(method.read(in), _ErrorState) << c.what;
        // The name may be replaced only once the whole record has proved good, since several cases
        // fail after their name has been read.
        EXPECT_STREQ(method.getName(), "Kept") << c.what;
    }
}

// A method whose run-time object logs its listeners' calls and its end.
struct RunLog {
    std::vector<std::pair<int, int>> told;
    bool deleted = false;
    // Static because advise() takes a plain function and a data pointer; the pointer is the log
    // itself.
    static void listen(void* data, int a, int b) { static_cast<RunLog*>(data)->told.emplace_back(a, b); }
};

class LoggedRuntime : public CALLBACK_LIST2 {
public:
    explicit LoggedRuntime(RunLog& log) : log_(log) {}
    // Makes the end of the object visible from outside, so the log has to outlive the run-time
    // object.
    ~LoggedRuntime() override { log_.deleted = true; }

private:
    RunLog& log_;
};

class RunningMethod : public OPTIMIZATION_METHOD {
public:
    explicit RunningMethod(RunLog& log) : log_(log) {}
    CALLBACK_LIST2* createRuntime() override
    {
        // Counts the creations, so the test can tell a shared object from one made anew at each
        // request.
        ++made;
        return new LoggedRuntime(log_);
    }
    int made = 0;

private:
    RunLog& log_;
};

TEST(OptimizationMethod, RuntimeObjectIsCountedAndOutlivesItsUsers)
{
    RunLog log;
    auto* method = new RunningMethod(log);
    CALLBACK_LIST2* first = method->runtimeObject();
    ASSERT_NE(first, nullptr);
    first->advise(&RunLog::listen, &log);
    CALLBACK_LIST2* second = method->runtimeObject();
    EXPECT_EQ(second, first);
    EXPECT_EQ(method->made, 1);
    // One use belongs to the method and one to each of the two requests. Each caller therefore
    // owes one release(), which returns the uses that remain: 2, then 1.
    EXPECT_EQ(first->uses(), 3);
    EXPECT_EQ(first->owner(), method);

    EXPECT_EQ(first->release(), 2);
    EXPECT_EQ(second->release(), 1);
    EXPECT_FALSE(log.deleted);  // the method still holds it
    // Gives up the method's own use, the last one. The listener is told once, with -1 and 3, and
    // the object ends.
    delete method;
    EXPECT_TRUE(log.deleted);
    EXPECT_EQ(log.told, (std::vector<std::pair<int, int>>{{-1, 3}}));
}

TEST(OptimizationMethod, RuntimeObjectHeldPastTheMethodLosesItsOwner)
{
    RunLog log;
    auto* method = new RunningMethod(log);
    CALLBACK_LIST2* runtime = method->runtimeObject();
    runtime->advise(&RunLog::listen, &log);
    // The caller's use is still open, so the object survives, but its owner is cleared so that it
    // does not point at the deleted method. The listener hears of it now, not at the later
    // release.
    delete method;
    EXPECT_FALSE(log.deleted);
    EXPECT_EQ(runtime->owner(), nullptr);
    EXPECT_EQ(log.told, (std::vector<std::pair<int, int>>{{-1, 3}}));
    // The last use ends the object, so the pointer must not be touched after this line.
    EXPECT_EQ(runtime->release(), 0);
    EXPECT_TRUE(log.deleted);

    // The base makes no run-time object and asks again each time.
    OPTIMIZATION_METHOD plain;
    EXPECT_EQ(plain.runtimeObject(), nullptr);
    EXPECT_EQ(plain.runtimeObject(), nullptr);
}

class TypedObject : public OBJECT {
public:
    explicit TypedObject(int type) : type_(type) {}
    // Lets the family tests be tried with any type number, independent of the real class.
    int getType() const override { return type_; }

private:
    int type_;
};

TEST(OptimizationMethod, FamilyTests)
{
    const struct {
        int type;
        int method;
        int full;
    } cases[] = {
        {0x17FF, 0, 0}, {0x1800, 1, 0}, {0x1805, 1, 1}, {0x18FF, 1, 0}, {0x1900, 0, 0},
    };
    for (const auto& c : cases) {
        TypedObject object(c.type);
        EXPECT_EQ(IsOptimizationMethod(&object), c.method) << std::hex << c.type;
        EXPECT_EQ(IsFullOptimizationMethod(&object), c.full) << std::hex << c.type;
    }
    EXPECT_EQ(IsOptimizationMethod(nullptr), 0);
    EXPECT_EQ(IsFullOptimizationMethod(nullptr), 0);

    OPTIMIZATION_METHOD method;
    method.setName("Named");
    OPTIMIZATION_METHOD* copy = method.clone();
    EXPECT_EQ(copy->getType(), 0x1800);
    // A clone does not take over the name: the source is called "Named", the copy is unnamed. The
    // caller owns the copy and deletes it.
    EXPECT_EQ(copy->getName(), nullptr);
    EXPECT_STREQ(copy->getTypeName(), "OBJECT");
    delete copy;
}

}  // namespace optimization_method_test
