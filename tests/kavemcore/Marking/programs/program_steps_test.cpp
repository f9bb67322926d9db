// The step methods of programs (the optimisation step with its two
// sub-programs, the photo, line and printing steps), the program list and
// the parameter table a program offers.

#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/programs/OptimizeMethod.h"
#include "Marking/programs/ProgramParameterTable.h"
#include "Marking/programs/StepMethods.h"
#include "document/MemoryStream.h"
#include "glue_vc/EngineError.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace program_steps_test {

// Serialises the object and copies the bytes out, since the stream dies on return. Comparing two
// such vectors compares whole records, including fields a test does not look at one by one.
std::vector<uint8_t> Written(OBJECT& object)
{
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// Whether reading the bytes into the method threw the stream error.
bool ReadFails(OBJECT& method, const std::vector<uint8_t>& bytes)
{
    MEMORY_STREAM stream(bytes.size() + 1);
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    try {
        method.read(stream);
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u);
        return true;
    }
    // A successful read must use up the record exactly. Bytes left over mean that the reader and
    // the writer disagree on the layout, even if the fields happen to look right.
    EXPECT_EQ(stream.readPosition(), bytes.size());
    return false;
}

// Gives the offset at which a derived method's own part starts. The name is part of the base
// record, so it has to be the same as that of the method under test or the offset is wrong.
size_t BaseBytes(const char* name)
{
    OPTIMIZATION_METHOD base;
    base.setName(name);
    return Written(base).size();
}

// ---- Programs: steps deleted elsewhere, the program list ------------------------------------------

TEST(ProgramSteps, AStepDeletedElsewhereIsLeftOutOfTheRecordAndTheClone)
{
    FULL_OPTIMIZATION_METHOD program;
    auto* gone = new PHOTO_METHOD;
    program.addStep(gone);
    auto* kept = new FindDiamondMethod;
    kept->setName("Find");
    program.addStep(kept)->setThreadCount(4);
    // The program still lists this step when its method is deleted. Writing, sizing and cloning
    // must notice that the method is gone instead of following the old pointer.
    delete gone;

    FULL_OPTIMIZATION_METHOD alone;
    alone.addStep(new FindDiamondMethod)->setThreadCount(4);
    static_cast<FindDiamondMethod*>(alone.firstStep()->method())->setName("Find");
    const std::vector<uint8_t> bytes = Written(program);
    // The expected record comes from a program that had just the surviving step, so equality shows
    // that the dead one leaves neither an empty entry nor a wrong count behind.
    EXPECT_EQ(bytes, Written(alone));
    MEMORY_STREAM sizer(8);
    // The size is computed apart from the writing, so the two have to skip the same steps. Were
    // the dead step counted here, the announced size would exceed the bytes written.
    EXPECT_EQ(static_cast<size_t>(program.getSize(sizer)), bytes.size());

    std::unique_ptr<OPTIMIZATION_METHOD> copy(program.clone());
    auto* cloned = static_cast<FULL_OPTIMIZATION_METHOD*>(copy.get());
    ASSERT_EQ(cloned->stepCount(), 1);
    EXPECT_STREQ(cloned->firstStep()->method()->getName(), "Find");
    EXPECT_EQ(cloned->firstStep()->threadCount(), 4);
}

TEST(ProgramSteps, RegisteredProgramsAreFoundByTheirExactName)
{
    FULL_OPTIMIZATION_METHOD program;
    program.setName("Night run");
    // Naming a program does not list it; the explicit registration below does. It is also undone
    // by hand before the local program goes out of scope.
    EXPECT_EQ(FindProgram("Night run"), nullptr);
    RegisterProgram(&program, true);
    EXPECT_EQ(FindProgram("Night run"), &program);
    EXPECT_EQ(FindProgram("night run"), nullptr);
    EXPECT_EQ(FindProgram(nullptr), nullptr);
    RegisterProgram(&program, false);
    EXPECT_EQ(FindProgram("Night run"), nullptr);
    // The name lookup could fail for other reasons, so the list itself is searched to show that
    // the link to the program has been removed.
    EXPECT_EQ(FindLinkTo(&ProgramList(), &program), nullptr);
    // Registering null has no result to check; the call just has to return without a crash.
    RegisterProgram(nullptr, true);
}

