/*
 * Keeps a placement problem in a small panel, saves and loads it with the project, and runs it
 * again on a click. Sizing and writing have to count the same bytes, while reading goes through a
 * counting reader into a Pending that is moved into the panel once the record has been read. A
 * click turns the settings and the held objects into named inputs and options, lets a placement
 * process calculate one diamond, and hands a clone of it to the marking host.
 */
#include "Marking/placement/CorvanePanel.h"

#include "Device/PanelPositions.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/placement/SourceObjectData.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/HashTable.h"
#include "optimise/PlacementProcess.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCorvanePanelObjectHeader = 8;  // type code and size

// The untyped argument is the pointer given to the button's constructor and must be a
// CorvanePanel. The answer is 1 whether or not a solution was filed.
int CorvanePanelClicked(void* panel)
{
    RunCorvanePanel(static_cast<CorvanePanel*>(panel));
    return 1;
}

// The reader's view of one section: every read is counted against its
// size, so a count or size the section cannot hold is an error before
// anything is made for it.
class CorvaneSectionReader {
public:
    CorvaneSectionReader(STREAM& stream, int size) : stream_(stream), left_(size) {}
    // Charges n bytes before they are read: with 3 bytes left, i32 throws here and the stream has
    // not moved. The test also keeps left_ from going below zero.
    void take(int n)
    {
        if (n < 0 || n > left_)
            ThrowStreamError();
        left_ -= n;
    }
    int32_t i32()
    {
        take(4);
        return ReadI32(stream_);
    }
    uint8_t byte()
    {
        take(1);
        uint8_t b = 0;
        stream_.read(&b, 1);
        return b;
    }
    double real()
    {
        take(8);
        double d = 0;
        stream_.read(&d, 8);
        return d;
    }
    // Passes over n bytes of input.
    void pass(int n)
    {
        take(n);
        char scratch[512];
        // Reads the bytes away in pieces of at most 512, so 1200 bytes go as 512, 512 and 176.
        while (n > 0) {
            const int part = n < static_cast<int>(sizeof scratch) ? n : static_cast<int>(sizeof scratch);
            stream_.read(scratch, part);
            n -= part;
        }
    }
    int left() const { return left_; }
    STREAM& stream() { return stream_; }

private:
    STREAM& stream_;
    int left_;
};

void WriteCorvaneByte(STREAM& stream, uint8_t b)
{
    stream.write(&b, 1);
}

// Stores the eight bytes of the double as they lie in memory; real() reads them back the same way,
// so the two must change together.
void WriteCorvaneReal(STREAM& stream, double d)
{
    stream.write(&d, 8);
}

// An absent object still costs its 8-byte header, which WriteCorvaneObject fills with type 0 and
// size 0.
int CorvaneObjectSize(STREAM& stream, OBJECT* object)
{
    return kCorvanePanelObjectHeader + (object ? object->getSize(stream) : 0);
}

void WriteCorvaneObject(STREAM& stream, OBJECT* object)
{
    WriteI32(stream, object ? object->getType() : 0);
    WriteI32(stream, object ? object->getSize(stream) : 0);
    if (object)
        object->write(stream);
}

// A new object of the accepted type read from its record, or null (the
// record passed over) for another type or an empty entry.
std::unique_ptr<OBJECT> ReadCorvaneObject(CorvaneSectionReader& in, int accepted)
{
    const int type = in.i32();
    const int size = in.i32();
    // The size is tested before the type, so a length that cannot fit is an error even for a
    // record that would be passed over.
    if (size < 0 || size > in.left())
        ThrowStreamError();
    if (size == 0)
        return nullptr;
    if (type != accepted) {
        in.pass(size);
        return nullptr;
    }
    std::unique_ptr<OBJECT> object;
    switch (accepted) {
    case POLYHEDRON_ENTRY_TYPE: {
        auto* figure = new POLYHEDRON_ENTRY;
        // Takes the new figure off FiguresRoot, which leaves the returned pointer as its holder.
        UnlinkObjects(&FiguresRoot, figure);
        object.reset(figure);
        break;
    }
    case DIAMOND_STORAGE_TYPE:
        object.reset(new DIAMOND_STORAGE);
        break;
    // The remaining type the callers pass is INCLUSION_3D_TYPE. A new accepted type needs a case
    // of its own, or it would be read as an inclusion.
    default:
        object.reset(new INCLUSION_3D);
        break;
    }
    // The object reads from the stream itself, outside the count, so its whole size is charged
    // first. It has to consume exactly that many bytes for the next field to line up.
    in.take(size);
    object->read(in.stream());
    return object;
}

