// The zoom system over the station tables: its value table, notifications,
// actions, the holder profile and curves, and the registry services.

#include "Device/StationPose.h"
#include "Device/StationTables.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/HolderProfile.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "PrintCapture.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/StationRoot.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zoom_system_test {

// The function-local static is one log for the whole process, so ids from an earlier test stay in
// it until someone clears it. SetUp clears it, and tests clear it again just before the write they
// want to observe.
std::vector<int>& Heard()
{
    static std::vector<int> ids;
    return ids;
}
// Plain function so it can be handed to advise as a callback. It drops the context and the last
// argument and keeps the ids in the order they arrive, which the list comparisons below depend on.
void Record(void*, int id, int) { Heard().push_back(id); }
// Returns a reference so that a test can both read the count and reset it to zero.
int& SettingsEvents()
{
    static int n = 0;
    return n;
}
void CountSettings(void*, void*) { ++SettingsEvents(); }

// map adds (1, 2) and unmap subtracts it, so a swapped direction or swapped axes show up in the
// printed numbers. The remaining overrides exist to make the class concrete.
class TestMap : public DISTORTION_MAP {
public:
    void mapPoints(int, DEVORU2*) override {}
    void mapPixels(int, int32_t*) override {}
    void map(double x, double y, double* ox, double* oy) override { *ox = x + 1, *oy = y + 2; }
    void unmap(double x, double y, double* ox, double* oy) override { *ox = x - 1, *oy = y - 2; }
    void getParameters(double*) override {}
    bool setParameters(const double*) override { return true; }
    int parameterSize() override { return 0; }
};

// Three zooms, two holders and one scan mode in fresh station tables.
class ZoomSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The station tables are process-wide and own their entries, so they are moved aside
        // rather than copied. TearDown must move them back.
        saved_ = std::move(GetStationTables());
        // A moved-from object has no dependable contents, so a fresh value is assigned before
        // anything is filled in.
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        // The index limits tested below follow from these counts: zooms are numbered 1 to 3, while
        // holders are numbered 0 and 1. Changing a count means revisiting the refused cases.
        for (int i = 0; i < 3; ++i)
            tables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        for (int i = 0; i < 2; ++i)
            tables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        tables().scanModes.push_back(std::make_unique<SCAN_MODE_ENTRY>());
        flags_[0] = SceneDrawFlags;
        flags_[1] = SceneDrawFlags2;
        // The registry blocks outlive the test, so their raw bytes are copied here and written
        // back in TearDown. The sizeof works on the member arrays, so each array's length decides
        // how much is saved.
        std::memcpy(autosave_, RegistryValue("Autosave folders"), sizeof autosave_);
        std::memcpy(grades_, RegistryValue("Yellow/Red inclusion"), sizeof grades_);
        std::memcpy(output_, RegistryValue("Output folders"), sizeof output_);
        CreateZoomSystem();
        zoom_ = GetZoomSystem();
        zoom_->advise(&Record, nullptr);
        AddEventListener(ZOOM_EVENT_SETTINGS, this, &CountSettings);
        // Cleared after the system is created and the listeners are attached, so each test starts
        // from an empty log and a zero count.
        Heard().clear();
        SettingsEvents() = 0;
    }
    void TearDown() override
    {
        // The listener is registered under this fixture's address, which is about to become
        // invalid, so it has to go before the fixture is destroyed.
        RemoveEventListener(ZOOM_EVENT_SETTINGS, this);
        // The system is dropped while the test's own tables are still in place. The saved ones
        // come back on the next line.
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        SceneDrawFlags = flags_[0];
        SceneDrawFlags2 = flags_[1];
        std::memcpy(RegistryValue("Autosave folders"), autosave_, sizeof autosave_);
        std::memcpy(RegistryValue("Yellow/Red inclusion"), grades_, sizeof grades_);
        std::memcpy(RegistryValue("Output folders"), output_, sizeof output_);
        SetPrintFunction(nullptr);
    }
    static STATION_TABLES& tables() { return GetStationTables(); }
    // Passes the address of the by-value parameter, so the pointer is good for the duration of the
    // call. The result is 0 for an accepted write and 1 for a refused one.
    int setI(int id, int v) { return zoom_->setValue(id, PROPERTY_INT, &v); }
    int setD(int id, double v) { return zoom_->setValue(id, PROPERTY_DOUBLE, &v); }
    // A text value travels as a pointer to the character pointer, hence the address of t and not t
    // itself.
    int setT(int id, const char* t) { return zoom_->setValue(id, PROPERTY_TEXT, &t); }
    // A refused read records a failure naming the id and the test goes on. The caller then usually
    // sees -99, which makes the second mismatch easy to recognise.
    int getI(int id)
    {
        int v = -99;
        EXPECT_EQ(0, zoom_->getValue(id, PROPERTY_INT, &v)) << id;
        return v;
    }
    double getD(int id)
    {
        double v = -99;
        EXPECT_EQ(0, zoom_->getValue(id, PROPERTY_DOUBLE, &v)) << id;
        return v;
    }
    // Copies the text into a string so the result does not depend on the system's buffer, which a
    // later write may change. A null text becomes an empty string.
    std::string getT(int id)
    {
        const char* t = nullptr;
        EXPECT_EQ(0, zoom_->getValue(id, PROPERTY_TEXT, &t)) << id;
        return t ? t : "";
    }
    // A sample with one left and one right point of the given values.
    void addSample(double degrees, double left, double right, double level = 0)
    {
        // Degrees to radians: the factor is pi / 180, so 90 becomes about 1.5708.
        const double angle = degrees * 0.017453292519943295;
        // The record points at the parameters and the local angle, so it is usable only during
        // this call. Both sides share the same level.
        AZIMUTH_SAMPLE_RECORD r{&angle, 1, 1, &level, &level, &left, &right};
        // ASSERT returns from this helper alone. The calling test continues, with a failure
        // recorded.
        ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_ADD_SAMPLE, PROPERTY_POINTER, &r));
    }

    // Borrowed from GetZoomSystem and never deleted here. Tests that call SetZoomSystem(nullptr)
    // do not touch it afterwards.
    ZOOM_SYSTEM* zoom_ = nullptr;
    STATION_TABLES saved_;
    uint32_t flags_[2] = {};
    char autosave_[6144] = {};
    char grades_[24] = {};
    char output_[1024] = {};
};

}  // namespace zoom_system_test