// ---- The optimisation step and its pair of programs --------------------------------------------

TEST(ProgramPair, SettingStoresAClonePointerAgainDoesNothingNullClears)
{
    PROGRAM_PAIR pair;
    FULL_OPTIMIZATION_METHOD given;
    given.setName("Given");
    pair.setFirst(&given);
    OPTIMIZATION_METHOD* stored = pair.first();
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &given);
    EXPECT_STREQ(stored->getName(), "Given");

    pair.setFirst(stored);  // the stored one again: kept as it is
    EXPECT_EQ(pair.first(), stored);

    FULL_OPTIMIZATION_METHOD other;
    other.setName("Other");
    pair.setFirst(&other);  // the previous clone is deleted (asan)
    EXPECT_STREQ(pair.first()->getName(), "Other");
    pair.setSecond(&given);
    pair.options = 6;

    PROGRAM_PAIR copy;
    // The target gets a program of its own first, so that the assignment has an old clone to
    // replace and not just an empty slot to fill.
    copy.setFirst(&given);
    copy = pair;
    EXPECT_NE(copy.first(), pair.first());
    EXPECT_STREQ(copy.first()->getName(), "Other");
    EXPECT_STREQ(copy.second()->getName(), "Given");
    EXPECT_EQ(copy.options, 6u);
    // Assigning a pair to itself must not delete its programs before cloning them; the name read
    // on the next line would then come from freed memory.
    copy = copy;
    EXPECT_STREQ(copy.first()->getName(), "Other");

    pair.setFirst(nullptr);
    EXPECT_EQ(pair.first(), nullptr);
}

class OptimizeRecord : public ::testing::Test {
protected:
    // These tests make methods from type codes, directly through MakeMethodOfType and again while
    // a record with a sub-program is read, so the types have to be registered first.
    void SetUp() override { RegisterMethodTypes(); }
};

TEST_F(OptimizeRecord, BothProgramsNullIsTwentyBytesAfterTheBase)
{
    OPTIMIZE_METHOD method;
    EXPECT_STREQ(method.getName(), "Program");
    method.programs.options = 0x21;
    const std::vector<uint8_t> bytes = Written(method);
    ASSERT_EQ(bytes.size(), BaseBytes("Program") + 20);
    const std::vector<uint8_t> tail(bytes.end() - 20, bytes.end());
    // The tail is the four-byte tag, four zero bytes for each null program, the option word 0x21
    // with its low byte first, and four closing bytes: 4 + 4 + 4 + 4 + 4 = 20.
    EXPECT_EQ(tail, (std::vector<uint8_t>{'M', 'F', 'M', '3', 0, 0, 0, 0, 0, 0, 0, 0, 0x21, 0, 0, 0, 0x56, 0x32, 0, 0}));
    MEMORY_STREAM sizer(8);
    EXPECT_EQ(static_cast<size_t>(method.getSize(sizer)), bytes.size());
}