bool gCorvanePanelTypeRegistered = false;

// Opening a panel and installing the menu item both call this; the flag turns repeated calls into
// no-ops.
void RegisterCorvanePanelType()
{
    if (gCorvanePanelTypeRegistered)
        return;
    gCorvanePanelTypeRegistered = true;
    RegisterObjectTypeEx(&MakeCorvanePanel, CORVANE_PANEL_TYPE, "Corvane Panel", 0, 7);
}

void OpenCorvaneItem(void*)
{
    OpenCorvanePanel();
}

}  // namespace

// Holds a record while it is being read. An exception on the way destroys it together with the
// objects made so far, before the panel's own problem is touched.
struct CorvanePanel::Pending {
    CorvanePanelSettings settings;
    std::unique_ptr<OBJECT> model, storage;
    std::vector<std::pair<std::unique_ptr<OBJECT>, uint32_t>> environment;
    bool environmentRead = false;
};

CorvanePanel::CorvanePanel()
{
    // Leaves 8 units at the sides and below in the 144 x 68 panel: 8 + 128 + 8 and 28 + 32 + 8.
    button = new BITMAP_CONTROL(window, 8, 28, 128, 32, &CorvanePanelClicked, this);
    button->setText("Run");
    button->tipText = "Place the stored diamond in the crystal again";
    button->attach();
}

CorvanePanel::~CorvanePanel() = default;

int CorvanePanel::getType() const
{
    return CORVANE_PANEL_TYPE;
}

const char* CorvanePanel::getTypeName() const
{
    return "Corvane Panel";
}

// The object section takes at least 8 + 8 + 4 = 20 bytes: two headers and the entry count. Each
// inclusion adds its 4-byte word and its record. write works out the same sum, so a new field
// belongs in both.
int CorvanePanel::getSize(STREAM& stream)
{
    int section1 = CorvaneObjectSize(stream, model_.get()) + CorvaneObjectSize(stream, storage_.get()) + 4;
    if (environment_)
        for (int i = 0; i < environment_->count(); ++i)
            section1 += 4 + CorvaneObjectSize(stream, environment_->object(i));
    return STREAM::sectionSizesLength(1) + PANEL::getSize(stream) + 4 + STREAM::sectionSizesLength(2) +
           CORVANE_PANEL_SETTINGS_SIZE + section1;
}

void CorvanePanel::write(STREAM& stream)
{
    // The stored length leaves out its own header, because read starts counting after that header.
    const int whole = getSize(stream) - STREAM::sectionSizesLength(1);
    stream.writeSectionSizes(1, &whole);
    PANEL::write(stream);
    WriteI32(stream, 1);
    int section1 = CorvaneObjectSize(stream, model_.get()) + CorvaneObjectSize(stream, storage_.get()) + 4;
    if (environment_)
        for (int i = 0; i < environment_->count(); ++i)
            section1 += 4 + CorvaneObjectSize(stream, environment_->object(i));
    // The object section's length comes first here, yet the settings bytes are written first. read
    // follows the same crossing and handles sizes[1] before sizes[0].
    const int sizes[2] = {section1, CORVANE_PANEL_SETTINGS_SIZE};
    stream.writeSectionSizes(2, sizes);
    // The settings fields add up to 71 bytes: 12 for three ints, 2 for two flags, 8 for the
    // precision, 20 for five ints, 1 for scan, 4 for move2D and 24 for the normal.
    const CorvanePanelSettings& s = settings;
    WriteI32(stream, s.crystalIndex);
    WriteI32(stream, s.diamondIndex);
    WriteI32(stream, s.defect);
    WriteCorvaneByte(stream, s.quick);
    WriteCorvaneByte(stream, s.bound);
    WriteCorvaneReal(stream, s.precision);
    for (int v : {s.parameter, s.form1, s.form2, s.resize, s.appraise})
        WriteI32(stream, v);
    WriteCorvaneByte(stream, s.scan);
    WriteI32(stream, s.move2D);
    WriteCorvaneReal(stream, s.baseNormal.x);
    WriteCorvaneReal(stream, s.baseNormal.y);
    WriteCorvaneReal(stream, s.baseNormal.z);
    WriteCorvaneObject(stream, model_.get());
    WriteCorvaneObject(stream, storage_.get());
    const int count = environment_ ? environment_->count() : 0;
    WriteI32(stream, count);
    for (int i = 0; i < count; ++i) {
        WriteU32(stream, environment_->value(i));
        WriteCorvaneObject(stream, environment_->object(i));
    }
}

