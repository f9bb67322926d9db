#include "Marking/MarkingOutPanel.h"
#include "Marking/MarkingModel.h"
#include "Marking/ProcessValues.h"
#include "document/RecordInput.h"

#include "document/TypeRegistry.h"
#include "Geometry/ReservedBlock.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/DiamondStorage.h"
#include "document/Inclusion3D.h"
#include "mainlib/Stream.h"
#include "Diamond/CalculatorRecords.h"
#include "appraise/FormCalculation.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "optimise/PlacementComparator.h"
#include "platform/Paths.h"
#include "Device/MarkingPanelView.h"
#include "mainlib/TerminalOutput.h"
#include "ui/GradeClassSection.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr uint32_t Tag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

constexpr uint32_t TAG_MP01 = Tag("MP01");
constexpr uint32_t TAG_MP02 = Tag("MP02");
constexpr uint32_t TAG_MP04 = Tag("MP04");
constexpr uint32_t TAG_MP05 = Tag("MP05");
constexpr uint32_t TAG_MPP2 = Tag("MPP2");
constexpr uint32_t TAG_MPP4 = Tag("MPP4");
constexpr uint32_t TAG_MPP6 = Tag("MPP6");
constexpr uint32_t TAG_DIR0 = Tag("Dir0");

constexpr int kProgramRows = 8;
constexpr int kHistoryBlocks = 12;
constexpr int kIntFields = 11;
constexpr int kRealFields = 7;
constexpr int kProcessValuesPart0 = 128;
constexpr int kPanelSections = 6;
constexpr int kUnusedDoubles = RESERVED_BLOCK_BYTES / 8;

// Passes over n bytes of input.
void SkipInput(STREAM& stream, uint32_t n)
{
    RECORD_INPUT(stream, n).skipRest();
}

// A history block: u32 count, then count references. Read one by one, so
// a count beyond the data fails at its end.
std::vector<OBJECT*> ReadHistory(STREAM& stream)
{
    const uint32_t count = ReadU32(stream);
    std::vector<OBJECT*> objects;
    for (uint32_t i = 0; i < count; ++i) {
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        objects.push_back(object);
    }
    return objects;
}

// A list selection: "Dir0", u32 m, m x {reference, u32 state}.
void SkipSelection(STREAM& stream)
{
    ReadU32(stream);
    const uint32_t count = ReadU32(stream);
    for (uint32_t i = 0; i < count; ++i) {
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        ReadU32(stream);
    }
}

void WriteEmptySelection(STREAM& stream)
{
    WriteU32(stream, TAG_DIR0);
    WriteU32(stream, 0);
}

void WriteZeros(STREAM& stream, int n)
{
    static const unsigned char zeros[256] = {};
    while (n > 0) {
        const int step = n < 256 ? n : 256;
        stream.write(zeros, step);
        n -= step;
    }
}

OBJECT* NewMarkingPanelObject()
{
    return new MarkingOutPanel;
}

}  // namespace

// ---- MARKING_ENVIRONMENT ---------------------------------------------------------------------

MARKING_ENVIRONMENT::MARKING_ENVIRONMENT() = default;

MARKING_ENVIRONMENT::~MARKING_ENVIRONMENT()
{
    for (ENTRY& e : entries_)
        delete e.ref;
}

int MARKING_ENVIRONMENT::getType() const
{
    return MARKING_ENVIRONMENT_TYPE;
}

const char* MARKING_ENVIRONMENT::getTypeName() const
{
    return "BAG";
}

