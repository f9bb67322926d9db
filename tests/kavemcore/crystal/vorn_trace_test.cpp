// The vorn search's trace lines and the process-wide sink.

#include "../Geometry/BodyTestSupport.h"
#include "crystal/VornTrace.h"
#include "glue_vc/Clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Calls each kind of trace event on one object and compares the captured printed text, then swaps
// the process-wide sink and puts the first one back. Six calls must give six lines in call order,
// and the size check comes first because the later checks index into them.
TEST(VornTrace, OneLinePerCall)
{
    body_test::PrintCapture capture;
    VornTrace trace(GetMicroseconds());
    BASIS placement;
    placement.scale = 2;
    trace.status(&placement, 1.000033333, true, 1.5);
    trace.status(&placement, 0.0, false, 1.25);
    VornContext context;
    context.current.scale = 0.75;
    trace.localPosition(&context);
    trace.changeDiamond(nullptr);
    trace.applyDiamond(&placement, nullptr, 3.14159);
    trace.finalResult(&placement, nullptr, 2);
    const auto lines = capture.texts();
    ASSERT_EQ(lines.size(), 6u);
    // "Pomarel: Time <seconds with three decimals>. ", whatever the clock read.
    const std::string head = "Pomarel: Time ";
    ASSERT_EQ(lines[0].compare(0, head.size(), head), 0) << lines[0];
    const size_t dot = lines[0].find('.', head.size());
    ASSERT_NE(dot, std::string::npos);
    EXPECT_GT(dot, head.size());
    // With the dot at position d, the loop covers the seconds and d+1 to d+3; d+4 is then the
    // first character after the third decimal.
    for (size_t i = head.size(); i < dot + 4; ++i) {
        if (i != dot) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(lines[0][i]))) << lines[0];
        }
    }
    EXPECT_EQ(lines[0].substr(dot + 4, 2), ". ") << lines[0];
    // The global figure is the factor times the placement's scale: 1.5 * 2 = 3.
    EXPECT_NE(lines[0].find("Status <OK> Bound 1.000033 Magn 1.500000 (global 3.000000)\n"), std::string::npos);
    // A failed growth shows -1 but still the factor times the scale.
    EXPECT_NE(lines[1].find("Status <false> Bound 0.000000 Magn -1.000000 (global 2.500000)\n"), std::string::npos);
    EXPECT_EQ(lines[2], "Apply Local Position (magn 0.750000)\n");
    EXPECT_EQ(lines[3], "Change Diamond.\n");
    EXPECT_EQ(lines[4], "Apply Diamond. Weight 3.1416\n");
    EXPECT_EQ(lines[5], "Final result. Weight 2.0000\n");
}

TEST(VornTrace, GlobalSink)
{
    IVornTrace* engine = GetGlobalVornTrace();
    ASSERT_NE(engine, nullptr);
    VornTrace mine;
    SetGrobalVornTrace(&mine);
    EXPECT_EQ(GetGlobalVornTrace(), &mine);
    SetGrobalVornTrace(nullptr);
    EXPECT_EQ(GetGlobalVornTrace(), nullptr);
    // The sink is a bare pointer to a local a moment earlier, so the engine's own goes back before
    // later tests trace.
    SetGrobalVornTrace(engine);
}
