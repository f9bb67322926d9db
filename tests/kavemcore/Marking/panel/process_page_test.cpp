// The marking panel's process page: its controls and listener, its record
// "MPP6", the run's messages and internal log, the run file commands on
// the console, and the page's picture on the memory screen.

#include "FigurePanelsSupport.h"
#include "ListedContours.h"
#include "PricedMarking.h"
#include "PanelPicture.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunMessages.h"
#include "Marking/process/RunObjects.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/DiamondStorage.h"
#include "document/FullBasis.h"
#include "document/PricePanels.h"
#include "document/ProjectMemoryStream.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ValueLists.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/photo/PhotoInfoPanels.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/toolkit/ValueFields.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "document/Figures.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"
#include "Marking/process/ProcessStatistics.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ObjectCombo.h"
#include "document/ObjectNames.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace process_page_test {

// Starts from -99 and ignores the result of getValue. A value that was not filled in therefore
// comes out as -99 and fails a comparison with 0, 1 or a count, instead of passing by chance.
int IntValue(MarkingOutPanel* panel, int id)
{
    int v = -99;
    panel->processValues()->getValue(id, PROPERTY_INT, &v);
    return v;
}

// The ASSERT leaves only this helper: when a value is refused, the failure is recorded with its
// number and the calling test still runs on.
void SetInt(MarkingOutPanel* panel, int id, int v)
{
    ASSERT_EQ(panel->processValues()->setValue(id, PROPERTY_INT, &v), 0) << id;
}

// Answers null both for an unknown name and for a control of another type, so a test that is not
// sure of the box checks the pointer before it clicks.
TOGGLE_BUTTON* Box(MarkingOutPanel* panel, const char* name)
{
    return dynamic_cast<TOGGLE_BUTTON*>(panel->findControl(name));
}

INT_SLIDER* IntField(MarkingOutPanel* panel, const char* name)
{
    // Value fields are looked up by findValueField, unlike the boxes, which findControl gives. The
    // cast yields null for a field of another kind, such as a real number field.
    return dynamic_cast<INT_SLIDER*>(panel->findValueField(name));
}

NUMBER_EDIT* RealField(MarkingOutPanel* panel, const char* name)
{
    return dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
}

// Saves the panel as a project would. The object table has to be set before write, because the
// record refers to contours and models through the directory. The bytes are copied out since the
// stream ends with this function.
std::vector<unsigned char> Written(MarkingOutPanel& panel, const std::vector<ObjectDirectoryEntry>& dir)
{
    PROJECT_MEMORY_STREAM stream(1024);
    stream.setObjectTable(dir.data(), static_cast<int>(dir.size()));
    panel.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// The reverse of Written. The bytes are put into the stream by write and the panel reads at once,
// with no rewinding between, so reading has to start at the first byte whatever was written. The
// directory must give the same numbers as the one used for writing, or the references would not
// find their objects.
void ReadInto(MarkingOutPanel& panel, const std::vector<ObjectDirectoryEntry>& dir,
              const std::vector<unsigned char>& bytes)
{
    PROJECT_MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    stream.setObjectTable(dir.data(), static_cast<int>(dir.size()));
    panel.read(stream);
}

size_t FindTag(const std::vector<unsigned char>& bytes, const char* tag)
{
    // The bound is written as i + 4 <= size because size() is unsigned: size() - 4 would wrap to a
    // huge number for fewer than four bytes. Such short input runs no turn of the loop and gives
    // npos.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, tag, 4) == 0)
            return i;
    return std::string::npos;
}

// Writes the lowest byte first whatever the machine's own order: 13 becomes 0D 00 00 00. Nothing
// is inserted and no bound is checked, so at + 3 has to lie inside the vector.
void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Each byte is widened to uint32_t before it is shifted. As a plain int, a top byte of 80 hex or
// more shifted by 24 would run into the sign bit.
uint32_t GetU32(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

using marking_test::Priced;

// A scene view showing a photo image.
class PhotoScene : public SCENE_PANEL {
public:
    // The shape of 8 by 6 matters to the photo page's picture test, which works out from it how
    // many rows the drawn photo covers.
    PhotoScene() { image.resize(8, 6); }
    // Hands out the address of a member, so a scene made the current object must be dropped with
    // SetCurrentObject(nullptr) before the test's locals end. The same call in TearDown comes
    // after they are gone.
    OBJECT* getPicture() override { return &image; }
    PHOTO_IMAGE image;
};

// Collects the texts a run reports to the outside and passes over its codes and other messages.
// Each text is copied, because a sender may build it in a string that lives for one loop turn
// only. A message without data counts as an empty text, which keeps the number of texts equal to
// the number of messages.
class Observer : public RUN_OBSERVER {
public:
    void runCode(int, int) override {}
    void runMessage(const char* name, void* data) override
    {
        if (std::string(name) == "message")
            texts.push_back(data ? static_cast<const char*>(data) : "");
    }
    std::vector<std::string> texts;
};

// Gives each test a fresh marking panel linked into PanelList, where the commands look for it, and
// catches what is printed. A test that destroys the panel itself has to unlink it first and set
// the member to null.
class ProcessPage : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        // The print function in force is remembered before it is replaced, and the buffer, which
        // tests share, is emptied before the capture starts. Text left by an earlier test would
        // otherwise upset the comparisons with the whole captured print.
        previousPrint_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        // Undoes the settings that outlive a test: the print function, the current object, the
        // preview period and the lists of the last run. The base class comes last, the reverse of
        // SetUp.
        SetPrintFunction(previousPrint_);
        SetCurrentObject(nullptr);
        SetRunPreviewPeriod(0);
        ClearLastRunLists();
        PanelTest::TearDown();
    }
    // An owner of a run on the panel, as the run makes it.
    std::unique_ptr<RUN_OWNER> owner()
    {
        auto o = std::make_unique<RUN_OWNER>();
        // The run holds the panel through a reference and not a bare pointer. When the panel is
        // destroyed during a run, the reference turns null and the message handler can tell that
        // there is no panel left.
        o->panel = std::make_unique<OBJECT_REF>(panel);
        o->data = std::make_unique<RUN_DATA>();
        // Times in the internal log count from here. A line logged right after owner() therefore
        // bears the time 0.0, which the log test relies on.
        o->data->startTime = GetMicroseconds();
        return o;
    }
    MarkingOutPanel* panel = nullptr;
    PRINT_FUNCTION previousPrint_ = nullptr;
    vt_test::ListedContoursGuard contours_;  // the contours the tests and runs made
};

// Checks the direction from control to value: the fields' ranges and first values, then the number
// of the process value behind each box. The next test takes the other direction.
TEST_F(ProcessPage, FieldsHaveTheirRangesAndValuesAndTheBoxesSetTheirValues)
{
    const struct {
        const char* name;
        int low, high, value;
    } fields[] = {{"photoRepeat", 1, 18000, 32}, {"contourLevel", 1, 1000, 150}, {"modelSimpleSize", 2, 18000, 2},
                  {"contourCount", 1, 999, 1}};
    for (const auto& f : fields) {
        INT_SLIDER* s = IntField(panel, f.name);
        ASSERT_NE(s, nullptr) << f.name;
        EXPECT_EQ(s->minimum, f.low) << f.name;
        EXPECT_EQ(s->maximum, f.high) << f.name;
        EXPECT_EQ(s->getValue(), f.value) << f.name;
    }
    EXPECT_DOUBLE_EQ(RealField(panel, "modelEps")->getValue(), 4.0);
    EXPECT_DOUBLE_EQ(RealField(panel, "modelHeight")->getValue(), 3.0);
    const struct {
        const char* name;
        int id;
    } boxes[] = {{"useProcessPCM", 108}, {"useProcessModel", 109}, {"useProcessOptimize", 110},
                 {"useProcessLine", 111}, {"useCurrentPhoto", 106}, {"useSuperAlgorithm", 129}};
    for (const auto& b : boxes) {
        TOGGLE_BUTTON* box = Box(panel, b.name);
        ASSERT_NE(box, nullptr) << b.name;
        // Two clicks show both states and leave the box as it was found, unchecked with value 0. A
        // first click giving 1 also proves that the box started unchecked.
        box->click();
        EXPECT_EQ(IntValue(panel, b.id), 1) << b.name;
        box->click();
        EXPECT_EQ(IntValue(panel, b.id), 0) << b.name;
    }
    int left, top, right, bottom;
    Box(panel, "useProcessPCM")->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 46);
    Box(panel, "useProcessLine")->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(top, 118);
    // Every step box of the run exists, placed or not.
    for (int i = 0; STEP_BOX_NAMES[i]; ++i)
        EXPECT_NE(Box(panel, STEP_BOX_NAMES[i]), nullptr) << STEP_BOX_NAMES[i];
}