TEST_F(OptimizeRecord, SubProgramsAndOptionsRoundTripForBothKinds)
{
    for (int kind : {OPTIMIZE_METHOD_TYPE, OPTIMIZE_AND_DRAW_METHOD_TYPE}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<OPTIMIZATION_METHOD> source(MakeMethodOfType(kind));
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->getType(), kind);
        auto* method = static_cast<OPTIMIZE_METHOD*>(source.get());
        method->setName("Opt");
        FULL_OPTIMIZATION_METHOD inner;
        inner.setName("Inner");
        inner.options = 2;
        inner.addStep(new FindDiamondMethod)->stepFlags = 0x9;
        // The pair stores a clone, so the inner program must be complete by now: a step or flag
        // added to the local one later would not reach the record.
        method->programs.setSecond(&inner);
        method->programs.options = 5;
        const std::vector<uint8_t> bytes = Written(*method);
        MEMORY_STREAM sizer(8);
        EXPECT_EQ(static_cast<size_t>(method->getSize(sizer)), bytes.size());

        std::unique_ptr<OPTIMIZATION_METHOD> read(MakeMethodOfType(kind));
        auto* back = static_cast<OPTIMIZE_METHOD*>(read.get());
        // The record has no first program. Filling that slot beforehand shows that a read replaces
        // the whole pair and does not merge into what was there.
        back->programs.setFirst(&inner);  // cleared by the read
        ASSERT_FALSE(ReadFails(*back, bytes));
        EXPECT_STREQ(back->getName(), "Opt");
        EXPECT_EQ(back->programs.first(), nullptr);
        ASSERT_TRUE(IsFullOptimizationMethod(back->programs.second()));
        auto* program = static_cast<FULL_OPTIMIZATION_METHOD*>(back->programs.second());
        EXPECT_EQ(program->options, 2u);
        ASSERT_EQ(program->stepCount(), 1);
        EXPECT_EQ(program->firstStep()->stepFlags, 0x9u);
        EXPECT_EQ(back->programs.options, 5u);
        // Writing the read method again and comparing the bytes also covers fields that are not
        // checked by name above. The clone is held to the same record below.
        EXPECT_EQ(Written(*back), bytes);

        std::unique_ptr<OPTIMIZATION_METHOD> copy(back->clone());
        EXPECT_EQ(copy->getType(), kind);
        EXPECT_EQ(Written(*copy), bytes);
    }
}

TEST_F(OptimizeRecord, OlderTagsAndBadRecords)
{
    OPTIMIZE_METHOD source;
    source.programs.options = 7;
    FULL_OPTIMIZATION_METHOD inner;
    source.programs.setFirst(&inner);
    const std::vector<uint8_t> good = Written(source);
    const size_t tagAt = BaseBytes("Program");

    // "MFM1": no option word (nor header); options become 0.
    std::vector<uint8_t> old(good.begin(), good.end() - 8);
    // The eight bytes cut off above are the option word and the four bytes after it. Changing the
    // tag's last character from 3 to 1 tells the reader not to expect them.
    old[tagAt + 3] = '1';
    OPTIMIZE_METHOD fromOld;
    // Starting from 9 shows that the read itself sets the options to 0; with a fresh method the
    // zero could simply be a default left alone.
    fromOld.programs.options = 9;
    ASSERT_FALSE(ReadFails(fromOld, old));
    EXPECT_EQ(fromOld.programs.options, 0u);
    EXPECT_TRUE(IsFullOptimizationMethod(fromOld.programs.first()));

    std::vector<uint8_t> unknown = good;
    unknown[tagAt + 4] = 0xAA;  // the first program's type code: 0x18AA
    OPTIMIZE_METHOD nested;
    OPTIMIZE_METHOD* inside = &nested;
    for (int i = 0; i < 40; ++i) {
        // The new method is handed over as it is, not cloned, so the pair owns it and first()
        // returns that same object. The loop can then descend into it and build 40 levels below
        // the outermost method.
        inside->programs.adopt(new OPTIMIZE_METHOD, nullptr);
        inside = static_cast<OPTIMIZE_METHOD*>(inside->programs.first());
    }
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"cut in the options", std::vector<uint8_t>(good.begin(), good.end() - 6)},
        {"a program that cannot be made", unknown},
        {"nested too deep", Written(nested)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A failed read must leave its target as it was. The name, the options and both program
        // slots are set to differ from the records, so a field stored before the error was found
        // would show up here.
        OPTIMIZE_METHOD kept;
        kept.setName("Kept");
        kept.programs.options = 3;
        kept.programs.setSecond(&inner);
        EXPECT_TRUE(ReadFails(kept, bytes));
        EXPECT_STREQ(kept.getName(), "Kept");
        EXPECT_EQ(kept.programs.options, 3u);
        EXPECT_EQ(kept.programs.first(), nullptr);
        EXPECT_NE(kept.programs.second(), nullptr);
    }
}

