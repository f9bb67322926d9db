// Engine events, the print routine and the task base.

#include "../LoopTestSupport.h"

#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "mainlib/Task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCode = 0x1F1D;
constexpr int kOther = 0x1F1C;

std::vector<std::string> gCalls;

// Reads both pointers as C strings, so it must not be registered for a raise with a null argument;
// CountRaise serves there.
void HandlerA(void* key, void* argument)
{
    gCalls.push_back(std::string("A:") + static_cast<const char*>(key) + ":" + static_cast<const char*>(argument));
}

void HandlerB(void* key, void* argument)
{
    gCalls.push_back(std::string("B:") + static_cast<const char*>(key) + ":" + static_cast<const char*>(argument));
}

// Arrays rather than literals, because keys and arguments are passed as void* without const.
char kKey1[] = "k1";
char kKey2[] = "k2";
char kArgument[] = "arg";

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    // Listeners outlive the fixture, so each code and key pair the tests use is removed. Removing
    // an absent one does nothing, so a test may leave any of them behind.
    void TearDown() override
    {
        for (int code : {kCode, kOther}) {
            RemoveEventListener(code, kKey1);
            RemoveEventListener(code, kKey2);
        }
    }
};

TEST_F(EventTest, RaiseCallsEveryListenerOfTheCodeOnly)
{
    // The answer is 0 with and without listeners, so only gCalls shows who ran.
    EXPECT_EQ(RaiseEvent(kCode, kArgument), 0);  // no listener yet
    AddEventListener(kCode, kKey1, &HandlerA);
    AddEventListener(kCode, kKey2, &HandlerB);
    AddEventListener(kOther, kKey1, &HandlerB);
    EXPECT_EQ(RaiseEvent(kCode, kArgument), 0);
    // Sorted so that the test does not depend on the order in which listeners are called.
    std::sort(gCalls.begin(), gCalls.end());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:k1:arg", "B:k2:arg"}));
}

TEST_F(EventTest, SecondRegistrationOfAKeyReplacesItsHandler)
{
    AddEventListener(kCode, kKey1, &HandlerA);
    // Code and key together identify a listener: this replaces HandlerA instead of adding a second
    // call.
    AddEventListener(kCode, kKey1, &HandlerB);
    RaiseEvent(kCode, kArgument);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"B:k1:arg"}));
    RemoveEventListener(kCode, kKey1);
    RemoveEventListener(kCode, kKey1);  // absent: nothing
    gCalls.clear();
    RaiseEvent(kCode, kArgument);
    EXPECT_TRUE(gCalls.empty());
}

// Raises from inside a handler; a plain mutex held by RaiseEvent during the call would block the
// thread here.
void RaisesOther(void*, void*)
{
    gCalls.push_back("outer");
    RaiseEvent(kOther, kArgument);
}

void RemovesBoth(void*, void*)
{
    gCalls.push_back("remover");
    RemoveEventListener(kCode, kKey1);
    RemoveEventListener(kCode, kKey2);
}

TEST_F(EventTest, HandlerMayRaiseAndRemoveListenersOnTheSameThread)
{
    AddEventListener(kCode, kKey1, &RaisesOther);
    AddEventListener(kOther, kKey1, &HandlerA);
    RaiseEvent(kCode, kArgument);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"outer", "A:k1:arg"}));

    // Whichever of the two runs first removes both: only one runs.
    gCalls.clear();
    // Takes the place of RaisesOther, which is still registered under this key.
    AddEventListener(kCode, kKey1, &RemovesBoth);
    AddEventListener(kCode, kKey2, &RemovesBoth);
    RaiseEvent(kCode, kArgument);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"remover"}));
}

// Atomic because three threads raise at once and the handler runs on each of them.
std::atomic<int> gRaised{0};

void CountRaise(void*, void*)
{
    ++gRaised;
}

TEST_F(EventTest, ListenersAndRaisesFromSeveralThreads)
{
    gRaised = 0;
    AddEventListener(kCode, kKey1, &CountRaise);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                RaiseEvent(kCode, nullptr);
        });
    threads.emplace_back([] {
        // Keeps changing the listeners while the other threads raise, so kKey2 may or may not be
        // present at any given raise.
        for (int i = 0; i < 200; ++i) {
            AddEventListener(kCode, kKey2, &CountRaise);
            RemoveEventListener(kCode, kKey2);
        }
    });
    for (std::thread& t : threads)
        t.join();
    // Three threads with 200 raises each reach the permanent listener 600 times. The second one
    // can add at most one call to each raise, hence 1200.
    EXPECT_GE(gRaised.load(), 600);
    EXPECT_LE(gRaised.load(), 1200);
}

std::vector<std::string> gPrinted;

// Works like printf but keeps the text in gPrinted. Text beyond 255 characters is cut, while the
// answer is still the full length.
int Capture(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    gPrinted.emplace_back(text);
    return n;
}

TEST(PrintFunctionTest, NullSelectsTheSilentRoutine)
{
    // Null does not leave a null pointer behind: callers can always call what GetPrintFunction
    // answers.
    SetPrintFunction(nullptr);
    EXPECT_EQ(GetPrintFunction(), &PrintNothing);
    EXPECT_EQ(GetPrintFunction()("%d", 12345), 0);
    SetPrintFunction(&Capture);
    // The answer of the routine comes through: "12345" has five characters.
    EXPECT_EQ(GetPrintFunction()("%d", 12345), 5);
    SetPrintFunction(nullptr);
    EXPECT_EQ(gPrinted, (std::vector<std::string>{"12345"}));
    gPrinted.clear();
}

// Does not override name(), so its dump shows the base name <Proc>.
class StepTask : public TASK {
public:
    int step() override { return 1; }
};

class NamedTask : public StepTask {
public:
    const char* name() override { return "Scan"; }
};

TEST(TaskTest, DumpLinePrintsPrefixAddressRateAndName)
{
    SetPrintFunction(&Capture);
    StepTask plain;
    NamedTask named;
    named.rate = 3;
    EXPECT_EQ(plain.owner, nullptr);
    EXPECT_EQ(plain.rate, 0);
    plain.dump(">+");
    // A null prefix prints as nothing, so the line starts with the separating blank.
    named.dump(nullptr);
    SetPrintFunction(nullptr);
    char address[32];
    // Upper-case hexadecimal, filled up to eight digits; a longer address is printed in full.
    std::snprintf(address, sizeof address, "%08" PRIXPTR, reinterpret_cast<uintptr_t>(&plain));
    // Stops the test before the two lines are read by index.
    ASSERT_EQ(gPrinted.size(), 2u);
    EXPECT_EQ(gPrinted[0], std::string(">+ ") + address + " 0 <Proc>\n");
    EXPECT_EQ(gPrinted[1].substr(0, 1), " ");
    EXPECT_NE(gPrinted[1].find(" 3 <Scan>\n"), std::string::npos);
    gPrinted.clear();
}

}  // namespace
