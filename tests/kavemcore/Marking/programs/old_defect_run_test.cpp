// The old defect process run on the simulated station: the process queued
// with the panel's settings, its completion message, the previews the
// panel takes and the listeners of several runs.
#include "Marking/programs/OldDefectRun.h"

#include "Device/EngineDevice.h"
#include "Device/sim/SimStationFixture.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"
#include "scan/defects/ImageAreas.h"

#include "../../optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace old_defect_run_test {

// The panel's side of the run: its two preview boxes and the copies it
// keeps; motor 1 where it stood at each set preview.
class FakePanel : public OBJECT, public OLD_DEFECT_VIEW {
public:
    bool previewsSets() override { return sets; }
    bool previewsLinks() override { return links; }
    // The copy goes straight into a unique_ptr, so this panel owns it and frees it when destroyed.
    // The motor is read inside the call because the run moves it again afterwards; if the read
    // writes nothing, -1 is recorded and the position check fails.
    void addSetPreview(AREA_SET* copy) override
    {
        setCopies.emplace_back(copy);
        double position = -1;
        EngineGetPosition(1, &position);
        motorAtPreview.push_back(position);
    }
    void addLinkPreview(AREA_LINK* copy) override { linkCopies.emplace_back(copy); }

    bool sets = true;
    bool links = true;
    std::vector<std::unique_ptr<AREA_SET>> setCopies;
    std::vector<std::unique_ptr<AREA_LINK>> linkCopies;
    std::vector<double> motorAtPreview;
};

// Counts matches that may overlap, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class OldDefectRun : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        station("", "Cylinder= 6 4\nZoom= 16\nInclusion= 0.8 0.5 2 0.4\nIndex= 1.5\n");
        settings.levelFrom = 0;
        settings.levelTo = 25;
        settings.convertPhoto = 0;
    }
    // Pumps until the terminal shows the completion count times.
    bool complete(const polytest::TerminalCapture& capture, size_t count = 1)
    {
        // The wait ends as soon as the count is reached, so a surplus message goes unnoticed here.
        // A test that needs an exact number has to count again after further turns.
        return pumpUntil([&] { return Count(capture.received, "Message: Process complete\n") >= count; }, 30);
    }
    bool motorAt(double position)
    {
        return pumpUntil(
            [&] {
                double at = -1;
                return EngineGetPosition(1, &at) && std::fabs(at - position) < 1e-6;
            },
            30);
    }
    OLD_DEFECT_SETTINGS settings;
};

TEST_F(OldDefectRun, WithoutInputsItRunsToTheCompletionMessage)
{
    FakePanel panel;
    polytest::TerminalCapture capture;
    ASSERT_NE(RunOldDefectProcess(&panel, settings, nullptr, nullptr), nullptr);
    EXPECT_TRUE(complete(capture)) << capture.received;
    EXPECT_TRUE(panel.setCopies.empty());
}

TEST_F(OldDefectRun, PhotosAtTheMotorsOffsetAndPreviewsOnlyWhenChecked)
{
    const MotorTarget start{1, 5.0};
    ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    ASSERT_TRUE(motorAt(5.0));
    // The stored position is an offset from where the motor stands: started at 5 and given 10, the
    // preview has to be taken at 15.
    const MotorTarget offset{1, 10.0};
    MOTOR_POSITIONS positions(&offset, 1);
    PtrArray inputs;
    inputs.add(&positions);
    // The panel and the capture are built anew in both passes, so copies or a completion message
    // from the unchecked pass cannot satisfy the checked one.
    for (bool checked : {false, true}) {
        FakePanel panel;
        panel.sets = checked;
        polytest::TerminalCapture capture;
        ASSERT_NE(RunOldDefectProcess(&panel, settings, nullptr, &inputs), nullptr);
        ASSERT_TRUE(complete(capture)) << capture.received;
        if (!checked) {
            EXPECT_TRUE(panel.setCopies.empty());
        } else {
            ASSERT_EQ(panel.setCopies.size(), 1u);
            EXPECT_STREQ(panel.setCopies[0]->getName(), "1: (1)");
            EXPECT_NEAR(panel.motorAtPreview[0], 15.0, 1e-6);
        }
        // The motors go back to where they stood.
        EXPECT_TRUE(motorAt(5.0));
    }
}

TEST_F(OldDefectRun, TwoRunsEachRemoveTheirOwnListener)
{
    FakePanel first, second;
    polytest::TerminalCapture capture;
    ASSERT_NE(RunOldDefectProcess(&first, settings, nullptr, nullptr), nullptr);
    ASSERT_NE(RunOldDefectProcess(&second, settings, nullptr, nullptr), nullptr);
    EXPECT_TRUE(complete(capture, 2)) << capture.received;
    // The extra turns give a listener left behind time to print again. A third message would raise
    // the count above 2, which the wait before this line would have accepted.
    RunTurns(100);
    EXPECT_EQ(Count(capture.received, "Message: Process complete\n"), 2u);
}

TEST_F(OldDefectRun, AMessageAfterThePanelClosedIsStillPrinted)
{
    auto panel = std::make_unique<FakePanel>();
    polytest::TerminalCapture capture;
    ASSERT_NE(RunOldDefectProcess(panel.get(), settings, nullptr, nullptr), nullptr);
    // The run was given this raw pointer and has not been pumped yet, so the panel dies with the
    // process still queued. Completion must then be reported without touching it.
    panel.reset();
    EXPECT_TRUE(complete(capture)) << capture.received;
}

}  // namespace old_defect_run_test