void MARKING_ENVIRONMENT::prune()
{
    for (size_t i = 0; i < entries_.size();) {
        if (!entries_[i].ref->get()) {
            delete entries_[i].ref;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void MARKING_ENVIRONMENT::add(OBJECT* object, uint32_t flags)
{
    if (!object)
        return;
    prune();
    for (ENTRY& e : entries_) {
        if (e.ref->get() == object) {
            e.flags = flags;
            return;
        }
    }
    entries_.push_back({new OBJECT_REF(object), flags});
}

void MARKING_ENVIRONMENT::remove(OBJECT* object)
{
    prune();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].ref->get() == object) {
            delete entries_[i].ref;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

int MARKING_ENVIRONMENT::count()
{
    prune();
    return static_cast<int>(entries_.size());
}

OBJECT* MARKING_ENVIRONMENT::objectAt(int index, uint32_t* flags)
{
    prune();
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return nullptr;
    if (flags)
        *flags = entries_[static_cast<size_t>(index)].flags;
    return entries_[static_cast<size_t>(index)].ref->get();
}

// ---- MarkingOutPanel -------------------------------------------------------------------------

const char* const MarkingOutPanel::kObjectFieldNames[kObjectFieldCount] = {
    "photoObject",      "contourObject",   "modelObject",  "optimizeDiamond1", "optimizeDiamond2",
    "optimizeProgram", "simpleObject",    "defectObject", "environObject",
};

MarkingOutPanel::MarkingOutPanel()
{
    for (int i = 0; i < kObjectFieldCount; ++i)
        fields_[i].name = kObjectFieldNames[i];
    fields_[kObjectFieldCount].name = "model3Object";
}

MARKING_MODEL* MarkingOutPanel::markingModel()
{
    if (!markingModel_)
        markingModel_ = MakeMarkingModel();
    return markingModel_;
}

PROCESS_VALUES* MarkingOutPanel::processValues()
{
    if (!processValues_) {
        processValues_ = new PROCESS_VALUES;
        processValues_->addRef();
        processValues_->reset();
    }
    return processValues_;
}

MarkingOutPanel::~MarkingOutPanel()
{
    if (model)
        model->detach();
    model = nullptr;
    solutions.listener = nullptr;
    std::vector<MARKING*> owned;
    getSolutions(owned);
    solutions.clear();
    for (MARKING* m : owned)
        delete m;
    delete environment_;
    delete shown_;
    delete markingModel_;
    if (processValues_)
        processValues_->release();
}

MARKING* MarkingOutPanel::currentMarking() const
{
    if (shown_)
        return shown_;
    LIST_NODE* first = solutions.first();
    OBJECT* object = first ? first->getObject() : nullptr;
    return IsMarking(object) ? static_cast<MARKING*>(object) : nullptr;
}

void MarkingOutPanel::showMarking(const MARKING* marking, const char* label)
{
    delete shown_;
    shown_ = marking ? marking->clone() : nullptr;
    shownLabel_ = label ? label : "";
}

int MarkingOutPanel::getType() const
{
    return MARKING_PANEL_TYPE;
}

const char* MarkingOutPanel::getTypeName() const
{
    return "Marking Panel";
}

void MarkingOutPanel::setListener(MARKING_PANEL_LISTENER* listener)
{
    model = listener;
    solutions.listener = listener;
}

void MarkingOutPanel::addSolution(OBJECT* object)
{
    if (!IsMarking(object))
        return;
    MARKING* marking = static_cast<MARKING*>(object);
    if (holds(marking))
        return;
    solutions.add(marking);
    // Linked, so that a project save reaches the marking from the panel.
    LinkObjects(this, marking);
    if (solutions.listener)
        solutions.listener->solutionAdded(marking);
}

int MarkingOutPanel::removeSolution(MARKING* marking)
{
    if (!marking || !solutions.remove(marking))
        return 0;
    UnlinkObjects(this, marking);
    if (solutions.listener)
        solutions.listener->solutionRemoved(marking);
    return 1;
}

bool MarkingOutPanel::holds(const OBJECT* marking) const
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (n->getObject() == marking)
            return true;
    return false;
}

void MarkingOutPanel::getSolutions(std::vector<MARKING*>& out, int) const
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (OBJECT* o = n->getObject(); IsMarking(o))
            out.push_back(static_cast<MARKING*>(o));
}

MarkingOutPanel::FIELD* MarkingOutPanel::field(const char* name)
{
    if (!name)
        return nullptr;
    for (FIELD& f : fields_)
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

OBJECT* MarkingOutPanel::getFieldObject(const char* name)
{
    FIELD* f = field(name);
    return f ? f->ref.get() : nullptr;
}

int MarkingOutPanel::setFieldObject(const char* name, OBJECT* object)
{
    FIELD* f = field(name);
    if (!f)
        return 1;
    f->ref.set(object);
    return 0;
}

MARKING_ENVIRONMENT* MarkingOutPanel::getEnvironObject()
{
    OBJECT* held = getFieldObject("environObject");
    if (held && held->getType() == MARKING_ENVIRONMENT_TYPE)
        return static_cast<MARKING_ENVIRONMENT*>(held);
    if (!environment_)
        environment_ = new MARKING_ENVIRONMENT;
    setFieldObject("environObject", environment_);
    return environment_;
}

void MarkingOutPanel::addToEnvironment(OBJECT* object, uint32_t flags, bool refresh)
{
    if (object) {
        getEnvironObject()->add(object, flags | 4);
        if (IsInclusion3D(object))
            SetInclusionColorCode(static_cast<INCLUSION_3D*>(object), flags);
    }
    if (refresh)
        refreshEnvironmentList();
}

void MarkingOutPanel::refreshEnvironmentList()
{
    getEnvironObject()->count();
}

void SetInclusionColorCode(INCLUSION_3D* inclusion, uint32_t code)
{
    if (!inclusion)
        return;
    // Bytes blue, green, red, spare.
    static const uint32_t kColours[3] = {0x00FFFF00u, 0x00FF0000u, 0x0000FF00u};
    if ((code & 3) == 3) {
        static std::minstd_rand generator(std::random_device{}());
        inclusion->setColour1(static_cast<uint32_t>(generator()) & 0x00FFFFFFu);
        return;
    }
    inclusion->setColour1(kColours[code & 3]);
}

// ---- record ----------------------------------------------------------------------------------

int MarkingOutPanel::getSize(STREAM& stream)
{
    const int ref = stream.sizeofObjectRef(nullptr);
    int size = PANEL::getSize(stream);
    size += 4 + 4 + 4;                                    // tag, flags, page
    size += 3 * ref + ref + kProgramRows * ref;           // references, layer, rows
    size += 4 + ref * solutions.count();                  // solutions
    size += kHistoryBlocks * 4;                           // empty histories
    // Process page "MPP6".
    size += 4 + 4 + 4 + 4 * kIntFields + 4;
    for (FIELD* f = fields_; f != fields_ + kObjectFieldCount; ++f) {
        size += 4 + (f->ref.get() ? ref : 0);
        size += stream.sizeofString(f->text.empty() ? nullptr : f->text.c_str());
    }
    size += 4 + 4 + 8 * kRealFields + 8 + 8 + kProcessValuesPart0 + STREAM::sectionSizesLength(1);
    size += 8;                                            // target list
    size += 4;                                            // scan objects
    size += STREAM::sectionSizesLength(kPanelSections);
    size += 8 * kUnusedDoubles + 1 + 8 + 1 + 8 + 0;       // sections 6..1
    return size;
}

void MarkingOutPanel::write(STREAM& stream)
{
    PANEL::write(stream);
    WriteU32(stream, TAG_MP05);
    WriteU32(stream, programFlags | 1);
    WriteI32(stream, page);
    stream.writeObjectRef(nullptr);
    stream.writeObjectRef(nullptr);
    OBJECT* model3 = getFieldObject("model3Object");
    stream.writeObjectRef(model3);
    stream.writeObjectRef(nullptr);                       // layer
    for (int i = 0; i < kProgramRows; ++i)
        stream.writeObjectRef(nullptr);
    WriteU32(stream, static_cast<uint32_t>(solutions.count()));
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        stream.writeObjectRef(n->getObject());
    for (int i = 0; i < kHistoryBlocks; ++i)
        WriteU32(stream, 0);

    // Process page.
    WriteU32(stream, TAG_MPP6);
    WriteI32(stream, 1);
    WriteU32(stream, kIntFields);
    WriteZeros(stream, 4 * kIntFields);
    WriteU32(stream, kObjectFieldCount);
    for (FIELD* f = fields_; f != fields_ + kObjectFieldCount; ++f) {
        OBJECT* object = f->ref.get();
        WriteU32(stream, object ? 1 : 0);
        if (object)
            stream.writeObjectRef(object);
        stream.writeString(f->text.empty() ? nullptr : f->text.c_str());
    }
    WriteU32(stream, 0);                                  // step mask
    WriteU32(stream, kRealFields);
    WriteZeros(stream, 8 * kRealFields);
    WriteEmptySelection(stream);
    WriteEmptySelection(stream);
    WriteZeros(stream, kProcessValuesPart0);
    const int processSections[1] = {0};
    stream.writeSectionSizes(1, processSections);

    WriteEmptySelection(stream);                          // target list
    WriteU32(stream, 0);                                  // scan objects

    // Sections, index i holding section i + 1.
    const int sizes[kPanelSections] = {0, 8, 1, 8, 1, 8 * kUnusedDoubles};
    stream.writeSectionSizes(kPanelSections, sizes);
    const double* reserved = ReservedFillBlock();
    unsigned char unused[RESERVED_BLOCK_BYTES];
    for (int i = 0; i < kUnusedDoubles; ++i)
        StoreLEDouble(unused + 8 * i, reserved[i]);
    stream.write(unused, RESERVED_BLOCK_BYTES);
    const unsigned char absent = 0;
    stream.write(&absent, 1);                             // recognition result
    WriteI32(stream, panelWidth);
    WriteI32(stream, panelHeight);
    stream.write(&absent, 1);                             // recognition import
    WriteU32(stream, 0);                                  // medium diamond 1 data
    WriteU32(stream, 0);                                  // medium diamond 2 data
}

void MarkingOutPanel::read(STREAM& stream)
{
    PANEL::read(stream);

    const uint32_t tag = ReadU32(stream);
    const uint32_t flagsRead = ReadU32(stream);
    int32_t pageRead = ReadI32(stream);
    OBJECT* dropped = nullptr;
    stream.readObjectRef(dropped);
    stream.readObjectRef(dropped);
    OBJECT* model3 = nullptr;
    stream.readObjectRef(model3);
    OBJECT* layer = nullptr;
    stream.readObjectRef(layer);
    for (int i = 0; i < kProgramRows; ++i)
        stream.readObjectRef(dropped);
    std::vector<OBJECT*> solutionsRead = ReadHistory(stream);

    // What the process page sets, held until the whole record is read.
    OBJECT* fieldObjects[kObjectFieldCount] = {};
    std::string fieldTexts[kObjectFieldCount];
    if (tag > TAG_MP01) {
        for (int i = 0; i < kHistoryBlocks; ++i)
            ReadHistory(stream);

        const uint32_t processTag = ReadU32(stream);
        ReadI32(stream);                                   // step page
        const uint32_t ints = ReadU32(stream);
        for (uint32_t i = 0; i < ints; ++i)
            ReadU32(stream);
        const uint32_t objects = ReadU32(stream);
        for (uint32_t i = 0; i < objects; ++i) {
            std::vector<OBJECT*> history = ReadHistory(stream);
            char* text = nullptr;
            stream.readString(text);
            std::unique_ptr<char[]> owned(text);
            if (i < kObjectFieldCount) {
                fieldObjects[i] = history.empty() ? nullptr : history.front();
                if (text) {
                    std::string t(text);
                    while (!t.empty() && t.back() == ' ')
                        t.pop_back();
                    fieldTexts[i] = t;
                }
            }
        }
        ReadU32(stream);                                   // step mask
        const uint32_t reals = ReadU32(stream);
        for (uint32_t i = 0; i < reals; ++i) {
            ReadU32(stream);
            ReadU32(stream);
        }
        if (processTag <= TAG_MPP2) {
            const uint32_t n = ReadU32(stream);
            for (uint32_t i = 0; i < n; ++i)
                stream.readObjectRef(dropped);
            SkipSelection(stream);
        } else {
            SkipSelection(stream);
            SkipSelection(stream);
        }
        if (processTag >= TAG_MPP4)
            SkipInput(stream, kProcessValuesPart0);
        if (processTag >= TAG_MPP6) {
            const std::vector<uint32_t> sizes = ReadSectionHeader(stream, 1);
            if (!sizes.empty())
                RECORD_INPUT(stream, sizes[0]).skipRest();
        }
    }
    if (tag > TAG_MP02)
        SkipSelection(stream);                             // target list
    int32_t width = panelWidth;
    int32_t height = panelHeight;
    if (tag >= TAG_MP04) {
        if (ReadU32(stream) != 0)                          // scan objects
            ThrowStreamError();
    }
    if (tag >= TAG_MP05) {
        const std::vector<uint32_t> sizes = ReadSectionHeader(stream, kPanelSections);
        for (int s = static_cast<int>(sizes.size()); s >= 1; --s) {
            RECORD_INPUT section(stream, sizes[static_cast<size_t>(s - 1)]);
            if (s == 4) {
                width = ReadI32(section);
                height = ReadI32(section);
            }
            if (s == kPanelSections) {
                unsigned char reserved[RESERVED_BLOCK_BYTES];
                const bool held = section.left() >= RESERVED_BLOCK_BYTES;
                if (held)
                    section.read(reserved, RESERVED_BLOCK_BYTES);
                IgnoreReservedBlock(held ? reserved : nullptr);
            }
            // The recognition records, the medium diamonds' data and the
            // marking model's record are kept by the pages built later.
            section.skipRest();
        }
    }

    // Everything read: the panel takes it.
    programFlags = flagsRead | 1;
    page = pageRead >= 1 && pageRead <= 5 ? pageRead : 1;
    panelWidth = width;
    panelHeight = height;
    for (int i = 0; i < kObjectFieldCount; ++i) {
        fields_[i].ref.set(fieldObjects[i]);
        fields_[i].text = fieldObjects[i] ? std::string() : fieldTexts[i];
    }
    fields_[kObjectFieldCount].ref.set(model3);
    (void)layer;
    // A plain link tells each marking, when it awakes, that a panel will
    // take it.
    for (OBJECT* s : solutionsRead)
        if (IsMarking(s))
            LinkObjects(this, s);
    pendingSolutions_ = std::move(solutionsRead);
}

void MarkingOutPanel::awake()
{
    PANEL::awake();
    // The solutions read are the project directory's until now: the panel
    // takes each that no other panel holds, and a copy of one that another
    // panel took first.
    std::vector<OBJECT*> read;
    read.swap(pendingSolutions_);
    for (OBJECT* object : read) {
        if (!IsMarking(object))
            continue;
        bool heldElsewhere = false;
        {
            LINK_LOCK lock;
            for (OBJECT_LINK* l = object->firstLink(); l && !heldElsewhere; l = l->next())
                if (OBJECT* other = l->target(); other != this && IsMarkingPanel(other))
                    heldElsewhere = static_cast<MarkingOutPanel*>(other)->holds(object);
        }
        if (heldElsewhere) {
            UnlinkObjects(this, object);
            addSolution(static_cast<MARKING*>(object)->clone());
        } else {
            addSolution(object);
        }
    }
}

// ---- services --------------------------------------------------------------------------------

int IsMarkingPanel(const OBJECT* object)
{
    return object && object->getType() == MARKING_PANEL_TYPE;
}

MarkingOutPanel* NewMarkingOutPanel()
{
    MarkingOutPanel* panel = new MarkingOutPanel;
    panel->setRect(0, 0, 256, 316);
    panel->setTitle("Marking-out");
    UnlinkObjects(&PanelList, panel);
    return panel;
}

MarkingOutPanel* GetMarkingPanel()
{
    OBJECT_LINK* link = PanelList.findLinkOfType(MARKING_PANEL_TYPE);
    return link ? static_cast<MarkingOutPanel*>(link->target()) : nullptr;
}

int AddSolutionToMarkingPanel(MARKING* marking, uint32_t flags, int numberOffset)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || !marking)
        return 0;
    MARKING* solution = marking->clone();
    solution->flags = flags;
    if (numberOffset != 0)
        solution->setNumber(numberOffset);
    panel->addSolution(solution);
    return 1;
}