// ---- Photo, line and printing steps ----------------------------------------------------------

TEST(StepMethods, PhotoParametersDefaultsAndCopies)
{
    PHOTO_METHOD method;
    const PhotoParameters& p = method.parameters;
    EXPECT_EQ(method.getType(), 0x1800);
    EXPECT_EQ(p.photoCount, 0);
    EXPECT_EQ(p.contourName(), nullptr);
    EXPECT_STREQ(p.contourNameFormat(), "Contour-%03i");
    // This checks the sum of the four frame margins and not how the 20 is divided among them.
    EXPECT_EQ(p.frameLeft + p.frameRight + p.frameTop + p.frameBottom, 20);
    EXPECT_EQ(p.contourLevel, 150);
    EXPECT_EQ(p.captureMode, 4);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.sweepAngle, 0.0);
    EXPECT_FALSE(p.saveMode());

    // The background is referred to and not owned by the parameters: it is a local object, and the
    // clone must point to the same one instead of copying it.
    OBJECT background;
    method.setName("Photo");
    method.parameters.setContourName("C-%02i");
    method.parameters.reference.set(&background);
    method.parameters.frameCount = 36;
    method.parameters.sweepAngle = 360;
    method.parameters.flags = 0x4008;
    std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
    const PhotoParameters& c = static_cast<PHOTO_METHOD*>(copy.get())->parameters;
    EXPECT_STREQ(copy->getName(), "Photo");
    EXPECT_STREQ(c.contourName(), "C-%02i");
    // Equal text at a different address shows that the clone has its own string. With a shared
    // one, deleting or renaming either method would leave the other with a dangling pointer.
    EXPECT_NE(c.contourName(), method.parameters.contourName());
    EXPECT_EQ(const_cast<OBJECT_REF&>(c.reference).get(), &background);
    EXPECT_EQ(c.frameCount, 36);
    EXPECT_EQ(c.sweepAngle, 360.0);
    EXPECT_TRUE(c.saveMode());
    // Unlike 0x4008 before, this value keeps 0x4000 but drops 0x0008 and adds 0x2000, so 0x4000
    // alone is not enough for the save mode.
    method.parameters.flags = 0x6000;
    EXPECT_FALSE(method.parameters.saveMode());
}

TEST(StepMethods, TheLineStepHoldsAReferenceOnTheStation)
{
    auto* station = new COUNTED_CALLBACK_LIST;
    // A new list starts with no references. The test takes the first one, which makes the count 2
    // while the method holds its own, and keeps the list alive for the check after the block.
    station->addRef();
    {
        LINE_METHOD method(station);
        EXPECT_EQ(station->references(), 2);
        EXPECT_EQ(method.options, 3u);
        EXPECT_EQ(method.getType(), 0x1800);
        std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
        EXPECT_EQ(copy->getType(), 0x1800);
        EXPECT_EQ(copy->getName(), nullptr);
    }
    // The method and its clone have both been destroyed at the end of the block. A count of 1
    // means that whatever references they took have been given back.
    EXPECT_EQ(station->references(), 1);
    station->release();
    LINE_METHOD without(nullptr);
    EXPECT_EQ(without.station(), nullptr);
    PRINT_LINES_METHOD print;
    EXPECT_EQ(print.getType(), 0x1800);
}

// ---- The parameter table ----------------------------------------------------------------------

std::vector<int> ListedIds(CALLBACK_LIST* table, int room)
{
    // One slot more than the room offered is filled with -7 as a marker. The count goes in as the
    // room and comes back as the number of ids, and the slot after the last id must still hold the
    // marker.
    std::vector<int> ids(static_cast<size_t>(room) + 1, -7);
    int count = room;
    EXPECT_EQ(table->listIds(ids.data(), &count), 0);
    EXPECT_EQ(ids[static_cast<size_t>(count)], -7);
    ids.resize(static_cast<size_t>(count));
    return ids;
}