// Values are set directly, as code outside the page does, and the controls are read without any
// repaint or page change, so the page's listener has to move them by itself.
TEST_F(ProcessPage, TheControlsFollowChangesOfTheirValues)
{
    double eps = 2.5;
    panel->processValues()->setValue(61, PROPERTY_DOUBLE, &eps);
    EXPECT_DOUBLE_EQ(RealField(panel, "modelEps")->getValue(), 2.5);
    for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
             {106, "useCurrentPhoto"}, {108, "useProcessPCM"}, {109, "useProcessModel"},
             {110, "useProcessOptimize"}, {111, "useProcessLine"}}) {
        // Both 1 and 0 are set, since a box that was already in the expected state would pass a
        // single check without having followed anything.
        SetInt(panel, id, 1);
        EXPECT_TRUE(Box(panel, name)->isChecked()) << name;
        SetInt(panel, id, 0);
        EXPECT_FALSE(Box(panel, name)->isChecked()) << name;
    }
    SetInt(panel, 114, 77);
    EXPECT_EQ(IntField(panel, "photoRepeat")->getValue(), 77);
    // A text value is passed as the address of the pointer to its characters, the same shape in
    // which getValue gives one back.
    const char* format = "Shot%04i.mmd";
    ASSERT_EQ(panel->processValues()->setValue(121, PROPERTY_TEXT, &format), 0);
    EXPECT_EQ(panel->fieldText("photoObject"), "Shot%04i.mmd");
    // One value drives two boxes: 2 stands for loading and 1 for saving. Going from 2 to 1 must
    // check one box and uncheck the other in the same step.
    SetInt(panel, 123, 2);
    EXPECT_TRUE(Box(panel, "usePhotoLoad")->isChecked());
    EXPECT_FALSE(Box(panel, "usePhotoSave")->isChecked());
    SetInt(panel, 123, 1);
    EXPECT_FALSE(Box(panel, "usePhotoLoad")->isChecked());
    EXPECT_TRUE(Box(panel, "usePhotoSave")->isChecked());

    // The typed repeat count becomes value 114.
    INT_SLIDER* repeat = IntField(panel, "photoRepeat");
    repeat->setValue(40);
    // setValue on the slider only changes the control. The callback, with the slider's own
    // argument, is what carries the number on to value 114.
    repeat->callback(repeat->callbackArg);
    EXPECT_EQ(IntValue(panel, 114), 40);
}

// Changes fields of different kinds away from their defaults, saves the panel and loads it into a
// second one. A field left at its default would prove nothing, as a new panel shows the same value
// without reading anything.
TEST_F(ProcessPage, RecordRoundTripsAndTheAwakeKeepsTheStepBoxes)
{
    IntField(panel, "photoCount")->setValue(12);
    IntField(panel, "contourLevel")->setValue(99);
    IntField(panel, "modelSimpleSize")->setValue(7);
    RealField(panel, "modelHeight")->setValue(1.25);
    RealField(panel, "modelPosY")->setValue(-2.5);
    panel->setFieldText("contourObject", "Kontur.%02i");
    Box(panel, "useProcessModel")->click();
    Box(panel, "useLargeModel")->click();
    OBJECT c1, c2;
    AddContourRow(panel, &c1, 1);
    AddContourRow(panel, &c2, 5);
    ShowStepPage(panel, 4);
    // Two contours with the numbers 1 and 2. The rows come back as references to these very
    // objects, so the same directory serves for writing and for reading.
    std::vector<ObjectDirectoryEntry> dir(2);
    dir[0].objectId = 1;
    dir[0].object = &c1;
    dir[1].objectId = 2;
    dir[1].object = &c2;
    const std::vector<unsigned char> bytes = Written(*panel, dir);
    // This stream is only handed to getSize and receives no bytes. The size announced must equal
    // the bytes written, or a reader that skips by it would land in the wrong place.
    PROJECT_MEMORY_STREAM sizer(16);
    EXPECT_EQ(static_cast<size_t>(panel->getSize(sizer)), bytes.size());

    // The second panel is not linked into PanelList and belongs to the unique_ptr, so it does not
    // get in the way of the fixture's panel.
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, dir, bytes);
    EXPECT_EQ(IntField(back.get(), "photoCount")->getValue(), 12);
    EXPECT_EQ(IntField(back.get(), "contourLevel")->getValue(), 99);
    EXPECT_EQ(IntField(back.get(), "modelSimpleSize")->getValue(), 7);
    EXPECT_DOUBLE_EQ(RealField(back.get(), "modelHeight")->getValue(), 1.25);
    EXPECT_DOUBLE_EQ(RealField(back.get(), "modelPosY")->getValue(), -2.5);
    EXPECT_EQ(back->fieldText("contourObject"), "Kontur.%02i");
    EXPECT_EQ(ProcessPageOf(back.get())->stepPage, 4);
    ASSERT_EQ(ProcessPageOf(back.get())->contours.size(), 2u);
    EXPECT_EQ(ProcessPageOf(back.get())->contours[1].ref->get(), &c2);
    EXPECT_EQ(ProcessPageOf(back.get())->contours[1].state, 5u);
    EXPECT_TRUE(Box(back.get(), "useProcessModel")->isChecked());
    EXPECT_EQ(IntValue(back.get(), 109), 1);
    // The step mask is compared before and after awake. The first check shows that reading set the
    // boxes, the second that waking the panel did not put them back to a default choice.
    EXPECT_EQ(ProcessStepMask(back.get()), ProcessStepMask(panel));
    back->awake();
    EXPECT_EQ(ProcessStepMask(back.get()), ProcessStepMask(panel)) << "a loaded project keeps its chosen steps";
    EXPECT_EQ(IntValue(back.get(), 109), 1);
}

// Alters the bytes of a good record by hand to get a longer one, an older one and a broken one.
// The offsets depend on the layout: the count of integers stands 8 bytes after the tag and the
// integers themselves begin at 12, so a change of the record's layout has to be followed here.
TEST_F(ProcessPage, ExtraIntegersAreSkippedAndOlderRecordsSetTheIntersectionValues)
{
    const std::vector<unsigned char> bytes = Written(*panel, {});
    const size_t at = FindTag(bytes, "MPP6");
    ASSERT_NE(at, std::string::npos);
    // Thirteen integers: the two extra ones are read and dropped.
    {
        std::vector<unsigned char> b = bytes;
        // The record has eleven integers, 44 bytes, so index 10 is the last known one and the two
        // extra ones go in at at + 12 + 44. Count and bytes must be changed together; with one of
        // them alone the reader would lose its place.
        PutU32(b, at + 8, 13);
        PutU32(b, at + 12 + 4 * 10, 9);  // modelSimpleSize
        const unsigned char extra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        b.insert(b.begin() + static_cast<long>(at + 12 + 44), extra, extra + 8);
        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, {}, b);
        EXPECT_EQ(IntField(back.get(), "modelSimpleSize")->getValue(), 9);
        EXPECT_EQ(back->panelWidth, panel->panelWidth) << "the reading stays in step";
        EXPECT_DOUBLE_EQ(RealField(back.get(), "modelEps")->getValue(), 4.0);
    }
    // "MPP4": no section of the second part; "modelIntersectType" sets 74
    // and 75.
    const size_t mui = FindTag(bytes, "MUI2");
    ASSERT_NE(mui, std::string::npos);
    const size_t header = mui + 128;
    PROJECT_MEMORY_STREAM sizer(16);
    // The length of the header comes from the stream's own function for one section, and the
    // header's last four bytes are read as the length of that section. Header and section together
    // are what the older record lacks.
    const size_t headerLength = static_cast<size_t>(STREAM::sectionSizesLength(1));
    const size_t section = GetU32(bytes, header + headerLength - 4);
    // Each row gives the stored type and the two values expected from it: 4 sets both, 2 only
    // value 74, 3 only value 75 and 0 neither.
    for (const auto& [type, v74, v75] : std::vector<std::tuple<int, bool, bool>>{
             {4, true, true}, {2, true, false}, {3, false, true}, {0, false, false}}) {
        std::vector<unsigned char> b = bytes;
        // The offset at is used again after this erase, so the part taken out has to lie behind
        // the record's tag. Each turn starts from a fresh copy of the whole record.
        b.erase(b.begin() + static_cast<long>(header), b.begin() + static_cast<long>(header + headerLength + section));
        std::memcpy(b.data() + at, "MPP4", 4);
        PutU32(b, at + 12 + 4 * 7, static_cast<uint32_t>(type));
        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, {}, b);
        // Both variables start at the opposite of what is expected, so a getValue that fills
        // nothing in makes the checks fail.
        int a = !v74, c = !v75;  // bool values are ints
        back->processValues()->getValue(74, PROPERTY_BOOL, &a);
        back->processValues()->getValue(75, PROPERTY_BOOL, &c);
        EXPECT_EQ(a != 0, v74) << type;
        EXPECT_EQ(c != 0, v75) << type;
        EXPECT_EQ(back->panelWidth, panel->panelWidth) << type;
    }
    // A count of integers beyond the record is the stream error.
    std::vector<unsigned char> b = bytes;
    // Four times 0x40000000 is 2 to the power 32, which wraps to 0 in 32 bits. A reader that
    // worked out the byte length in 32 bits would see an empty list here, so the count itself has
    // to be checked against the bytes that remain.
    PutU32(b, at + 8, 0x40000000);
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    EXPECT_ANY_THROW(ReadInto(*back, {}, b));
}

