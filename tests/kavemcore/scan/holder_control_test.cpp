// The holder control: its switches, the rounds of its thread on a clock
// the test moves, the entry points around a running control and the
// reference contours read back from a file of our own writing.
#include "scan/HolderControl.h"

#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "scan/HolderHeight.h"

#include "../LoopTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace holder_control_test {

// Deletions put off to the main loop take place in here; without it the contours handed over by a
// round would still be waiting when the test ends.
void RunDeferred()
{
    loop_test::TurnRunner runner;
    runner.run(10);
}

// ---- A clock the test moves ---------------------------------------------------------------

int64_t gMicroseconds = 0;
bool Counter(int64_t* value)
{
    *value = gMicroseconds;
    return true;
}
// A million counts a second makes one count of Counter one microsecond, the unit of gMicroseconds.
int64_t Frequency()
{
    return 1000000;
}
uint32_t Ticks()
{
    return static_cast<uint32_t>(gMicroseconds / 1000);
}
const CLOCK_SOURCE kClock{&Counter, &Frequency, &Ticks};

std::mutex gPrintedLock;
std::string gPrinted;
// Stands in for the print function. Text past 1999 characters is cut in the buffer, while the
// returned length is that of the whole text, as with printf.
int Capture(const char* format, ...)
{
    char buffer[2000];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(gPrintedLock);
    gPrinted += buffer;
    return n;
}

// Answers each measurement from a script (measured or not) and records
// every measurement and report.
class ScriptedSteps : public HOLDER_CONTROL_STEPS {
public:
    // Takes the next answer of the script; past its end a measurement counts as failed, so with an
    // empty script nothing can be measured. Height and offset are written in both cases.
    int measure(HOLDER_CONTROL&, double* height, double* offset, int kind) override
    {
        measured.push_back(kind);
        const bool ok = next < script.size() && script[next];
        ++next;
        *height = 1.25;
        *offset = 0.05;
        return ok ? HOLDER_CHECK_MEASURED : HOLDER_CHECK_UNUSABLE;
    }
    // Joins a report into one string, name/measured/kind, so that a test compares name, outcome
    // and kind at once: a measured scheduled check gives "Plan/1/5".
    void report(HOLDER_CONTROL&, double, double, const char* name, int measuredFlag, int kind) override
    {
        reports.push_back(std::string(name) + "/" + std::to_string(measuredFlag) + "/" + std::to_string(kind));
    }
    bool powerSaving() override { return saving; }

    std::vector<bool> script;
    size_t next = 0;
    bool saving = false;
    std::vector<int> measured;
    std::vector<std::string> reports;
};

class HolderRounds : public ::testing::Test {
protected:
    // The clock stands at 1000 s, far enough from zero for the times below to stay positive, and
    // moves by advance() alone.
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        gMicroseconds = 1000000000;
        SetClockSource(&kClock);
        previous_ = GetPrintFunction();
        SetPrintFunction(&Capture);
        gPrinted.clear();
        // As the constructor leaves it: the last re-check of a series 10 s on.
        const double now = GetMicroseconds() * 1e-6;
        c_.interval = 150;
        c_.extendedInterval = 60;
        c_.farTime = now + 3600;
        c_.farInterval = 1500;
        c_.farExtendedInterval = 60;
        c_.unscheduledLeft = 0;
        // With these intervals this is 1000 - 150 - 600 + 10 = 260 s. The last re-check is due 150
        // + 10 x 60 = 750 s after it, at 1010 s.
        c_.lastCheckTime = now - c_.interval - 10 * c_.extendedInterval + 10;
        c_.displayLog = 1;
    }
    // Both hooks are global: a later test would otherwise print into gPrinted and see a clock that
    // stands still.
    void TearDown() override
    {
        SetPrintFunction(previous_);
        SetClockSource(nullptr);
    }
    void advance(double seconds) { gMicroseconds += static_cast<int64_t>(seconds * 1e6); }
    int round() { return HolderControlRound(c_, steps_); }

    HOLDER_CONTROL c_;
    ScriptedSteps steps_;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(HolderRounds, TheFirstCheckComesTenSecondsAfterTheStartAsTheSeriesEnd)
{
    steps_.script = {true};
    EXPECT_EQ(round(), 10000);
    EXPECT_TRUE(steps_.measured.empty());
    advance(10);
    // Measured: the scheduled check is one interval away.
    EXPECT_EQ(round(), 10000);
    EXPECT_EQ(steps_.measured, std::vector<int>{2});
    // The measurement is asked for as kind 2 but reported as kind 4. The text counts upwards while
    // unscheduledLeft counts down, so 0 left reads as 10 from 10.
    EXPECT_EQ(steps_.reports, std::vector<std::string>{"unscheduled 10 from 10/1/4"});
    EXPECT_EQ(c_.unscheduledLeft, -1);
    // 750 s is the time since lastCheckTime, 1010 - 260.
    EXPECT_TRUE(std::regex_search(gPrinted, std::regex("Holder \\d\\d:\\d\\d\\. Unscheduled #0 \\(750\\.0 sec\\)\n")))
        << gPrinted;
    EXPECT_NE(gPrinted.find("Unscheduled status: 20\n"), std::string::npos) << gPrinted;
    // The next scheduled check one interval later.
    advance(149);
    // The measurement at 1010 s restarted the interval of 150 s, so at 1159 s nothing is due and
    // at 1160 s the check is.
    EXPECT_EQ(round(), 10000);
    advance(1);
    // next is 1 by now, so the answer added is the one the scheduled check takes.
    steps_.script.push_back(true);
    round();
    EXPECT_EQ(steps_.reports.back(), "Plan/1/5");
}