// Collects notifications as pairs whose first number is the property id. The callback is static
// and gets the object back through the data pointer, so unadvise must be called with the same pair
// before this object dies.
struct Heard {
    std::vector<std::pair<int, int>> events;
    static void record(void* data, int a, int b) { static_cast<Heard*>(data)->events.emplace_back(a, b); }
};

// Releases the table's uses when a test ends.
struct TableUse {
    // runtimeObject() hands out a use that the caller has to release. Declared after its program,
    // this holder is destroyed first and gives the use back while the program is still alive.
    explicit TableUse(FULL_OPTIMIZATION_METHOD& program) : table(program.runtimeObject()) {}
    ~TableUse()
    {
        if (table)
            table->release();
    }
    // A copy would release the same use a second time.
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;
    CALLBACK_LIST2* table;
};

TEST(ProgramParameterTable, AProgramWithoutStepsListsTheMethodChoice)
{
    FULL_OPTIMIZATION_METHOD program;
    TableUse use(program);
    ASSERT_NE(use.table, nullptr);
    EXPECT_EQ(ListedIds(use.table, 10), (std::vector<int>{3, 2, 3}));
    // With room for two ids the list is cut short and the call still succeeds. Id 3 is listed both
    // before and after the choice, so the full list has three entries.
    EXPECT_EQ(ListedIds(use.table, 2), (std::vector<int>{3, 2}));

    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(use.table->describe(2, 1, &d), 0);
    EXPECT_STREQ(d.name, "Method:");
    EXPECT_EQ(d.type, PROPERTY_INT);
    EXPECT_EQ(d.editKind, 4);
    const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
    ASSERT_EQ(choices->count, 5);
    EXPECT_STREQ(choices->texts[4], "Next Diamond");
    ASSERT_EQ(use.table->describe(3, 1, &d), 0);
    EXPECT_EQ(d.editKind, 8);
    EXPECT_EQ(d.name, nullptr);
    // Id 10 would be the header of the first step, so it is refused while the program has none.
    for (int id : {1, 4, 9, 10})
        EXPECT_EQ(use.table->describe(id, 1, &d), 1) << id;
    EXPECT_EQ(use.table->describe(2, 0, &d), 1);

    Heard heard;
    use.table->advise(&Heard::record, &heard);
    program.options = 0x18;
    int five = 5;
    // The five choices are numbered 0 to 4, so 5 is out of range. It is refused before anything is
    // stored, and no notification follows.
    EXPECT_EQ(use.table->setValue(2, PROPERTY_INT, &five), 1);
    EXPECT_EQ(program.options, 0x18u);
    double three = 3.0;
    EXPECT_EQ(use.table->setValue(2, PROPERTY_DOUBLE, &three), 0);
    // The choice shares the option word with other flags. Setting 3 turns 0x18 into 0x1B: the
    // choice goes into the low bits and the 0x18 already there survives.
    EXPECT_EQ(program.options, 0x1Bu);
    double value = 0;
    EXPECT_EQ(use.table->getValue(2, PROPERTY_DOUBLE, &value), 0);
    EXPECT_EQ(value, 3.0);
    EXPECT_EQ(heard.events, (std::vector<std::pair<int, int>>{{2, 2}}));
    use.table->unadvise(&Heard::record, &heard);
}