TEST_F(ProcessPage, HolderMenuActionsSetTheHolderValuesAndWakeTheLoop)
{
    // Value 99 starts at 1 so that an action which wrongly clears it can be told from one that
    // leaves it alone.
    SetInt(panel, 99, 1);
    // The event is reset first, so the state 1 seen below can only come from the choice just made.
    WAKEUP_EVENTS[WAKE_INPUT].ResetEvent();
    SelectHolderPosition(panel, -2);  // no current view
    EXPECT_EQ(WAKEUP_EVENTS[WAKE_INPUT].GetState(), 1);
    EXPECT_EQ(IntValue(panel, 99), 1) << "the green frame changes nothing else";
    // Position 2 switches value 99 on and gives value 98 the number 1, while -1 sets both to 0.
    // The special position -2 above is no holder position at all and must not reach these values.
    SelectHolderPosition(panel, 2);
    EXPECT_EQ(IntValue(panel, 99), 1);
    EXPECT_EQ(IntValue(panel, 98), 1);
    SelectHolderPosition(panel, -1);
    EXPECT_EQ(IntValue(panel, 99), 0);
    EXPECT_EQ(IntValue(panel, 98), 0);
    SetHolderKind(panel, 1);
    EXPECT_EQ(IntValue(panel, 100), 1);
}

// Follows ten scan records through the panel with a preview period of 5, checking that the period
// thins out only what is shown and not what is collected or reported.
TEST_F(ProcessPage, ScanRecordsArePreviewedByThePeriodAndAllCollected)
{
    auto run = owner();
    Observer observer;
    SetRunObserver(panel, &observer);
    Box(panel, "useCurrentPhoto")->click();
    SetRunPreviewPeriod(5);
    OBJECT contours[10];
    // Notes the previewed contour after each record, so the test sees the moment of every change
    // and not just the last state.
    std::vector<OBJECT*> shown;
    for (int i = 0; i < 10; ++i) {
        const std::string text = "record " + std::to_string(i + 1);
        // The record points into text, which ends with this turn of the loop. The observer and the
        // status label must have taken copies for the checks after the loop to hold.
        RUN_SCAN_RECORD record{nullptr, &contours[i], text.c_str()};
        HandleRunMessage(run.get(), "scanProcessData", &record);
        shown.push_back(ProcessPageOf(panel)->previousContour->get());
    }
    // The observer is a local object, so the panel has to let go of it before the test ends.
    SetRunObserver(panel, nullptr);
    // With period 5 the first four records preview nothing. The fifth, index 4, is shown and stays
    // through index 8, and the tenth, index 9, replaces it. The run keeps all ten whatever the
    // period.
    EXPECT_EQ(run->data->contours.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)], i < 4 ? nullptr : i < 9 ? &contours[4] : &contours[9]) << i;
    ASSERT_EQ(observer.texts.size(), 10u);
    EXPECT_EQ(observer.texts.back(), "record 10");
    EXPECT_STREQ(static_cast<TEXT_LABEL*>(panel->findControl("processStatus"))->getText(), "record 10");
    EXPECT_EQ(run->data->previewFlag, 1);
    // This message moves the collected contours from the run to the panel's rows. Ten rows on the
    // panel and none left in the run show that they are handed over and not kept twice.
    HandleRunMessage(run.get(), "freeContoursCache", nullptr);
    EXPECT_EQ(ProcessPageOf(panel)->contours.size(), 10u);
    EXPECT_TRUE(run->data->contours.empty());
}

// Follows log lines from being kept silently, through the request to print them, to being printed
// as they come.
TEST_F(ProcessPage, TheInternalLogPrintsItsLinesOnceAndOnRequestAtOnce)
{
    auto run = owner();
    HandleRunMessage(run.get(), "InternalLog", const_cast<char*>("first"));
    HandleRunMessage(run.get(), "InternalText", const_cast<char*>("more"));
    HandleRunMessage(run.get(), "InternalText0", const_cast<char*>("done\n"));
    ASSERT_EQ(run->data->internalLog.size(), 3u);
    // This is a reference into the log itself, so it may no longer hold once another line is
    // added. Its last use comes before the next line is logged.
    const std::string& first = run->data->internalLog[0];
    const size_t colon = first.find(": ");
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(first.substr(0, colon), "0.0");
    EXPECT_EQ(first.substr(colon), ": first");
    // A continuation line carries blanks in place of the time, as many as the time has characters,
    // so the colons stand under each other: three blanks below "0.0". The third kind of message is
    // stored just as it came, without a prefix.
    EXPECT_EQ(run->data->internalLog[1], std::string(colon, ' ') + ": more");
    EXPECT_EQ(run->data->internalLog[2], "done\n");
    EXPECT_EQ(vt_test::CapturedPrint(), "") << "nothing printed before it is asked for";

    // The request prints the lines kept so far and also switches on printing at once for the lines
    // that follow.
    int full = 1;
    HandleRunMessage(run.get(), "OutputInternalLog", &full);
    EXPECT_EQ(vt_test::CapturedPrint(), first + "\n" + run->data->internalLog[1] + "\ndone\n")
        << "a line ending in a line end gets none added";
    // Emptied so that the next checks see only what the new line printed. Finding "first" again
    // would mean that the old lines were printed a second time.
    vt_test::CapturedPrint().clear();
    HandleRunMessage(run.get(), "InternalLog", const_cast<char*>("later"));
    EXPECT_NE(vt_test::CapturedPrint().find(": later\n"), std::string::npos) << "printed at once";
    EXPECT_EQ(vt_test::CapturedPrint().find("first"), std::string::npos);

    // While an encoded price list is loaded, a log line that speaks of a price is replaced by a
    // fixed text, so the number does not reach the log. The switch is global and is put back
    // straight after the message, before any check can leave the test.
    SetEncodedAppraiserLoaded(1);
    HandleRunMessage(run.get(), "InternalLog", const_cast<char*>("price 1234"));
    SetEncodedAppraiserLoaded(0);
    const std::string& encoded = run->data->internalLog.back();
    EXPECT_EQ(encoded.substr(encoded.find(": ")), ": price list encoded");
}

// Value 13 decides whether the model step stays chosen after it has finished. The test runs the
// same message with the value on and then off, and takes the line step as a second example where
// no keep value has been set.
TEST_F(ProcessPage, FinishedStepsAreUncheckedUnlessTheirKeepValueIsSet)
{
    auto run = owner();
    Box(panel, "useProcessModel")->click();
    const int keep = 1;
    ASSERT_EQ(panel->processValues()->setValue(13, PROPERTY_BOOL, &keep), 0);
    HandleRunMessage(run.get(), "modelProcessComplete", nullptr);
    EXPECT_TRUE(Box(panel, "useProcessModel")->isChecked());
    const int off = 0;
    panel->processValues()->setValue(13, PROPERTY_BOOL, &off);
    // The name is sent in capitals this time: message names are matched without regard to case.
    HandleRunMessage(run.get(), "MODELPROCESSCOMPLETE", nullptr);
    EXPECT_FALSE(Box(panel, "useProcessModel")->isChecked());
    EXPECT_EQ(IntValue(panel, 109), 0) << "the box's off action ran";
    Box(panel, "useProcessLine")->click();
    HandleRunMessage(run.get(), "lineProcessComplete", nullptr);
    EXPECT_FALSE(Box(panel, "useProcessLine")->isChecked());
}

TEST_F(ProcessPage, AClosedPanelPrintsItsMessagesAndDropsTheRest)
{
    auto run = owner();
    // The panel leaves the list before it is destroyed, so nobody finds a dead panel there, and
    // the member is set to null for the fixture. The run's own reference notices the loss by
    // itself.
    UnlinkObjects(&PanelList, panel);
    PANEL::destroy(panel);
    panel = nullptr;
    // Without a panel a message goes to the console with "Message: " before it. Log lines are
    // dropped altogether and are not even kept in the run's data.
    HandleRunMessage(run.get(), "message", const_cast<char*>("scan 3"));
    HandleRunMessage(run.get(), "InternalLog", const_cast<char*>("x"));
    EXPECT_EQ(vt_test::CapturedPrint(), "Message: scan 3\n");
    EXPECT_TRUE(run->data->internalLog.empty());
}

// The precision drops as the time grows. 75.4 and 60 seconds still show tenths, "1:15.4" and
// "1:00.0", while 150 gives plain "2:30", and 3725 is 1 hour, 2 minutes and 5 seconds. 9.25 is
// exact in binary, a true tie, and goes to the even digit: "9.2".
TEST(ProcessDuration, FormatsHoursMinutesAndTenths)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{3725, "1:02:05"}, {150, "2:30"}, {75.4, "1:15.4"}, {9.25, "9.2"}, {0, "0.0"}, {60, "1:00.0"}};
    for (const auto& c : cases) {
        char out[32];
        FormatDuration(out, c.seconds);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
}

// ---- Files ----------------------------------------------------------------------------------