using namespace zoom_system_test;

TEST_F(ZoomSystemTest, NewSystemAndRefusalsWithoutAZoom)
{
    // 3 lies outside the modes 0 to 2 that the light values need, so a new system starts with
    // those values refused.
    EXPECT_EQ(3, getI(ZOOM_VALUE_LIGHT_MODE));
    EXPECT_EQ(1, getI(ZOOM_VALUE_ZOOM));
    int v = 0;
    EXPECT_EQ(1, zoom_->getValue(245, PROPERTY_INT, &v));
    EXPECT_EQ(1, setI(245, 0));
    // Takes the entries away while the system still has 1 as its current zoom number, so the
    // number refers to nothing and each read or write below must be refused.
    auto kept = std::move(tables().zooms);
    tables().zooms.clear();
    for (int id : {0, 9, 52, 97, 113, 144, 150, 171})
        EXPECT_EQ(1, zoom_->getValue(id, PROPERTY_INT, &v)) << id;
    EXPECT_EQ(1, setI(144, 1));
    EXPECT_EQ(1, setI(116, 1));
    EXPECT_TRUE(Heard().empty());
    tables().zooms = std::move(kept);
    // A missing zoom system answers the neutral results.
    SetZoomSystem(nullptr);
    EXPECT_EQ(nullptr, AcquireZoomSystem());
    EXPECT_EQ(3, GetPhotoFileType());
    EXPECT_EQ(0.0, GetHolderLevel());
    EXPECT_FALSE(SetZoomValueDouble(1.0, 0));
}

TEST_F(ZoomSystemTest, ValueTableWalk)
{
    struct Case {
        int id;
        double write;   // written as a double
        int refused;    // 1 when the write is refused
        double read;    // read back as a double (when not refused)
    };
    // The rows run in order on one system, so earlier rows set the state for later ones. Among
    // them are rounding (2.5 written to 7 reads 3), a flag reduced to 0 or 1 (5 written to 35
    // reads 1) and a value that reads back differently (1 written to 95 reads 4).
    const Case cases[] = {
        {9, 0, 1, 0},       {9, 4, 1, 0},        {9, 3, 0, 3},        {9, 1, 0, 1},       {0, 2.25, 0, 2.25},
        {7, 2.5, 0, 3},     {8, 11, 1, 0},       {8, 10, 0, 10},      {10, 1, 1, 0},      {23, 1, 1, 0},
        {35, 0, 0, 0},      {35, 5, 0, 1},       {46, 1, 0, 1},       {46, 2, 1, 0},      {52, 2, 1, 0},
        {52, 1, 0, 1},      {62, 0, 1, 0},       {62, 4, 0, 4},       {63, 1, 0, 1},      {95, 1, 0, 4},
        {97, 0, 1, 0},      {103, 0, 1, 0},      {113, 0.5, 0, 0.5},  {133, 0.5, 1, 0},   {133, 60, 0, 60},
        {144, 2, 0, 2},     {144, 4, 1, 0},      {150, 4, 1, 0},      {163, 6, 1, 0},     {163, 5, 0, 5},
        {165, 0, 1, 0},     {165, 77, 0, 77},    {164, 0, 1, 0},      {175, 183, 1, 0},   {175, 180, 0, 180},
        {201, 9, 1, 0},     {201, 4, 0, 4},      {200, 199, 0, 199},  {214, 5, 1, 0},     {214, 4, 0, 4},
        {221, -1, 0, -1},   {222, 12, 1, 0},     {222, 11, 0, 11},    {80, 0, 1, 0},      {186, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // ASSERT rather than EXPECT, because later rows and the checks after the loop build on the
        // writes made here.
        ASSERT_EQ(c.refused, setD(c.id, c.write)) << c.id << " " << c.write;
        if (!c.refused) {
            EXPECT_EQ(c.read, getD(c.id)) << c.id;
        }
    }
    // 164 follows its selector; 201 picks 202's slot.
    EXPECT_EQ(77, getI(164));
    ASSERT_EQ(0, setI(163, 1));
    EXPECT_EQ(200, getI(164));
    EXPECT_EQ(8, getI(201));
    // Texts keep 19/39/31/79/1023/11 characters.
    const std::string long2k(2000, 'x');
    struct Text {
        int id;
        size_t kept;
    };
    for (const Text t : {Text{11, 19}, Text{12, 39}, Text{53, 31}, Text{209, 79}, Text{121, 1023}, Text{145, 11},
                         Text{205, 1023}, Text{229, 79}, Text{228, 1023}}) {
        ASSERT_EQ(0, setT(t.id, long2k.c_str())) << t.id;
        EXPECT_EQ(t.kept, getT(t.id).size()) << t.id;
        int asInt = 0;
        // Text ids do not convert: an integer read is refused, and so is the integer write to 11
        // after the loop.
        EXPECT_EQ(1, zoom_->getValue(t.id, PROPERTY_INT, &asInt)) << t.id;
    }
    EXPECT_EQ(1, setI(11, 5));
    // Light values need a light mode of 0-2.
    for (int id = 151; id <= 160; ++id) {
        // The light mode is still the initial 3 here, since the table's one write to 150 was the
        // refused 4.
        EXPECT_EQ(1, setI(id, 1)) << id;
        double v = 0;
        EXPECT_EQ(1, zoom_->getValue(id, PROPERTY_DOUBLE, &v)) << id;
    }
    ASSERT_EQ(0, setI(150, 1));
    ASSERT_EQ(0, setD(154, 0.7));
    ASSERT_EQ(0, setI(160, 9));
    EXPECT_EQ(0.7, getD(154));
    // Writing 9 to 160 leaves bit 10 as the one bit set in the current zoom's flags.
    EXPECT_EQ(1u << 10, GetCurrentZoomEntry()->lightFlags);
    ASSERT_EQ(0, setD(161, 0.25));
    EXPECT_EQ(0.25, getD(154));
    // Value 161 reaches beyond the current zoom: zoom 1 is current, yet the third entry has the
    // new brightness too.
    EXPECT_EQ(0.25, tables().zooms[2]->brightness[0]);
    // Optics through SetZoomRecordValue.
    EXPECT_TRUE(SetZoomRecordValue(2.5, 7));
    EXPECT_EQ(3, getI(7));
    EXPECT_FALSE(SetZoomRecordValue(9.0, 8));
    EXPECT_TRUE(SetZoomRecordValue(1.5, 6));
    EXPECT_EQ(1.5, getD(6));
}

TEST_F(ZoomSystemTest, RecordValues)
{
    // The record names its own zoom, so zoom 2 is written while zoom 1 stays current.
    ZOOM_SIZE_RECORD size{sizeof(ZOOM_SIZE_RECORD), 2, 3, 7.5, 33.0};
    Heard().clear();
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &size));
    EXPECT_EQ((std::vector<int>{49, 50, 51}), Heard());
    // The third field decides which parts are transferred. The write used 3, and this read uses 2,
    // so cameraBase comes back as 33 and zoomSize keeps the 0 it came in with.
    ZOOM_SIZE_RECORD back{sizeof(ZOOM_SIZE_RECORD), 2, 2, 0, 0};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &back));
    EXPECT_EQ(33.0, back.cameraBase);
    EXPECT_EQ(0, back.zoomSize);
    // With three zooms, number 4 is one past the end.
    size.zoom = 4;
    EXPECT_EQ(1, zoom_->setValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &size));
    // 86: the name only when the size covers its pointer.
    HOLDER_INDEX_RECORD h{12, 1, nullptr, nullptr};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_HOLDER_RECORD, PROPERTY_POINTER, &h));
    EXPECT_EQ(nullptr, h.name);
    h.size = sizeof(HOLDER_INDEX_RECORD);
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_HOLDER_RECORD, PROPERTY_POINTER, &h));
    EXPECT_STREQ("Holder", h.name);
    EXPECT_EQ(1.0, h.plane[2]);
    // The two holders have indices 0 and 1, so 2 is the first one refused.
    h.index = 2;
    EXPECT_EQ(1, zoom_->getValue(ZOOM_VALUE_HOLDER_RECORD, PROPERTY_POINTER, &h));
    // 112: size 16 covers only the key.
    ZOOM_STEP_RECORD step{16, 1, 0, 0};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_STEP_RECORD, PROPERTY_POINTER, &step));
    EXPECT_EQ(1.0, step.key);
    EXPECT_EQ(0, step.value);
    // 24 bytes reach past value, so this write stores it. The index field of 1 selects the second
    // table entry.
    step = {24, 1, 1.2, 0.09};
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_STEP_RECORD, PROPERTY_POINTER, &step));
    EXPECT_EQ(0.09, tables().steps[1].value);
}

