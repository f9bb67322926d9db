/*
 * Keeps one process-wide library of cut-model groups, reads and writes it as a single record, and
 * runs the file browser actions that import models. Edits land in a clone of the active group, and
 * commit() swaps a further clone into the stored list, so the two hold separate sample objects.
 * Loading parses into a temporary library through a byte-limited stream, and the global library is
 * replaced only after that succeeds. The import actions turn a path into a model, show it on a
 * preview figure and pass it to place(), which puts it into a figure or adds it as a sample.
 */
#include "ui/diamond/CuttingSamples.h"

#include "Diamond/CalculatorRecords.h"
#include "Diamond/CutNotImplemented.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DeleteObjects.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineError.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/Stream.h"
#include "platform/Paths.h"
#include "ui/diamond/CuttingSamplePanel.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectEvents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// ---- Samples and groups ----------------------------------------------------------------------

CUTTING_SAMPLE::~CUTTING_SAMPLE()
{
    ReleaseScreenBitmap(picture1_);
    ReleaseScreenBitmap(picture2_);
    delete model_;
}

// The output is overwritten even when the answer is false, so a caller may ignore the result and
// use the empty text.
bool CUTTING_SAMPLE::getName(std::string& out) const
{
    out = name_;
    return !name_.empty();
}

// The sample keeps its reference: the pointer handed out is borrowed and must not be released by
// the caller. The same holds for the second picture and the model.
bool CUTTING_SAMPLE::getPicture1(ScreenBitmap*& out) const
{
    out = picture1_;
    return out != nullptr;
}

bool CUTTING_SAMPLE::getPicture2(ScreenBitmap*& out) const
{
    out = picture2_;
    return out != nullptr;
}

bool CUTTING_SAMPLE::getModel(DIAMOND_PRICE*& out) const
{
    out = model_;
    return out != nullptr;
}

void CUTTING_SAMPLE::setName(const char* text) { name_ = text ? text : ""; }

void CUTTING_SAMPLE::setPicture1(ScreenBitmap* bitmap)
{
    if (bitmap != picture1_)
        ReleaseScreenBitmap(picture1_);
    picture1_ = bitmap;
}

void CUTTING_SAMPLE::setPicture2(ScreenBitmap* bitmap)
{
    if (bitmap != picture2_)
        ReleaseScreenBitmap(picture2_);
    picture2_ = bitmap;
}

void CUTTING_SAMPLE::setModel(DIAMOND_PRICE* model)
{
    // Without this test, setting the model already held would delete it and then keep a dangling
    // pointer.
    if (model != model_)
        delete model_;
    model_ = model;
}

CUTTING_SAMPLE* CUTTING_SAMPLE::clone() const
{
    auto* copy = new CUTTING_SAMPLE;
    copy->name_ = name_;
    // The clone holds its own reference to the shared bitmap, since each sample's destructor
    // releases the one it has.
    RetainScreenBitmap(picture1_);
    copy->picture1_ = picture1_;
    RetainScreenBitmap(picture2_);
    copy->picture2_ = picture2_;
    copy->model_ = model_ ? model_->cloneSelf() : nullptr;
    return copy;
}

CUTTING_GROUP::~CUTTING_GROUP()
{
    for (CUTTING_SAMPLE* s : samples_)
        delete s;
}

bool CUTTING_GROUP::getName(std::string& out) const
{
    out = name_;
    return !name_.empty();
}

int CUTTING_GROUP::count() const { return static_cast<int>(samples_.size()); }

// Any index outside the list, -1 included, gives null.
CUTTING_SAMPLE* CUTTING_GROUP::sample(int i) const
{
    return i >= 0 && i < count() ? samples_[static_cast<size_t>(i)] : nullptr;
}

void CUTTING_GROUP::setName(const char* text) { name_ = text ? text : ""; }

// Null is ignored. A sample may be added only once and to one group only, because the destructor
// deletes every entry.
void CUTTING_GROUP::add(CUTTING_SAMPLE* sample)
{
    if (sample)
        samples_.push_back(sample);
}

bool CUTTING_GROUP::remove(CUTTING_SAMPLE* sample)
{
    // Only the pointer value is compared, so nothing is read through it or deleted unless this
    // group owns it.
    auto it = std::find(samples_.begin(), samples_.end(), sample);
    if (it == samples_.end())
        return false;
    samples_.erase(it);
    delete sample;
    return true;
}