int AddFigureAsSolution(DIAMOND_STORAGE* diamond, uint32_t flags, int numberOffset)
{
    if (!GetMarkingPanel() || !diamond)
        return 0;
    MARKING marking;
    marking.addDiamond(diamond->clone());
    marking.updateName();
    return AddSolutionToMarkingPanel(&marking, flags, numberOffset);
}

namespace {

// Files the marking handed over by FileComparedPlacements; the batch
// deletes it afterwards.
void FileHandedMarking(void* data)
{
    auto* marking = static_cast<MARKING*>(data);
    marking->updateName();
    AddSolutionToMarkingPanel(marking, 0, 0);
}

// A comparison's two placements become one solution, filed on the main
// thread: the panel is the main thread's, and the comparing thread may be
// a worker.
void FileComparedPlacements(DIAMOND_STORAGE* master, DIAMOND_STORAGE* slave)
{
    auto* marking = new MARKING;
    marking->addDiamond(master);
    marking->addDiamond(slave);
    PostCallEx(&FileHandedMarking, nullptr, marking, 1);
}

struct FilerInstaller {
    FilerInstaller() { SetPlacementSolutionFiler(&FileComparedPlacements); }
};
const FilerInstaller gFilerInstaller;

}  // namespace

void RegisterMarkingPanelType()
{
    RegisterObjectType(&NewMarkingPanelObject, MARKING_PANEL_TYPE, "Marking Panel", 0);
}

int SaveBestTSMCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || argc < 2)
        return 0;
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    MARKING* best = nullptr;
    for (MARKING* m : solutions) {
        if (!best) {
            best = m;
            continue;
        }
        const double price = m->totalPrice();
        const double bestPrice = best->totalPrice();
        if (price > bestPrice + 1e-6 ||
            (std::fabs(price - bestPrice) <= 1e-6 && m->totalGeometricMass() > best->totalGeometricMass()))
            best = m;
    }
    if (!best || best->diamondCount() < 1 || !best->getDiamond(0)->model)
        return 0;
    SaveDiamondObjects(best->getDiamond(0)->model, platform::outputFilePath(argv[1]).c_str(), nullptr);
    return 0;
}

namespace {

CommandBinding gMarkingOutPanelBindings[] = {
    {"SaveBestTSM", &SaveBestTSMCommand},
};

// The form calculation's best figures become solutions of the panel.
[[maybe_unused]] const bool kFormSolutions = (SetFormSolutionSink(&AddFigureAsSolution), true);

}  // namespace

// ---- The marking panel as the areas beneath see it -----------------------------------------

namespace {

void ShowInMarkingPanel(OBJECT* marking, const char* label)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel) {
        error_printf("No marking panel is open: '%s' is not shown.\n", label ? label : "");
        return;
    }
    panel->showMarking(IsMarking(marking) ? static_cast<MARKING*>(marking) : nullptr, label);
}