TEST_F(ZoomSystemTest, NotificationLists)
{
    // Writing the value already held is not short-circuited: the whole list of dependent ids is
    // still announced.
    ASSERT_EQ(0, setI(9, 1));  // the current zoom again
    // The order is part of the check. Dependent ids come first and the written id, 9, comes last.
    const std::vector<int> zoomList = {10, 8,  12, 24, 25, 26, 27, 32, 33, 34, 38, 39, 40, 41, 28, 29, 30, 31,
                                       42, 43, 44, 45, 46, 23, 47, 48, 95, 96, 87, 88, 89, 90, 91, 92, 93, 94,
                                       0,  1,  2,  7,  3,  4,  5,  6,  20, 21, 11, 13, 14, 15, 16, 18, 17, 151,
                                       152, 153, 154, 155, 159, 160, 156, 157, 158, 9};
    EXPECT_EQ(zoomList, Heard());
    struct Case {
        int id;
        std::vector<int> heard;
    };
    const Case cases[] = {
        {52, {53, 54, 55, 56, 57, 58, 59, 69, 70, 71, 65, 64, 66, 52}},
        {68, {69, 70, 71, 68}},
        {150, {151, 152, 153, 154, 155, 159, 160, 156, 157, 158, 150}},
        {201, {202, 201, 201}},
        {163, {164, 163}},
        {168, {167, 168}},
        {172, {171, 172}},
        {207, {204, 207}},
        {79, {53, 54, 55, 56, 57, 58, 59, 69, 70, 71, 65, 64, 66, 52, 81, 79}},
    };
    for (const Case& c : cases) {
        Heard().clear();
        // Each case needs an accepted value. The 79 action takes 0, 52 gets a valid holder index
        // and 201 a valid choice, while the others take 1.
        ASSERT_EQ(0, setI(c.id, c.id == 79 || c.id == 52 || c.id == 201 ? 0 : 1)) << c.id;
        EXPECT_EQ(c.heard, Heard()) << c.id;
    }
    // Covers every accepted write so far in this test, including the one to 9, as the count has
    // not been reset since SetUp.
    EXPECT_EQ(0, SettingsEvents());
    // 7953 after exactly the listed ids.
    const std::vector<int> raising = {67,  98,  99,  100, 101, 111, 117, 118, 119, 120, 122, 124, 126, 128, 130,
                                      132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 147, 148,
                                      149, 206, 244};
    for (int id = 0; id < ZOOM_VALUE_LIMIT; ++id) {
        // These ids are actions that add or remove holders, work on the profile or create
        // templates, so they are left out to keep the loop from changing the tables under the
        // other ids.
        if (id == 79 || id == 81 || id == 109 || id == 77 || id == 78)
            continue;
        SettingsEvents() = 0;
        const int accepted = setI(id, 1) == 0;
        const bool listed = std::find(raising.begin(), raising.end(), id) != raising.end();
        if (listed) {
            // Without this, a listed id that refused the write would pass the next check with no
            // event at all.
            EXPECT_TRUE(accepted) << id;
        }
        EXPECT_EQ(listed && accepted ? 1 : 0, SettingsEvents()) << id;
    }
    // A refused write notifies nothing.
    Heard().clear();
    // There are three zooms, so 7 is out of range and the current zoom keeps its value.
    EXPECT_EQ(1, setI(9, 7));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ZoomSystemTest, PhotoTransformation)
{
    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    // Allocated with new because the zoom takes ownership on a successful write. The test must not
    // delete it.
    auto* first = new TestMap;
    // For the transformation the argument is the address of the pointer, unlike the record values,
    // where it is the address of the record itself.
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_PHOTO_TRANSFORM, PROPERTY_POINTER, &first));
    EXPECT_EQ((std::vector<int>{23, 22}), Heard());
    char line[160];
    // The expected text is formatted with the same %p conversions, because the way pointers print,
    // null above all, differs between platforms.
    std::snprintf(line, sizeof line, "Set new phototransformation into Zoom %i: %p. Old %p was removed\n", 1,
                  static_cast<void*>(first), static_cast<void*>(nullptr));
    EXPECT_EQ(line, vt_test::CapturedPrint());
    EXPECT_EQ(1, getI(ZOOM_VALUE_HAS_TRANSFORM));
    Heard().clear();
    vt_test::CapturedPrint().clear();
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_PHOTO_TRANSFORM, PROPERTY_POINTER, &first));
    // Setting the pointer already held announces 22 but not 23 and prints nothing. It must not
    // count as a replacement, which would free the object being set.
    EXPECT_EQ((std::vector<int>{22}), Heard());
    EXPECT_EQ("", vt_test::CapturedPrint());
    DISTORTION_MAP* held = nullptr;
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_PHOTO_TRANSFORM, PROPERTY_POINTER, &held));
    EXPECT_EQ(first, held);
    EXPECT_EQ(first, GetCurrentPhotoTransform());
    // The console's phtrans reads the current zoom's transformation.
    vt_test::CapturedPrint().clear();
    // For the point (10, 20), unmap gives (9, 18) and map gives (11, 22). The last pair is the
    // size of the shift, (1, 2).
    RunCommandLine("phtrans 10 20", 0);
    EXPECT_EQ("Transformation: (9.000 18.000) -> 10.000 20.000 -> (11.000 22.000); abs (1.000 2.000)\n",
              vt_test::CapturedPrint());
    // Another zoom has none; a new one replaces and frees the held one.
    ASSERT_EQ(0, setI(9, 2));
    EXPECT_EQ(nullptr, GetCurrentPhotoTransform());
    ASSERT_EQ(0, setI(9, 1));
    auto* second = new TestMap;
    ASSERT_EQ(0, SetCurrentPhotoTransform(second));
    EXPECT_EQ(second, GetCurrentPhotoTransform());
    SetZoomSystem(nullptr);
    EXPECT_EQ(nullptr, GetCurrentPhotoTransform());
    // With no system present, passing null is accepted as having nothing to do.
    EXPECT_EQ(0, SetCurrentPhotoTransform(nullptr));
}