void CorvanePanel::read(STREAM& stream)
{
    int count = 0, stored = 0, whole = 0;
    stream.readSectionSizes(count, 1, &stored, &whole);
    if (count < 1)
        return;
    PANEL::read(stream);
    CorvaneSectionReader outer(stream, whole);
    // PANEL::read took its bytes straight from the stream, so they are charged afterwards.
    outer.take(PANEL::getSize(stream));
    const int blocks = outer.i32();
    constexpr int kBlockLeast = 12 + CORVANE_PANEL_SETTINGS_SIZE;
    // Dividing avoids multiplying an unchecked count. A block is taken as at least 83 bytes, so
    // with 200 left 3 blocks are refused.
    if (blocks < 0 || blocks > outer.left() / kBlockLeast)
        ThrowStreamError();
    Pending pending;
    // Blocks overwrite one another in pending, so for each section the last block that has it
    // decides.
    for (int b = 0; b < blocks; ++b) {
        int sections = 0, storedSections = 0;
        int sizes[2] = {0, 0};
        stream.readSectionSizes(sections, 2, &storedSections, sizes);
        outer.take(STREAM::sectionSizesLength(storedSections));
        if (sections == 2) {
            // A longer settings section is accepted; the pass after the known fields skips the
            // rest.
            if (sizes[1] < CORVANE_PANEL_SETTINGS_SIZE)
                ThrowStreamError();
            outer.take(sizes[1]);
            CorvaneSectionReader in(stream, sizes[1]);
            CorvanePanelSettings& s = pending.settings;
            s.crystalIndex = in.i32();
            s.diamondIndex = in.i32();
            s.defect = in.i32();
            s.quick = in.byte();
            s.bound = in.byte();
            s.precision = in.real();
            s.parameter = in.i32();
            s.form1 = in.i32();
            s.form2 = in.i32();
            s.resize = in.i32();
            s.appraise = in.i32();
            s.scan = in.byte();
            s.move2D = in.i32();
            s.baseNormal.x = in.real();
            s.baseNormal.y = in.real();
            s.baseNormal.z = in.real();
            in.pass(in.left());
        }
        if (sections >= 1) {
            outer.take(sizes[0]);
            CorvaneSectionReader in(stream, sizes[0]);
            pending.model = ReadCorvaneObject(in, POLYHEDRON_ENTRY_TYPE);
            pending.storage = ReadCorvaneObject(in, DIAMOND_STORAGE_TYPE);
            const int entries = in.i32();
            // An entry takes at least 4 + 8 = 12 bytes, so with 100 left 9 entries are refused
            // before the loop starts.
            if (entries < 0 || entries > in.left() / (4 + kCorvanePanelObjectHeader))
                ThrowStreamError();
            pending.environment.clear();
            pending.environmentRead = true;
            for (int i = 0; i < entries; ++i) {
                // The word precedes its object and is dropped with it when the object is not a 3D
                // inclusion.
                const uint32_t word = static_cast<uint32_t>(in.i32());
                std::unique_ptr<OBJECT> inclusion = ReadCorvaneObject(in, INCLUSION_3D_TYPE);
                if (inclusion)
                    pending.environment.emplace_back(std::move(inclusion), word);
            }
            in.pass(in.left());
        }
    }
    take(pending);
}

// The downcasts hold because ReadCorvaneObject returns the accepted type or null. baseOffset is
// not in the record and goes back to 0; without inclusions environment() becomes null.
void CorvanePanel::take(Pending& pending)
{
    settings = pending.settings;
    baseOffset = 0.0;
    model_.reset(static_cast<FIGURE_ENTRY*>(pending.model.release()));
    storage_.reset(static_cast<DIAMOND_STORAGE*>(pending.storage.release()));
    environment_.reset();
    inclusions_.clear();
    for (auto& [inclusion, word] : pending.environment)
        addEnvironment(inclusion.release(), word);
}

void CorvanePanel::awake()
{
    PANEL::awake();
}

void CorvanePanel::setModel(FIGURE_ENTRY* figure)
{
    model_.reset(figure);
}