OBJECT* MarkingOfDiamond(DIAMOND_STORAGE* diamond)
{
    auto* marking = new MARKING;
    marking->addDiamond(diamond);
    marking->updateName();
    return marking;
}

void ShownMarkingDiamonds(std::vector<DIAMOND_STORAGE*>& out)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    MARKING* marking = panel ? panel->currentMarking() : nullptr;
    for (int i = 0; marking && i < marking->diamondCount(); ++i)
        out.push_back(marking->getDiamond(i));
}

DIAMOND_PRICE* ShownMarkingCut(int diamond)
{
    std::vector<DIAMOND_STORAGE*> diamonds;
    ShownMarkingDiamonds(diamonds);
    if (diamond < 1 || diamond > static_cast<int>(diamonds.size()) || !diamonds[size_t(diamond - 1)])
        return nullptr;
    return diamonds[size_t(diamond - 1)]->model;
}

}  // namespace

void InstallMarkingPanelHooks()
{
    MARKING_PANEL_HOOKS hooks;
    hooks.show = &ShowInMarkingPanel;
    hooks.makeMarking = &MarkingOfDiamond;
    hooks.currentDiamonds = &ShownMarkingDiamonds;
    SetMarkingPanelHooks(hooks);
    SetGradeSectionCutSource(&ShownMarkingCut);
}