TEST_F(HolderRounds, AFailedScheduledCheckAndElevenFailedRechecksEndInOneExtremeReport)
{
    steps_.script = {true};
    advance(10);
    round();  // the first check measures
    steps_.reports.clear();
    steps_.measured.clear();
    steps_.script.assign(1 + 12 + 12, false);
    steps_.next = 0;
    advance(150);
    round();  // the scheduled check fails and starts the series
    // Ten left means eleven re-checks, numbered 10 down to 0; the first is due at once, the others
    // 60 s apart.
    EXPECT_EQ(c_.unscheduledLeft, 10);
    std::vector<std::string> names;
    for (int i = 0; i <= 10; ++i) {
        // Not yet due a second earlier.
        advance(i == 0 ? 0 : 59);
        if (i > 0) {
            EXPECT_EQ(round(), 10000) << i;
        }
        advance(i == 0 ? 0 : 1);
        round();
    }
    EXPECT_EQ(c_.unscheduledLeft, -1);
    EXPECT_TRUE(c_.hasFlags(HOLDER_CONTROL_EXTREME));
    EXPECT_TRUE(steps_.reports.empty());
    // The flag alone brings on this round's check: no time has passed since the last re-check. It
    // measures as kind 1 and reports as kind 3, the first report of the whole series.
    round();
    EXPECT_EQ(steps_.reports, std::vector<std::string>{"Extream/0/3"});
    EXPECT_FALSE(c_.hasFlags(HOLDER_CONTROL_EXTREME));
    // 3 (scheduled), eleven 2s (re-checks), 1 (extreme).
    std::vector<int> kinds{3};
    kinds.insert(kinds.end(), 11, 2);
    kinds.push_back(1);
    kinds.push_back(3);  // the extreme check reset the time: the next
    // The scheduled check, eleven re-checks and the extreme check make 13; the fourteenth kind in
    // the list is not compared.
    EXPECT_EQ(std::vector<int>(steps_.measured.begin(), steps_.measured.begin() + 13),
              std::vector<int>(kinds.begin(), kinds.begin() + 13));
    // Each re-check was named by its number in the series.
    const std::regex name("Unscheduled #(\\d+)");
    std::vector<int> numbers;
    for (std::sregex_iterator it(gPrinted.begin(), gPrinted.end(), name), end; it != end; ++it)
        numbers.push_back(std::stoi((*it)[1]));
    // gPrinted still holds the "#0" of the first check, so the series starts at numbers[1].
    ASSERT_EQ(numbers.size(), 12u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(numbers[i + 1], 10 - i);
}

TEST_F(HolderRounds, AnOperatorCheckWaitsForTheScanAndPowerSavingSkipsTheChecks)
{
    RequestHolderCheck();  // no running control: nothing
    EXPECT_FALSE(c_.hasFlags(HOLDER_CONTROL_OPERATOR));
    // After 10 s the re-check left over from the start is due as well; the block holds back both
    // it and the operator's request.
    c_.flags |= HOLDER_CONTROL_OPERATOR | HOLDER_CONTROL_BLOCKED;
    advance(10);
    round();
    EXPECT_TRUE(steps_.reports.empty());
    EXPECT_TRUE(steps_.measured.empty());
    c_.flags &= ~HOLDER_CONTROL_BLOCKED;
    steps_.saving = true;
    // One round answers both: the operator gets a report without a measurement, and the due
    // re-check is dropped, which ends the series at -1.
    round();
    EXPECT_EQ(steps_.reports, std::vector<std::string>{"Operators/0/1"});
    EXPECT_NE(gPrinted.find("Called by operator\n"), std::string::npos);
    EXPECT_EQ(c_.unscheduledLeft, -1);
    EXPECT_TRUE(steps_.measured.empty());  // power saving: no check
}

TEST_F(HolderRounds, PendingContoursGoOnTheEngineThreadAndTheFarIntervalsTakeOver)
{
    for (int i = 0; i < 5; ++i)
        c_.pendingContours.add(new CONTOUR());
    round();
    // The round empties the list at once, but the contours are deleted later, by RunDeferred().
    EXPECT_EQ(c_.pendingContours.getCount(), 0);
    EXPECT_TRUE(std::regex_search(gPrinted, std::regex("Holder \\d\\d:\\d\\d\\. Remove 5 contours\n"))) << gPrinted;
    RunDeferred();
    // farTime lies 3600 s after the start, so one second more brings in the far intervals.
    advance(3601);
    gPrinted.clear();
    round();
    EXPECT_NE(gPrinted.find("Switch intervals from (150.0, 60.0) to (1500.0, 60.0)\n"), std::string::npos) << gPrinted;
    EXPECT_DOUBLE_EQ(c_.interval, 1500);
    // Without the display log nothing is printed.
    c_.displayLog = 0;
    c_.pendingContours.add(new CONTOUR());
    gPrinted.clear();
    round();
    EXPECT_EQ(gPrinted.find("Remove"), std::string::npos);
    RunDeferred();
}

// ---- The switches ----------------------------------------------------------------------------

// The options point into the words (as into a command's argv): the
// caller keeps them.
HOLDER_CONTROL_OPTIONS Read(std::vector<std::string>& words)
{
    // The insert comes before the addresses are taken, since it can move the strings. argv[0] is
    // the command's own name, as in a real call.
    words.insert(words.begin(), "NorvetPolishHardwareControl");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return ReadHolderControlOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(HolderControlOptions, TheFarIntervalFollowsTheIntervalAndBadValuesKeepTheirDefaults)
{
    PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&Capture);
    gPrinted.clear();
    struct Case {
        std::vector<std::string> words;
        // Without /farinterval the far interval is ten times an interval of 100 or 150 and twice
        // one of 300 or 900.
        double interval, farInterval, extended;
        bool lights;
        // A value such as abc, -5 or 12x prints a message; a missing value or an unknown switch is
        // passed over silently.
        bool message;
    };
    const Case cases[] = {
        {{}, 900, 1800, 60, true, false},
        {{"/interval", "150"}, 150, 1500, 60, true, false},
        {{"/INTERVAL", "300"}, 300, 600, 60, true, false},
        {{"/interval"}, 900, 1800, 60, true, false},
        {{"/interval", "abc"}, 900, 1800, 60, true, true},
        {{"/interval", "-5"}, 900, 1800, 60, true, true},
        {{"/interval", "12x"}, 900, 1800, 60, true, true},
        {{"/nolight", "/extendedinterval", "20", "/farinterval", "77"}, 900, 77, 20, false, false},
        {{"/bogus", "/interval", "100"}, 100, 1000, 60, true, false},
    };
    for (const Case& k : cases) {
        gPrinted.clear();
        // Read() adds a word, so it gets a copy; the copy has to live as long as o, which points
        // into it.
        std::vector<std::string> words = k.words;
        const HOLDER_CONTROL_OPTIONS o = Read(words);
        const std::string what = k.words.empty() ? "none" : k.words[0] + (k.words.size() > 1 ? " " + k.words[1] : "");
        EXPECT_DOUBLE_EQ(o.interval, k.interval) << what;
        EXPECT_DOUBLE_EQ(o.farInterval, k.farInterval) << what;
        EXPECT_DOUBLE_EQ(o.extendedInterval, k.extended) << what;
        EXPECT_DOUBLE_EQ(o.farExtendedInterval, k.extended) << what;
        EXPECT_EQ(o.lights, k.lights) << what;
        EXPECT_EQ(!gPrinted.empty(), k.message) << what << ": " << gPrinted;
    }
    std::vector<std::string> words{"/source", "my.mmd", "/displaylog"};
    const HOLDER_CONTROL_OPTIONS o = Read(words);
    EXPECT_STREQ(o.source, "my.mmd");
    EXPECT_TRUE(o.displayLog);
    SetPrintFunction(previous);
}

// ---- The running control ---------------------------------------------------------------------

TEST(HolderControlRun, TheCommandStartsOneControlTheToggleStopsItAndPostponingPutsTheCheckOff)
{
    SetEngineMainThread();
    RegisterRunOnMainThreadHandler();
    vt_test::TempFolder folder;
    // The holder log goes to the working folder.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // With no file to read, the control starts without reference contours, which the test checks
    // below.
    const std::string missing = folder.file("none.mmd");
    std::string source = missing;
    char name[] = "NorvetPolishHardwareControl", nolight[] = "/nolight", key[] = "/source";
    char* argv[] = {name, nolight, key, source.data()};
    ASSERT_FALSE(IsHolderControlRunning());
    NorvetPolishHardwareControl(4, argv);
    ASSERT_TRUE(IsHolderControlRunning());
    HOLDER_CONTROL* first = RunningHolderControl();
    EXPECT_TRUE(first->noReferenceContours);
    NorvetPolishHardwareControl(4, argv);
    EXPECT_EQ(RunningHolderControl(), first);  // a call during a control does nothing

    const double before = GetMicroseconds() * 1e-6;
    PostponeHolderControl(1800);
    {
        // The control has a thread of its own, so its times are read under the lock.
        std::lock_guard<std::recursive_mutex> lock(HolderControlLock());
        EXPECT_EQ(first->unscheduledLeft, -1);
        // The next scheduled check is at lastCheckTime + interval. To put it 1800 s ahead,
        // lastCheckTime goes into the future: with an interval of 900 s, by 900 s.
        EXPECT_NEAR(first->lastCheckTime + first->interval - before, 1800, 5);
    }
    BlockHolderControl();
    EXPECT_TRUE(first->hasFlags(HOLDER_CONTROL_BLOCKED));
    UnblockHolderControl();
    EXPECT_FALSE(first->hasFlags(HOLDER_CONTROL_BLOCKED));
    RequestHolderCheck();
    EXPECT_TRUE(first->hasFlags(HOLDER_CONTROL_OPERATOR) || !IsHolderControlRunning());

    ToggleHolderControl();
    EXPECT_FALSE(IsHolderControlRunning());
    // The thread ends at once and frees the controller; the next toggle
    // starts a control of 30 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunDeferred();
    // The working folder leaves the temporary one before that is destroyed at the end of the test.
    std::filesystem::current_path(old);
}

// ---- The reference contours ------------------------------------------------------------------

OBJECT* NewBasis()
{
    return new FULL_BASIS(BASIS());
}

TEST(HolderContourFile, EveryContourOfTheFileIsReadWithItsPlacement)
{
    SetEngineMainThread();
    // The stored types as the program registers them at start-up.
    if (!IsWritableType(CONTOUR_TYPE))
        RegisterContourType();
    if (!IsWritableType(FULL_BASIS_TYPE))
        RegisterObjectType(&NewBasis, FULL_BASIS_TYPE, "Basis", 0);
    vt_test::TempFolder folder;
    OBJECT written;
    for (int i = 0; i < 3; ++i) {
        auto* c = new CONTOUR();
        c->halfSize = 256;
        c->points.push_back({static_cast<int16_t>(10 + i), 20});
        BASIS b;
        // With halfSize 256 this makes ContourScale() 2.56 / 256 = 0.01 after reading back.
        b.scale = 2.56;
        auto* basis = new FULL_BASIS(b);
        LinkObjects(c, basis);
        LinkObjects(&written, c);
        // The basis hangs on the contour as well as on the root, and c->basis() below finds it
        // through the link that was saved.
        LinkObjects(&written, basis);
    }
    const std::string path = folder.file("HolderContours.mmd");
    ASSERT_TRUE(SaveProjectObjects(&written, path.c_str(), 1, 1));
    DeleteObject(&written);

    OBJECT set;
    std::vector<CONTOUR*> contours;
    ASSERT_TRUE(LoadHolderContours(path.c_str(), &set, contours));
    ASSERT_EQ(contours.size(), 3u);
    for (CONTOUR* c : contours) {
        ASSERT_NE(c->basis(), nullptr);
        EXPECT_DOUBLE_EQ(ContourScale(c), 0.01);
        EXPECT_EQ(c->points.size(), 1u);
    }
    DeleteObject(&set);

    // A missing file, or one without contours, makes nothing.
    std::vector<CONTOUR*> none;
    EXPECT_FALSE(LoadHolderContours(folder.file("missing.mmd").c_str(), &set, none));
    OBJECT empty;
    const std::string nothing = folder.file("empty.mmd");
    ASSERT_TRUE(SaveProjectObjects(&empty, nothing.c_str(), 1, 1));
    EXPECT_FALSE(LoadHolderContours(nothing.c_str(), &set, none));
    EXPECT_TRUE(none.empty());
    // set was emptied above and is used again, so a link here could only come from one of the
    // failed loads.
    EXPECT_EQ(set.firstLink(), nullptr);
}

}  // namespace holder_control_test
