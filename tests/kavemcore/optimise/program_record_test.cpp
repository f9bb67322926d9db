// The stored record of programs, the method types project files make, and
// a program saved to a project file and loaded back through the method
// browser.

#include "FigurePanelsSupport.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"
#include "mainlib/FolderObjects.h"
#include "ScreenTestSupport.h"
#include "Marking/programs/AppraiserMethod.h"
#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/programs/OptimizeMethod.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace program_record_test {

namespace fs = std::filesystem;

// The 64 is a starting size and not a limit; the deeply nested program below goes through the same
// call. The bytes are copied out because the stream ends with the function.
std::vector<uint8_t> Written(OBJECT& object)
{
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// Reads the bytes into the program; whether the stream error was thrown.
bool ReadInto(FULL_OPTIMIZATION_METHOD& program, const std::vector<uint8_t>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    try {
        program.read(stream);
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u);
        return true;
    }
    EXPECT_EQ(stream.readPosition(), bytes.size());
    return false;
}

// Overwrites four bytes in place, lowest byte first: 0x18AA becomes AA 18 00 00. The position has
// to lie at least four bytes before the end.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Bytes of the method base record of a program named name.
size_t BaseBytes(const char* name)
{
    OPTIMIZATION_METHOD base;
    base.setName(name);
    return Written(base).size();
}

class ProgramRecord : public ::testing::Test {
protected:
    // Reading makes each step from its stored type code, which works only for registered types.
    void SetUp() override { RegisterMethodTypes(); }

    // "Plan": an appraiser (word 0x23, 3 threads, extra flag bits), a
    // disabled find-diamond method, options 0x15.
    static std::unique_ptr<FULL_OPTIMIZATION_METHOD> plan()
    {
        auto program = std::make_unique<FULL_OPTIMIZATION_METHOD>();
        program->setName("Plan");
        program->options = 0x15;
        auto* appraiser = new APPRAISER_METHOD(0x23);
        appraiser->setName("Regrade");
        // Bit 0 is the enabled flag and the thread count starts at bit 1: 0x107 is 0x100 + 3 * 2 +
        // 1. The 0x100 belongs to neither and is there to show that it survives.
        program->addStep(appraiser)->stepFlags = 0x107;
        auto* find = new FindDiamondMethod;
        find->setName("Find");
        program->addStep(find)->stepFlags = 0;
        return program;
    }
};

TEST_F(ProgramRecord, StepsFlagsAndOptionsRoundTrip)
{
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> source = plan();
    const std::vector<uint8_t> bytes = Written(*source);
    MEMORY_STREAM sizer(16);
    // The size announced has to match what is written.
    EXPECT_EQ(static_cast<size_t>(source->getSize(sizer)), bytes.size());

    FULL_OPTIMIZATION_METHOD copy;
    copy.addStep(new APPRAISER_METHOD(0x12));  // replaced by the read
    ASSERT_FALSE(ReadInto(copy, bytes));
    EXPECT_STREQ(copy.getName(), "Plan");
    EXPECT_EQ(copy.options, 0x15u);
    ASSERT_EQ(copy.stepCount(), 2);
    METHOD_STEP_LINK* first = copy.firstStep();
    // Types are checked with ASSERT before each static_cast, so a wrong step ends the test and is
    // not misread.
    ASSERT_EQ(first->method()->getType(), APPRAISER_METHOD_TYPE);
    EXPECT_STREQ(first->method()->getName(), "Regrade");
    EXPECT_EQ(static_cast<APPRAISER_METHOD*>(first->method())->word, 0x23);
    EXPECT_EQ(first->stepFlags, 0x107u);
    EXPECT_EQ(first->threadCount(), 3);
    METHOD_STEP_LINK* second = first->next;
    ASSERT_EQ(second->method()->getType(), FIND_DIAMOND_METHOD_TYPE);
    EXPECT_STREQ(second->method()->getName(), "Find");
    EXPECT_FALSE(second->enabled());
    // Written again, the copy gives the same bytes.
    EXPECT_EQ(Written(copy), bytes);
}

TEST_F(ProgramRecord, AnEmptyProgramIsTwentyEightBytesAfterTheBase)
{
    FULL_OPTIMIZATION_METHOD empty;
    empty.setName("E");
    empty.options = 7;
    const std::vector<uint8_t> bytes = Written(empty);
    ASSERT_EQ(bytes.size(), BaseBytes("E") + 20);
    const std::vector<uint8_t> tail(bytes.end() - 20, bytes.end());
    // The 20 bytes are the four-character tag, a zero step count, eight bytes in between and the
    // option word 7, lowest byte first.
    EXPECT_EQ(tail, (std::vector<uint8_t>{'F', 'O', '0', '2', 0, 0, 0, 0, 0x56, 0x32, 1, 0, 4, 0, 0, 0, 7, 0, 0, 0}));
}