TEST_F(ZoomSystemTest, StepTableAndLayerThickness)
{
    // Starting from an empty table shows that 116 builds the six entries itself. It also
    // overwrites the 1.0 just written to 113 with 0.3.
    tables().steps.clear();
    ASSERT_EQ(0, setD(113, 1.0));
    ASSERT_EQ(1, setI(116, 0));
    ASSERT_EQ(0, setI(116, 1));
    EXPECT_EQ(6, getI(110));
    EXPECT_EQ(0.3, getD(113));
    EXPECT_EQ(0.18, getD(114));
    // With 111 on, the layer is looked up by key in the step table. With it off, further down, the
    // fixed 0.18 of value 114 is returned whatever the key.
    ASSERT_EQ(0, setI(111, 1));
    struct Case {
        double key, value;
    };
    // 1.5 falls inside the table. 50 gets 0.3, and 0.5 and 0.1 both get 0.065, so small and large
    // keys still receive an answer instead of a refusal.
    for (const Case c : {Case{1.5, 0.1}, Case{50, 0.3}, Case{0.5, 0.065}, Case{0.1, 0.065}}) {
        ZOOM_STEP_RECORD r{sizeof(ZOOM_STEP_RECORD), 0, c.key, 0};
        ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_LAYER_FOR_WEIGHT, PROPERTY_POINTER, &r));
        EXPECT_EQ(c.value, r.value) << c.key;
    }
    ASSERT_EQ(0, setI(111, 0));
    ZOOM_STEP_RECORD r{sizeof(ZOOM_STEP_RECORD), 0, 1.5, 0};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_LAYER_FOR_WEIGHT, PROPERTY_POINTER, &r));
    EXPECT_EQ(0.18, r.value);
    // 16 bytes end before value, where the answer would go, so the read is refused. Value 112
    // differs: it accepts that size and fills in what fits.
    r.size = 16;
    EXPECT_EQ(1, zoom_->getValue(ZOOM_VALUE_LAYER_FOR_WEIGHT, PROPERTY_POINTER, &r));
}

TEST_F(ZoomSystemTest, HoldersAddAndRemove)
{
    tables().holders.clear();
    // Reading 81 is allowed with no holders and gives 0.
    EXPECT_EQ(0, getI(81));
    ASSERT_EQ(0, setI(79, 0));
    ASSERT_EQ(1u, tables().holders.size());
    // A newly added holder becomes the current one, here index 0 and after the second add index 1.
    EXPECT_EQ(0, getI(52));
    EXPECT_EQ("Holder", getT(53));
    EXPECT_EQ(1.0, getD(55));
    EXPECT_EQ(1.0, getD(58));
    EXPECT_EQ(0.0, getD(56));
    EXPECT_EQ(5, getI(60));
    EXPECT_EQ(20, getI(62));
    EXPECT_EQ(1, setI(79, 1));
    ASSERT_EQ(0, setI(79, 0));
    EXPECT_EQ(1, getI(52));
    // Removing the current last holder steps back and writes 52.
    Heard().clear();
    ASSERT_EQ(0, setI(81, 0));
    EXPECT_EQ(0, getI(52));
    ASSERT_FALSE(Heard().empty());
    // The list for 52 ends with 52 itself and the action's own id follows, so 52 is second from
    // the end.
    EXPECT_EQ(52, Heard()[Heard().size() - 2]);
    Heard().clear();
    ASSERT_EQ(0, setI(81, 0));
    // Removing the final holder leaves nothing to select. The index becomes -1 without a write to
    // 52, so 81 is the only id heard.
    EXPECT_EQ((std::vector<int>{81}), Heard());
    EXPECT_EQ(-1, getI(52));
    EXPECT_EQ(0, getI(81));
    double v = 0;
    EXPECT_EQ(1, zoom_->getValue(54, PROPERTY_DOUBLE, &v));
    // 61 still answers with no holder, whereas 54 is refused just above.
    EXPECT_EQ(5, getI(61));  // the station default
}

