/*
 * Re-grades the diamonds that pass through an optimisation run and saves the step's settings as a
 * record. The method object holds one parameter word and hands it to the process it makes. That
 * process alternates between two states: it spawns a child task to fetch an input, then handles
 * what arrived on the next step. Stored diamonds and markings share one work figure, which is
 * loaded, graded and copied out before its next use.
 */
#include "Marking/programs/AppraiserMethod.h"

#include "glue_vc/ScopeGuards.h"
#include "Diamond/CuttingFigures.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"
#include "document/StreamFields.h"
#include "glue_vc/Text.h"
#include "scan/FigureGrade.h"
#include "optimise/ProcessEnvironment.h"

#include <cstdio>
#include <memory>

namespace {

const char kAppraiserTag[] = "DAP1";
// Tags are compared as numbers: "DAP1" reads as 0x31504144, which is above this value, so the
// section header is read for it.
constexpr int32_t kAppraiserTagDap0 = 0x30504144;

}  // namespace

int APPRAISER_METHOD::getSize(STREAM& stream)
{
    // The 8 bytes are the 4-byte tag and the 4-byte word that write() puts before the base record.
    return OPTIMIZATION_METHOD::getSize(stream) + STREAM::sectionSizesLength(0) + 8;
}

void APPRAISER_METHOD::write(STREAM& stream)
{
    stream.write(kAppraiserTag, 4);
    WriteI32(stream, word);
    OPTIMIZATION_METHOD::write(stream);
    stream.writeSectionSizes(0, nullptr);
}

void APPRAISER_METHOD::read(STREAM& stream)
{
    const std::unique_ptr<char[]> oldName(StrDup(getName()));
    {
        // The base read can change the name before a later read throws, so the old name is put
        // back. The word needs no undo because it is assigned last.
        const OnThrow undoOnThrow([&] { setName(oldName.get()); });
        const int32_t tag = ReadI32(stream);
        const int32_t stored = ReadI32(stream);
        OPTIMIZATION_METHOD::read(stream);
        if (tag > kAppraiserTagDap0) {
            int count = 0;
            stream.readSectionSizes(count, 0);
        }
        word = stored;
    }
}

OPTIMIZATION_METHOD* APPRAISER_METHOD::clone() const
{
    auto* copy = new APPRAISER_METHOD(word);
    copy->setName(getName());
    return copy;
}

ProcessNode* APPRAISER_METHOD::makeProcess() const { return new AppraiserProcess(word); }

AppraiserProcess::AppraiserProcess(int32_t word) : word_(word) {}

AppraiserProcess::~AppraiserProcess()
{
    delete child_;
    if (figure_) {
        OBJECT holder;
        LinkObjects(&holder, figure_);
        DeleteObject(&holder);
    }
}

int AppraiserProcess::step()
{
    if (state_ == 1) {
        // The child gets the addresses of item_ and status_, so they are looked at only on the
        // next step, in state 2.
        child_ = spawnChild(&item_, &status_);
        state_ = 2;
        return 0;
    }
    delete child_;
    child_ = nullptr;
    state_ = 1;
    if (status_ == PROCESS_FINISHED) {
        closeOutput();
        return 1;
    }
    if (status_ != PROCESS_READY || !item_)
        return 0;
    if (IsDiamondStorage(item_))
        gradeStored(item_);
    else if (IsMarking(item_))
        gradeMarking(static_cast<MARKING*>(item_));
    return 0;
}

bool AppraiserProcess::makeFigure()
{
    if (!figure_)
        figure_ = MakeDefaultBrilliantFigure();
    return figure_ != nullptr;
}

void AppraiserProcess::gradeFigure(int n)
{
    char key[32];
    std::snprintf(key, sizeof key, "DiamondData%i", n);
    auto* data = static_cast<OBJECT*>(findObject(key));
    if (!data)
        data = static_cast<OBJECT*>(findObject("DiamondData1"));
    auto* environ = static_cast<OBJECT*>(findObject("Environ"));
    BAG* bag = IsBag(environ) ? static_cast<BAG*>(environ) : nullptr;
    AssignFigureGrade(*figure_, GetDiamondAppraiser(environment()), bag, data, word_ & APPRAISER_KIND_MASK);
}

void AppraiserProcess::gradeStored(OBJECT* item)
{
    if (!makeFigure())
        return;
    static_cast<DIAMOND_STORAGE*>(item)->assignToFigure(*figure_);
    // A word of 0x32 gives entry 3 and grading kind 2. The default word 2 gives entry 0, so
    // "DiamondData0" is looked up before the fallback.
    gradeFigure((word_ & APPRAISER_DATA_MASK) >> APPRAISER_DATA_SHIFT);
    auto* graded = new DIAMOND_STORAGE;
    graded->assignFromFigure(*figure_);
    postResult(graded);
}

void AppraiserProcess::gradeMarking(MARKING* marking)
{
    if (!makeFigure())
        return;
    for (int i = 0; i < marking->diamondCount(); ++i) {
        DIAMOND_STORAGE* diamond = marking->getDiamond(i);
        if (!diamond)
            continue;
        diamond->assignToFigure(*figure_);
        // Entries count from 1 and follow the index, so an empty slot still uses up its number:
        // index 2 takes "DiamondData3" even if index 1 is null.
        gradeFigure(i + 1);
        diamond->assignFromFigure(*figure_);
    }
    marking->updateName();
    postResult(marking);
}