TEST_F(ProgramRecord, AStepOfAnUnknownTypeIsSkippedBySize)
{
    std::vector<uint8_t> bytes = Written(*plan());
    // The first step's type code follows the tag and the count.
    PutU32(bytes, BaseBytes("Plan") + 8, 0x18AA);
    FULL_OPTIMIZATION_METHOD copy;
    ASSERT_FALSE(ReadInto(copy, bytes));
    ASSERT_EQ(copy.stepCount(), 1);
    EXPECT_STREQ(copy.firstStep()->method()->getName(), "Find");
    EXPECT_EQ(copy.options, 0x15u);
}

TEST_F(ProgramRecord, AnOlderRecordKeepsTheOptionWord)
{
    // FO01: count, then type and flags per step, no option word.
    MEMORY_STREAM stream(64);
    // The base record is written by a plain method and the rest by hand, since the program's own
    // write makes the newer layout.
    OPTIMIZATION_METHOD base;
    base.setName("Old");
    base.write(stream);
    stream.write("FO01", 4);
    WriteI32(stream, 1);
    WriteI32(stream, APPRAISER_METHOD_TYPE);
    WriteU32(stream, 1);
    // The step's record follows its flags directly, with no size in between.
    APPRAISER_METHOD(0x12).write(stream);
    const std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());

    FULL_OPTIMIZATION_METHOD copy;
    // Set beforehand to show that a record without an option word leaves the present value alone.
    copy.options = 9;
    ASSERT_FALSE(ReadInto(copy, bytes));
    EXPECT_STREQ(copy.getName(), "Old");
    EXPECT_EQ(copy.options, 9u);
    ASSERT_EQ(copy.stepCount(), 1);
    EXPECT_EQ(static_cast<APPRAISER_METHOD*>(copy.firstStep()->method())->word, 0x12);
}