TEST_F(ZoomSystemTest, TemplatesAndPhotoPath)
{
    // The template table is empty at this point, so 105 and 108 have nothing to work on. 109 then
    // creates the three standard templates.
    EXPECT_EQ(1, setI(105, 0));
    EXPECT_EQ(1, setI(108, 0));
    ASSERT_EQ(0, setI(109, 0));
    ASSERT_EQ(3, getI(102));
    EXPECT_EQ(0, getI(103));
    const char* names[] = {"Layer: Both lines", "Diamond 1", "Diamond 2"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(names[i], GetObjectName(tables().templates[i].get()));
    EXPECT_EQ(1u << 17, tables().templates[0]->flags[0]);  // layer 1, both lines
    EXPECT_EQ(0xFu, tables().templates[1]->flags[0]);       // diamond 1: culet form and plane, girdle form, table
    Heard().clear();
    // Adds a template at the end, named like the current template 0, and makes it current: the
    // count goes from 3 to 4 and the index from 0 to 3.
    ASSERT_EQ(0, setI(105, 0));
    EXPECT_EQ((std::vector<int>{103, 105}), Heard());
    ASSERT_EQ(4, getI(102));
    EXPECT_EQ(3, getI(103));
    EXPECT_STREQ("Layer: Both lines", GetObjectName(tables().templates[3].get()));
    ASSERT_EQ(0, setI(107, 0));
    EXPECT_EQ(2, getI(103));
    ZOOM_TEMPLATE_RECORD rec{12, 0, new DRAW_LINE_TEMPLATE};
    // The size of 12 stops short of the template pointer. The refused write must leave the
    // template with the caller, because the same pointer is handed over again below.
    EXPECT_EQ(1, zoom_->setValue(ZOOM_VALUE_TEMPLATE_RECORD, PROPERTY_POINTER, &rec));
    rec.size = sizeof(ZOOM_TEMPLATE_RECORD);
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_TEMPLATE_RECORD, PROPERTY_POINTER, &rec));
    EXPECT_EQ(3, getI(103));
    ZOOM_TEMPLATE_RECORD back{sizeof(ZOOM_TEMPLATE_RECORD), 3, nullptr};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_TEMPLATE_RECORD, PROPERTY_POINTER, &back));
    EXPECT_EQ(rec.templ, back.templ);
    // Empties the table, which by now holds rec.templ, so that pointer is not used after this
    // line.
    ASSERT_EQ(0, setI(108, 0));
    EXPECT_EQ(0, getI(102));

    EXPECT_EQ("Images/Photo000.bmp", getT(171));
    // The number is padded to three digits, so 12 gives Photo012. Writing 3 to 173 changes the
    // extension to jpg.
    ASSERT_EQ(0, setI(172, 12));
    ASSERT_EQ(0, setI(173, 3));
    EXPECT_EQ("Images/Photo012.jpg", getT(171));
    EXPECT_EQ(1, setI(173, 4));
    EXPECT_EQ(3, GetPhotoFileType());
    // 1023 characters is the longest folder text that is kept, leaving no room for the file name.
    // The write is accepted, but 171 keeps the last path that could be composed.
    const std::string folder(1023, 'f');
    ASSERT_EQ(0, setT(169, folder.c_str()));
    EXPECT_EQ("Images/Photo012.jpg", getT(171));  // too long to compose
    EXPECT_EQ(1, setI(171, 0));
    ASSERT_EQ(0, setT(169, "Shots"));
    EXPECT_EQ("Shots/Photo012.jpg", getT(171));
}