CUTTING_GROUP* CUTTING_GROUP::clone() const
{
    auto* copy = new CUTTING_GROUP;
    copy->name_ = name_;
    for (const CUTTING_SAMPLE* s : samples_)
        copy->samples_.push_back(s->clone());
    return copy;
}

// ---- The library -----------------------------------------------------------------------------

CUTTING_SAMPLE_LIBRARY::~CUTTING_SAMPLE_LIBRARY() { clear(); }

void CUTTING_SAMPLE_LIBRARY::clear()
{
    // The groups and the working copy are separate objects, so each is deleted on its own.
    // Resetting active_ and edited_ as well leaves the state of a newly constructed library.
    for (CUTTING_GROUP* g : groups_)
        delete g;
    groups_.clear();
    delete copy_;
    copy_ = nullptr;
    active_ = -1;
    edited_ = false;
}

// Null for -1 is what makes activeGroup() null when nothing is selected.
CUTTING_GROUP* CUTTING_SAMPLE_LIBRARY::group(int i) const
{
    return i >= 0 && i < count() ? groups_[static_cast<size_t>(i)] : nullptr;
}

void CUTTING_SAMPLE_LIBRARY::select(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    // Uncommitted changes in the old copy are lost here, even when the same index is selected
    // again, and pointers obtained from workingCopy() become invalid.
    delete copy_;
    copy_ = nullptr;
    active_ = index;
    if (CUTTING_GROUP* g = group(index))
        copy_ = g->clone();
    edited_ = false;
}

void CUTTING_SAMPLE_LIBRARY::assign(const CUTTING_SAMPLE_LIBRARY* other)
{
    // clear() would destroy the source if a library were assigned to itself.
    if (other == this)
        return;
    clear();
    if (!other)
        return;
    active_ = other->active_;
    edited_ = other->edited_;
    for (const CUTTING_GROUP* g : other->groups_)
        groups_.push_back(g->clone());
    // The copy is cloned from the other copy and not from the active group, because an edited copy
    // may differ from its stored group.
    copy_ = other->copy_ ? other->copy_->clone() : nullptr;
}

CUTTING_GROUP* CUTTING_SAMPLE_LIBRARY::addGroup(const CUTTING_GROUP* source)
{
    CUTTING_GROUP* group = nullptr;
    if (source) {
        // Cloning comes before select() below, which deletes the working copy, so the source may
        // itself be the working copy. A source without a name gives a group without a name.
        group = source->clone();
        std::string name;
        if (source->getName(name))
            group->setName(("Copy of " + name).c_str());
    } else {
        group = new CUTTING_GROUP;
        group->setName("Group");
    }
    // The count before the append is the index of the new group. The returned pointer is the
    // stored group; the editable clone is workingCopy().
    const int at = count();
    groups_.push_back(group);
    select(at);
    return group;
}

// The active index is not shifted. With three groups and index 2 active, removing the first leaves
// two, so activeGroup() is null and commit() does nothing until another select().
void CUTTING_SAMPLE_LIBRARY::removeGroup(CUTTING_GROUP* group)
{
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end())
        return;
    groups_.erase(it);
    delete group;
}

void CUTTING_SAMPLE_LIBRARY::removeSampleFromCopy(CUTTING_SAMPLE* sample)
{
    if (copy_)
        copy_->remove(sample);
}

void CUTTING_SAMPLE_LIBRARY::commit()
{
    CUTTING_GROUP* stored = activeGroup();
    if (!copy_ || !stored)
        return;
    // Storing a clone keeps later edits of the working copy out of the stored group until the next
    // commit. Pointers into the working copy stay valid, while pointers to the old stored group or
    // its samples do not.
    CUTTING_GROUP* fresh = copy_->clone();
    std::string name;
    // A new name given only to the working copy is therefore not carried into the list.
    if (stored->getName(name))
        fresh->setName(name.c_str());
    groups_[static_cast<size_t>(active_)] = fresh;
    delete stored;
}

CUTTING_SAMPLE_LIBRARY& CuttingSampleLibrary()
{
    // Constructed on the first call, so code that runs during static initialisation can use it
    // too.
    static CUTTING_SAMPLE_LIBRARY library;
    return library;
}

// ---- The record ------------------------------------------------------------------------------