class ProcessFiles : public ProcessPage {
protected:
    // Points the data folder at a temporary one, so that the commands' relative file names land
    // there and not in the user's data. The variable is set before the hooks are installed.
    void SetUp() override
    {
        ProcessPage::SetUp();
        // The old value is copied into a string, because the pointer from getenv need not survive
        // the setenv below. had_ keeps an unset variable apart from an empty one, so TearDown can
        // restore either.
        const char* old = std::getenv("VT_DATA_HOME");
        had_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("VT_DATA_HOME", folder.path().c_str(), 1);
        InstallMarkingPanelHooks();  // as the engine's start-up: the commands are bound
    }
    void TearDown() override
    {
        if (had_)
            setenv("VT_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("VT_DATA_HOME");
        ProcessPage::TearDown();
    }
    // Reads in binary so that line ends and bytes above 7F arrive unchanged. A file that cannot be
    // opened gives an empty string, so the tests' check for a text that is not empty also shows
    // that the file was written.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A member, so the folder outlasts TearDown and is still there while the panel is taken down.
    vt_test::TempFolder folder;
    bool had_ = false;
    std::string old_;
};

TEST_F(ProcessFiles, OutProcessLogWritesHeaderModulesLinesAndTheAppendix)
{
    // A completed run's log becomes the last run's.
    auto run = owner();
    // Three cases of line ends: "one" needs one added, "two" already has its own, and the last
    // line is empty.
    run->data->internalLog = {"one", "two\n", ""};
    // The commands work on the lists of the last run and not on a running one, so the run's data
    // has to be handed over before the command is given.
    KeepLastRunLists(run.get());
    RunCommandLine("OutProcessLog", 0);
    const std::string text = Read(folder.file("Log.txt"));
    ASSERT_FALSE(text.empty()) << vt_test::CapturedPrint();
    // rfind from position 0 can only match at the start, so this compares the beginning of the
    // file without searching the rest.
    EXPECT_EQ(text.rfind("Statistic for unknown (source unknown)\nDate: ", 0), 0u) << text.substr(0, 80);
    // Module names are set flush right in 20 columns after two blanks. "Ombrel.so" has 9
    // characters, so 11 blanks come before it.
    EXPECT_NE(text.find("  " + std::string(20 - std::strlen("Ombrel.so"), ' ') + "Ombrel.so: unknown or not loaded\n"),
              std::string::npos);
    EXPECT_NE(text.find("KavemHWS.so: unknown or not loaded\n"), std::string::npos);
    EXPECT_NE(text.find("one\ntwo\n\n"), std::string::npos) << "an empty line gets nothing added";
    // The appendix in code page 1251: "Ответ." is CE F2 E2 E5 F2 2E.
    EXPECT_NE(text.find("\n\xCE\xF2\xE2\xE5\xF2.\n"), std::string::npos);
    EXPECT_NE(text.find("\"45.6: Last Vorn Input\""), std::string::npos);

    // "-p" names a console value holding a path in a folder not there yet.
    const char* const logPath[1] = {"logs/today/run.txt"};
    SetValueList("LogPath", 1, logPath);
    // Forgets the lists of the last run. The second file therefore keeps the header and the
    // modules but none of the lines logged above, and the folders on its path are made by the
    // command.
    ClearMemCommand(1, nullptr);
    RunCommandLine("OutProcessLog -p LogPath", 0);
    const std::string second = Read(folder.file("logs/today/run.txt"));
    EXPECT_EQ(second.find("one\n"), std::string::npos) << "ClearMem forgot the log";
    EXPECT_NE(second.find("unknown or not loaded"), std::string::npos);
}

TEST_F(ProcessFiles, IntermediateDataWrittenAndLoadedAddsTheMarkingsAgain)
{
    auto run = owner();
    // The test keeps ownership of both markings. The messages carry plain pointers, so the
    // markings have to live until the run has taken what it needs.
    std::unique_ptr<MARKING> a(Priced(10)), b(Priced(20));
    // The text has two lines. When the file is loaded, the first is printed as the title and the
    // rest in square brackets: "Best [after 2 cuts]". A text of one line gives empty brackets.
    RUN_SOLUTION_MESSAGE first{a.get(), "Best\nafter 2 cuts"};
    RUN_SOLUTION_MESSAGE second{b.get(), "Second"};
    HandleRunMessage(run.get(), "InternalSolution", &first);
    HandleRunMessage(run.get(), "InternalSolution", &second);
    KeepLastRunLists(run.get());
    ASSERT_EQ(LastRunSolutions().size(), 2u);
    RunCommandLine("OutIntermediateData", 0);
    const std::string path = folder.file("Intermediate.imd");
    ASSERT_FALSE(Read(path).empty()) << vt_test::CapturedPrint();
    // Emptied so that the titles found below come from loading the file and not from writing it.
    vt_test::CapturedPrint().clear();
    ASSERT_TRUE(LoadIntermediateSolutionsFile(path.c_str()));
    // The count is 2 and not 4: the messages sent earlier put the solutions into the run's list
    // only, and it is loading the file that adds rows to the panel.
    EXPECT_EQ(panel->solutionCount(), 2);
    const std::string printed = vt_test::CapturedPrint();
    EXPECT_NE(printed.find(": Best [after 2 cuts]\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(": Second []\n"), std::string::npos) << printed;
}

// The tags of the panel and of its solution's marking tell what the file holds. The name given to
// the command has a folder in it that must be made first; without a name the command writes
// "Result.mmd".
TEST_F(ProcessFiles, FinishResultHoldsThePanelAndItsSolutionsOrNothing)
{
    panel->addSolutionRow(Priced(5));
    RunCommandLine("OutFinishResult done/Result.mmd", 0);
    const std::string withPanel = Read(folder.file("done/Result.mmd"));
    EXPECT_NE(withPanel.find("MP05"), std::string::npos);
    EXPECT_NE(withPanel.find("MA02"), std::string::npos);
    // The command finds its panel through PanelList, so taking the panel out stands for a session
    // without one. It is linked again before the checks, since a failing one may leave the test
    // and TearDown expects the usual state.
    UnlinkObjects(&PanelList, panel);
    RunCommandLine("OutFinishResult", 0);
    LinkObjects(&PanelList, panel);
    const std::string empty = Read(folder.file("Result.mmd"));
    EXPECT_FALSE(empty.empty());
    EXPECT_EQ(empty.find("MP05"), std::string::npos);
}

// ---- On the memory screen -------------------------------------------------------------------

// The holder button carries its picture (a stone in a holder, as large as
// the button), drawn on the screen inside the button's frame pixel for
// pixel.
TEST_F(ProcessPage, TheHolderButtonShowsItsPicture)
{
    DesktopWindow* w = panel->getWindow();
    // The button's page has to be shown, or the screen would hold another page's pixels where the
    // button is compared.
    panel->showPage(3, true);
    auto* holder = static_cast<BUTTON*>(panel->findControl("holderControl"));
    ASSERT_NE(holder, nullptr);
    BITMAP_PICTURE* picture = holder->getPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->bitmap, nullptr) << "System\\HolderCtrl.bmp is shipped";
    const GRAY_IMAGE* image = picture->bitmap->pixels.get();
    ASSERT_NE(image, nullptr);
    int left, top, right, bottom;
    holder->getBox(&left, &top, &right, &bottom);
    // Boxes include their last pixel, so the width is right - left + 1.
    ASSERT_EQ(image->width, right - left + 1);
    ASSERT_EQ(image->height, bottom - top + 1);
    std::set<int> colours(image->pixels(), image->pixels() + image->width * image->height);
    EXPECT_GE(colours.size(), 4u) << "face, outline, stone and holder";
    RepaintDesktop();
    PaintWholeDesktop();
    int differing = 0;
    // The outer two pixels on each side are left out, as the button's frame is drawn over the
    // picture there. Differences are counted and checked once, which gives a single failure with
    // the number of wrong pixels.
    for (int y = 2; y < image->height - 2; ++y)
        for (int x = 2; x < image->width - 2; ++x)
            differing += Pixel(w->left + left + x, w->top + top + y) != image->pixels()[y * image->width + x];
    EXPECT_EQ(differing, 0);
}

// The run's status, shown on every page, fills its place (x 100 to 247)
// whatever its text: a long text stays off the panel's frame and a
// shorter one after it leaves nothing of it. The screen after each
// status shows the panel as a whole repaint of it does.
TEST_F(ProcessPage, TheStatusKeepsToItsPlaceAndAShorterOneLeavesNoTail)
{
    const DesktopWindow* w = panel->getWindow();
    // Copies the window's pixels from the screen, last row and column included, so that two
    // moments can be compared.
    const auto shown = [w] {
        std::vector<unsigned char> p;
        for (int y = w->top; y <= w->bottom; ++y)
            for (int x = w->left; x <= w->right; ++x)
                p.push_back(Pixel(x, y));
        return p;
    };
    for (int page : {1, 3}) {
        panel->showPage(page, true);
        RepaintDesktop();
        PaintWholeDesktop();
        // The order matters. The long text tests the edges of the place, and the shorter one and
        // the empty one then have to wipe out what stood there before them.
        for (const char* text : {"1) B: 0.01 (87.00) 0.01 ct, 1 of 1", "Done", ""}) {
            SetProcessStatus(panel, text);
            int left, top, right, bottom;
            panel->findControl("processStatus")->getBox(&left, &top, &right, &bottom);
            EXPECT_EQ(left, 100);
            EXPECT_EQ(right, 247);
            EXPECT_LE(bottom, 285);
            // Taken right after the status is set and before any repaint is asked for, so it shows
            // what SetProcessStatus drew by itself. The second copy, after a whole repaint, is the
            // measure for it.
            const std::vector<unsigned char> drawn = shown();
            RepaintDesktop();
            PaintWholeDesktop();
            const std::vector<unsigned char> whole = shown();
            // An ASSERT, because the loop below uses the index of the first copy on the second.
            ASSERT_EQ(drawn.size(), whole.size());
            int differ = 0;
            for (size_t i = 0; i < drawn.size(); ++i)
                differ += drawn[i] != whole[i];
            EXPECT_EQ(differ, 0) << "page " << page << ", status \"" << text << "\"";
        }
    }
}

TEST_F(ProcessPage, PictureShowsTheRunButtonAndTheBackgroundIndicator)
{
    DesktopWindow* w = panel->getWindow();
    panel->showPage(3, true);
    ShowStepPage(panel, 2);
    RepaintDesktop();
    PaintWholeDesktop();
    // Takes positions inside the window, so the numbers below stay right wherever the window
    // stands on the desktop.
    const auto at = [w](int x, int y) { return static_cast<int>(Pixel(w->left + x, w->top + y)); };
    desktop_test::KeepWindowPicture(w, "marking_process_page", [](int x, int y) { return Pixel(x, y); });
    auto* run = static_cast<BUTTON*>(panel->findControl("processRun"));
    int left, top, right, bottom;
    run->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 266);
    EXPECT_EQ(right, 71);
    EXPECT_EQ(bottom, 285);
    EXPECT_STREQ(run->getText(), "Run");
    // Collects the different colours inside the button's box. A single one would mean that only a
    // bare surface was drawn.
    std::vector<int> colours;
    for (int y = 266; y <= 285; ++y)
        for (int x = 8; x <= 71; ++x)
            if (std::find(colours.begin(), colours.end(), at(x, y)) == colours.end())
                colours.push_back(at(x, y));
    EXPECT_GE(colours.size(), 2u) << "the button and its text are drawn";
    // The screen holds palette numbers, so the colours are compared as the nearest palette
    // entries. If red and green fell on the same entry, the later checks could not tell them
    // apart, hence the ASSERT.
    const int red = NearestPaletteIndex(255, 0, 0), green = NearestPaletteIndex(0, 255, 0);
    ASSERT_NE(red, green);
    // The indicator is a square of 16 by 16 pixels, x 8 to 23 and y 162 to 177. The pixel at x 24
    // must differ, which fixes its right edge.
    for (int y = 162; y <= 177; ++y)
        for (int x = 8; x <= 23; ++x)
            ASSERT_EQ(at(x, y), red) << x << ", " << y;
    EXPECT_NE(at(24, 170), red);

    // "Get bkg" on a view showing a photo.
    PhotoScene scene;
    // The button takes the background from the current view, so the scene is current only for the
    // click. Value 80 then tells that there is a background, and the indicator turns green at the
    // next repaint.
    SetCurrentObject(&scene);
    static_cast<WIDGET*>(panel->findControl("GetBackGround"))->click();
    SetCurrentObject(nullptr);
    EXPECT_EQ(IntValue(panel, 80), 1);
    RepaintDesktop();
    PaintWholeDesktop();
    for (int y = 162; y <= 177; ++y)
        for (int x = 8; x <= 23; ++x)
            ASSERT_EQ(at(x, y), green) << x << ", " << y;
    static_cast<WIDGET*>(panel->findControl("ClearBackGround"))->click();
    RepaintDesktop();
    PaintWholeDesktop();
    EXPECT_EQ(at(8, 162), red);

    // Another step page hides the indicator.
    ShowStepPage(panel, 4);
    RepaintDesktop();
    PaintWholeDesktop();
    EXPECT_NE(at(8, 162), red);
}

}  // namespace process_page_test

