// The holder height check: the column bands of hand-made holder edges, the
// holder plane and the stored height through the zoom system, the light
// states, and the check itself on the simulated station with an empty
// holder.
#include "scan/HolderHeight.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "scan/LightStates.h"

#include "../LoopTestSupport.h"
#include "ScopedProgramDir.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace holder_height_test {

// A holder edge on the row from column from to column to (the skipped
// columns left out), closed far below the edge; placed by the identity.
CONTOUR* Edge(int row, int from, int to, const std::set<int>& skip = {})
{
    // The caller owns the result. halfSize 256 under the identity basis makes one row or column
    // 1/256 mm.
    auto* c = new CONTOUR();
    c->halfSize = 256;
    for (int x = from; x <= to; ++x)
        if (!skip.count(x))
            c->points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(row)});
    // These two points close the outline. Row 400 lies outside the row window of the bands, 246 to
    // 266 for a reference on row 256, so they add nothing to a band even though their columns fall
    // into one.
    c->points.push_back({static_cast<int16_t>(to), 400});
    c->points.push_back({static_cast<int16_t>(from), 400});
    LinkObjects(c, new FULL_BASIS(BASIS()));
    return c;
}

using Contours = std::vector<std::unique_ptr<CONTOUR>>;

std::vector<CONTOUR*> Pointers(const Contours& contours)
{
    std::vector<CONTOUR*> out;
    for (const auto& c : contours)
        out.push_back(c.get());
    return out;
}

Contours Edges(int n, int row, int from, int to, const std::set<int>& skip = {})
{
    Contours out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(Edge(row, from, to, skip));
    return out;
}