TEST(ProgramParameterTable, StepsAreNumberedOnAndTheirNotificationsRenumbered)
{
    FULL_OPTIMIZATION_METHOD program;
    auto* find = new FindDiamondMethod;
    find->setName("Find");
    find->settings.words[FIND_WORD_FLAGS] |= FIND_DETAILS;
    program.addStep(find);
    auto* photo = new PHOTO_METHOD;  // no parameter object
    photo->setName("Photo");
    program.addStep(photo);
    auto* second = new FindDiamondMethod;
    program.addStep(second);
    TableUse use(program);
    auto* table = static_cast<ProgramParameterTable*>(use.table);
    ASSERT_EQ(table->stepCount(), 3);
    // Find: header 10, its ids 1, 2, 0 as 11-13; Photo: header 14 only;
    // the second find: header 15, 16-18.
    EXPECT_EQ(ListedIds(table, 30), (std::vector<int>{3, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18}));

    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(table->describe(14, 1, &d), 0);
    EXPECT_STREQ(d.name, "algorithm: Photo");
    EXPECT_EQ(d.editKind, 17);
    ASSERT_EQ(table->describe(12, 1, &d), 0);
    EXPECT_EQ(d.id, 12);
    EXPECT_STREQ(d.name, "N-Diamond Vorn");
    // The last step's ids end at 18, so 19 is the first number beyond the table.
    EXPECT_EQ(table->describe(19, 1, &d), 1);

    Heard heard;
    table->advise(&Heard::record, &heard);
    int on = 1;
    // The table id is the step's header plus the step's own id, so 11 under header 10 reaches id 1
    // of the first find step.
    EXPECT_EQ(table->setValue(11, PROPERTY_INT, &on), 0);
    EXPECT_TRUE(find->settings.words[FIND_WORD_FLAGS] & FIND_FIRST_ONLY);
    // Through the step's own parameter object: heard under the table's id.
    CALLBACK_LIST2* own = second->runtimeObject();
    EXPECT_EQ(own->setValue(2, PROPERTY_BOOL, &on), 0);
    own->release();
    // The second event was raised as id 2 by the step's own object and is heard as 15 + 2 = 17.
    // The first comes in once, although both the table and the step took part in the change.
    EXPECT_EQ(heard.events, (std::vector<std::pair<int, int>>{{11, 2}, {17, 2}}));
    int value = 0;
    EXPECT_EQ(table->getValue(17, PROPERTY_INT, &value), 0);
    EXPECT_EQ(value, 1);
    // A header can be described but has no value to set, so the call is refused.
    EXPECT_EQ(table->setValue(14, PROPERTY_INT, &on), 1);
    table->unadvise(&Heard::record, &heard);
}

TEST(ProgramParameterTable, TheTableOutlivesItsProgramAndLeavesNoListener)
{
    auto program = std::make_unique<FULL_OPTIMIZATION_METHOD>();
    auto* find = new FindDiamondMethod;
    program->addStep(find);
    CALLBACK_LIST2* table = program->runtimeObject();
    CALLBACK_LIST2* own = find->runtimeObject();
    EXPECT_EQ(own->uses(), 3);  // the step's, the table's and this one
    // This gives back the use just taken; the table lives on because the program holds another. It
    // therefore goes away with the program below.
    table->release();
    // The program gives its use back, the table its steps' uses (asan).
    program.reset();
    EXPECT_EQ(own->uses(), 1);
    int on = 1;
    // The parameter object may outlive its step, but it then has nothing to write to and must
    // refuse the value instead of using the freed method.
    EXPECT_EQ(own->setValue(1, PROPERTY_INT, &on), 1);  // its step is gone
    own->release();

    // A step taken out of the program outlives the table: its
    // notifications reach no freed entry (asan).
    auto kept = std::make_unique<FULL_OPTIMIZATION_METHOD>();
    FindDiamondMethod step;
    kept->addStep(&step);
    kept->runtimeObject()->release();
    // The step is a local variable, so it must leave the program before the program is destroyed;
    // programs delete the steps they still own. The table built above may still be listening to it
    // at this point.
    kept->removeStep(&step);
    kept.reset();
    CALLBACK_LIST2* stepOwn = step.runtimeObject();
    // The two uses are the step's own and the one just taken. A third would mean that the
    // destroyed table had not given its use back.
    EXPECT_EQ(stepOwn->uses(), 2);
    Heard heard;
    stepOwn->advise(&Heard::record, &heard);
    EXPECT_EQ(stepOwn->setValue(1, PROPERTY_INT, &on), 0);
    // One event under the step's own number 1, not renumbered to 11, shows that no listener of the
    // old table is involved any more.
    EXPECT_EQ(heard.events, (std::vector<std::pair<int, int>>{{1, 2}}));
    stepOwn->unadvise(&Heard::record, &heard);
    stepOwn->release();
}

}  // namespace program_steps_test