namespace process_page_test {

// A scene view whose photo is dark with a bright square.
class BlobScene : public SCENE_PANEL {
public:
    BlobScene()
    {
        // Background 10 and a square of 240 covering x and y from 20 to 39. Rows are 64 bytes
        // apart, so y * 64 + 20 is the square's first pixel in row y.
        image.resize(64, 64);
        std::memset(image.getPixels(), 10, 64 * 64);
        for (int y = 20; y < 40; ++y)
            std::memset(image.getPixels() + y * 64 + 20, 240, 20);
    }
    OBJECT* getPicture() override { return &image; }
    // Remembers what the panel puts on the view, which gives the test the contours and their names
    // in the order they were made. The null answer means that no scene object was made.
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        added.push_back(object);
        return nullptr;
    }
    PHOTO_IMAGE image;
    std::vector<OBJECT*> added;
};

// Runs the contour test button through a good format twice, then a bad one, and finally deletes
// the last result.
TEST_F(ProcessPage, TestTwiceNamesTheContoursByTheFormatAndRidDeletesTheLast)
{
    BlobScene scene;
    SetCurrentObject(&scene);
    panel->setFieldText("contourObject", "Edge%02i");
    auto* test = static_cast<WIDGET*>(panel->findControl("contourTest"));
    ASSERT_NE(test, nullptr);
    test->click();
    // The click's work is let run to its end before the next click, so the contours come one at a
    // time and in order.
    RunUntilIdle();
    test->click();
    RunUntilIdle();
    ASSERT_EQ(scene.added.size(), 2u);
    const std::string first = scene.added[0]->getName(), second = scene.added[1]->getName();
    ASSERT_EQ(first.rfind("Test.Edge", 0), 0u) << first;
    // "Test.Edge" has 9 characters and the number follows. The first number is read and not
    // assumed, since the counter may stand anywhere; the second must be one higher, with a leading
    // zero below 10: after "Test.Edge09" comes "Test.Edge10".
    const int n = std::stoi(first.substr(9));
    EXPECT_EQ(second, "Test.Edge" + std::string(n + 1 < 10 ? "0" : "") + std::to_string(n + 1));
    EXPECT_EQ(ProcessPageOf(panel)->lastTestContour->get(), scene.added[1]);
    EXPECT_EQ(ProcessPageOf(panel)->contours.size(), 2u);

    // A format with two conversions is refused for the default.
    panel->setFieldText("contourObject", "%i%s");
    test->click();
    RunUntilIdle();
    ASSERT_EQ(scene.added.size(), 3u);
    EXPECT_EQ(std::string(scene.added[2]->getName()).rfind("Test.Contour.", 0), 0u);

    // A reference turns null when its object is deleted. The entry in scene.added still holds the
    // old address after that and must not be used any more.
    OBJECT_REF last(scene.added[2]);
    static_cast<WIDGET*>(panel->findControl("contourRid"))->click();
    RunUntilIdle();
    EXPECT_EQ(last.get(), nullptr) << "the last test contour is deleted";
    SetCurrentObject(nullptr);
}

TEST_F(ProcessPage, TheHolderMenuOffersHoldersGreenFrameAndKinds)
{
    // Kind 1 is set before the menu is built, so the check mark can be expected on one known item.
    SetInt(panel, 100, 1);
    auto* holder = static_cast<WIDGET*>(panel->findControl("holderControl"));
    ASSERT_NE(holder->contextMenuFill, nullptr);
    CloseAllPopupMenus();
    // The button's own fill function builds the menu, for the panel as its object, just as a right
    // click would use it. Menus left open are closed first.
    MENU* menu = ShowPopupMenu(holder->contextMenuFill, panel, 200, 200);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findItem("Select holder"), nullptr);
    MENU_ITEM* kind = menu->findItem("Semipolished Diamond");
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->itemFlags & 1) << "the current kind is checked";
    MENU_ITEM* polished = menu->findItem("(n/a) Polished Diamond");
    ASSERT_NE(polished, nullptr);
    EXPECT_TRUE(polished->itemFlags & MENU_ITEM_DISABLED);
    // Choosing this item has to bring value 100 from 1 back to 0, which shows that the items act
    // and do not merely display the kind.
    menu->findItem("Rough Diamond")->click();
    CloseAllPopupMenus();
    EXPECT_EQ(IntValue(panel, 100), 0);
}

// The three messages fill three different fields: simpleObject, modelObject and model3Object.
// After each later message the earlier fields are read again, to see that a new model does not
// push out those before it.
TEST_F(ProcessPage, BuiltModelsTakeTheirFieldsAndTheOnesAfter)
{
    auto run = owner();
    OBJECT simple, medium, last;
    HandleRunMessage(run.get(), "makeSimple", &simple);
    HandleRunMessage(run.get(), "makeMedium", &medium);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), &simple) << "makeMedium leaves the simple model";
    EXPECT_EQ(panel->getFieldObject("modelObject"), &medium);
    HandleRunMessage(run.get(), "lastModel", &last);
    EXPECT_EQ(panel->getFieldObject("modelObject"), &medium);
    EXPECT_EQ(panel->getFieldObject("model3Object"), &last);
    // The models are locals of this test, so the fields let go of them before they end.
    for (const char* f : {"simpleObject", "modelObject", "model3Object"})
        panel->setFieldObject(f, nullptr);
}

}  // namespace process_page_test