TEST_F(ZoomSystemTest, ListingDescriptionsAndPhotoMemory)
{
    int ids[10];
    // n is the room in the array on the way in and the number of ids written on the way out. The
    // second listing offers 100 places and gets 75 back.
    int n = 10;
    ASSERT_EQ(0, zoom_->listValues(ids, &n));
    EXPECT_EQ(10, n);
    EXPECT_EQ((std::vector<int>{9, 8, 0, 1, 2, 3, 4, 5, 6, 7}), std::vector<int>(ids, ids + 10));
    std::vector<int> all(100);
    n = 100;
    ASSERT_EQ(0, zoom_->listIds(all.data(), &n));
    EXPECT_EQ(75, n);
    EXPECT_EQ(143, all[74]);
    PROPERTY_DESCRIPTOR d;
    EXPECT_EQ(1, zoom_->describeValues(0, 2, &d));
    EXPECT_EQ(nullptr, d.name);
    ASSERT_EQ(0, zoom_->describeValues(0, 1, &d));
    EXPECT_STREQ("Z.Magn", d.name);
    EXPECT_EQ(3, d.editKind);
    // extra is an integer whose meaning depends on the value described: a plain number here, the
    // address of a text for 79 and the address of a choice list for 201.
    EXPECT_EQ(6, d.extra);
    ASSERT_EQ(0, zoom_->describe(79, 1, &d));
    EXPECT_STREQ("Add new", reinterpret_cast<const char*>(d.extra));
    EXPECT_EQ(7, d.editKind);
    ASSERT_EQ(0, zoom_->describe(201, 1, &d));
    // Nine choices means indices 0 to 8, which agrees with 201 refusing 9.
    EXPECT_EQ(9, reinterpret_cast<const PROPERTY_CHOICES*>(d.extra)->count);
    EXPECT_STREQ("NP: Shifted", reinterpret_cast<const PROPERTY_CHOICES*>(d.extra)->texts[8]);
    ASSERT_EQ(0, zoom_->describe(63, 1, &d));
    EXPECT_EQ(1, d.extra);
    EXPECT_EQ(1, zoom_->describe(22, 1, &d));
    // Every listed id reads, the texts as texts.
    all.resize(75);
    for (int id : all) {
        double v = 0;
        const char* text = nullptr;
        const bool isText = id == 11 || id == 12 || id == 53;
        EXPECT_EQ(0, isText ? zoom_->getValue(id, PROPERTY_TEXT, &text) : zoom_->getValue(id, PROPERTY_DOUBLE, &v))
            << id;
    }

    const int64_t inUse = GetImageMemory();
    SetPhotoMemoryLimit(0);
    EXPECT_FALSE(PhotoMemoryFits(1));
    // Zero further bytes fit a zero limit only when no image memory is in use, so the expected
    // answer depends on what is allocated at the time.
    EXPECT_EQ(inUse == 0, PhotoMemoryFits(0));
    // The limit is in units of 2^20 bytes: 5000 is 5,242,880,000 bytes, and the request of
    // 4,294,967,296 fits. In 32 bits that request would wrap to 0.
    SetPhotoMemoryLimit(5000);  // above 4 GB: no 32-bit wrap
    EXPECT_TRUE(PhotoMemoryFits(int64_t(4) << 30));
    SetPhotoMemoryLimit(16);
    EXPECT_TRUE(PhotoMemoryFits(0) || inUse > (int64_t(16) << 20));
}

TEST_F(ZoomSystemTest, ProfileMeansAndRefusals)
{
    double v = 0;
    tables().holders[0]->centreOffset = 0.5;
    // Added before the 0 degree sample on purpose. The profile is kept sorted by angle, so the
    // later sample ends up at index 0.
    addSample(90, 3, 5);
    addSample(0, 1, 4);
    Heard().clear();
    addSample(90, 100, 100);  // already there: nothing changes, still notified
    EXPECT_EQ((std::vector<int>{76}), Heard());
    ASSERT_EQ(2u, tables().holders[0]->profile.size());
    EXPECT_EQ(0.0, tables().holders[0]->profile[0]->angle);
    struct Case {
        double degrees, left;
    };
    // Halfway, at 45 degrees, the left mean is (1 + 3) / 2 = 2. Angles outside the samples take
    // the nearest end, and 90 still gives 3, so the repeated sample of 100 was ignored. The
    // holder's centreOffset of 0.5 is added to each result.
    for (const Case c : {Case{45, 2}, Case{-10, 1}, Case{120, 3}, Case{90, 3}}) {
        ASSERT_EQ(0, setD(68, c.degrees));
        EXPECT_DOUBLE_EQ(c.left + 0.5, getD(69)) << c.degrees;
    }
    ASSERT_EQ(0, setD(68, 45));
    // The right side gives (4 + 5) / 2 + 0.5 = 5. Value 71 is the distance between the sides, 5 -
    // 2.5, in which the offset cancels out.
    EXPECT_DOUBLE_EQ(5.0, getD(70));
    EXPECT_DOUBLE_EQ(2.5, getD(71));
    // The variable is input and output at once: it carries the angle in radians in and the right
    // mean out, here 5 + 0.5 at 90 degrees.
    double radians = 3.141592653589793 / 2;
    ASSERT_EQ(0, zoom_->getValue(73, PROPERTY_DOUBLE, &radians));
    EXPECT_DOUBLE_EQ(5.5, radians);
    // A bad sample record is refused.
    const double angle = 1;
    // Claims two left points but supplies no arrays. A negative count is refused as well.
    AZIMUTH_SAMPLE_RECORD bad{&angle, 2, 0, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(1, zoom_->setValue(76, PROPERTY_POINTER, &bad));
    bad.leftCount = -1;
    EXPECT_EQ(1, zoom_->setValue(76, PROPERTY_POINTER, &bad));
    HOLDER_POINTS_RECORD points{-1, nullptr, nullptr, nullptr};
    EXPECT_EQ(1, zoom_->setValue(74, PROPERTY_POINTER, &points));
    points.count = 2;
    EXPECT_EQ(1, zoom_->setValue(74, PROPERTY_POINTER, &points));
    EXPECT_EQ(1, setI(77, 1));
    EXPECT_EQ(1, setI(78, 1));
    // Without a current holder.
    ASSERT_EQ(0, setI(81, 0));
    // The fixture has two holders, so two removals are needed before there is no current one.
    ASSERT_EQ(0, setI(81, 0));
    for (int id = 69; id <= 75; ++id)
        EXPECT_EQ(1, zoom_->getValue(id, PROPERTY_POINTER, &v)) << id;
    for (int id = 74; id <= 78; ++id)
        EXPECT_EQ(1, setI(id, 0)) << id;
}

TEST_F(ZoomSystemTest, ProfilePrintEdgesAndClear)
{
    const double levels[2] = {0, 2}, left[2] = {1, 3}, right[2] = {10, 12};
    const double a0 = 0, a1 = 3.141592653589793 / 2;
    AZIMUTH_SAMPLE_RECORD s0{&a0, 2, 2, levels, levels, left, right};
    // One left point and no right points, to show how a side with too little data for a line is
    // treated.
    AZIMUTH_SAMPLE_RECORD s1{&a1, 1, 0, levels, nullptr, left, nullptr};
    ASSERT_EQ(0, zoom_->setValue(76, PROPERTY_POINTER, &s0));
    ASSERT_EQ(0, zoom_->setValue(76, PROPERTY_POINTER, &s1));
    // Slots 2 and 3 carry the level and the angle in radians in, and slots 0 and 1 receive the
    // left and right edges. At level 1 the lines through the points give 2 and 11.
    double edges[4] = {0, 0, 1.0, 0};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_EDGES_AT, PROPERTY_POINTER, edges));
    EXPECT_DOUBLE_EQ(2, edges[0]);
    EXPECT_DOUBLE_EQ(11, edges[1]);
    double mid[4] = {0, 0, 1.0, a1 / 2};
    ASSERT_EQ(0, zoom_->getValue(ZOOM_VALUE_EDGES_AT, PROPERTY_POINTER, mid));
    EXPECT_DOUBLE_EQ(1.5, mid[0]);  // 2 and the one-point sample's 1
    // The sample with no right points counts as 0, so halfway between the two the result is (11 +
    // 0) / 2.
    EXPECT_DOUBLE_EQ(5.5, mid[1]);
    EXPECT_EQ(1, zoom_->getValue(ZOOM_VALUE_EDGES_AT, PROPERTY_DOUBLE, mid));

    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    // -360 is stored like any other angle but also prints the whole profile, one line per degree
    // from 0 to 360 inclusive, hence 361 lines.
    ASSERT_EQ(0, setD(68, -360));
    EXPECT_EQ(-360, getD(68));
    const std::string& printed = vt_test::CapturedPrint();
    EXPECT_EQ(361, std::count(printed.begin(), printed.end(), '\n'));
    EXPECT_EQ(0u, printed.find("Angle 0f Size 9.0000 Left 2.0000 Right 11.0000\n"));
    EXPECT_NE(std::string::npos, printed.find("Angle 360f Size "));
    ASSERT_EQ(0, setI(77, 0));
    EXPECT_TRUE(tables().holders[0]->profile.empty());
    // An empty profile reads as 0 and is not refused, as long as there is a current holder.
    EXPECT_DOUBLE_EQ(0, getD(69));
}