TEST_F(ProgramRecord, ABadRecordThrowsAndLeavesTheProgram)
{
    const std::vector<uint8_t> good = Written(*plan());
    const size_t steps = BaseBytes("Plan") + 8;

    std::vector<uint8_t> unsizedUnknown = good;
    // Stored lowest byte first, the number gives 46 4F 30 31, the characters FO01. With that tag
    // an unknown step cannot be skipped, as nothing tells how long it is.
    PutU32(unsizedUnknown, BaseBytes("Plan"), 0x3130'4F46);  // "FO01": entries carry no size
    PutU32(unsizedUnknown, steps, 0x18AA);

    std::vector<uint8_t> hugeCount = good;
    // The count sits right after the tag. A number this large has to end in the stream error when
    // the data runs out.
    PutU32(hugeCount, BaseBytes("Plan") + 4, 0x7FFFFFFF);

    std::vector<uint8_t> hugeSkip = good;
    PutU32(hugeSkip, steps, 0x18AA);
    // The size of the first entry lies 24 bytes after its type code. Read as a signed number,
    // 0xFFFFFFF0 is -16, so a careless skip would move backwards.
    PutU32(hugeSkip, steps + 24, 0xFFFFFFF0);

    // Programs nested inside each other far deeper than any plan.
    FULL_OPTIMIZATION_METHOD nestedSource;
    FULL_OPTIMIZATION_METHOD* inner = &nestedSource;
    // Each program becomes the only step of the one before, 40 levels down. Writing them works; it
    // is reading them back that has to be refused.
    for (int i = 0; i < 40; ++i) {
        auto* next = new FULL_OPTIMIZATION_METHOD;
        inner->addStep(next);
        inner = next;
    }

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut inside a step", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(steps) + 40)},
        {"cut before the option word", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"unknown step without size", unsizedUnknown},
        {"count beyond the data", hugeCount},
        {"size beyond the data", hugeSkip},
        {"nested too deep", Written(nestedSource)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case, so that one failed read cannot affect the next.
        FULL_OPTIMIZATION_METHOD kept;
        kept.setName("Kept");
        kept.options = 3;
        kept.addStep(new APPRAISER_METHOD(0x12));
        EXPECT_TRUE(ReadInto(kept, c.bytes));
        // The record's name comes first and its steps are complete in the case cut before the
        // option word, yet nothing may have changed. The reader therefore has to finish the whole
        // record before it touches the program.
        EXPECT_STREQ(kept.getName(), "Kept");
        EXPECT_EQ(kept.options, 3u);
        ASSERT_EQ(kept.stepCount(), 1);
        EXPECT_EQ(static_cast<APPRAISER_METHOD*>(kept.firstStep()->method())->word, 0x12);
    }
}

TEST_F(ProgramRecord, ProjectFilesMakeTheStoredMethodTypes)
{
    // A null typeName means that the name is not checked for that type.
    const struct {
        int code;
        const char* typeName;
    } cases[] = {{FULL_OPTIMIZATION_METHOD_TYPE, "FULL_OPTIMIZATION_METHOD"},
                 {APPRAISER_METHOD_TYPE, "APPRAISER_METHOD"},
                 {FIND_DIAMOND_METHOD_TYPE, nullptr},
                 {OPTIMIZE_METHOD_TYPE, nullptr},
                 {OPTIMIZE_AND_DRAW_METHOD_TYPE, nullptr}};
    for (const auto& c : cases) {
        std::unique_ptr<OPTIMIZATION_METHOD> made(MakeMethodOfType(c.code));
        ASSERT_NE(made, nullptr) << std::hex << c.code;
        EXPECT_EQ(made->getType(), c.code);
        // For a type that can be stored, the function answers with the code itself.
        EXPECT_EQ(IsWritableType(c.code), c.code);
        if (c.typeName) {
            EXPECT_STREQ(made->getTypeName(), c.typeName);
        }
    }
    // Codes that make nothing, or no method.
    for (int code : {0, 0x18AA, 0x1302})
        EXPECT_EQ(MakeMethodOfType(code), nullptr) << std::hex << code;
}

// A step type of the test's own: a word stored after the base record.
class TestStep : public OPTIMIZATION_METHOD {
public:
    // Has to differ from the codes of the built-in methods, as the code alone decides what is made
    // on reading.
    static constexpr int kType = 0x18E5;
    int getType() const override { return kType; }
    // The 4 is the word that write adds. The two have to change together, or the size would no
    // longer match the bytes.
    int getSize(STREAM& stream) override { return OPTIMIZATION_METHOD::getSize(stream) + 4; }
    void read(STREAM& stream) override
    {
        // The base record comes first here and in write; the order has to be the same in both.
        OPTIMIZATION_METHOD::read(stream);
        word = ReadU32(stream);
    }
    void write(STREAM& stream) override
    {
        OPTIMIZATION_METHOD::write(stream);
        WriteU32(stream, word);
    }
    uint32_t word = 0;
};

// Registration takes a plain function that makes an empty object, which the reader then fills.
OBJECT* NewTestStep()
{
    return new TestStep;
}

TEST_F(ProgramRecord, AnOptimisationStepWithASubProgramAndATestStepRoundTrip)
{
    // Static, so the type is registered once even if the test is repeated in the same process.
    static const int registered = RegisterMethodType(&NewTestStep, nullptr, TestStep::kType, "Test step");
    ASSERT_EQ(registered, 1);
    FULL_OPTIMIZATION_METHOD source;
    source.setName("Run");
    source.options = 0x1C;
    auto* optimise = new OPTIMIZE_METHOD;
    optimise->programs.options = 0x41;
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> inner = plan();
    // Only the bare pointer is passed and inner goes on owning the program, so inner is kept until
    // the test ends.
    optimise->programs.setFirst(inner.get());
    // 0x20B is 0x200 + 5 * 2 + 1, which gives the thread count 5 checked below.
    source.addStep(optimise)->stepFlags = 0x20B;  // enabled, 5 threads, a further bit
    auto* own = new TestStep;
    own->setName("Own");
    own->word = 0xC0FFEE;
    source.addStep(own)->stepFlags = 0x4;  // disabled, 2 threads
    const std::vector<uint8_t> bytes = Written(source);
    MEMORY_STREAM sizer(16);
    EXPECT_EQ(static_cast<size_t>(source.getSize(sizer)), bytes.size());

    FULL_OPTIMIZATION_METHOD copy;
    ASSERT_FALSE(ReadInto(copy, bytes));
    EXPECT_EQ(copy.options, 0x1Cu);
    ASSERT_EQ(copy.stepCount(), 2);
    METHOD_STEP_LINK* first = copy.firstStep();
    ASSERT_EQ(first->method()->getType(), OPTIMIZE_METHOD_TYPE);
    EXPECT_EQ(first->stepFlags, 0x20Bu);
    EXPECT_EQ(first->threadCount(), 5);
    auto* programs = &static_cast<OPTIMIZE_METHOD*>(first->method())->programs;
    EXPECT_EQ(programs->options, 0x41u);
    // An unset second program has to come back as null, not as an empty program.
    EXPECT_EQ(programs->second(), nullptr);
    ASSERT_TRUE(IsFullOptimizationMethod(programs->first()));
    auto* sub = static_cast<FULL_OPTIMIZATION_METHOD*>(programs->first());
    EXPECT_STREQ(sub->getName(), "Plan");
    EXPECT_EQ(sub->stepCount(), 2);
    METHOD_STEP_LINK* second = first->next;
    ASSERT_EQ(second->method()->getType(), TestStep::kType);
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(second->threadCount(), 2);
    EXPECT_STREQ(second->method()->getName(), "Own");
    EXPECT_EQ(static_cast<TestStep*>(second->method())->word, 0xC0FFEEu);
    EXPECT_EQ(Written(copy), bytes);
}

// ---- Loaded through the method browser ------------------------------------------------------------

int RecordLoad(int kind, OBJECT* object, void* user)
{
    auto* events = static_cast<std::vector<std::pair<int, OBJECT*>>*>(user);
    events->emplace_back(kind, object);
    return 1;
}

class MethodBrowser : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterMethodTypes();
        folder_ = fs::path(screen_test::TestFile("method-browser"));
        // Files left by an earlier run would otherwise show up in the browser's list.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The project is cleared while the panel environment set up by the base class still
        // stands.
        ClearProject();
        PanelTest::TearDown();
    }
    // The project code is given paths with backslashes, so slashes are turned round on platforms
    // that use them.
    static std::string stored(const fs::path& path)
    {
        std::string s = path.string();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    fs::path folder_;
};