namespace {

// A text is a four-byte length followed by its bytes without a terminator: "Oval" takes 4 + 4 = 8.
int CuttingSamplesTextSize(const std::string& text) { return 4 + static_cast<int>(text.size()); }

void CuttingSamplesWriteText(STREAM& stream, const std::string& text)
{
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    if (!text.empty())
        stream.write(text.data(), static_cast<int>(text.size()));
}

// Two four-byte dimensions, then one byte per pixel: 40 by 30 takes 8 + 1200 = 1208 bytes.
int CuttingSamplesPictureSize(const ScreenBitmap* p)
{
    return 8 + (p->width > 0 && p->height > 0 ? p->width * p->height : 0);
}

void CuttingSamplesWritePicture(STREAM& stream, const ScreenBitmap* p)
{
    WriteI32(stream, p->width);
    WriteI32(stream, p->height);
    if (p->width > 0 && p->height > 0 && p->pixels && p->pixels->pixels())
        stream.write(p->pixels->pixels(), p->width * p->height);
}

// Must count what CuttingSamplesWriteSample writes, since the section size is stored ahead of the
// data. The leading 1 is the flag byte: a sample with only the name "Oval" takes 1 + 8 = 9 bytes.
int CuttingSamplesSampleSize(STREAM& stream, const CUTTING_SAMPLE& s)
{
    int size = 1;
    std::string name;
    ScreenBitmap* picture = nullptr;
    DIAMOND_PRICE* model = nullptr;
    if (s.getName(name))
        size += CuttingSamplesTextSize(name);
    if (s.getModel(model))
        size += CuttingRecordSize(stream, model);
    if (s.getPicture1(picture))
        size += CuttingSamplesPictureSize(picture);
    if (s.getPicture2(picture))
        size += CuttingSamplesPictureSize(picture);
    return size;
}

void CuttingSamplesWriteSample(STREAM& stream, const CUTTING_SAMPLE& s)
{
    std::string name;
    ScreenBitmap* picture1 = nullptr;
    ScreenBitmap* picture2 = nullptr;
    DIAMOND_PRICE* model = nullptr;
    const bool named = s.getName(name);
    const bool modelled = s.getModel(model);
    const bool first = s.getPicture1(picture1);
    const bool second = s.getPicture2(picture2);
    // The same four answers choose the flags and the parts written after them, so the two agree. A
    // sample with a name and only the second picture gets 1 | 8 = 9.
    const unsigned char flags = (named ? CUTTING_SAMPLE_FLAG_NAME : 0) | (modelled ? CUTTING_SAMPLE_FLAG_MODEL : 0) |
        (first ? CUTTING_SAMPLE_FLAG_PICTURE1 : 0) | (second ? CUTTING_SAMPLE_FLAG_PICTURE2 : 0);
    stream.write(&flags, 1);
    if (named)
        CuttingSamplesWriteText(stream, name);
    if (modelled)
        WriteCutting(stream, model);
    if (first)
        CuttingSamplesWritePicture(stream, picture1);
    if (second)
        CuttingSamplesWritePicture(stream, picture2);
}

// A name, empty or not, and a four-byte sample count come first: an empty group called "Group"
// takes 4 + 5 + 4 = 13 bytes.
int CuttingSamplesGroupSize(STREAM& stream, const CUTTING_GROUP& g)
{
    std::string name;
    g.getName(name);
    int size = CuttingSamplesTextSize(name) + 4;
    for (int i = 0; i < g.count(); ++i)
        size += CuttingSamplesSampleSize(stream, *g.sample(i));
    return size;
}

void CuttingSamplesWriteGroup(STREAM& stream, const CUTTING_GROUP& g)
{
    std::string name;
    g.getName(name);
    CuttingSamplesWriteText(stream, name);
    WriteI32(stream, g.count());
    for (int i = 0; i < g.count(); ++i)
        CuttingSamplesWriteSample(stream, *g.sample(i));
}

// Reads through another stream and no further than its budget (the
// section's bytes): a read beyond it is the stream error, and counts and
// texts are judged against what is left of it.
class SECTION_BUDGET_STREAM : public STREAM {
public:
    SECTION_BUDGET_STREAM(STREAM& inner, int64_t budget) : inner_(inner), left_(budget) {}