namespace process_page_test {

// The browser's side of the ".imd" dialog: the path it hands over and the
// requests it received.
std::string gImdPath;
// The browser's request function is a plain function without an object of its own, so the test
// passes data to it and back through globals, and empties this list before each load.
std::vector<std::pair<int, int>> gImdRequests;
// Answers the path request with a pointer into gImdPath, which therefore must not change until the
// load has ended. Every request is noted with its code and type and answered with 0.
int ImdRequest(int code, FILE_BROWSER*, FILE_BROWSER_VALUE* value, int type)
{
    gImdRequests.push_back({code, type});
    if (code == BROWSER_GET_PATH && value) {
        value->text = gImdPath.c_str();
        return 0;
    }
    return 0;
}

TEST_F(ProcessFiles, AShortIntermediateFileKeepsTheBrowserOpenAndAddsNothing)
{
    auto run = owner();
    std::unique_ptr<MARKING> a(Priced(10));
    RUN_SOLUTION_MESSAGE first{a.get(), "Best"};
    HandleRunMessage(run.get(), "InternalSolution", &first);
    KeepLastRunLists(run.get());
    RunCommandLine("OutIntermediateData kept.imd", 0);
    const std::string whole = Read(folder.file("kept.imd"));
    ASSERT_FALSE(whole.empty());
    // Half of a good file: it begins correctly and then breaks off. Nothing may be added from such
    // a file, not even what could be read before the end.
    gImdPath = folder.write("short.imd", whole.substr(0, whole.size() / 2));
    gImdRequests.clear();
    LoadIntermediateSolutions(BROWSER_RUN, nullptr, &ImdRequest, nullptr);
    EXPECT_EQ(panel->solutionCount(), 0);
    EXPECT_NE(std::find(gImdRequests.begin(), gImdRequests.end(), std::make_pair(2, 8)), gImdRequests.end())
        << "the browser is answered 2 with code 8";

    // The whole file through the same path is the counterpart: it adds its one solution and sends
    // no such answer to the browser, so the refusal above came from the missing half.
    gImdPath = folder.file("kept.imd");
    gImdRequests.clear();
    LoadIntermediateSolutions(BROWSER_RUN, nullptr, &ImdRequest, nullptr);
    EXPECT_EQ(panel->solutionCount(), 1);
    EXPECT_EQ(std::find(gImdRequests.begin(), gImdRequests.end(), std::make_pair(2, 8)), gImdRequests.end());

    // The dialog opens on the desktop with its title.
    FILE_BROWSER* browser = OpenLoadIntermediateDialog();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->types.size(), 1u);
    EXPECT_EQ(browser->types[0].name, "Intermediate solution (*.imd)");
    EXPECT_EQ(browser->types[0].patterns, "*.imd");
    EXPECT_EQ(browser->types[0].number, 2);
    // The dialog is left to nobody here, so the test destroys it itself.
    PANEL::destroy(browser);
}

// The photo information panel compares the current photo with the marking
// panel's background photo.
TEST_F(ProcessFiles, PhotoInformationProfilesTakeThePanelsBackground)
{
    // The background is filled directly and not through the page's button. Its size matches the
    // photo's, so the two can be compared point by point.
    PHOTO_IMAGE* background = ProcessPageOf(panel)->background.get();
    ASSERT_TRUE(background->resize(512, 512));
    std::memset(background->getPixels(), 200, 512 * 512);
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(512, 512));
    std::memset(photo.getPixels(), 100, 512 * 512);
    SetCurrentObject(&photo);
    PHOTO_INFORMATION_PANEL* info = OpenPhotoInformationPanel();
    ASSERT_NE(info, nullptr);
    info->checks[PHOTO_INFORMATION_PANEL::BACKGROUND_UP]->click();
    // Clicking the one box must give just one curve. Both pictures are flat, so any sample of the
    // profile will do; the expected one is 100 / 255 + 0.5, about 0.892.
    ASSERT_EQ(info->graph->curves.size(), 1u);
    EXPECT_DOUBLE_EQ(info->graph->curves[0].samples[10], 100 / 255.0 + 0.5);
    SetCurrentObject(nullptr);
}

}  // namespace process_page_test

namespace process_page_test {

// Gives null when the field is missing or is no object field.
OBJECT_COMBO* Combo(MarkingOutPanel* panel, const char* name)
{
    return dynamic_cast<OBJECT_COMBO*>(panel->findValueField(name));
}

TEST_F(ProcessPage, ObjectFieldsAreCombosWhoseHistoriesAndTextsTheRecordKeeps)
{
    for (const char* name : {"photoObject", "contourObject", "simpleObject", "modelObject", "model3Object",
                             "optimizeDiamond1", "optimizeDiamond2", "optimizeProgram", "defectObject"})
        ASSERT_EQ(panel->fieldCombo(name), Combo(panel, name)) << name;
    for (const char* name : {"specialProgram", "appraiserProgram", "photoNameObject"})
        EXPECT_NE(Combo(panel, name), nullptr) << name;
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {{"photoObject", "Ph%03i.mmd"}, {"contourObject", "Contour.%03i"}, {"simpleObject", "Simple"},
                    {"modelObject", "Fragment"},   {"optimizeDiamond1", "Diam 1"},    {"optimizeProgram", "Program"}};
    for (const auto& d : defaults)
        EXPECT_EQ(panel->fieldText(d.name), d.text) << d.name;
    // The program field takes programs only; the special one any method.
    FULL_OPTIMIZATION_METHOD program;
    // An object of no special kind, used to show that the fields refuse what they cannot work
    // with: neither the program field nor the model field takes it.
    OBJECT plain;
    EXPECT_TRUE(Combo(panel, "optimizeProgram")->accepts(&program));
    EXPECT_FALSE(Combo(panel, "optimizeProgram")->accepts(&plain));
    EXPECT_TRUE(Combo(panel, "specialProgram")->accepts(&program));
    EXPECT_FALSE(Combo(panel, "simpleObject")->accepts(&plain));

    // Two models chosen one after the other: the history holds both, the
    // later first; a typed text is the text of a field without an object.
    POLYHEDRON_ENTRY first(MakeBoxPolyhedron(1, 1, 1)), second(MakeBoxPolyhedron(2, 1, 1));
    first.setName("Rough A");
    second.setName("Rough B");
    // The later choice goes to the front of the history, so choosing first and then second gives
    // the order second, first. The field's text is the name of the object chosen last.
    ChooseFieldObject(panel, "modelObject", &first);
    ChooseFieldObject(panel, "modelObject", &second);
    EXPECT_EQ(Combo(panel, "modelObject")->history(), (std::vector<OBJECT*>{&second, &first}));
    EXPECT_EQ(panel->fieldText("modelObject"), "Rough B");
    OBJECT_COMBO* format = Combo(panel, "contourObject");
    format->setText("Edge%02i");
    // Setting the text alone changes only the combo. The callback passes it on as a typed entry
    // would.
    format->fireCallback();
    EXPECT_EQ(panel->fieldText("contourObject"), "Edge%02i");

    std::vector<ObjectDirectoryEntry> dir(2);
    dir[0].objectId = 1;
    dir[0].object = &first;
    dir[1].objectId = 2;
    dir[1].object = &second;
    const std::vector<unsigned char> bytes = Written(*panel, dir);
    PROJECT_MEMORY_STREAM sizer(16);
    EXPECT_EQ(static_cast<size_t>(panel->getSize(sizer)), bytes.size());
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, dir, bytes);
    EXPECT_EQ(back->getFieldObject("modelObject"), &second);
    EXPECT_EQ(Combo(back.get(), "modelObject")->history(), (std::vector<OBJECT*>{&second, &first}));
    EXPECT_EQ(back->fieldText("contourObject"), "Edge%02i");
    EXPECT_EQ(back->fieldText("photoObject"), "Ph%03i.mmd");
    // Saving the loaded panel again has to give the same bytes. That also covers fields this test
    // does not look at one by one, as long as reading or writing treats them differently.
    EXPECT_EQ(Written(*back, dir), bytes) << "a load and a save give back the same bytes";
}

