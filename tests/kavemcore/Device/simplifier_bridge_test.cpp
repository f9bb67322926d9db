// Polyhedra simplified through the outside library: its loading from the
// program folder, the call sequences and their failures.

#include "FreshProcess.h"
#include "PrintCapture.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"

#include "Device/SimplifierBridge.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "mainlib/SystemServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kProgram = TESSANE_TEST_ROOT "/tessane-program";
const std::string kNone = TESSANE_TEST_ROOT "/tessane-none";
const char kMissing[] = "File <Tessane.so> for simplification model could not found. Please contact to your distributor.\n";

// Sets the mode the test library goes by, through the environment, for one block. The end unsets
// the variable and does not restore an older value, so two of these must not be nested.
struct ScopedMode {
    explicit ScopedMode(const char* mode) { setenv("TESSANE_TEST_MODE", mode, 1); }
    ~ScopedMode() { unsetenv("TESSANE_TEST_MODE"); }
};

// The module's calls since the last look.
std::string ModuleLog()
{
    // The full path names the library the bridge loads from the program folder, so this reaches
    // the same module and its log. The reference taken here is given back by FreeModule.
    DllModule* module = LoadModule((kProgram + "/Tessane.so").c_str());
    auto log = reinterpret_cast<const char* (*)()>(GetModuleProc(module, "TessaneTestLog"));
    std::string calls = log ? log() : "no module";
    FreeModule(module);
    return calls;
}

// The same without the station's making, which only the first load of a
// process shows.
std::string Calls()
{
    std::string calls = ModuleLog();
    const std::string made = "MakeStation;";
    // "MakeStation;query;" becomes "query;"; a log without that beginning is returned as it is.
    // Thus the tests do not depend on which of them loads the library first.
    return calls.compare(0, made.size(), made) == 0 ? calls.substr(made.size()) : calls;
}

// A tetrahedron's loops.
const uint16_t kTetra[] = {0, 1, 2, 0, 0, 3, 1, 0, 1, 3, 2, 1, 2, 3, 0, 2, 0xFFFF};

class Simplifier : public ::testing::Test {
protected:
    // Drops what earlier tests printed, so that comparing with an exact text, often an empty one,
    // holds.
    void SetUp() override { vt_test::TakeTerminalText(); }
    vt_test::ScopedProgramDir dir_{kProgram};
    POLYHEDRON source_{kTetra};
};

TEST(SimplifierModule, MissingThenItAppears)
{
    // Needs a process in which the library was not loaded before: then the first calls fail with
    // the message, and the later log begins with MakeStation. Each of the three calls prints the
    // message, so a failed load is tried again, which lets the last call succeed.
    VT_EXPECT_IN_FRESH_PROCESS({
        POLYHEDRON source(kTetra), target;
        {
            vt_test::ScopedProgramDir none(kNone);
            vt_test::TakeTerminalText();
            POLYHEDRON a, b, c;
            EXPECT_FALSE(SimplifyLevels(a, 0.1, b, 0.2, c, 0.3, source));
            EXPECT_FALSE(SimplifyPolyhedronInto(source, 0.025, target));
            EXPECT_EQ(GetPolyhedronSimplifier(), nullptr);
            EXPECT_EQ(vt_test::TakeTerminalText(), std::string(kMissing) + kMissing + kMissing) << "every call";
            EXPECT_FALSE(target.hasContent());
        }
        vt_test::ScopedProgramDir program(kProgram);
        EXPECT_TRUE(SimplifyPolyhedronInto(source, 0.025, target));
        EXPECT_EQ(target.vertexCount, 4);
        EXPECT_EQ(ModuleLog(), "MakeStation;query;setSource;setParameter 0.1;simplify 0.025;finish;Release;");
        EXPECT_EQ(vt_test::TakeTerminalText(), "");
    });
}

TEST_F(Simplifier, ThreeLevelsInOrder)
{
    // medium starts with 7 vertices, so that a target left alone can be told from a new result
    // with 4. Mode null2 gives no result for the second level, yet the call as a whole succeeds.
    POLYHEDRON fine, medium(7, 0, 0), coarse;
    {
        ScopedMode mode("null2");
        Calls();
        EXPECT_TRUE(SimplifyLevels(fine, 0.0125, medium, 0.03, coarse, 0.075, source_));
    }
    EXPECT_EQ(Calls(),
              "query;setSource;setParameter 0.1;simplify 0.0125;simplify 0.03;simplify 0.075;finish;Release;");
    EXPECT_EQ(fine.vertexCount, 4);
    EXPECT_EQ(fine.sideCount, 4);
    EXPECT_EQ(medium.vertexCount, 7) << "no result: the target stays";
    EXPECT_EQ(coarse.vertexCount, 4);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

TEST_F(Simplifier, FailuresAnswerFalse)
{
    Calls();
    {
        ScopedMode mode("refuse");
        POLYHEDRON target;
        EXPECT_FALSE(SimplifyPolyhedronInto(source_, 0.025, target));
        EXPECT_EQ(Calls(), "query;");
        EXPECT_EQ(vt_test::TakeTerminalText(), "") << "refused silently";
    }
    {
        ScopedMode mode("throw");
        POLYHEDRON fine, medium, coarse;
        EXPECT_FALSE(SimplifyLevels(fine, 0.1, medium, 0.2, coarse, 0.3, source_));
        // The exception ends the sequence at the first level, without finish, but Release still
        // runs.
        EXPECT_EQ(Calls(), "query;setSource;setParameter 0.1;simplify 0.1;Release;");
        EXPECT_EQ(vt_test::TakeTerminalText(), "Error in Simplification (Tessane.so)\n");
        EXPECT_FALSE(fine.hasContent());
    }
    POLYHEDRON target;
    EXPECT_TRUE(SimplifyPolyhedronInto(source_, 0.025, target)) << "the library is still in use";
}

TEST(SimplifierModule, AFaultStopsItsUse)
{
    // The fault closes the library for the rest of the process, which would spoil later tests. No
    // Release follows the fault in the log, and the next call returns false without reaching the
    // module, although the crash mode is over.
    VT_EXPECT_IN_FRESH_PROCESS({
        vt_test::ScopedProgramDir program(kProgram);
        POLYHEDRON source(kTetra), target;
        {
            ScopedMode mode("crash");
            vt_test::TakeTerminalText();
            SetPrintFunction(&vt_test::CapturePrint);
            ModuleLog();
            EXPECT_FALSE(SimplifyPolyhedronInto(source, 0.025, target));
            EXPECT_EQ(ModuleLog(), "MakeStation;query;setSource;setParameter 0.1;simplify 0.025;");
            SetPrintFunction(nullptr);
            std::string printed = vt_test::CapturedPrint() + vt_test::TakeTerminalText();
            EXPECT_NE(printed.find("protection fault"), std::string::npos) << "the engine's fault error: " << printed;
        }
        EXPECT_FALSE(SimplifyPolyhedronInto(source, 0.025, target));
        EXPECT_EQ(ModuleLog(), "") << "not called again";
        EXPECT_FALSE(target.hasContent());
    });
}

}  // namespace