    int read(void* buffer, int n) override
    {
        // The budget is charged before the inner stream is touched, so a read that would leave the
        // section throws without consuming input.
        take(n);
        return inner_.read(buffer, n);
    }
    int readObjectRef(OBJECT*& object) override
    {
        // A reference is charged as four bytes of the section.
        take(4);
        return inner_.readObjectRef(object);
    }
    // This stream is for input only, so both writers raise the stream error.
    int write(const void*, int) override { ThrowStreamError(); }
    int writeObjectRef(const OBJECT*) override { ThrowStreamError(); }
    int skip(int n) override
    {
        // A negative count skips nothing.
        skipInput(n < 0 ? 0 : static_cast<uint64_t>(n));
        return 1;
    }
    int64_t left() const { return left_; }
    void take(int64_t n)
    {
        if (n < 0 || n > left_)
            ThrowStreamError();
        left_ -= n;
    }

protected:
    // Reports the rest of the section and not of the whole stream, so a count that would fit the
    // file but not the section can be refused.
    int64_t available() override { return left_; }
    void skipInput(uint64_t n) override
    {
        if (n > static_cast<uint64_t>(left_))
            ThrowStreamError();
        char scratch[4096];
        while (n > 0) {
            const int step = static_cast<int>(std::min<uint64_t>(n, sizeof scratch));
            // Going through read() charges the budget step by step, so it must not be charged here
            // as well. Skipping 10000 bytes takes steps of 4096, 4096 and 1808.
            read(scratch, step);
            n -= static_cast<uint64_t>(step);
        }
    }

private:
    STREAM& inner_;
    int64_t left_;
};

// n bytes read in steps, so that what is held grows only with the bytes
// that are really there (the section size may lie).
std::string CuttingSamplesReadBytes(SECTION_BUDGET_STREAM& stream, int64_t n)
{
    if (n < 0 || n > stream.left())
        ThrowStreamError();
    constexpr int64_t kStep = 1 << 16;
    std::string bytes;
    while (static_cast<int64_t>(bytes.size()) < n) {
        // With steps of 65536, 150000 bytes arrive as 65536, 65536 and 18928. If the input ends
        // early and the read throws, at most one step was allocated in vain.
        const int64_t step = std::min(kStep, n - static_cast<int64_t>(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(step));
        stream.read(bytes.data() + at, static_cast<int>(step));
    }
    return bytes;
}

// The length is counted in units of one byte, so it cannot exceed what is left of the section.
std::string CuttingSamplesReadText(SECTION_BUDGET_STREAM& stream)
{
    return CuttingSamplesReadBytes(stream, stream.readCount(1));
}

// A picture; null for one of width or height 0.
ScreenBitmap* CuttingSamplesReadPicture(SECTION_BUDGET_STREAM& stream)
{
    const int32_t width = ReadI32(stream);
    const int32_t height = ReadI32(stream);
    if (width < 0 || height < 0)
        ThrowStreamError();
    if (width == 0 || height == 0)
        return nullptr;
    // The product is formed in 64 bits: 70000 by 70000 is 4900000000, which would overflow an int
    // but here simply fails the budget check. The pixels are read before the bitmap is created, so
    // made-up dimensions allocate no bitmap.
    const std::string pixels = CuttingSamplesReadBytes(stream, int64_t(width) * int64_t(height));
    ScreenBitmap* bitmap = CreateScreenBitmap(width, height);
    if (!bitmap || !bitmap->pixels || !bitmap->pixels->pixels()) {
        // The throw leaves no owner behind, so a bitmap that came without a pixel buffer is
        // released first.
        ReleaseScreenBitmap(bitmap);
        ThrowStreamError();
    }
    std::memcpy(bitmap->pixels->pixels(), pixels.data(), pixels.size());
    return bitmap;
}

CUTTING_SAMPLE* CuttingSamplesReadSample(SECTION_BUDGET_STREAM& stream)
{
    // Any read below may throw; the unique_ptr then destroys the sample with the parts already
    // set. The order name, model, first picture, second picture has to match
    // CuttingSamplesWriteSample.
    auto sample = std::make_unique<CUTTING_SAMPLE>();
    unsigned char flags = 0;
    stream.read(&flags, 1);
    if (flags & CUTTING_SAMPLE_FLAG_NAME)
        sample->setName(CuttingSamplesReadText(stream).c_str());
    if (flags & CUTTING_SAMPLE_FLAG_MODEL)
        sample->setModel(ReadCutting(stream));
    if (flags & CUTTING_SAMPLE_FLAG_PICTURE1)
        sample->setPicture1(CuttingSamplesReadPicture(stream));
    if (flags & CUTTING_SAMPLE_FLAG_PICTURE2)
        sample->setPicture2(CuttingSamplesReadPicture(stream));
    return sample.release();
}

CUTTING_GROUP* CuttingSamplesReadGroup(SECTION_BUDGET_STREAM& stream)
{
    auto group = std::make_unique<CUTTING_GROUP>();
    group->setName(CuttingSamplesReadText(stream).c_str());
    // A sample takes at least its flag byte, hence the unit of 1.
    const uint32_t n = stream.readCount(1);
    for (uint32_t i = 0; i < n; ++i)
        group->add(CuttingSamplesReadSample(stream));
    return group.release();
}

}  // namespace

int CUTTING_SAMPLE_LIBRARY::recordSize(STREAM& stream) const
{
    // Four bytes each for the group count and the active index, and one for the state of the copy.
    // An empty library therefore has a body of 9 bytes.
    int size = 8 + 1;
    for (const CUTTING_GROUP* g : groups_)
        size += CuttingSamplesGroupSize(stream, *g);
    // The copy is counted under the same condition under which writeRecord stores it. An unedited
    // copy is left out because the reader can clone it from the active group.
    if (copy_ && edited_)
        size += CuttingSamplesGroupSize(stream, *copy_);
    return STREAM::sectionSizesLength(1) + size;
}

void CUTTING_SAMPLE_LIBRARY::writeRecord(STREAM& stream) const
{
    // recordSize includes the section header, but the size stored in that header covers only the
    // body.
    const int section = recordSize(stream) - STREAM::sectionSizesLength(1);
    stream.writeSectionSizes(1, &section);
    WriteI32(stream, count());
    WriteI32(stream, active_);
    for (const CUTTING_GROUP* g : groups_)
        CuttingSamplesWriteGroup(stream, *g);
    const unsigned char state = !copy_ ? CUTTING_COPY_NONE : edited_ ? CUTTING_COPY_STORED : CUTTING_COPY_ACTIVE;
    stream.write(&state, 1);
    if (state == CUTTING_COPY_STORED)
        CuttingSamplesWriteGroup(stream, *copy_);
}

void CUTTING_SAMPLE_LIBRARY::readRecord(STREAM& stream)
{
    clear();
    int sections = 0;
    int stored = 0;
    int size = 0;
    stream.readSectionSizes(sections, 1, &stored, &size);
    // A missing or empty section leaves the library empty and is not an error.
    if (sections < 1 || size <= 0)
        return;
    SECTION_BUDGET_STREAM body(stream, size);
    // The smallest group takes 8 bytes, an empty name's length and a sample count, so a section
    // with 80 bytes left can hold no more than 10 groups.
    const uint32_t n = body.readCount(8);
    const int32_t active = ReadI32(body);
    for (uint32_t i = 0; i < n; ++i)
        groups_.push_back(CuttingSamplesReadGroup(body));
    unsigned char state = 0;
    body.read(&state, 1);
    if (state == CUTTING_COPY_ACTIVE) {
        // This needs the groups already read, because select() checks the index against them and
        // clones from them. When the record has no copy, the index read is dropped and active_
        // stays -1.
        select(active);
    } else if (state == CUTTING_COPY_STORED) {
        // select() is not used here: it would replace the stored copy by a fresh clone and clear
        // the edited flag, losing the uncommitted edits.
        copy_ = CuttingSamplesReadGroup(body);
        active_ = active;
        edited_ = true;
    }
    // The rest of the section belongs to a newer writer.
    if (body.left() > 0)
        body.skip(static_cast<int>(body.left()));
}

bool CUTTING_SAMPLE_LIBRARY::load(const char* path, const char* command)
{
    if (!path)
        return false;
    CUTTING_SAMPLE_FILE file;
    // With a command name the reading goes through the variant that takes it. Without one, the
    // error state thrown by a damaged record is caught here and becomes a plain false.
    if (command) {
        if (!ReadProjectObjectFor(command, path, &file, "cutting sample list"))
            return false;
    } else {
        try {
            if (!ReadProjectObject(path, &file))
                return false;
        } catch (const _ErrorState&) {
            return false;
        }
    }
    // Reached only after a successful read, when the global library has been replaced and pointers
    // to its old groups are invalid. With no caller to spare, every open panel refills both lists.
    RefreshCuttingSamplePanels(nullptr);
    return true;
}

bool CUTTING_SAMPLE_LIBRARY::save(const char* path) const
{
    CUTTING_SAMPLE_FILE file;
    return path && SaveProjectObjects(&file, path, 0, 0);
}

// The object carries no data of its own: size, writing and reading all work on the global library.
int CUTTING_SAMPLE_FILE::getType() const { return CUTTING_SAMPLE_FILE_TYPE; }

int CUTTING_SAMPLE_FILE::getSize(STREAM& stream) { return CuttingSampleLibrary().recordSize(stream); }

void CUTTING_SAMPLE_FILE::write(STREAM& stream) { CuttingSampleLibrary().writeRecord(stream); }

void CUTTING_SAMPLE_FILE::read(STREAM& stream)
{
    CUTTING_SAMPLE_LIBRARY fresh;
    fresh.readRecord(stream);
    // assign() clones the groups, so the temporary library can be destroyed on return. If
    // readRecord throws, this line is not reached.
    CuttingSampleLibrary().assign(&fresh);
}

int LoadCuttingSamplesCommand(int argc, char** argv)
{
    // The command itself is argv[0] and the path argv[1], so fewer than two entries means that no
    // file was given. The result is 1 on success and 0 otherwise.
    if (argc < 2)
        return 0;
    return CuttingSampleLibrary().load(argv[1], argv[0]) ? 1 : 0;
}

namespace {
// Constructed during static initialisation, it ties the command name to its function without a
// call from elsewhere.
CommandBinding gCuttingSamplesBinding("LoadCuttingSamples", &LoadCuttingSamplesCommand);
}  // namespace

// ---- Import of a cut model -------------------------------------------------------------------

int ImportKindOfPath(const char* path)
{
    const char* extension = GetFileExtension(path);
    if (!extension)
        return 0;
    // Letter case does not matter, and both spellings give the same kind: "a.TSMX" is treated like
    // "a.tsm".
    if (EqualsNoCase(extension, "tsm") || EqualsNoCase(extension, "tsmx"))
        return IMPORT_KIND_TSM;
    if (EqualsNoCase(extension, "asc"))
        return IMPORT_KIND_ASC;
    if (EqualsNoCase(extension, "gvn"))
        return IMPORT_KIND_GVN;
    return 0;
}

std::string GemCadNameOfPath(const char* path)
{
    if (!path)
        return "";
    const std::string text(path);
    const size_t slash = text.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = text.find_last_of('.');
    // A dot before the last separator belongs to a folder. In "dir.old/oval" the name starts at 8
    // and the dot is at 3, so the result is "oval"; "cuts/oval.v2.asc" gives "oval.v2".
    const size_t end = dot == std::string::npos || dot < start ? text.size() : dot;
    return text.substr(start, end - start);
}

// Only the first side is looked at; a null model or one without sides counts as not facing up.
bool ModelFacesUp(const POLYHEDRON* model)
{
    return model && model->sideCount > 0 && model->sides && model->sides[0].plane.normal.z > 0;
}

namespace {

// A model without geometry is replaced by its recalculated copy.
DIAMOND_PRICE* NormaliseImportedModel(DIAMOND_PRICE* model)
{
    if (!model || model->vertexCount > 0)
        return model;
    DIAMOND_PRICE* copy = model->cloneSelf();
    delete model;
    return copy;
}

// Null when the file cannot be read, when the design yields no stone, or when the stone rejects
// the polyhedron. The unique_ptrs free the partial results on each of these ways out, and the
// caller owns the model returned.
DIAMOND_PRICE* ReadGemCadModel(const std::string& path)
{
    GEMCAD_DESIGN design;
    if (!design.read(platform::toNativePath(path).c_str()))
        return nullptr;
    std::string why;
    std::unique_ptr<POLYHEDRON> polyhedron(design.makeStone(why));
    if (!polyhedron)
        return nullptr;
    auto stone = std::make_unique<USERDIAMOND>();
    const GUID* guid = stone->cuttingGuid();
    stone->setCutting(guid ? *guid : GUID{}, GemCadNameOfPath(path.c_str()).c_str());
    if (!stone->setFromPolyhedron(polyhedron.get(), &design, true, false, false))
        return nullptr;
    return stone.release();
}

// Puts a model with its placement into a figure, keeping the colour.
void ReplaceFigureModel(DIAMOND_ENTRY* figure, DIAMOND_PRICE* model, const BASIS& basis)
{
    // Built while the old placement still exists, because the default colour is read from it.
    auto* placed = new PLACED_POLYHEDRON(model, basis);
    if (figure->placed)
        placed->resetColours(figure->placed->defaultColour);
    delete figure->placed;
    delete figure->model;
    figure->model = model;
    figure->placed = placed;
    figure->update();
    // Raised last, so listeners see the figure with its new model and after its update.
    RaiseObjectChanged(figure);
}

}  // namespace

IMPORT_CUTTING_ACTION::IMPORT_CUTTING_ACTION(DIAMOND_ENTRY* target) { target_.set(target); }

IMPORT_CUTTING_ACTION::~IMPORT_CUTTING_ACTION() = default;

DIAMOND_ENTRY* IMPORT_CUTTING_ACTION::previewFigure() { return static_cast<DIAMOND_ENTRY*>(preview_.get()); }

DIAMOND_ENTRY* IMPORT_CUTTING_ACTION::targetFigure() { return static_cast<DIAMOND_ENTRY*>(target_.get()); }

void IMPORT_CUTTING_ACTION::describe()
{
    site_->setMustExist(true);
    site_->setTitle("Import cutting from file");
    site_->setButtonText("OK");
    struct KIND {
        bool allowed;
        const char* extension;
        const char* label;
        int index;
        const char* filter;
    };
    // The order decides which kind gives the combined entry its label and index. Each filter holds
    // exactly one %i, filled in below with the kind's number.
    const KIND kinds[] = {
        {tsmAllowed(), "tsm", "Tsm", IMPORT_KIND_TSM, "Tessimor file (*.tsm)\n*.tsm\nTsm\n%i\n"},
        {ascAllowed(), "asc", "Asc", IMPORT_KIND_ASC, "ASCII file (*.asc)\n*.asc\nAsc\n%i\n"},
        {gvnAllowed(), "gvn", "Gvn", IMPORT_KIND_GVN, "Gelvane file (*.gvn)\n*.gvn\nGvn\n%i\n"},
    };
    std::string names;
    std::string patterns;
    const KIND* first = nullptr;
    int allowed = 0;
    for (const KIND& k : kinds) {
        if (!k.allowed)
            continue;
        names += (allowed ? "," : "") + std::string(k.extension);
        patterns += (allowed ? ";*." : "*.") + std::string(k.extension);
        if (!first)
            first = &k;
        ++allowed;
    }
    // With a single kind allowed, a combined entry would only repeat the one below. When just asc
    // and gvn are allowed, it reads "Diamond files (asc,gvn)" with the patterns "*.asc;*.gvn", the
    // label "Asc" and the index 13.
    if (allowed >= 2) {
        const std::string combined = "Diamond files (" + names + ")\n" + patterns + "\n" + first->label + "\n" +
            std::to_string(first->index) + "\n";
        site_->addFileType(combined.c_str());
    }
    for (const KIND& k : kinds) {
        if (!k.allowed)
            continue;
        char text[128];
        std::snprintf(text, sizeof text, k.filter, k.index);
        site_->addFileType(text);
    }
}

// The caller owns the result. An empty path, an unknown extension, a kind this action does not
// allow and a failed read all give null.
DIAMOND_PRICE* IMPORT_CUTTING_ACTION::loadPath(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    const int kind = ImportKindOfPath(path.c_str());
    if ((kind == IMPORT_KIND_TSM && tsmAllowed()) || (kind == IMPORT_KIND_GVN && gvnAllowed()))
        return NormaliseImportedModel(LoadCutFile(path.c_str()));
    if (kind == IMPORT_KIND_ASC && ascAllowed())
        return NormaliseImportedModel(ReadGemCadModel(path));
    return nullptr;
}

// The answer false makes selectionChanged() use a default placement and place() keep the figure's
// current one.
bool IMPORT_CUTTING_ACTION::initialBasis(BASIS&, DIAMOND_PRICE*, DIAMOND_PRICE*, const BASIS*) { return false; }

void IMPORT_CUTTING_ACTION::selectionChanged()
{
    if (!previewEnabled())
        return;
    std::string path;
    site_->getPath(path);
    DIAMOND_PRICE* model = loadPath(path);
    const bool loaded = model != nullptr;
    BASIS basis;
    if (!initialBasis(basis, model, nullptr, nullptr))
        basis = BASIS();
    if (!model) {
        // A selection that cannot be loaded still gets a model, so the preview does not go on
        // showing the previous file's stone.
        model = new CUT_NOT_IMPLEMENTED();
        model->recalculate();
    }
    // One preview figure serves all selections: the first creates it, later ones only swap its
    // model. Either way the figure owns the model from here on.
    if (DIAMOND_ENTRY* figure = previewFigure()) {
        ReplaceFigureModel(figure, model, basis);
    } else {
        figure = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, basis));
        preview_.set(figure);
        RaiseObjectCreated(figure);
    }
    SetObjectName(previewFigure(), model->cuttingName());
    RepaintDesktop();
    site_->setButtonText(loaded ? "OK" : "None");
}