// A fresh zoom system with a holder entry; the registry's light inertia
// kept.
class ZoomFixture : public ::testing::Test {
protected:
    // Creates the zoom system, takes a reference that TearDown gives back and adds the holder
    // entry that the holder plane depends on. The light inertia drops to 10 ms, so that a check
    // does not spend the test waiting for the lights.
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        CreateZoomSystem();
        zoom_ = AcquireZoomSystem();
        ASSERT_NE(zoom_, nullptr);
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        std::memcpy(inertia_, RegistryValue("Light inertia"), sizeof inertia_);
        setInertia(0.01);
        // The station's plane z up through the origin, light mode 0.
        setD(13, 0);
        // Values 13 to 15 are the plane's normal, 16 its distance and 17 the automatic distance,
        // as the plane test below reads them back.
        setD(14, 0);
        setD(15, 1);
        setD(16, 0);
        setD(17, 0);
        setI(150, 0);
    }
    // The entry popped is the one SetUp added, so a test that takes it out has to put it back;
    // pop_back() on an empty list is undefined.
    void TearDown() override
    {
        std::memcpy(RegistryValue("Light inertia"), inertia_, sizeof inertia_);
        GetStationTables().holders.pop_back();
        zoom_->release();
        SetZoomSystem(nullptr);
    }
    // The ASSERT leaves this helper alone, not the test that called it: after a refused write the
    // test goes on with the old value.
    void setD(int id, double v) { ASSERT_EQ(zoom_->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    void setI(int id, int v) { ASSERT_EQ(zoom_->setValue(id, PROPERTY_INT, &v), 0) << id; }
    double getD(int id)
    {
        double v = -99;
        EXPECT_EQ(zoom_->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    // Slot -1 sets all five inertias, otherwise the one slot, counted as in
    // LIGHT_STATE_STACK::outputs, where slot 2 is output 3.
    static void setInertia(double seconds, int slot = -1)
    {
        auto* row = static_cast<double*>(RegistryValue("Light inertia"));
        for (int i = 0; i < 5; ++i)
            if (slot < 0 || slot == i)
                row[i] = seconds;
    }

    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
    double inertia_[5] = {};
};

// ---- The bands -------------------------------------------------------------------------

using HolderBands = ZoomFixture;

TEST_F(HolderBands, ReferenceBandsAre21ColumnsWide5ApartAndKeepOnlyFullyCoveredOnes)
{
    HOLDER_HEIGHT_STATS stats;
    Contours reference = Edges(4, 256, 240, 280);
    EXPECT_FALSE(stats.buildReferenceBands(Pointers(reference))) << "no zoom system";
    EXPECT_FALSE(stats.bandsReady);
    stats.setZoomSystem(zoom_);
    ASSERT_TRUE(stats.buildReferenceBands(Pointers(reference)));
    EXPECT_TRUE(stats.bandsReady);
    // The row window is the mean reference row 256 with 10 rows on both sides.
    EXPECT_EQ(stats.rowLow, 246);
    EXPECT_EQ(stats.rowHigh, 266);
    EXPECT_DOUBLE_EQ(stats.scale, ContourScale(reference[0].get()));
    // Bands reaching past 240 or 280 cover fewer than 21 columns.
    ASSERT_EQ(stats.referenceBands.size(), 5u);
    // The bands start at 240, 245, 250, 255 and 260. One from 265 would end at 285 and cover 16 of
    // its 21 columns, a share of 0.76, which is below the 0.8 a band needs.
    for (size_t i = 0; i < stats.referenceBands.size(); ++i) {
        const HOLDER_BAND& b = stats.referenceBands[i];
        EXPECT_EQ(b.columnLow, 240 + 5 * static_cast<int>(i));
        EXPECT_EQ(b.columnHigh, b.columnLow + 20);
        // The figures are per contour: four contours with 21 points each still give a count of 21
        // and not 84.
        EXPECT_EQ(b.sumRow, 256);  // the mean row
        EXPECT_EQ(b.count, 21);    // both ends in
        EXPECT_EQ(b.distinctColumns, 21);
    }
}

TEST_F(HolderBands, ABandIsKeptFromFourFifthsOfItsColumnsOn)
{
    // Of 100 contours, k leave out 5 columns of the band 250-270 and the
    // others 4: 1659 distinct columns are 0.79 x 21 x 100, 1680 are 0.8.
    struct Case {
        int five;
        bool kept;
    };
    // With 41 contours short of five columns the sum is 41 x 16 + 59 x 17 = 1659, with 20 it is 20
    // x 16 + 80 x 17 = 1680.
    for (const Case c : {Case{41, false}, Case{20, true}}) {
        Contours reference;
        for (int i = 0; i < 100; ++i) {
            // All these columns lie outside the band 240 to 260, which stays full, so the build
            // succeeds even when the band from 250 is dropped.
            std::set<int> skip = {262, 263, 264, 265};
            if (i < c.five)
                skip.insert(266);
            reference.emplace_back(Edge(256, 240, 280, skip));
        }
        HOLDER_HEIGHT_STATS stats;
        stats.setZoomSystem(zoom_);
        ASSERT_TRUE(stats.buildReferenceBands(Pointers(reference)));
        bool found = false;
        for (const HOLDER_BAND& b : stats.referenceBands)
            if (b.columnLow == 250) {
                found = true;
                // 1680 / 100 = 16.8 columns a contour is exactly 0.8 x 21, so the limit itself
                // still counts as covered.
                EXPECT_DOUBLE_EQ(b.distinctColumns, 16.8);
            }
        EXPECT_EQ(found, c.kept) << c.five;
    }
}

TEST_F(HolderBands, TheOffsetIsTheTrimmedMeanRowShiftOfTheCoveredBands)
{
    HOLDER_HEIGHT_STATS stats;
    stats.setZoomSystem(zoom_);
    Contours reference = Edges(5, 256, 240, 280);
    ASSERT_TRUE(stats.buildReferenceBands(Pointers(reference)));
    ASSERT_EQ(stats.referenceBands.size(), 5u);
    // offset is in pixel rows, positive downwards; reliability is the share of the reference bands
    // that the contours cover.
    struct Case {
        const char* what;
        Contours contours;
        double offset;
        double reliability;
    };
    // In the gap case the band 245 to 265 loses five columns and keeps 16 of 21, the later ones
    // lose six, so one band of five is left: 0.2. Row 280 lies below the window's last row 266, so
    // no point counts there.
    Case cases[] = {
        {"three rows down", Edges(5, 259, 240, 280), 3, 1},
        // Only the band 240-260 keeps its coverage.
        {"a gap", Edges(5, 259, 240, 280, {261, 262, 263, 264, 265, 266}), 3, 0.2},
        {"out of the window", Edges(5, 280, 240, 280), 0, 0},
        {"no contours", {}, 0, 0},
    };
    for (const Case& c : cases) {
        double offset = -1, reliability = -1;
        stats.measureOffset(&offset, &reliability, Pointers(c.contours));
        EXPECT_NEAR(offset, c.offset, 0.01) << c.what;
        EXPECT_DOUBLE_EQ(reliability, c.reliability) << c.what;
    }
    HOLDER_HEIGHT_STATS empty;
    double offset = -1, reliability = -1;
    empty.measureOffset(&offset, &reliability, Pointers(cases[0].contours));
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(reliability, 0);
}

TEST_F(HolderBands, AccumulatingCountsDistinctColumnsPerContour)
{
    // Two points on column 250: one distinct column, two points.
    Contours c;
    c.emplace_back(Edge(256, 245, 255));
    // Index 6 is right behind the point (250, 256) at index 5, so the outline passes column 250
    // twice in a row.
    c[0]->points.insert(c[0]->points.begin() + 6, PIXEL_POINT{250, 257});
    std::vector<HOLDER_BAND> bands = {{245, 255, 0, 0, 0}, {250, 250, 0, 0, 0}};
    // The sums are added to the zeros in bands. The closing points at (255, 400) and (245, 400)
    // fall into the first band's columns but outside rows 246 to 266, and are not counted.
    HOLDER_HEIGHT_STATS::accumulateBands(bands, Pointers(c), 246, 266);
    EXPECT_EQ(bands[0].count, 12);
    EXPECT_EQ(bands[0].distinctColumns, 11);
    EXPECT_EQ(bands[0].sumRow, 256 * 12 + 1);
    EXPECT_EQ(bands[1].count, 2);
    EXPECT_EQ(bands[1].distinctColumns, 1);
}

// ---- The holder plane and the stored height ---------------------------------------------

using HolderPlane = ZoomFixture;

TEST_F(HolderPlane, ThePlaneComesFromTheHolderEntryWithTheHolderControlOn)
{
    HOLDER_HEIGHT_STATS stats;
    PLANE plane;
    double sign = 0, automatic = 0, distance = 0;
    EXPECT_FALSE(stats.readHolderPlane(&plane, &sign, &automatic, &distance));
    stats.setZoomSystem(zoom_);
    setD(13, 0);
    // The normal (0, 3, -4) has the length 5. The plane comes out normalised and turned so that z
    // points up: (0, -0.6, 0.8) with d = -10 / 5 = -2, while distance stays the raw 10 and the
    // sign is 1 for the downward z.
    setD(14, 3);
    setD(15, -4);
    setD(16, 10);
    setD(17, 0.25);
    ASSERT_TRUE(stats.readHolderPlane(&plane, &sign, &automatic, &distance));
    EXPECT_NEAR(plane.normal.y, -0.6, 1e-12);
    EXPECT_NEAR(plane.normal.z, 0.8, 1e-12);
    EXPECT_NEAR(plane.d, -2, 1e-12);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(automatic, 0.25);
    EXPECT_EQ(distance, 10);
    // With value 63 set, the plane comes from values 56 to 59 and the automatic distance from 66,
    // in place of 13 to 17.
    setI(63, 1);
    setD(56, 0);
    setD(57, 0);
    setD(58, 1e-4);
    setD(59, 7);
    setD(66, 0.5);
    ASSERT_TRUE(stats.readHolderPlane(&plane, &sign, &automatic, &distance));
    // A normal of length 1e-4 is replaced by (0, 0, -1) with d = 0; the sign still follows the
    // stored z, which is positive and gives -1.
    EXPECT_EQ(plane.normal.z, -1);  // too short to be normalised
    EXPECT_EQ(plane.d, 0);
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(automatic, 0.5);
    EXPECT_EQ(distance, 7);
    // Taken out and not destroyed, since TearDown pops one entry and expects it there.
    auto kept = std::move(GetStationTables().holders.back());
    GetStationTables().holders.pop_back();
    EXPECT_FALSE(stats.readHolderPlane(&plane, &sign, &automatic, &distance)) << "no holder entry";
    GetStationTables().holders.push_back(std::move(kept));
}

// Records the zoom values announced.
void Announced(void* data, int id, int)
{
    static_cast<std::vector<int>*>(data)->push_back(id);
}

TEST_F(HolderPlane, AnAcceptedHeightBecomesTheAutomaticDistance)
{
    HOLDER_CONTROL control;
    EXPECT_FALSE(ApplyHolderHeight(&control, 0.5)) << "no zoom system";
    EXPECT_FALSE(ApplyHolderHeight(nullptr, 0.5));
    control.heightStats.setZoomSystem(zoom_);
    std::vector<int> ids;
    zoom_->advise(&Announced, &ids);
    setI(63, 1);
    setD(58, 1);
    setD(59, 2);
    // Drops the announcements of the test's own writes, so that what follows comes from
    // ApplyHolderHeight().
    ids.clear();
    ASSERT_TRUE(ApplyHolderHeight(&control, 0.5));
    // The result is sign x height - distance: z = 1 has the sign -1, so -0.5 - 2 = -2.5. Further
    // down z = -1 has the sign 1 and 0.5 - 0.25 = 0.25.
    EXPECT_DOUBLE_EQ(getD(66), -2.5);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 85), ids.end());
    setI(63, 0);
    setD(15, -1);
    setD(16, 0.25);
    ASSERT_TRUE(ApplyHolderHeight(&control, 0.5));
    EXPECT_DOUBLE_EQ(getD(17), 0.25);
    // The distance goes to the one value that belongs to the current mode; 66 keeps what was
    // stored while value 63 was set.
    EXPECT_DOUBLE_EQ(getD(66), -2.5);
    // Without a holder entry the holder control's plane is missing.
    setI(63, 1);
    auto kept = std::move(GetStationTables().holders.back());
    GetStationTables().holders.pop_back();
    ids.clear();
    EXPECT_FALSE(ApplyHolderHeight(&control, 0.5));
    EXPECT_TRUE(ids.empty());
    GetStationTables().holders.push_back(std::move(kept));
    // The zoom system holds the address of ids, a local, so the callback goes before the test
    // ends.
    zoom_->unadvise(&Announced, &ids);
}

// ---- The check on the simulated station --------------------------------------------------

// Counts the writes of each output on the way to the station's outputs;
// the missing ones do not answer.
class CountingOutputs : public ENGINE_OUTPUTS {
public:
    explicit CountingOutputs(ENGINE_OUTPUTS* station) : station_(station) {}
    // An output in missing answers false without the station being asked; writes are counted and
    // passed on for all outputs, missing or not.
    bool getValue(int item, int* value) override { return !missing.count(item) && station_->getValue(item, value); }
    bool setValue(int item, int value) override
    {
        ++writes[item];
        order.push_back(item);
        return station_->setValue(item, value);
    }
    ENGINE_OUTPUTS* station() const { return station_; }
    std::map<int, int> writes;
    std::vector<int> order;  // the items written, in turn
    std::set<int> missing;

private:
    ENGINE_OUTPUTS* station_;
};

// A station that answers each request with a contour made by the test (or
// passes it to a real one), can fail or throw on a request, and records
// the lights and time of each request.
class ScriptedStation : public CONTOUR_STATION {
public:
    // With a real station it forwards to it, without one it answers from make. It deletes itself
    // in stopAndRelease() and so has to be made with new.
    explicit ScriptedStation(CONTOUR_STATION* real = nullptr) : real_(real) {}
    // Counts first, so failAt and throwAt number the requests from 1 and 0 means none. The lights
    // are recorded before the throw, which lets a test see them even for the request that breaks.
    bool request(const MotorTarget* targets, int count, int option) override
    {
        ++requests;
        times.push_back(std::chrono::steady_clock::now());
        std::vector<int> now;
        for (int item : LIGHT_STATE_STACK::outputs) {
            int v = -1;
            EngineGetValues(item, &v);
            now.push_back(v);
        }
        lights.push_back(now);
        if (requests == throwAt)
            throw std::runtime_error("the station broke");
        if (real_)
            return real_->request(targets, count, option);
        return true;
    }
    int state() override { return CONTOUR_STATION_IDLE; }
    // A silent station answers false at once, without letting the milliseconds pass, so the test
    // of a stopped control takes no time.
    bool wait(int milliseconds) override
    {
        waits.push_back(milliseconds);
        if (silent)
            return false;
        return real_ ? real_->wait(milliseconds) : true;
    }
    CONTOUR* result() override
    {
        CONTOUR* c = real_ ? real_->result() : (make ? make() : nullptr);
        // The contour belongs to the caller of result(), so a request scripted to fail has to
        // delete it before answering null.
        if (requests == failAt) {
            delete c;
            return nullptr;
        }
        return c;
    }
    void stopAndRelease() override
    {
        if (real_)
            real_->stopAndRelease();
        delete this;
    }

    // A plain function pointer cannot carry state, so makers that need some read it from globals
    // such as gBands and gRows.
    CONTOUR* (*make)() = nullptr;
    int failAt = 0, throwAt = 0;
    bool silent = false;
    int requests = 0;
    std::vector<int> waits;
    std::vector<std::vector<int>> lights;
    std::vector<std::chrono::steady_clock::time_point> times;

private:
    CONTOUR_STATION* real_;
};

// Two rows below the reference row 256; rows grow downwards, so a check on these edges reports a
// negative offset, -2 / 256 mm.
CONTOUR* HandMadeEdge()
{
    return Edge(258, 240, 280);
}

class HolderCheck : public ZoomFixture {
protected:
    void SetUp() override
    {
        ZoomFixture::SetUp();
        InitPhotoDevices();
        InstallStationDrivers();
        GetZoomFactor(&zoomFactor_);
        camera_ = CameraBasis();
    }
    void TearDown() override
    {
        // The stack is shared by the whole process, so a test that failed between push and pop
        // must not pass its states on.
        while (StationLightStates().pop()) {  // nothing left on the stack
        }
        SetZoomFactor(zoomFactor_);
        CameraBasis() = camera_;
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        ZoomFixture::TearDown();
    }
    // The simulated station with an empty holder: 5 mm high, tilted by the
    // angle; outputs 1, 2, 3, 7 and 8 with their values.
    void station(const std::string& engine = "", double tilt = 1)
    {
        // The engine lines go into the Engine Sim block, which is how a test sets TimeScale, Board
        // or BeforeRun. The tilt is the second number of Holder.
        const std::string path = folder_.write(
            "System/Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + engine +
                "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
                "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
                "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
                "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n"
                "Empty= 1\nHolder= 5 " + std::to_string(tilt) + " 0\nZoom= 16\nEndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
        // In the order of LIGHT_STATE_STACK::outputs: 1, 2, 3, 7 and 8. These are the values of
        // kLightsBefore, and the two have to stay equal.
        const int values[5] = {50, 306, 20, 300, 0};
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(EngineSetValue(LIGHT_STATE_STACK::outputs[i], values[i]));
        // Kept from before a test puts CountingOutputs in front, so lights() reads the station
        // itself and sees outputs that the wrapper hides.
        outputs_ = GetEngineOutputs();
        // A contour pixel row is the camera's pixel: 0.390625 / 16 mm.
        SetZoomFactor(0.16);
        CameraBasis() = BASIS();
    }
    // The outputs as the station has them.
    std::vector<int> lights()
    {
        std::vector<int> out;
        for (int item : LIGHT_STATE_STACK::outputs) {
            int v = -1;
            EXPECT_TRUE(outputs_->getValue(item, &v)) << item;
            out.push_back(v);
        }
        return out;
    }
    // Reference bands from five hand-made edges on row 256 (with bands),
    // and a station that answers hand-made edges on row 258.
    ScriptedStation* handMade(HOLDER_CONTROL& control, bool bands = true)
    {
        control.heightStats.setZoomSystem(zoom_);
        Contours reference = Edges(5, 256, 240, 280);
        if (bands) {
            EXPECT_TRUE(control.heightStats.buildReferenceBands(Pointers(reference)));
        }
        auto* scripted = new ScriptedStation();
        scripted->make = &HandMadeEdge;
        control.contourStation = scripted;
        return scripted;
    }

    vt_test::TempFolder folder_;
    // Comes after folder_, whose path it needs, and is therefore undone before the folder goes.
    vt_test::ScopedEnv dataHome_{"VT_DATA_HOME", folder_.path()};  // where HolderHeight.log goes
    ENGINE_OUTPUTS* outputs_ = nullptr;
    double zoomFactor_ = 1;
    BASIS camera_;
};

const std::vector<int> kLightsBefore = {50, 306, 20, 300, 0};
// Compared with kLightsBefore output 1 is up by 256 and outputs 2 and 7 are down by 256; 3 and 8
// keep their values.
const std::vector<int> kHolderLights = {306, 50, 20, 44, 0};

TEST_F(HolderCheck, TheEmptyHolderMeasuresItsOffsetFromFivePhotos)
{
    station();
    HOLDER_CONTROL control;
    control.heightStats.setZoomSystem(zoom_);
    control.contourStation = MakeIndependentContourStation(110);
    ASSERT_NE(control.contourStation, nullptr);
    // The reference contours as tuning records them: the holder as it
    // stands, with the camera's pixel size and ratio.
    Contours reference;
    const MotorTarget home{1, 0};
    double pixelSize = 0, pixelRatio = 0;
    GetCameraPixelSize(&pixelSize, &pixelRatio);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(control.contourStation->request(&home, 1, 1));
        ASSERT_TRUE(control.contourStation->wait(-1));
        reference.emplace_back(control.contourStation->result());
        ASSERT_NE(reference.back(), nullptr);
        // Gives the contour the camera's scale, 0.390625 / 16 = 0.0244 mm a row, which the bands
        // take over.
        reference.back()->halfSize = pixelSize;
        reference.back()->zoom = pixelRatio;
    }
    ASSERT_TRUE(control.heightStats.buildReferenceBands(Pointers(reference)));
    EXPECT_GE(control.heightStats.referenceBands.size(), 15u);
    EXPECT_NEAR(control.heightStats.scale, 0.390625 / 16, 1e-9);

    // The holder 5 micrometres higher.
    const ENGINE_ITEM up{6, 0.005};
    // The 0.005 mm are about a fifth of a row of 0.0244 mm. Contour points lie on whole rows, so
    // the fraction comes from the mean over bands and photos.
    ASSERT_TRUE(EngineMove(&up, 1, true, nullptr, nullptr, nullptr));
    double height = 0, offset = 0;
    ASSERT_EQ(control.checkHeight(&height, &offset, 0, 2), HOLDER_CHECK_MEASURED);
    EXPECT_NEAR(offset, 0.005, 0.002);
    EXPECT_DOUBLE_EQ(height, offset);  // plane through the origin, no automatic distance
    ASSERT_EQ(control.pendingContours.getCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The digits after V-H are the kind, 2 here, and the one after the dot is the photo's
        // number in the measurement.
        const std::string name = GetObjectName(static_cast<CONTOUR*>(control.pendingContours.get(i)));
        EXPECT_TRUE(std::regex_match(name, std::regex("V-H 002\\." + std::to_string(i + 1) + " \\d\\d:\\d\\d 0000")))
            << name;
    }
    EXPECT_EQ(lights(), kLightsBefore);

    // One request of five fails: the other four measure.
    auto* scripted = new ScriptedStation(control.contourStation);
    scripted->failAt = 3;
    control.contourStation = scripted;
    ASSERT_EQ(control.checkHeight(&height, &offset, 0, 3), HOLDER_CHECK_MEASURED);
    EXPECT_NEAR(offset, 0.005, 0.002);
    EXPECT_EQ(scripted->requests, 5);
    // Five from the first measurement and four from this one. The last is still called .5, so a
    // failed photo uses up its number.
    EXPECT_EQ(control.pendingContours.getCount(), 9);
    EXPECT_EQ(std::string(GetObjectName(static_cast<CONTOUR*>(control.pendingContours.get(8)))).substr(0, 9),
              "V-H 003.5");

    // Turned off rotation 0 nothing is photographed.
    const ENGINE_ITEM turned{1, 0.5};
    ASSERT_TRUE(EngineMove(&turned, 1, true, nullptr, nullptr, nullptr));
    EXPECT_EQ(control.checkHeight(&height, &offset, 0, 2), HOLDER_CHECK_NOT_NOW);
    EXPECT_EQ(scripted->requests, 5);
    EXPECT_EQ(control.pendingContours.getCount(), 9);
}

TEST_F(HolderCheck, ItCannotCheckWhileBlockedWithoutEngineOrWithTheLightModeOn)
{
    station();
    HOLDER_CONTROL control;
    ScriptedStation* scripted = handMade(control);
    double height = -1, offset = -1;
    control.flags = HOLDER_CONTROL_BLOCKED;
    // The third argument is force; it lifts neither the block nor a missing engine, but it does
    // clear the light mode, as the next test shows.
    EXPECT_EQ(control.checkHeight(&height, &offset, 1, 2), HOLDER_CHECK_NOT_NOW);
    control.flags = 0;
    setI(150, 1);
    EXPECT_EQ(control.checkHeight(&height, &offset, 0, 2), HOLDER_CHECK_LIGHT_MODE);
    EXPECT_EQ(scripted->requests, 0);
    EXPECT_EQ(lights(), kLightsBefore);
    SetEngineSystem(nullptr);
    EXPECT_EQ(control.checkHeight(&height, &offset, 1, 2), HOLDER_CHECK_NOT_NOW);
    EXPECT_EQ(scripted->requests, 0);
    EXPECT_EQ(height, -1);
}

// Where the light mode was written.
void LightModeWrite(void* data, int id, int)
{
    if (id == ZOOM_VALUE_LIGHT_MODE)
        static_cast<std::vector<int>*>(data)->push_back(IsMainThread());
}

TEST_F(HolderCheck, WithForceTheLightModeIsSetToZeroOnTheMainThread)
{
    station();
    HOLDER_CONTROL control;
    handMade(control);
    setI(150, 1);
    std::vector<int> writes;
    zoom_->advise(&LightModeWrite, &writes);
    std::atomic<int> status{-1};
    double height = 0, offset = 0;
    // The check runs on another thread because its write to the light mode has to reach the main
    // thread; status stays -1 until it returns.
    std::thread control_thread([&] { status = control.checkHeight(&height, &offset, 1, 2); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Serves the calls the check sends over. If the main thread went straight to join(), the check
    // would wait for it and it for the check.
    while (status == -1 && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    control_thread.join();
    zoom_->unadvise(&LightModeWrite, &writes);
    EXPECT_EQ(status, HOLDER_CHECK_MEASURED);
    EXPECT_EQ(writes, std::vector<int>{1});
    int mode = -1;
    EXPECT_EQ(zoom_->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode), 0);
    EXPECT_EQ(mode, 0);
    // Two rows lower on the hand-made edges, 1 / 256 mm each.
    EXPECT_NEAR(offset, -2.0 / 256, 1e-9);
    EXPECT_EQ(control.pendingContours.getCount(), 5);
}

// Holder edges that cover the first k reference bands: k samples.
int gCoveredBands = 0;
// Points into the stats of the test's control, so the edge can be cut to the bands really built.
const std::vector<HOLDER_BAND>* gBands = nullptr;
CONTOUR* CoveringEdge()
{
    // An edge ending at the last column of band k leaves the next band, 5 columns further, with 16
    // of 21 columns, which is under 0.8; so exactly k bands are covered.
    return Edge(257, (*gBands)[0].columnLow, (*gBands)[gCoveredBands - 1].columnHigh);
}

TEST_F(HolderCheck, AReliabilityOfFourTenthsMeasuresAndLessDoesNot)
{
    station();
    HOLDER_CONTROL control;
    control.heightStats.setZoomSystem(zoom_);
    Contours reference = Edges(5, 256, 200, 311);
    ASSERT_TRUE(control.heightStats.buildReferenceBands(Pointers(reference)));
    const int m = static_cast<int>(control.heightStats.referenceBands.size());
    // A multiple of 5 makes 2 x m / 5 exact. With m = 20 the loop tries k = 8, a share of 0.4 that
    // measures, and k = 7, a share of 0.35 that does not.
    ASSERT_EQ(m % 5, 0) << m;
    gBands = &control.heightStats.referenceBands;
    auto* scripted = new ScriptedStation();
    scripted->make = &CoveringEdge;
    control.contourStation = scripted;
    for (const int k : {2 * m / 5, 2 * m / 5 - 1}) {
        gCoveredBands = k;
        double height = 0, offset = 0;
        EXPECT_EQ(control.checkHeight(&height, &offset, 0, 2),
                  5 * k >= 2 * m ? HOLDER_CHECK_MEASURED : HOLDER_CHECK_UNUSABLE)
            << k << " of " << m;
    }
}

TEST_F(HolderCheck, EveryWayOutRestoresTheLightsAndTheCount)
{
    station();
    CountingOutputs counting(GetEngineOutputs());
    SetEngineOutputs(&counting);
    struct Case {
        const char* what;
        bool bands;
        int throwAt;
        int status;
    };
    // Without reference bands the photos are still taken and the result is unusable. The exception
    // at the second request comes through checkHeight(), which leaves status at -1, so the lights
    // have to be restored on that way out too.
    for (const Case c : {Case{"measured", true, 0, HOLDER_CHECK_MEASURED},
                         Case{"no reference bands", false, 0, HOLDER_CHECK_UNUSABLE},
                         Case{"an exception", true, 2, -1}}) {
        HOLDER_CONTROL control;
        ScriptedStation* scripted = handMade(control, c.bands);
        scripted->throwAt = c.throwAt;
        counting.writes.clear();
        int status = -1;
        double height = 0, offset = 0;
        try {
            status = control.checkHeight(&height, &offset, 0, 2);
        } catch (const std::runtime_error&) {
            status = -1;
        }
        EXPECT_EQ(status, c.status) << c.what;
        ASSERT_FALSE(scripted->lights.empty()) << c.what;
        EXPECT_EQ(scripted->lights[0], kHolderLights) << c.what;
        EXPECT_EQ(lights(), kLightsBefore) << c.what;
        EXPECT_EQ(StationLightStates().depth(), 0) << c.what;
        EXPECT_EQ(HolderCheckCounter.load(), 0) << c.what;
        // Outputs 1, 2 and 7 switched there and back; 3 and 8 untouched.
        EXPECT_EQ(counting.writes, (std::map<int, int>{{1, 2}, {2, 2}, {7, 2}})) << c.what;
    }
}

TEST_F(HolderCheck, AStoppedControlEndsASilentWaitAsAFailedRequest)
{
    station();
    HOLDER_CONTROL control;
    ScriptedStation* scripted = handMade(control);
    scripted->silent = true;
    control.flags = HOLDER_CONTROL_STOP;
    double height = 0, offset = 0;
    // The check waits 1000 ms, gets no contour and finds the stop flag set: it gives up after one
    // request instead of making all five.
    EXPECT_EQ(control.checkHeight(&height, &offset, 0, 2), HOLDER_CHECK_UNUSABLE);
    EXPECT_EQ(scripted->requests, 1);
    EXPECT_EQ(scripted->waits, std::vector<int>{1000});
    EXPECT_EQ(control.pendingContours.getCount(), 0);
}

TEST_F(HolderCheck, ThePauseLastsTheLongestLightInertiaOfEngineTime)
{
    // Four engine seconds a real one: the longest inertia, 2 s of output
    // 3, takes half a second.
    station("TimeScale= 4\n");
    setInertia(0.5);
    // Slot 2 is output 3. The pause follows the longest of the five inertias and not their sum, so
    // it is 2 s and not 4 s.
    setInertia(2, 2);
    EXPECT_EQ(StationLightStates().longestSwitchMs(), 2000);
    HOLDER_CONTROL control;
    ScriptedStation* scripted = handMade(control);
    double height = 0, offset = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(control.checkHeight(&height, &offset, 0, 2), HOLDER_CHECK_MEASURED);
    ASSERT_FALSE(scripted->times.empty());
    // Measured up to the first request, since the pause lies before the photos. 2 engine seconds
    // at four to one are 0.5 real ones; 0.49 leaves a little room, and a pause in real seconds
    // would exceed 1.9.
    const double waited = std::chrono::duration<double>(scripted->times[0] - start).count();
    EXPECT_GE(waited, 0.49);
    EXPECT_LT(waited, 1.9) << "engine seconds, not real ones";
}

TEST_F(HolderCheck, AStackOfLightStatesRestoresWhatItSavedAndLeavesSilentOutputsAlone)
{
    station();
    CountingOutputs counting(GetEngineOutputs());
    // Output 7 does not answer, so it is neither saved nor written and keeps 300 throughout.
    counting.missing = {7};
    SetEngineOutputs(&counting);
    LIGHT_STATE_STACK stack;
    EXPECT_FALSE(stack.pop());
    stack.push();
    stack.switchAllOff();
    EXPECT_EQ(lights(), (std::vector<int>{50, 50, 20, 300, 0}));
    stack.push();
    stack.applyHolderCheck();
    EXPECT_EQ(lights(), (std::vector<int>{306, 50, 20, 300, 0}));
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(counting.writes, (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(lights(), (std::vector<int>{50, 50, 20, 300, 0}));
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(lights(), kLightsBefore);
    EXPECT_EQ(stack.depth(), 0);
    // One write there and one back for outputs 1 and 2: a pop writes the outputs that changed, not
    // all it saved.
    EXPECT_EQ(counting.writes, (std::map<int, int>{{1, 2}, {2, 2}}));
}

TEST(HolderCheckPending, AStationWaitsWhileACheckRuns)
{
    InstallHolderHeightCheck();
    std::vector<std::string> shown;
    auto show = [](void* panel, const char* text) { static_cast<std::vector<std::string>*>(panel)->push_back(text); };
    EXPECT_EQ(WaitHolderHeightCheck(&shown, show), 0);
    // Raised by hand in place of a running check. While it is not zero the wait shows its text and
    // returns -1; at zero it returns 0 and shows nothing.
    ++HolderCheckCounter;
    EXPECT_EQ(WaitHolderHeightCheck(&shown, show), -1);
    --HolderCheckCounter;
    EXPECT_EQ(shown, std::vector<std::string>{"Waiting for check holder height."});
    SetHolderHeightPending(nullptr);
}

// ---- The check with its boxes and the holder log ------------------------------------------

// Hand-made edges whose row is taken per request from a list (the last
// one repeats).
std::vector<int> gRows;
size_t gRequest = 0;
CONTOUR* ListedEdge()
{
    // The last row repeats, so one entry serves a whole check. gRows must not be empty: size() - 1
    // would wrap round and the index run past the end.
    const int row = gRows[std::min(gRequest, gRows.size() - 1)];
    ++gRequest;
    return Edge(row, 240, 280);
}

CONTOUR_STATION* MakeListedStation()
{
    auto* station = new ScriptedStation();
    station->make = &ListedEdge;
    return station;
}

// The boxes shown and their scripted answers; the contours handed on.
std::vector<std::string> gBoxes;
std::vector<std::vector<std::string>> gButtons;
std::vector<int> gAnswers;
std::vector<std::string> gShown;

int ScriptedBox(const char* title, const char* text, int count, const char* const* buttons)
{
    EXPECT_STREQ(title, "Warning (Norvet Hardware Test) !");
    gBoxes.push_back(text);
    gButtons.emplace_back(buttons, buttons + count);
    // The answer's index is the number of boxes shown before, so gBoxes has to be cleared whenever
    // gAnswers is set anew. Past the end the box counts as closed, -1.
    const size_t i = gBoxes.size() - 1;
    return i < gAnswers.size() ? gAnswers[i] : -1;
}

void TakeContour(CONTOUR* contour)
{
    // The hook gets the contour for good: the name is copied before the contour is deleted.
    gShown.push_back(GetObjectName(contour));
    delete contour;
}

// The log's lines without their time stamps, which the pattern checks.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> out;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return out;
    char line[2000];
    const std::regex stamp("\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d\\. (.*)\n");
    while (std::fgets(line, sizeof line, f)) {
        std::cmatch m;
        // A line without a proper time stamp is kept and marked as bad, so the comparison fails
        // and shows it. A missing log gives no lines.
        out.push_back(std::regex_match(line, m, stamp) ? m[1].str() : std::string("bad: ") + line);
    }
    std::fclose(f);
    return out;
}

class HolderBoxes : public HolderCheck {
protected:
    void SetUp() override
    {
        HolderCheck::SetUp();
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        previousBox_ = SetHolderBoxHook(&ScriptedBox);
        previousContour_ = SetHolderContourHook(&TakeContour);
        gBoxes.clear();
        gButtons.clear();
        gAnswers.clear();
        gShown.clear();
        gRequest = 0;
        SetHolderRealignFlag(0);
    }
    void TearDown() override
    {
        SetHolderBoxHook(previousBox_);
        SetHolderContourHook(previousContour_);
        SetHolderRealignFlag(0);
        // Back before folder_ is destroyed, which as a member happens after TearDown.
        std::filesystem::current_path(oldDir_);
        HolderCheck::TearDown();
    }
    // A controller over five reference edges on row 256: 0.0625 mm a row,
    // contour scale 0.99 (small 0.1, critical 0.5 mm).
    void control(HOLDER_CONTROL& c)
    {
        c.makeStation = &MakeListedStation;
        Contours reference = Edges(5, 256, 240, 280);
        c.start(Pointers(reference), "Holder.mmd", 60, 10, 3600, 600, 100);
        // Overrides what start() left, so that the tests can count in plain numbers: row 257 is
        // -0.0625 mm, 259 is -0.1875 and 265 is -0.5625.
        c.heightStats.scale = 0.0625;
        c.contourScale = 0.99;
    }
    std::vector<std::string> log() { return LogLines(folder_.file("HolderHeight.log")); }
    // An operator check on the control's own thread, the main thread
    // serving its calls, motor 1 turned to 0.5 first; motor 1's targets
    // meanwhile. False when it did not end within a minute.
    bool checkOnThread(HOLDER_CONTROL& c, std::vector<double>& motor1)
    {
        gRows = {259};
        gAnswers = {0, 0};
        const ENGINE_ITEM turned{1, 0.5};
        EXPECT_TRUE(EngineMove(&turned, 1, true, nullptr, nullptr, nullptr));
        struct Moves {
            std::mutex lock;
            std::vector<double> motor1;
        } moves;
        // Moves can start on the worker or, for calls sent over, on the main thread; the lock
        // covers both.
        const MOTOR_MOVE_LISTENER record = [](const ENGINE_ITEM* targets, int count, void* data) {
            auto* m = static_cast<Moves*>(data);
            std::lock_guard<std::mutex> hold(m->lock);
            for (int i = 0; i < count; ++i)
                if (targets[i].motor == 1)
                    m->motor1.push_back(targets[i].position);
        };
        AddMotorMoveListener(record, &moves);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            c.check(0, 0, "Operator", 0, 1);
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Without this loop the worker would wait in vain for its first call to the main thread to
        // be served.
        while (!done && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        worker.join();
        RemoveMotorMoveListener(record, &moves);
        motor1 = moves.motor1;
        return done;
    }

    std::filesystem::path oldDir_;
    HOLDER_BOX_HOOK previousBox_ = nullptr;
    HOLDER_CONTOUR_HOOK previousContour_ = nullptr;
};

TEST_F(HolderBoxes, TheShiftsGrowWithTheContourScale)
{
    HOLDER_CONTROL c;
    // A new control has the contour scale 1. The figures fit 0.1 x (scale + 0.01) and 0.5 x (scale
    // + 0.01), so 0.99 gives the round 0.1 and 0.5 used by control().
    EXPECT_DOUBLE_EQ(c.smallShift(), 0.101);
    EXPECT_DOUBLE_EQ(c.criticalShift(), 0.505);
    c.contourScale = 2;
    EXPECT_DOUBLE_EQ(c.smallShift(), 0.201);
    EXPECT_DOUBLE_EQ(c.criticalShift(), 1.005);
}

TEST_F(HolderBoxes, AnOperatorCheckAsksMeasuresTwiceAndActsOnTheShift)
{
    station();
    struct Case {
        const char* what;
        std::vector<int> rows;  // per request, 5 a measurement
        std::vector<int> answers;
        bool blockedBefore;
        const char* second;  // the start of the second box
        std::string logged;  // the last status logged
        bool blockedAfter;
    };
    // The sign is that of the offset: edges on a lower row mean a holder that moved down. Exact
    // halves round to the even digit, so -0.1875 is shown as -0.188 and -0.5625 as -0.562.
    const char* const negligible = "System has found negligible vertical holder shift. Holder was moved on -0.0625";
    const char* const small = "System has found small holder shift. Holder was moved on -0.188";
    // The two critical texts differ in what follows the figure: the first is for scanning already
    // blocked, the second for scanning still free.
    const char* const critical = "System has found critical vertical holder shift. Holder was moved on -0.562mm.\nThe";
    const char* const criticalFree = "System has found critical vertical holder shift. Holder was moved on -0.562mm.\nPress";
    // Set stores the height and clears the block; a small shift clears it whatever the answer. A
    // critical shift that is not stored leaves scanning blocked, even where it was free before.
    const std::vector<Case> cases = {
        {"negligible", {257}, {0, 0}, true, negligible, "Small", false},
        {"small, Set", {259}, {0, 0}, false, small, "Update holder", false},
        {"small, closed", {259}, {0, -1}, true, small, "Ignored by operator", false},
        {"small, Continue", {259}, {0, 1}, true, small, "Ignored by operator", false},
        {"critical, Set", {265}, {0, 0}, true, critical, "Update holder", false},
        {"critical, closed, blocked", {265}, {0, -1}, true, critical, "Ignored by operator", true},
        {"critical, closed, free", {265}, {0, -1}, false, criticalFree, "Ignored by operator", true},
        // Offsets 0 and -0.5 mm lie exactly K apart: the mean -0.25 is small.
        {"K apart", {256, 256, 256, 256, 256, 264}, {0, 1}, false, "System has found small holder shift. Holder "
         "was moved on -0.250", "Ignored by operator", false},
    };
    for (const Case& k : cases) {
        HOLDER_CONTROL c;
        control(c);
        // In the last case the first five requests see row 256 and the rest row 264: offsets 0 and
        // -8 x 0.0625 = -0.5 mm. Their distance is just not over the critical 0.5, so the mean
        // counts.
        gRows = k.rows;
        gRequest = 0;
        gAnswers = k.answers;
        gBoxes.clear();
        gButtons.clear();
        gShown.clear();
        setD(17, 0);  // as "Set" of the case before may have stored
        SetHolderRealignFlag(k.blockedBefore);
        c.check(0, 0, "Operator", 0, 1);
        ASSERT_EQ(gBoxes.size(), 2u) << k.what;
        EXPECT_EQ(gBoxes[0].rfind("System requires to check holder position.\n", 0), 0u) << k.what;
        EXPECT_EQ(gButtons[0], std::vector<std::string>{"Clean & Check"}) << k.what;
        EXPECT_EQ(gBoxes[1].rfind(k.second, 0), 0u) << k.what << ": " << gBoxes[1];
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back().rfind("Check Holder Status: " + k.logged + " Current position", 0), 0u)
            << k.what << ": " << log().back();
        EXPECT_EQ(GetHolderRealignFlag() != 0, k.blockedAfter) << k.what;
        // The operator's check shows its ten contours.
        EXPECT_EQ(gShown.size(), 10u) << k.what;
        EXPECT_EQ(c.pendingContours.getCount(), 0) << k.what;
        EXPECT_EQ(c.checkCount, 1) << k.what;
    }
    // The small box offers both buttons, the critical one "Set" alone.
    HOLDER_CONTROL c;
    control(c);
    gRows = {259};
    gRequest = 0;
    gAnswers = {0, 0};
    gButtons.clear();
    gBoxes.clear();
    c.check(0, 0, "Operator", 0, 1);
    ASSERT_EQ(gButtons.size(), 2u);
    EXPECT_EQ(gButtons[1], (std::vector<std::string>{"Set", "Continue"}));
}

TEST_F(HolderBoxes, MeasurementsMoreThanKApartBlockScanningAfterTheSecondTry)
{
    station();
    HOLDER_CONTROL c;
    control(c);
    // Offsets 0 and -0.5625 mm in every pair.
    gRows = {256, 256, 256, 256, 256, 265, 265, 265, 265, 265, 256, 256, 256, 256, 256, 265};
    gAnswers = {0, 0, 0};
    // Requests 1 to 5 see row 256, 6 to 10 row 265, 11 to 15 row 256 and 16 to 20 the repeated
    // 265. The two offsets are 0.5625 mm apart, over the critical 0.5, in both tries.
    c.check(0, 0, "Operator", 0, 1);
    ASSERT_EQ(gBoxes.size(), 3u);
    EXPECT_EQ(gBoxes[1].rfind("System could not calculate vertical holder position.\nRemove diamond", 0), 0u);
    EXPECT_EQ(gBoxes[2].rfind("System could not calculate vertical holder position.\nScanning process will be "
                              "blocked",
                              0),
              0u);
    EXPECT_EQ(gButtons[2], std::vector<std::string>{"OK"});
    EXPECT_TRUE(GetHolderRealignFlag());
    EXPECT_EQ(log().back(), "Check Holder Status: Block scanning process Current position -1.0000 Offset -1.0000");
    // Labels 114, 115, then 124, 125.
    ASSERT_EQ(gShown.size(), 20u);
    for (size_t i = 0; i < gShown.size(); ++i) {
        // Ten contours a try, five a measurement: i / 5 picks the label, and the second digit goes
        // up with the try.
        const char* const labels[] = {"V-H 114.", "V-H 115.", "V-H 124.", "V-H 125."};
        EXPECT_EQ(gShown[i].rfind(labels[i / 5], 0), 0u) << gShown[i];
    }
    // The light states and the count are back.
    EXPECT_EQ(StationLightStates().depth(), 0);
    EXPECT_EQ(HolderCheckCounter.load(), 0);
}

TEST_F(HolderBoxes, ASmallMeasuredOffsetUnblocksWithoutABoxAndOtherChecksDropTheirContours)
{
    station();
    HOLDER_CONTROL c;
    control(c);
    SetHolderRealignFlag(1);
    // 0.05 is under the small shift 0.1, so no box opens. The first call finds scanning blocked
    // and clears that; the second finds it free and logs the plain line.
    c.check(1.5, 0.05, "Plan", 1, 5);
    c.check(1.5, -0.05, "Plan", 1, 5);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_FALSE(GetHolderRealignFlag());
    const std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Start program. Hardware holder control enabled. Contours 5. Points 5");
    EXPECT_EQ(lines[1], "Check Holder Status: Plan: small. Unblock scanning. Current position 1.5000 Offset +0.0500");
    EXPECT_EQ(lines[2], "Check Holder Status: Plan: small Current position 1.5000 Offset -0.0500");

    // A measured small shift asks to clean first; a scheduled check shows
    // no contours and keeps none.
    gRows = {256};
    gAnswers = {0, 0};
    // The 0.3 handed in lies between 0.1 and 0.5 and opens the first box. The check then measures
    // for itself: row 256 gives 0, hence Small in the log.
    c.check(1.5, 0.3, "Plan", 1, 5);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].rfind("System has found small holder shift and requires to calculate this value more "
                              "accurately.\nHolder was moved on 0.300mm.",
                              0),
              0u)
        << gBoxes[0];
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(c.pendingContours.getCount(), 0);
    EXPECT_EQ(log().back().rfind("Check Holder Status: Small Current position", 0), 0u);
}

TEST_F(HolderBoxes, WithoutReferenceContoursTheCheckShowsTheStartFailure)
{
    station();
    HOLDER_CONTROL c;
    c.makeStation = &MakeListedStation;
    // No contours are handed over, so noReferenceContours is set and the file name goes into the
    // text that the check shows.
    c.start({}, "Holder.mmd", 60, 10, 3600, 600, 100);
    EXPECT_TRUE(c.noReferenceContours);
    gAnswers = {0};
    gRows = {256};
    c.check(0, 0, "Operator", 0, 1);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "System could not calculate vertical holder position.\nFile Holder.mmd absent or does not "
                         "contains correct contours\n");
    EXPECT_EQ(gButtons[0], std::vector<std::string>{"OK"});
    EXPECT_EQ(gRequest, 0u);
    EXPECT_EQ(log(), std::vector<std::string>{"Start program. Hardware holder control disabled. Contours 0. Points 0"});
}

TEST_F(HolderBoxes, OnTheSimulatedStationARaisedHolderIsStoredBySet)
{
    station();
    HOLDER_CONTROL c;
    c.heightStats.setZoomSystem(zoom_);
    c.contourStation = MakeIndependentContourStation(110);
    ASSERT_NE(c.contourStation, nullptr);
    Contours reference;
    const MotorTarget home{1, 0};
    double pixelSize = 0, pixelRatio = 0;
    GetCameraPixelSize(&pixelSize, &pixelRatio);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.contourStation->request(&home, 1, 1));
        ASSERT_TRUE(c.contourStation->wait(-1));
        reference.emplace_back(c.contourStation->result());
        ASSERT_NE(reference.back(), nullptr);
        reference.back()->halfSize = pixelSize;
        reference.back()->zoom = pixelRatio;
    }
    c.start(Pointers(reference), "Holder.mmd", 60, 10, 3600, 600, 100);
    // At zoom 16 a small shift is a few hundredths of a millimetre.
    EXPECT_LT(c.smallShift(), 0.01);
    // The raise of 0.01 mm must fall between the two limits, or the box below would report another
    // kind of shift.
    EXPECT_GT(c.criticalShift(), 0.01);
    const ENGINE_ITEM up{6, 0.01};
    ASSERT_TRUE(EngineMove(&up, 1, true, nullptr, nullptr, nullptr));
    gAnswers = {0, 0};
    c.check(0, 0, "Operator", 0, 1);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1].rfind("System has found small holder shift.", 0), 0u) << gBoxes[1];
    EXPECT_EQ(log().back().rfind("Check Holder Status: Update holder", 0), 0u) << log().back();
    // The sign belongs to the direction of the plane's normal, so the size alone is compared. It
    // is value 17 because value 63, which would switch to 66, is not set.
    EXPECT_NEAR(std::fabs(getD(17)), 0.01, 0.002);
}