void CorvanePanel::setStorage(DIAMOND_STORAGE* storage)
{
    storage_.reset(storage);
}

// The vector owns the inclusion, while the bag, made on the first call, lists it with its word for
// the process.
void CorvanePanel::addEnvironment(OBJECT* inclusion, uint32_t word)
{
    if (!inclusion)
        return;
    if (!environment_)
        environment_ = std::make_unique<BAG>();
    inclusions_.emplace_back(inclusion);
    environment_->add(inclusion, word);
}

OBJECT* MakeCorvanePanel()
{
    return new CorvanePanel;
}

CorvanePanel* OpenCorvanePanel()
{
    RegisterCorvanePanelType();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new CorvanePanel;
    panel->setRect(x - 72, y - 8, 144, 68);
    panel->setTitle("Corvane");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

int RunCorvanePanel(CorvanePanel* panel)
{
    if (!panel)
        return 0;
    const CorvanePanelSettings& s = panel->settings;
    // The inputs are keyed by the panel's own indices, so the process finds
    // them under the options it is given.
    char modelKey[32], storageKey[32];
    std::snprintf(modelKey, sizeof modelKey, "Model%i", s.crystalIndex);
    std::snprintf(storageKey, sizeof storageKey, "DiamondStorage%i", s.diamondIndex);
    HashTable inputs;
    auto put = [&](const char* key, const void* value) {
        inputs.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    };
    // With the default settings the keys are Model2 and DiamondStorage1. The process formats its
    // keys in buffers of its own, so finding these entries depends on matching by text rather than
    // by address.
    put(modelKey, panel->modelObject());
    put(storageKey, panel->storageObject());
    put("Environ", panel->environment());
    SourceObjectData* source = MakeSourceObjectData();
    if (!source)
        return 0;
    // The cast comes before the address loses its type: with several base classes the interface
    // pointer can differ from the object pointer.
    put("SourceObjectData", static_cast<ISourceObjectData*>(source));
    int filed = 0;
    if (IPlacementProcess* process = MakeCorvaneProcess(inputs)) {
        PROPERTY_SET* options = process->GetParameters();
        const std::pair<int, int> ints[] = {
            {PLACEMENT_CRYSTAL, s.crystalIndex}, {PLACEMENT_DIAMOND, s.diamondIndex}, {PLACEMENT_DEFECT, s.defect},
            {PLACEMENT_RESIZE, s.resize},        {PLACEMENT_PARAMETER, s.parameter},  {PLACEMENT_FORM1, s.form1},
            {PLACEMENT_FORM2, s.form2},          {PLACEMENT_APPRAISE, s.appraise},    {PLACEMENT_MOVE2D, s.move2D}};
        if (options) {
            for (const auto& [id, value] : ints)
                options->setValue(id, PROPERTY_INT, &value);
            options->setValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &s.precision);
            for (const auto& [id, byte] : {std::pair<int, uint8_t>{PLACEMENT_BOUND, s.bound},
                                           std::pair<int, uint8_t>{PLACEMENT_QUICK, s.quick},
                                           std::pair<int, uint8_t>{PLACEMENT_SCAN, s.scan}}) {
                const int value = byte ? 1 : 0;
                options->setValue(id, PROPERTY_INT, &value);
            }
        }
        if (process->Init()) {
            // The offset counts for a bound problem; otherwise the plane goes through the origin
            // and carries just the normal.
            const PLANE base(s.baseNormal, s.bound ? panel->baseOffset : 0.0);
            if (PlacementResult* result = process->CalculateDiamond(base)) {
                if (DIAMOND_STORAGE* placed = result->GetDiamond()) {
                    MARKING marking;
                    // The marking gets a clone because the result that supplied the diamond is
                    // released below.
                    marking.addDiamond(placed->clone());
                    if (MARKING_HOST* host = GetMarkingHost())
                        filed = host->addSolution(&marking, 0, 0);
                }
                result->Release();
            }
        }
        process->Release();
    }
    // Released after the process, which was given a table containing this pointer.
    source->Release();
    return filed;
}

void InstallCorvanePanelMenuItem()
{
    RegisterCorvanePanelType();
    SetWorkspaceAction("Corvane...", [] { OpenCorvanePanel(); });
    // A repeated call sets the workspace action again but adds the desktop item once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("Corvane...", "Keep a placement problem and place its diamond again with one click",
                       &OpenCorvaneItem);
}