// Consumes the model on each path. Having no target counts as success, so run() shows no failure
// message for it.
bool IMPORT_CUTTING_ACTION::place(DIAMOND_ENTRY* target, DIAMOND_PRICE* model)
{
    if (!target) {
        delete model;
        return true;
    }
    BASIS basis;
    BASIS old;
    // The old placement and the old model must be consulted before ReplaceFigureModel, which
    // deletes both.
    target->getBasis(old);
    if (!initialBasis(basis, model, target->model, &old))
        basis = old;
    ReplaceFigureModel(target, model, basis);
    SetObjectName(target, model->cuttingName());
    RepaintDesktop();
    return true;
}

void IMPORT_CUTTING_ACTION::run()
{
    std::string path;
    site_->getPath(path);
    // place() is called only with a loaded model. A false from either step leads to the message
    // and the refusal.
    if (DIAMOND_PRICE* model = loadPath(path); model && place(targetFigure(), model))
        return;
    ShowMessage("Warning !", failureText(), "OK", nullptr, nullptr);
    site_->refuse();
}

void IMPORT_CUTTING_ACTION::destroy()
{
    if (OBJECT* figure = preview_.get()) {
        // The reference is cleared before the figure goes, so the action no longer points at it
        // during the deletion events.
        preview_.set(nullptr);
        // DeleteObject tells the window controls and raises the event.
        OBJECT holder;
        // DeleteObject is given a holder, so the figure is linked to a temporary one. The target
        // figure is not touched.
        LinkObjects(&holder, figure);
        DeleteObject(&holder);
        RepaintDesktop();
    }
    // The action must have been created with new, and no member may be used after this.
    delete this;
}