TEST_F(HolderBoxes, TheCheckRunsOnTheControlThreadWhileTheMainThreadServesItsCalls)
{
    station();
    HOLDER_CONTROL c;
    control(c);
    std::vector<double> motor1;
    ASSERT_TRUE(checkOnThread(c, motor1));
    EXPECT_EQ(log().back().rfind("Check Holder Status: Update holder", 0), 0u) << log().back();
    // Motor 1 went to 0 for the photos and back afterwards.
    double position = -1;
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The way back of motor 1 may still be under way when check() returns, so its position is
    // polled while calls go on being served.
    while (std::chrono::steady_clock::now() < settle) {
        RunMarshalledCall();
        if (EngineGetPosition(1, &position) && std::fabs(position - 0.5) < 1e-6)
            break;
    }
    EXPECT_NEAR(position, 0.5, 1e-6);
    // Before the photos motor 1 went one step forward and back, then to 0.
    const double step = 1 / EngineMotor1Factor();
    ASSERT_GT(step, 0);
    ASSERT_GE(motor1.size(), 3u);
    EXPECT_NEAR(motor1[0], 0.5 + step, 1e-9);
    EXPECT_NEAR(motor1[1], 0.5, 1e-9);
    EXPECT_NEAR(motor1[2], 0, 1e-9);
}

