#include "Toy/RecordBasePanel.h"

#include "Geometry/formats/RecordBase.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Toy/NumberedEntries.h"
#include "document/Contour.h"
#include "mainlib/Desktop.h"
#include "platform/Paths.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstdint>
#include <vector>

namespace {

int PressProjBaseDoIt(void* panel)
{
    static_cast<RECORD_BASE_PANEL*>(panel)->doIt();
    return 1;
}

const char* RecordTypeText(uint32_t type)
{
    switch (type) {
    case 1: return "type = Date";
    case 2: return "type = Name";
    case 3: return "type = ReconSource";
    case 5: return "type = DArr";
    case 6: return "type = DPar";
    case 7: return "type = CNDPar";
    case 8: return "type = Planes";
    case 9: return "type = ReconSource2";
    case 10: return "type = FacetClass";
    default: return nullptr;
    }
}

}  // namespace

std::string ProjBasePath()
{
    if (auto found = platform::findDataFile("1.rbs"))
        return *found;
    return "1.rbs";
}

void ListRecordBaseSizes(const char* path)
{
    STDIO_STREAM file(path, "rb");
    if (!file.isOpen()) {
        TerminalTextOut << "Open problem" << endl;
        return;
    }
    RECORD_BASE_STREAM reader;
    if (!reader.attach(file)) {
        TerminalTextOut << "Bad database" << endl;
        return;
    }
    TerminalTextOut << "--- begin ---" << endl;
    int count = 0;
    for (bool on = reader.first(); on; on = reader.next()) {
        TerminalTextOut << " size =" << static_cast<unsigned>(reader.recordSize()) << endl;
        ++count;
    }
    TerminalTextOut << count << "record(s)" << endl;
    TerminalTextOut << "--- end ---" << endl;
}

void ListRecordBaseTypes(const char* path)
{
    STDIO_STREAM file(path, "rb");
    if (!file.isOpen()) {
        TerminalTextOut << "Open problem" << endl;
        return;
    }
    RECORD_BASE_STREAM reader;
    if (!reader.open(file)) {
        TerminalTextOut << "Bad database" << endl;
        return;
    }
    TerminalTextOut << "--- begin ---" << endl;
    int count = 0;
    for (bool on = reader.first() && reader.next(); on; on = reader.next()) {
        uint32_t header[2] = {0, 0};
        if (!reader.readHeader(header))
            break;
        if (const char* text = RecordTypeText(header[0]))
            TerminalTextOut << text;
        TerminalTextOut << "flag =" << static_cast<unsigned>(header[1]) << "size ="
                        << static_cast<unsigned>(reader.dataSize()) << endl;
        ++count;
    }
    TerminalTextOut << count << "record(s)" << endl;
    TerminalTextOut << "--- end ---" << endl;
}

RECORD_BASE_PANEL::RECORD_BASE_PANEL()
{
    setRect(650, 180, 190, 232);
    setTitle("ProjBase");
    createTabBar(8, 232 - 28, 190 - 16);
    selectPage(addPage("   Page 1   "));
    doItButton = MakeCaptionButton(getWindow(), 8, 180, 40, 22, "Do it", &PressProjBaseDoIt, this,
                                   "Run the chosen action");
    addControl(doItButton, "DoIt");
    AddNamedLabel(this, "ContoursLabel", 10, 33, "Contours:");
    contours = new OBJECT_COMBO(this, 8, 54, 174);
    contours->addFilter(&IsContour);
    contours->attach();
    addValueField(contours, "Contours");
    AddNamedLabel(this, "RecordLabel", 10, 83, "Record name:");
    recordName = new OBJECT_COMBO(this, 8, 104, 174);
    recordName->attach();
    addValueField(recordName, "RecordName");
    actions = new OBJECT_COMBO(this, 50, 179, 132);
    actions->attach();
    addValueField(actions, "Action");
    actions->addFilter(&IsObjStrInt);
    const struct {
        const char* text;
        int value;
    } entries[] = {
        {"Copy RBS to CND", 6}, {"Copy database", 5},     {"Put projections", 4},   {"Clear contours", 3},
        {"Show records lvl1", 2}, {"Show records lvl2", 1}, {"Show records lvl3", 0},
    };
    for (const auto& e : entries)
        actions->selectByUser(new ObjStrInt(e.text, e.value));
    actions->flags = 3599;
    addPage("   Page 2   ");
    showPage(1);
}

RECORD_BASE_PANEL::~RECORD_BASE_PANEL() { DeleteChoiceEntries(actions); }

void RECORD_BASE_PANEL::doIt()
{
    switch (ChosenChoiceValue(*actions)) {
    case 2:
        ListRecordBaseSizes(ProjBasePath().c_str());
        break;
    case 1:
        ListRecordBaseTypes(ProjBasePath().c_str());
        break;
    case 3:
        contours->selectByUser(nullptr);
        contours->clearHistory();
        break;
    case 4:
    case 5:
    case 6:
        TerminalTextOut << "--- not work ---" << endl;
        break;
    default:
        break;
    }
}

int OpenRecordBasePanel(void*)
{
    auto* panel = new RECORD_BASE_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}