TEST_F(ProcessPage, PhotoPageShowsTheCurrentPhotoAndDrivesTheCamera)
{
    PhotoScene scene;
    std::memset(scene.image.getPixels(), 200, 8 * 6);
    SetImageName(&scene.image, "Shot007.bmp");
    // Making the scene current is enough: the panel follows the current object by itself and shows
    // its photo and name, and clears the name again when there is none.
    SetCurrentObject(&scene);
    OBJECT* name = Combo(panel, "photoNameObject")->getObject();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(GetObjectName(name), "Shot007.bmp");
    auto* picture = dynamic_cast<IMAGE_VIEW*>(panel->findControl("currentPicture"));
    ASSERT_NE(picture, nullptr);
    const GRAY_IMAGE* shown = picture->getImage();
    // The middle pixel is taken because the photo is shown centred. Wherever its margins fall, the
    // middle belongs to the photo.
    EXPECT_EQ(shown->pixels()[(shown->height / 2) * shown->width + shown->width / 2], 200) << "the photo is shown";
    SetCurrentObject(nullptr);
    EXPECT_EQ(Combo(panel, "photoNameObject")->getObject(), nullptr);

    // The camera toggle flips the camera switch; the switch flipped
    // elsewhere moves the toggle.
    TOGGLE_BUTTON* camera = Box(panel, "cameraState");
    ASSERT_NE(camera, nullptr);
    // The switch is global and its state is not known at the start, so the checks are made against
    // this value. The two flips below bring it back to where it was.
    const int before = CameraSwitch();
    camera->click();
    EXPECT_NE(CameraSwitch(), before);
    EXPECT_EQ(camera->isChecked(), CameraSwitch() != 0);
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(CameraSwitch(), before);
    EXPECT_EQ(camera->isChecked(), before != 0);

    // The photo buttons post their commands to the photo windows.
    for (const char* name : {"photoSnapshot", "clearPhoto", "photoSave", "photoLoad"}) {
        auto* b = dynamic_cast<BUTTON*>(panel->findControl(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->flags & WIDGET_DISABLED) << name;
    }
    std::vector<int> posted;
    // The address of the vector serves twice: the listener gets it as its key and appends to it,
    // and the same key removes the listener afterwards.
    AddEventListener(EVENT_PHOTO_COMMAND, &posted,
                     [](void* key, void* code) { static_cast<std::vector<int>*>(key)->push_back(*static_cast<int*>(code)); });
    static_cast<WIDGET*>(panel->findControl("photoSnapshot"))->click();
    static_cast<WIDGET*>(panel->findControl("clearPhoto"))->click();
    // The commands are posted and not sent at once, so they arrive only when the waiting work is
    // run. The listener goes before the check, since the vector is local to the test.
    RunUntilIdle();
    RemoveEventListener(EVENT_PHOTO_COMMAND, &posted);
    EXPECT_EQ(posted, (std::vector<int>{PHOTO_COMMAND_TAKE, PHOTO_COMMAND_CLEAR}));
    // No light state on this station: the light toggles are off.
    for (const char* name : {"rearLight", "frontLight"})
        EXPECT_TRUE(Box(panel, name)->flags & WIDGET_DISABLED) << name;
}

// The lowest bit of a row's state is its mark and the other bits have to survive: marking turns 0
// into 1 and 4 into 5, and unmarking gives 4 again. The button's text counts marked rows and all
// rows.
TEST_F(ProcessPage, TheContourListButtonAndSelectToggleMarkTheRows)
{
    CONTOUR a, b;
    a.setName("Left");
    b.setName("Right");
    AddContourRow(panel, &a, 0);
    AddContourRow(panel, &b, 4);
    auto* bag = dynamic_cast<BUTTON*>(panel->findControl("contourBag"));
    ASSERT_NE(bag, nullptr);
    EXPECT_STREQ(bag->getText(), "Contours 0/2");
    Box(panel, "contourSelect")->click();
    EXPECT_EQ(ProcessPageOf(panel)->contours[0].state, 1u);
    EXPECT_EQ(ProcessPageOf(panel)->contours[1].state, 5u);
    EXPECT_STREQ(bag->getText(), "Contours 2/2");
    Box(panel, "contourSelect")->click();
    EXPECT_EQ(ProcessPageOf(panel)->contours[1].state, 4u);

    // The list: a row per contour; a choice flips its mark.
    CloseAllPopupMenus();
    // The list is built as a popup menu when the button is pressed, which is why open menus are
    // closed first and the count must be exactly one.
    bag->click();
    ASSERT_EQ(GetPopupMenuCount(), 1);
    MENU* menu = GetPopupMenu(0);
    ASSERT_NE(menu->findItem("Right"), nullptr);
    menu->findItem("Right")->click();
    CloseAllPopupMenus();
    EXPECT_EQ(ProcessPageOf(panel)->contours[1].state, 5u);
    EXPECT_STREQ(bag->getText(), "Contours 1/2");
    ClearContourRows(panel);
    EXPECT_STREQ(bag->getText(), "Contours 0/0");

    // A dragged list gives its selected contours and figures.
    LIST_MODEL dragged;
    POLYHEDRON_ENTRY figure(MakeBoxPolyhedron(1, 1, 1));
    OBJECT plain;
    // The casts give the list a single type: a contour, a figure and a plain object have different
    // pointer types, and the braces could not settle on one.
    for (OBJECT* o : {static_cast<OBJECT*>(&a), static_cast<OBJECT*>(&figure), &plain})
        dragged.add(o)->selected = 1;
    dragged.add(&b);  // not selected
    // With false the drop is only tried: it answers how many objects would be taken and adds no
    // row. Three objects are selected, but the plain one is neither contour nor figure, so the
    // answer is 2.
    EXPECT_EQ(DropOnContourList(panel, &dragged, false), 2);
    EXPECT_TRUE(ProcessPageOf(panel)->contours.empty());
    EXPECT_EQ(DropOnContourList(panel, &dragged, true), 2);
    ASSERT_EQ(ProcessPageOf(panel)->contours.size(), 2u);
    EXPECT_EQ(ProcessPageOf(panel)->contours[1].ref->get(), &figure);
    EXPECT_STREQ(bag->getText(), "Contours 2/2");
    // figure and plain are declared after the list and so end before it. List and rows are emptied
    // while their objects still exist.
    dragged.clear();
    ClearContourRows(panel);
}

// A view with a placement that records what it shows.
class BasisScene : public SCENE_PANEL {
public:
    // Gives out the address of its own placement, so what the panel writes there can be read back
    // by the test.
    BASIS* getBasis() override { return &placement; }
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        shown.push_back(object);
        return nullptr;
    }
    // Answers 1 only when the object was on the view. The list thus always shows what is on the
    // view now, not what was once added.
    int removeObject(OBJECT* object) override
    {
        auto it = std::find(shown.begin(), shown.end(), object);
        if (it == shown.end())
            return 0;
        shown.erase(it);
        return 1;
    }
    void refresh() override { ++refreshes; }
    // Starts with no turn, no shift, scale 1 and flags 7. The camera in the test has flags 0, so a
    // placement copied whole would be noticed by its flags.
    BASIS placement{SPIN().setIdentity(), DEVORU(0, 0, 0), 1, 7};
    std::vector<OBJECT*> shown;
    int refreshes = 0;
};

// Marks contours through the list and watches the view. A single marked contour is shown and
// replaces the one before; with two marked the view stays as it is.
TEST_F(ProcessPage, ASingleMarkedContourGoesOnTheViewPlacedByItsInverseCamera)
{
    CONTOUR a, b;
    a.setName("Left");
    b.setName("Right");
    const BASIS camera(SPIN(DEVORU(0, 0, 1), 1.0), DEVORU(1, 2, 3), 2, 0);
    // The camera's placement is linked to the contour a and not to b, which gives one contour with
    // a camera and one without.
    LinkObjects(&a, new FULL_BASIS(camera));
    AddContourRow(panel, &a, 0);
    AddContourRow(panel, &b, 0);
    BasisScene scene;
    SetCurrentObject(&scene);
    auto* bag = dynamic_cast<BUTTON*>(panel->findControl("contourBag"));
    ASSERT_NE(bag, nullptr);
    // Picks one row in the list, which flips its mark. The menu is opened anew each time. An
    // ASSERT in here leaves only the lambda, not the test.
    auto choose = [&](const char* name) {
        CloseAllPopupMenus();
        bag->click();
        ASSERT_EQ(GetPopupMenuCount(), 1);
        ASSERT_NE(GetPopupMenu(0)->findItem(name), nullptr);
        GetPopupMenu(0)->findItem(name)->click();
        CloseAllPopupMenus();
    };

    choose("Left");
    EXPECT_EQ(scene.shown, (std::vector<OBJECT*>{&a}));
    EXPECT_GE(scene.refreshes, 1);
    const BASIS& v = scene.placement;
    // The inverse of q = s * R(p) + t is p = R'(q) / s - R'(t) / s, where R' turns back. The
    // camera's scale of 2 therefore becomes 0.5.
    EXPECT_DOUBLE_EQ(v.scale, 0.5);
    EXPECT_EQ(v.flags, 7) << "the view keeps its flags";
    // The view's placement undoes the camera's.
    const DEVORU p(0.3, -4, 2.5);
    const DEVORU q = camera.scale * camera.spin(p) + camera.shift;
    const DEVORU back = v.scale * v.spin(q) + v.shift;
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-12);

    choose("Right");  // two marked: no basis
    EXPECT_EQ(scene.shown, (std::vector<OBJECT*>{&a}));
    // Left is unmarked by this second choice, so Right is the only one marked: a leaves the view
    // and b comes on.
    choose("Left");  // Right alone, without a camera placement
    EXPECT_EQ(scene.shown, (std::vector<OBJECT*>{&b}));
    EXPECT_DOUBLE_EQ(scene.placement.scale, 0.5) << "no camera: the placement stays";
    ClearContourRows(panel);
    SetCurrentObject(nullptr);
}

// A white photo with a dark square, and a shadow at the right (value 140
// at x >= 300) when asked.
class SquareScene : public SCENE_PANEL {
public:
    // The ground is painted first and the dark square over it, at x 100 to 199 and y 200 to 299.
    // It ends well before the shadow, so the two never touch.
    explicit SquareScene(bool shadow)
    {
        image.resize(512, 512);
        Paint(image, shadow);
        for (int y = 200; y < 300; ++y)
            std::memset(image.getPixels() + y * 512 + 100, 10, 100);
    }
    // Static so that the test can paint the same ground, without the square, into the panel's
    // background. The shadow's 212 pixels reach from x 300 to the last one, 511.
    static void Paint(PHOTO_IMAGE& i, bool shadow)
    {
        std::memset(i.getPixels(), 255, 512 * 512);
        if (shadow)
            for (int y = 0; y < 512; ++y)
                std::memset(i.getPixels() + y * 512 + 300, 140, 212);
    }
    OBJECT* getPicture() override { return &image; }
    PHOTO_IMAGE image;
};

// Turns the points into pairs, which can be compared as whole lists and are printed when a check
// fails.
std::vector<std::pair<int, int>> Points(const CONTOUR& c)
{
    std::vector<std::pair<int, int>> out;
    for (const PIXEL_POINT& p : c.points)
        out.push_back({p.x, p.y});
    return out;
}