// A board that is not ready: outputs 1, 3, 2 and 4 are set again to what
// they hold and "_BeforeRun" initialises it; then motor 1 goes to 0 for the
// photos. A board whose connection is lost, without the table, stays not
// ready: motor 1 goes one step forward and back once more and stays where
// it stood.
TEST_F(HolderBoxes, ABoardNotReadyIsInitialisedFirstAndALostOneLeavesMotor1Standing)
{
    for (const bool table : {true, false}) {
        SCOPED_TRACE(table ? "not initialised" : "lost, no table");
        // Board= 0 is the board not yet initialised, -1 the lost one; BeforeRun= 0 takes the table
        // away from the second.
        station(table ? "Board= 0\n" : "Board= -1\nBeforeRun= 0\n");
        HOLDER_CONTROL c;
        control(c);
        CountingOutputs counting(GetEngineOutputs());
        SetEngineOutputs(&counting);
        std::vector<double> motor1;
        const bool done = checkOnThread(c, motor1);
        // counting dies at the end of this round, so the station's own outputs go back before an
        // ASSERT can leave the test.
        SetEngineOutputs(counting.station());
        ASSERT_TRUE(done);
        int board = -1;
        ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_BOARD, &board));
        EXPECT_EQ(board != 0, table);
        // The search wants these four writes in a row and in this order, with other writes allowed
        // before and after.
        const std::vector<int> reapplied = {1, 3, 2, 4};
        EXPECT_NE(std::search(counting.order.begin(), counting.order.end(), reapplied.begin(), reapplied.end()),
                  counting.order.end());
        const double step = 1 / EngineMotor1Factor();
        // Steps off 0.5: once forward and back where the board gets ready, twice where it stays
        // not ready.
        const std::vector<double> before = table ? std::vector<double>{1, 0} : std::vector<double>{1, 0, 1, 0};
        ASSERT_GE(motor1.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(motor1[i], 0.5 + before[i] * step, 1e-9) << i;
        // A target of exactly 0 is the move to the photo position, which must not be ordered with
        // the lost board.
        EXPECT_EQ(std::count(motor1.begin(), motor1.end(), 0.0) > 0, table);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
    }
}