TEST_F(MethodBrowser, ASavedProgramLoadsWithItsStepsAndTheCloseFollows)
{
    {
        // The block ends the program's life before the load, so all that is checked later must
        // come from the file.
        FULL_OPTIMIZATION_METHOD program;
        program.setName("Saved plan");
        program.options = 3;
        program.addStep(new APPRAISER_METHOD(0x12))->setThreadCount(2);
        ASSERT_TRUE(SaveProjectObjectsAs(&program, stored(folder_ / "plan.mmd").c_str(), 1));
    }

    std::vector<std::pair<int, OBJECT*>> events;
    FILE_BROWSER* b = LoadMethodFromFile(&RecordLoad, &events);
    ASSERT_NE(b, nullptr);
    FILE_BROWSER_VALUE where;
    // The request gets a pointer into this string, so it needs a name and has to stay alive during
    // the call.
    const std::string folder = stored(folder_);
    where.text = folder.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    int file = -1;
    // The position is looked up by name, since the list may hold other entries. It stays -1 when
    // the file is not shown, which the check below turns into a failure.
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::strcmp(b->fileList->itemAt(i)->get()->getName(), "plan.mmd") == 0)
            file = i;
    ASSERT_GE(file, 0);
    // Selecting the file is what fills the object list used next.
    b->fileList->selectObject(b->fileList->itemAt(file));

    // Only the program is offered, not its step.
    ASSERT_NE(b->objectList, nullptr);
    ASSERT_EQ(b->objectList->itemCount(), 1);
    auto* entry = dynamic_cast<PROJECT_ENTRY*>(b->objectList->itemAt(0)->get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->typeCode, FULL_OPTIMIZATION_METHOD_TYPE);
    b->objectList->selectObject(b->objectList->itemAt(0));
    b->okButton->click();

    // Both events have arrived when click returns: kind 1 with the loaded program, then kind 3
    // with no object for the close.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, 1);
    EXPECT_EQ(events[1], std::make_pair(3, static_cast<OBJECT*>(nullptr)));
    // Checked before the cast below, which would otherwise take an unknown object for a program.
    ASSERT_TRUE(IsFullOptimizationMethod(events[0].second));
    // The loaded program is the callback's to keep.
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> loaded(static_cast<FULL_OPTIMIZATION_METHOD*>(events[0].second));
    EXPECT_STREQ(loaded->getName(), "Saved plan");
    EXPECT_EQ(loaded->options, 3u);
    ASSERT_EQ(loaded->stepCount(), 1);
    EXPECT_EQ(loaded->firstStep()->threadCount(), 2);
    OPTIMIZATION_METHOD* step = loaded->firstStep()->method();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->getType(), APPRAISER_METHOD_TYPE);
    EXPECT_EQ(static_cast<APPRAISER_METHOD*>(step)->word, 0x12);
}

}  // namespace program_record_test