TEST_F(ProcessPage, ContoursAreTracedAgainstTheBackgroundAndIntoATarget)
{
    // The contour level is 150 by default. White, 255, lies above it, and the square, 10, and the
    // shadow, 140, lie below, so without a background the shadow is traced as if it belonged to
    // the object.
    SquareScene clean(false), shadowed(true);
    std::unique_ptr<CONTOUR> square(BuildContourFromPhoto(panel, &clean, false));
    ASSERT_NE(square, nullptr);
    ASSERT_FALSE(square->points.empty());
    std::unique_ptr<CONTOUR> plain(BuildContourFromPhoto(panel, &shadowed, false));
    EXPECT_NE(Points(*plain), Points(*square)) << "the shadow is darker than the level";

    // The shadowed background taken off: the square alone.
    PHOTO_IMAGE* background = ProcessPageOf(panel)->background.get();
    ASSERT_TRUE(background->resize(512, 512));
    SquareScene::Paint(*background, true);
    std::unique_ptr<CONTOUR> subtracted(BuildContourFromPhoto(panel, &shadowed, false));
    EXPECT_EQ(Points(*plain), Points(*std::unique_ptr<CONTOUR>(BuildContourFromPhoto(panel, &shadowed, false))))
        << "without value 80 the background is not used";
    // Value 80 is the switch for the background, whose picture was already filled in above. With
    // it on, photo and background agree in the white and in the shadow, and only the square
    // differs, by 245, which leaves the clean photo's contour.
    SetInt(panel, 80, 1);
    subtracted.reset(BuildContourFromPhoto(panel, &shadowed, false));
    EXPECT_EQ(Points(*subtracted), Points(*square));

    // A background of another size is not used.
    background->resize(256, 256);
    std::unique_ptr<CONTOUR> again(BuildContourFromPhoto(panel, &shadowed, false));
    EXPECT_EQ(Points(*again), Points(*plain));

    // Into a target: the target is answered and holds the trace.
    CONTOUR target;
    target.setName("Kept");
    // With a target the answer is the target itself, which stays the caller's, so it is not
    // wrapped in a unique_ptr like the contours made anew above.
    EXPECT_EQ(BuildContourFromPhoto(panel, &clean, false, &target), &target);
    EXPECT_EQ(Points(target), Points(*square));
    EXPECT_STREQ(target.getName(), "Kept");

    // The services trace on the marking panel: the view given, or the
    // current one into a target, which is then named a test contour.
    std::unique_ptr<CONTOUR> served(BuildMarkingPanelContour(0, &clean));
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(Points(*served), Points(*square));
    // This service is given no view and takes the current one, so the scene is made current just
    // for the call.
    SetCurrentObject(&clean);
    CONTOUR named;
    EXPECT_EQ(BuildMarkingPanelContourFrom(&named), &named);
    SetCurrentObject(nullptr);
    EXPECT_EQ(Points(named), Points(*square));
    EXPECT_EQ(std::string(named.getName()).rfind("Test.", 0), 0u) << named.getName();
    EXPECT_EQ(ProcessPageOf(panel)->lastTestContour->get(), &named);
    // The test contour lives on this test's stack, so the panel's rows are emptied before it ends.
    ClearContourRows(panel);
}

TEST_F(ProcessPage, RunMessagesSetSideTextsBaseContourTimerTextsAndSceneNames)
{
    auto run = owner();
    POLYHEDRON_ENTRY box(MakeBoxPolyhedron(1, 1, 1));
    HandleRunMessage(run.get(), "makeMedium", &box);
    // A box has 6 faces, and that number becomes the text. The plain object below has none to
    // count and gives "0", not the number left from an earlier model.
    const char* text = nullptr;
    ASSERT_TRUE(GetNamedText("Medium side", &text));
    EXPECT_STREQ(text, "6");
    OBJECT plain;
    HandleRunMessage(run.get(), "lastModel", &plain);
    ASSERT_TRUE(GetNamedText("Last side", &text));
    EXPECT_STREQ(text, "0");
    for (const char* f : {"simpleObject", "modelObject", "model3Object"})
        panel->setFieldObject(f, nullptr);

    CONTOUR base;
    HandleRunMessage(run.get(), "setBaseContour", &base);
    EXPECT_EQ(ProcessPageOf(panel)->baseContour->get(), &base);
    // Anything but a contour clears the field; the contour set before is not kept.
    HandleRunMessage(run.get(), "setBaseContour", &plain);
    EXPECT_EQ(ProcessPageOf(panel)->baseContour->get(), nullptr) << "only a contour is a base contour";

    CreateStatTimers();
    NAMED_TIMER& corvane = *StatTimer(STAT_TIMER_CORVANE);
    // The timer is reset and its numbers are then set by hand, so the result does not depend on
    // real time: 1250 milliseconds become "1.250" seconds, and the count of starts is written as
    // it is.
    corvane.reset();
    corvane.startCount = 3;
    corvane.counter->milliseconds = 1250;
    HandleRunMessage(run.get(), "optimizeProcessComplete", nullptr);
    ASSERT_TRUE(GetNamedText("Corvane (time)", &text));
    EXPECT_STREQ(text, "1.250");
    ASSERT_TRUE(GetNamedText("Corvane (cnt)", &text));
    EXPECT_STREQ(text, "3");

    // Scene image names: value 122's format with value 125, which counts
    // on; a format that is not a counter gives the default.
    const char* format = "Img%02i.bmp";
    ASSERT_EQ(panel->processValues()->setValue(122, PROPERTY_TEXT, &format), 0);
    // The name uses the number as it stands, 3, and then raises it: "Img03.bmp", and 4 waits for
    // the next image.
    SetInt(panel, 125, 3);
    EXPECT_EQ(NextSceneImageName(panel), "Img03.bmp");
    EXPECT_EQ(IntValue(panel, 125), 4);
    format = "Img%s";
    panel->processValues()->setValue(122, PROPERTY_TEXT, &format);
    // The value may refuse the bad format itself or store it. Only when it has been stored is it
    // up to the naming to fall back to the default, so the check depends on what is found here.
    const char* kept = nullptr;
    panel->processValues()->getValue(122, PROPERTY_TEXT, &kept);
    if (kept && !IsCounterFormat(kept)) {
        EXPECT_EQ(NextSceneImageName(panel).rfind("Scene", 0), 0u);
    }

    // A preview with value 87 set tells that the scene image is not saved;
    // value 88 off leaves the view's photo.
    PhotoScene view;
    std::memset(view.image.getPixels(), 0, 8 * 6);
    PHOTO_IMAGE photo;
    photo.resize(8, 6);
    std::memset(photo.getPixels(), 77, 8 * 6);
    SetCurrentObject(&view);
    // The two values are tried crosswise: first 87 on and 88 off, where the view's pixel stays 0
    // and the saving is reported, then the other way round, where the photo's 77 reaches the view.
    SetInt(panel, 88, 0);
    SetInt(panel, 87, 1);
    vt_test::CapturedPrint().clear();
    HandleRunMessage(run.get(), "photoPreview", &photo);
    EXPECT_EQ(view.image.getPixel(1, 1), 0);
    EXPECT_NE(vt_test::CapturedPrint().find("Can not save scene image"), std::string::npos);
    SetInt(panel, 88, 1);
    SetInt(panel, 87, 0);
    HandleRunMessage(run.get(), "photoPreview", &photo);
    EXPECT_EQ(view.image.getPixel(1, 1), 77);
    SetCurrentObject(nullptr);
}

}  // namespace process_page_test

namespace process_page_test {

TEST_F(ProcessPage, PictureShowsTheCurrentPhotoOnThePhotoPage)
{
    DesktopWindow* w = panel->getWindow();
    panel->showPage(3, true);
    ShowStepPage(panel, 1);
    const auto at = [w](int x, int y) { return static_cast<int>(Pixel(w->left + x, w->top + y)); };
    RepaintDesktop();
    PaintWholeDesktop();
    // The same pixel is read before any photo is shown, which gives the later check something to
    // differ from. It is the middle of the picture: 182 + 32 and 55 + 32.
    const int empty = at(214, 87);
    PhotoScene scene;
    std::memset(scene.image.getPixels(), 255, 8 * 6);
    SetCurrentObject(&scene);
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(w, "marking_process_photo_page", [](int x, int y) { return Pixel(x, y); });
    // The screen keeps what was last painted. The checks below read it without another repaint, so
    // the photo is still there although the scene has been let go.
    SetCurrentObject(nullptr);
    EXPECT_NE(at(214, 87), empty) << "the white photo is drawn in the picture at (180, 53)";
    // Enlarged 8 times, the photo is 64 by 48, which leaves 8 rows free above and below: it covers
    // rows 63 to 110. The loop stays two rows inside that, 65 to 108, and takes the full width, so
    // it must find one colour only.
    std::vector<int> colours;
    // The 8 x 6 photo fits the 64-pixel square 48 rows high about its
    // centre.
    for (int y = 55 + 10; y <= 55 + 53; ++y)
        for (int x = 182; x <= 245; ++x)
            if (std::find(colours.begin(), colours.end(), at(x, y)) == colours.end())
                colours.push_back(at(x, y));
    EXPECT_EQ(colours.size(), 1u) << "the photo fills its part of the picture";
    EXPECT_NE(at(178, 87), at(214, 87)) << "the picture has its frame";
}

}  // namespace process_page_test