// The start centres the first photo frame on a 640 x 480 capture while it
// has its default extent, 0.01 inside the capture; a frame set otherwise
// stays.
TEST_F(HolderBoxes, TheStartCentresADefaultFirstFrameOnTheCapture)
{
    const PhotoFrameSettings saved = *GetPhotoFrameSettings();
    struct Restore {
        const PhotoFrameSettings& saved;
        // restore is declared after saved and so runs before saved goes; it puts the global
        // settings back even when the test leaves early.
        ~Restore() { *GetPhotoFrameSettings() = saved; }
    } restore{saved};
    GetPhotoFrameSettings()->captureWidth = 640;
    GetPhotoFrameSettings()->captureHeight = 480;
    struct Case {
        PHOTO_FRAME before, after;
    };
    // The new frame is centred on 0.5 both ways: (-0.115 + 1.115) / 2 and (0.04125 + 0.95875) / 2.
    // It may reach past the capture, here by 0.115 at the left and right. In the second case the
    // left edge alone differs from the default, and that is enough to keep the frame.
    for (const Case& k : {Case{{0.01, 0.01, 0.99, 0.99}, {-0.115, 0.04125, 1.115, 0.95875}},
                          Case{{0.2, 0.01, 0.99, 0.99}, {0.2, 0.01, 0.99, 0.99}}}) {
        SCOPED_TRACE(k.before.left);
        GetPhotoFrameSettings()->frame1 = k.before;
        HOLDER_CONTROL c;
        control(c);
        const PHOTO_FRAME& f = GetPhotoFrameSettings()->frame1;
        EXPECT_NEAR(f.left, k.after.left, 1e-12);
        EXPECT_NEAR(f.top, k.after.top, 1e-12);
        EXPECT_NEAR(f.right, k.after.right, 1e-12);
        EXPECT_NEAR(f.bottom, k.after.bottom, 1e-12);
    }
}

}  // namespace holder_height_test