TEST_F(ZoomSystemTest, HolderFormAndStatistics)
{
    // The right edge is generated as A * sin(P + x) + C, so the fit printed at the end has to
    // recover these three numbers.
    const double A = 0.25, P = 0.4, C = 3.0;
    const char* holderName = "Pin 7";
    ASSERT_EQ(0, setT(53, holderName));
    SetPrintFunction(&vt_test::CapturePrint);
    // Left points only: no form, nothing printed.
    const double a = 0.1, level = 0.5, value = 1;
    AZIMUTH_SAMPLE_RECORD leftOnly{&a, 1, 0, &level, nullptr, &value, nullptr};
    ASSERT_EQ(0, zoom_->setValue(76, PROPERTY_POINTER, &leftOnly));
    vt_test::CapturedPrint().clear();
    EXPECT_EQ(nullptr, MakeHolderForm(*tables().holders[0]));
    // With no form to make, the action is still accepted and simply does nothing.
    ASSERT_EQ(0, setI(78, 0));
    EXPECT_EQ("", vt_test::CapturedPrint());
    // Clears the left-only sample, which would otherwise take part in the form and the fit below.
    ASSERT_EQ(0, setI(77, 0));

    std::vector<double> angles;
    for (int i = 0; i < 8; ++i) {
        const double x = i * 0.75;
        // The two right points lie 0.1 above and below the sine, so their mean falls exactly on
        // it.
        const double right[2] = {A * std::sin(P + x) + C + 0.1, A * std::sin(P + x) + C - 0.1};
        const double left[1] = {-(A * std::sin(P + x) + C)};
        const double levels[2] = {0.2, 0.8};
        AZIMUTH_SAMPLE_RECORD r{&x, 1, 2, levels, levels, left, right};
        ASSERT_EQ(0, zoom_->setValue(76, PROPERTY_POINTER, &r));
    }
    vt_test::CapturedPrint().clear();
    POLYHEDRON_ENTRY* form = MakeHolderForm(*tables().holders[0]);
    ASSERT_NE(nullptr, form);
    EXPECT_STREQ(holderName, GetObjectName(form));
    ASSERT_NE(nullptr, form->model);
    // Eight samples with four vertices and two bones each. The first sample is at angle 0, so its
    // vertex 3 has x = 0 and sits at the upper level, 0.8.
    EXPECT_EQ(32, form->model->vertexCount);
    EXPECT_EQ(16, form->model->boneCount);
    EXPECT_EQ(0.8, form->model->vertices[3].z);
    EXPECT_EQ(0.0, form->model->vertices[3].x);
    // MakeHolderForm hands the entry to its caller, who must delete it. The same goes for the one
    // announced through the event.
    delete form;
    // Value 78 makes the same figure and announces it.
    static OBJECT* announced = nullptr;
    AddEventListener(EVENT_OBJECT_CREATED, &announced, [](void*, void* object) {
        announced = static_cast<OBJECT*>(object);
    });
    ASSERT_EQ(0, setI(78, 0));
    RemoveEventListener(EVENT_OBJECT_CREATED, &announced);
    ASSERT_NE(nullptr, announced);
    EXPECT_TRUE(IsPolyhedronEntry(announced));
    EXPECT_STREQ(holderName, GetObjectName(announced));
    delete announced;
    const std::string& printed = vt_test::CapturedPrint();
    // The form was made twice since the capture was last cleared, once directly and once through
    // 78, and each run prints one line for each of the eight samples.
    EXPECT_EQ(16, [&] {
        int n = 0;
        for (size_t at = printed.find("Stat for azimuth "); at != std::string::npos;
             at = printed.find("Stat for azimuth ", at + 1))
            ++n;
        return n;
    }());
    EXPECT_NE(std::string::npos, printed.find("Stat for azimuth 0.000: Center "));
    EXPECT_NE(std::string::npos, printed.find("Size: "));
    char right[120], left[120];
    std::snprintf(right, sizeof right, "Right Sinus function: %.6f * sin (%.6f + x) + %.6f.", A, P, C);
    // The left edge is -(A * sin(P + x) + C). Since -sin(t) = sin(t - pi), the fit reports a
    // positive amplitude with the phase moved by pi and the constant negated.
    std::snprintf(left, sizeof left, "Left Sinus function: %.6f * sin (%.6f + x) + %.6f.", A, P - 3.141592653589793,
                  -C);
    EXPECT_NE(std::string::npos, printed.find(right)) << printed;
    EXPECT_NE(std::string::npos, printed.find(left)) << printed;
}