bool LOAD_SAMPLE_ACTION::initialBasis(BASIS& out, DIAMOND_PRICE* model, DIAMOND_PRICE* previous, const BASIS* placement)
{
    SPIN spin;
    spin.setIdentity();
    // A null model counts as not facing up. In the preview there is no previous model, so a stone
    // that faces up is turned and any other stays as it is.
    if (ModelFacesUp(model) != ModelFacesUp(previous)) {
        // As a quaternion, a turn by 180 degrees about x has w = cos 90 = 0 and x = sin 90 = 1,
        // which sends the z axis to its opposite.
        spin.w = 0;
        spin.x = 1;
    }
    const BASIS turn(spin, DEVORU(0, 0, 0), 1.0, 0);
    out = placement ? (*placement >> turn) : turn;
    return true;
}

bool LOAD_SAMPLE_ACTION::place(DIAMOND_ENTRY*, DIAMOND_PRICE* model)
{
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    CUTTING_GROUP* copy = library.workingCopy();
    // Without an active group there is nowhere to put the sample. The model is still consumed, and
    // the answer true keeps run() from reporting a failure.
    if (!library.activeGroup() || !copy) {
        delete model;
        return true;
    }
    auto* sample = new CUTTING_SAMPLE;
    sample->setName(model->cuttingName());
    sample->setModel(model);
    // The sample joins the working copy first, and commit() then stores a clone of the whole copy.
    // Any other uncommitted changes in the copy are stored along with it.
    copy->add(sample);
    library.commit();
    // Null spares no panel, so every open one refills its sample list.
    RefreshCuttingSampleLists(nullptr);
    return true;
}

FILE_BROWSER* OpenImportCutting(IMPORT_CUTTING_ACTION* action) { return OpenFileDialogForObject(action); }