namespace holder_height_test {
namespace {

// The reference contours from their project file, found in the working
// folder; a missing or cut file starts the control without them.
TEST_F(HolderBoxes, TheReferenceContoursComeFromTheirFileAndGoAfterwards)
{
    station();
    RegisterContourType();
    RegisterObjectType([]() -> OBJECT* { return new FULL_BASIS(BASIS()); }, FULL_BASIS_TYPE, "Basis", 0);
    struct Types {
        // The registry is global; clearing it in a destructor also covers an ASSERT that leaves
        // the test.
        ~Types() { ClearObjectTypes(); }
    } types;
    {
        Contours reference = Edges(5, 256, 240, 280);
        OBJECT holder;
        for (auto& c : reference)
            LinkObjects(&holder, c.get());
        ASSERT_TRUE(SaveProjectObjects(&holder, folder_.file("Holder.mmd").c_str(), 1, 1));
        // reference still owns the contours; they are taken off holder before both go, so no link
        // points to a deleted object.
        for (auto& c : reference)
            UnlinkObjects(&holder, c.get());
    }
    std::vector<CONTOUR*> loaded;
    ASSERT_TRUE(LoadFileContours(folder_.file("Holder.mmd").c_str(), loaded));
    ASSERT_EQ(loaded.size(), 5u);
    OBJECT owner;
    for (CONTOUR* c : loaded)
        LinkObjects(&owner, c);
    // The contours read belong to the caller, so they are linked to a local owner and deleted
    // through it.
    DeleteObject(&owner);

    HOLDER_CONTROL c;
    c.makeStation = &MakeListedStation;
    c.startFromFile("Holder.mmd", 60, 10, 3600, 600, 100);
    EXPECT_FALSE(c.noReferenceContours);
    EXPECT_TRUE(c.heightStats.bandsReady);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back().rfind("Start program. Hardware holder control enabled. Contours 5.", 0), 0u);
    // A deferred call deletes them.
    EXPECT_FALSE(IsDeferredQueueEmpty());
    // The bands are already built, so the contours can go; letting the loop run here deletes them
    // before the next control starts.
    loop_test::TurnRunner runner;
    runner.run(100);
    EXPECT_TRUE(IsDeferredQueueEmpty());

    {
        std::ifstream in(folder_.file("Holder.mmd"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        folder_.write("Cut.mmd", bytes.substr(0, bytes.size() / 2));
    }
    for (const char* bad : {"Cut.mmd", "Missing.mmd"}) {
        SCOPED_TRACE(bad);
        HOLDER_CONTROL none;
        none.makeStation = &MakeListedStation;
        none.startFromFile(bad, 60, 10, 3600, 600, 100);
        EXPECT_TRUE(none.noReferenceContours);
        EXPECT_NE(none.errorText.find(bad), std::string::npos);
    }
}

}  // namespace
}  // namespace holder_height_test