TEST(HolderCurves, BuildEvaluateAndSetPoints)
{
    PiecewiseLinearFunction curve;
    const double xs[2] = {0, 2}, ys[2] = {1, 3};
    // The line through (0, 1) and (2, 3) has slope 1 and continues past both ends: -5 gives -4 and
    // 4 gives 5.
    BuildCurveForward(&curve, xs, ys, 2);
    EXPECT_DOUBLE_EQ(2, curve.value(1));
    EXPECT_DOUBLE_EQ(-4, curve.value(-5));
    EXPECT_DOUBLE_EQ(5, curve.value(4));
    const double same[2] = {1, 1}, values[2] = {4, 9};
    // Two points at the same x would mean dividing by zero. The curve becomes flat instead, at the
    // last value, 9.
    BuildCurveForward(&curve, same, values, 2);
    EXPECT_EQ(0, curve.slope(0));
    EXPECT_EQ(9, curve.value(0.5));
    EXPECT_EQ(9, curve.value(50));

    AZIMUTH_SAMPLE sample;
    sample.leftValues = {7};
    sample.leftLevels = {0};
    // r starts at 5 to show that the missing right side is written as 0 and not left untouched.
    // The single left point gives 7 at any level.
    double l = 0, r = 5;
    for (double level : {-3.0, 0.0, 40.0}) {
        sample.edgesAtLevel(level, l, r);
        EXPECT_EQ(7, l);
        EXPECT_EQ(0, r);
    }

    HOLDER_ENTRY holder;
    const double lv[3] = {0, 1, 2}, le[3] = {1, 2, 3}, ri[3] = {5, 6, 7};
    ASSERT_TRUE(SetHolderCurvePoints(&holder, lv, le, ri, 3));
    ASSERT_NE(nullptr, holder.rightCurve);
    EXPECT_DOUBLE_EQ(6.5, holder.rightCurve->value(1.5));
    // One point is accepted and its level stored, but a line needs two, so the curves from the
    // previous call are dropped.
    ASSERT_TRUE(SetHolderCurvePoints(&holder, lv, le, ri, 1));
    EXPECT_EQ(nullptr, holder.leftCurve);
    EXPECT_EQ(nullptr, holder.rightCurve);
    EXPECT_EQ(1u, holder.curveLevels.size());
    EXPECT_FALSE(SetHolderCurvePoints(&holder, nullptr, le, ri, 2));
    // The refused call leaves the earlier level in place, so the input is checked before the
    // holder is changed.
    EXPECT_EQ(1u, holder.curveLevels.size());
}

TEST(StationServices, RegistryRootDelaysAndTexts)
{
    EXPECT_EQ(0.0, GetStationDelay(4));
    EXPECT_EQ(0.0, GetStationDelay(0));
    auto* inertia = static_cast<double*>(RegistryValue("Light inertia"));
    ASSERT_NE(nullptr, inertia);
    const double kept = inertia[3];
    inertia[3] = 1.25;
    // Delay 7 reads element 3 and delay 8 reads element 4, so the element is the argument minus 4.
    // Delays 4 and 0 are expected to be zero.
    EXPECT_EQ(1.25, GetStationDelay(7));
    // This test has no fixture to put registry values back, so it restores the element itself.
    inertia[3] = kept;
    EXPECT_EQ(inertia[4], GetStationDelay(8));

    NAMED_OBJECT named("Holder text");
    char field[6] = "?????";
    CopyObjectText(field, sizeof field, &named);
    // The size counts the terminator: 6 bytes hold five characters and the closing zero.
    EXPECT_STREQ("Holde", field);
    CopyObjectText(field, sizeof field, nullptr);
    EXPECT_STREQ("", field);

    SetStartingFolder("Work");
    EXPECT_STREQ("Work", GetStartingFolder());
    SetStartingFolder(nullptr);
    // Null clears the folder, and the getter then returns null, not an empty text.
    EXPECT_EQ(nullptr, GetStartingFolder());

    const uint32_t flags = SceneDrawFlags2;
    SceneDrawFlags2 = 1u << 10;
    EXPECT_TRUE(IsSceneDrawFlag2Bit10());
    // Every bit except 10 is set, which shows that the other flags have no influence on the
    // answer.
    SceneDrawFlags2 = ~(1u << 10);
    EXPECT_FALSE(IsSceneDrawFlag2Bit10());
    SceneDrawFlags2 = flags;
}

// The image centre offset follows zoom values 5 and 6 of the current zoom,
// and the zoom chosen.
TEST_F(ZoomSystemTest, TheImageCentreOffsetFollowsTheCurrentZoomsCentre)
{
    // ImageCentreOffset returns a reference to shared state that the fixture does not save, so the
    // test keeps a copy and writes it back at the end.
    const IMAGE_CENTRE_OFFSET saved = ImageCentreOffset();
    ASSERT_EQ(setI(9, 1), 0);
    ASSERT_EQ(setD(5, 1.5), 0);
    ASSERT_EQ(setD(6, -2.25), 0);
    EXPECT_EQ(ImageCentreOffset().x, 1.5);
    EXPECT_EQ(ImageCentreOffset().y, -2.25);
    ASSERT_EQ(setI(9, 2), 0);
    // Zoom 2 has no centre of its own yet, so choosing it must replace the offset of zoom 1 with
    // zeros.
    EXPECT_EQ(ImageCentreOffset().x, 0);
    EXPECT_EQ(ImageCentreOffset().y, 0);
    // Writes 4 to value 5 of the current zoom, number 2, and the offset follows at once.
    ASSERT_TRUE(SetZoomRecordValue(4, 5));
    EXPECT_EQ(ImageCentreOffset().x, 4);
    ASSERT_EQ(setI(9, 1), 0);
    // Going back to zoom 1 brings back 1.5, so the write made under zoom 2 did not touch it.
    EXPECT_EQ(ImageCentreOffset().x, 1.5);
    ImageCentreOffset() = saved;
}
