// The marking panel's console commands, typed as a user types them: fields,
// buttons and process values set by name, the program chosen by name, the
// lines run after every run, the printed results and the removed command.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "optimise/TerminalCapture.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessStatistics.h"
#include "Marking/process/ProcessValues.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"
#include "mainlib/ValueLists.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"
#include "mainlib/MainThreadCalls.h"

#include <cstring>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace marking_commands_test {

// Each test starts with a marking panel linked into PanelList, where the typed commands find it,
// and an extra text field named probe whose change callback records each new text in texts. Prints
// go to a capture buffer until TearDown puts the previous print function back. A test that unlinks
// the panel links it again before it ends.
class MarkingCommands : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        InstallMarkingPanelHooks();  // as the engine's start-up: the commands are bound
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        probe = new EDIT(panel, 4, 4, 80, 40, 0);
        probe->setCallback(&MarkingCommands::typed, this);
        // The name given here is the one MPSetValue looks up, so probe can be typed like the
        // panel's own fields.
        panel->addValueField(probe, "probe");
        previousPrint_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(previousPrint_);
        // The value lists are set through free functions, not through the panel, so a list such as
        // "names" would otherwise still be there for the next test.
        ClearValueLists();
        PanelTest::TearDown();
    }
    // The toolkit calls back with a plain pointer, so the fixture arrives as self. The text is
    // read at the moment of the call, which lets a test count the calls as well as compare the
    // texts.
    static void typed(void* self)
    {
        auto* t = static_cast<MarkingCommands*>(self);
        t->texts.push_back(t->probe->getValue());
    }
    // Reading also empties the buffer, so a result holds just what was printed since the last
    // call. Some tests call it for that effect alone, to drop earlier output.
    static std::string Printed()
    {
        std::string text = vt_test::CapturedPrint();
        vt_test::CapturedPrint().clear();
        return text;
    }
    double value(int id)
    {
        // The return code is not looked at; an id that is refused without being written shows up
        // as -1.
        double v = -1;
        panel->processValues()->getValue(id, PROPERTY_DOUBLE, &v);
        return v;
    }

    MarkingOutPanel* panel = nullptr;
    EDIT* probe = nullptr;
    std::vector<std::string> texts;
    PRINT_FUNCTION previousPrint_ = nullptr;
};

TEST_F(MarkingCommands, SetValueTypesTheTextOrAListsValueAndFiresTheChangeCallbackOnce)
{
    const char* words[] = {"first", "second"};
    SetValueList("names", 2, words);
    // A "-p" with no list name after it is ordinary text. With a name it takes the first value of
    // that list, and an unknown list gives an empty text, which still counts as a change.
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"MPSetValue probe hello", "hello"},
        {"MPSetValue probe -p", "-p"},
        {"MPSetValue probe -p names", "first"},
        {"MPSetValue probe -p nolist", ""},
        {"MPSetValue probe \"two words\"", "two words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        texts.clear();
        RunCommandLine(c.line, 0);
        EXPECT_EQ(probe->getValue(), c.text);
        // Comparing the whole vector catches a missing or a second callback as well as a wrong
        // text.
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
    }
    // A real field: the typed format becomes the field's text.
    RunCommandLine("MPSetValue contourObject Cnt%02i", 0);
    EXPECT_EQ(panel->fieldText("contourObject"), "Cnt%02i");
    // An unknown field, and too few words, change nothing.
    texts.clear();
    RunCommandLine("MPSetValue nofield text", 0);
    RunCommandLine("MPSetValue probe", 0);
    EXPECT_TRUE(texts.empty());
    // This is the text left by the last case of the table, so neither refused line touched the
    // field.
    EXPECT_EQ(probe->getValue(), "two words");
}

TEST_F(MarkingCommands, UiSetValueSetsTheFirstValueOfThatDisplayName)
{
    // The name is typed here in another case than the "Layer thickness, mm" used below, and both
    // reach value 4.
    RunCommandLine("MPUISetValue \"layer thickness, MM\" 0.25", 0);
    EXPECT_DOUBLE_EQ(value(4), 0.25);
    // A text that is no number is refused, in one line.
    Printed();
    RunCommandLine("MPUISetValue \"Layer thickness, mm\" abc", 0);
    EXPECT_DOUBLE_EQ(value(4), 0.25);
    EXPECT_EQ(Printed(), "MPUISetValue: 'abc' is no number for Layer thickness, mm\n");
    const char* words[] = {"0.5"};
    SetValueList("thickness", 1, words);
    // The list's text goes through the same conversion to a number as a typed one: "0.5" becomes
    // 0.5.
    RunCommandLine("MPUISetValue \"Layer thickness, mm\" -p thickness", 0);
    EXPECT_DOUBLE_EQ(value(4), 0.5);
    Printed();
    RunCommandLine("MPUISetValue \"No such value\" 7", 0);
    EXPECT_DOUBLE_EQ(value(4), 0.5);
    EXPECT_EQ(Printed(), "MPUISetValue: the marking panel has no value named No such value\n");
    int on = 0;
    RunCommandLine("MPUISetValue \"Use 360 degrees\" 1", 0);
    // The read has to succeed, returning 0, before the number in on means anything.
    ASSERT_EQ(panel->processValues()->getValue(75, PROPERTY_INT, &on), 0);
    EXPECT_EQ(on, 1);
}

TEST_F(MarkingCommands, PressButtonClicksOnlyAnEnabledButton)
{
    int clicks = 0;
    // The callback counts through the pointer to clicks and then returns 0 by way of the comma
    // operator.
    auto* button = new BUTTON(
        panel->getWindow(), 4, 40, 20, 12, nullptr, [](void* n) { return ++*static_cast<int*>(n), 0; }, &clicks);
    panel->addControl(button, "probeButton");
    button->enable(false);
    RunCommandLine("MPPressButton probeButton", 0);
    EXPECT_EQ(clicks, 0);
    button->enable(true);
    RunCommandLine("MPPressButton probeButton", 0);
    RunCommandLine("MPPressButton nobutton", 0);
    // Three presses give one click: the first met a disabled button and the last an unknown name.
    EXPECT_EQ(clicks, 1);
    // What was not pressed says why, one line each.
    EXPECT_EQ(Printed(), "MPPressButton: probeButton is disabled now\n"
                         "MPPressButton: the marking panel has no button named nobutton\n");
}

TEST_F(MarkingCommands, MethodChoosesTheProgramOfTheExactName)
{
    auto program = std::make_unique<FULL_OPTIMIZATION_METHOD>();
    program->setName("Plan A");
    // The registry is given a bare pointer while the unique_ptr keeps ownership, so the program
    // has to be unregistered before this test returns.
    RegisterProgram(program.get(), true);
    OBJECT_COMBO* combo = panel->fieldCombo("optimizeProgram");
    ASSERT_NE(combo, nullptr);
    combo->select(nullptr, false, false);  // a new panel may start with a program other tests left registered
    // Unlike the value names of MPUISetValue, a program name must match in case, so "plan a"
    // leaves the combo empty.
    RunCommandLine("MPMethod \"plan a\"", 0);
    EXPECT_EQ(combo->getObject(), nullptr);
    RunCommandLine("MPMethod \"Plan A\"", 0);
    EXPECT_EQ(combo->getObject(), program.get());
    RegisterProgram(program.get(), false);
    // The combo would otherwise go on pointing at a program that is about to be deleted.
    combo->select(nullptr, true, false);
}

TEST_F(MarkingCommands, PrintSubjectsIgnoreCaseAndFormatTheTimers)
{
    ASSERT_NE(StatTimer(STAT_TIMER_RUN), nullptr);
    NAMED_TIMER* run = StatTimer(STAT_TIMER_RUN);
    // 3725500 ms is 3725.5 s, or 1 h 2 min 5.5 s. Best prints the plain seconds, Time prints
    // 1:02:05.50.
    run->counter->milliseconds = 3725500;
    RunCommandLine("mpcommand print best", 0);
    EXPECT_EQ(Printed(), "Marking results: 0. Elapsed time 3725.5 sec.\n");
    RunCommandLine("MPCommand Print Time", 0);
    std::string time = Printed();
    // Just the start of the line is compared; what follows the bracket is left open.
    EXPECT_EQ(time.rfind("Time: 1:02:05.50 (", 0), 0u) << time;
    EXPECT_EQ(time.back(), '\n');
    // Just under a minute must stay 59.70 and not round up to the next minute. Hours have one
    // digit here, minutes and seconds are padded to two.
    run->counter->milliseconds = 59700;
    RunCommandLine("MPCommand Print Time", 0);
    time = Printed();
    EXPECT_EQ(time.rfind("Time: 0:00:59.70 (", 0), 0u) << time;

    NAMED_TIMER* corvane = StatTimer(STAT_TIMER_CORVANE);
    corvane->counter->milliseconds = 1500;
    // The start count is what appears in brackets after the seconds, so 1500 ms and 2 starts print
    // as "1.500 (2)".
    corvane->startCount = 2;
    RunCommandLine("MPCommand PRINT corvane", 0);
    EXPECT_EQ(Printed(), "Set diamonds 1.500 (2)\n");

    // Before any run the process texts are unset.
    for (const char* name : {"Result count", "Price-1", "Price-2", "Price-3", "Best-3 price"})
        SetNamedText(name, "");
    run->counter->milliseconds = 0;
    RunCommandLine("MPCommand Print Results", 0);
    EXPECT_EQ(Printed(), "Results: n/a, n/a, n/a (n/a) total n/a\nElapsed time 0.0 sec.\n");
    SetNamedText("Price-1", "120.5");
    SetNamedText("Result count", "3");
    RunCommandLine("MPCommand Print Results", 0);
    // A text that is set replaces its own n/a and leaves the others: Price-1 fills the first place
    // and Result count the total.
    EXPECT_EQ(Printed(), "Results: 120.5, n/a, n/a (n/a) total 3\nElapsed time 0.0 sec.\n");
    for (const char* line : {"MPCommand Print", "MPCommand Print Other", "MPCommand Other"})
        RunCommandLine(line, 0);
    EXPECT_EQ(Printed(), "MPCommand: Print of what (Best, Results, Time or Corvane)\n"
                         "MPCommand: Print of Other is unknown (Best, Results, Time or Corvane)\n"
                         "MPCommand: unknown command Other (SelectMarkings or Print)\n");
    // The timer belongs to the program and not to the fixture, so the time and starts set above
    // would carry over to later tests.
    corvane->reset();
}

TEST_F(MarkingCommands, SelectMarkingsSelectsEverySolution)
{
    panel->addSolutionRow(new MARKING, false);
    panel->addSolutionRow(new MARKING, false);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    // Both rows were added unselected. Without this check the count of 2 below could come from the
    // adding and not from the command.
    ASSERT_TRUE(selected.empty());
    RunCommandLine("MPCommand SelectMarkings", 0);
    panel->collectSolutions(selected, true);
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(MarkingCommands, AddedLinesRunAfterEveryRunInTheirOrder)
{
    // The quotes make the whole inner line one argument. It is stored and not run at once, which
    // the empty texts below confirm.
    RunCommandLine("MPAddCommand \"MPSetValue probe one\"", 0);
    RunCommandLine("MPAddCommand \"MPSetValue probe two\"", 0);
    EXPECT_TRUE(texts.empty());
    for (int run = 0; run < 2; ++run) {
        // Going from true to false marks the end of a run. The host's loop then gets one turn
        // before the texts are compared.
        SetProcessRunState(panel, true);
        SetProcessRunState(panel, false);
        host_.runOnce();
    }
    // The stored lines survive a run, so two runs give the pair twice.
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "one", "two"}));
}

TEST_F(MarkingCommands, MarkingSaysItWasRemovedWithOrWithoutAPanel)
{
    // The second pass takes the panel away first; the same message both times shows that this
    // command does not depend on one.
    for (bool withPanel : {true, false}) {
        if (!withPanel)
            UnlinkObjects(&PanelList, panel);
        polytest::TerminalCapture terminal;
        RunCommandLine("MPMarking x", 0);
        EXPECT_EQ(terminal.received, "Function 'MPMarking' was removed. Reason: greate number of phantom solutions\n");
    }
    LinkObjects(&PanelList, panel);
}

// A wrong name, and every command without a panel, say why in one line.
TEST_F(MarkingCommands, WhatIsNotDoneSaysWhyInOneLine)
{
    Printed();
    const struct {
        const char* line;
        const char* printed;
    } withPanel[] = {
        {"MPSetValue nofield text", "MPSetValue: the marking panel has no field named nofield\n"},
        {"MPSetValue probe", "Invalid parameters\n"},
        {"MPMethod \"No such program\"", "MPMethod: there is no optimisation program named No such program\n"},
    };
    for (const auto& c : withPanel) {
        RunCommandLine(c.line, 0);
        EXPECT_EQ(Printed(), c.printed) << c.line;
    }
    UnlinkObjects(&PanelList, panel);
    // The missing panel is reported ahead of anything else: "MPMethod Plan" names no registered
    // program here, yet the line speaks of the panel.
    for (const char* line : {"MPPressButton processRun", "MPMethod Plan", "MPSetValue probe x",
                             "MPUISetValue \"Layer thickness, mm\" 1", "MPCommand SelectMarkings"}) {
        RunCommandLine(line, 0);
        const std::string printed = Printed();
        // The command's name is the text up to the first space. Each line in the list has a space,
        // so strchr finds one.
        const std::string command(line, std::strchr(line, ' '));
        EXPECT_EQ(printed, command + ": no marking panel is open\n") << line;
    }
    LinkObjects(&PanelList, panel);
}

}  // namespace marking_commands_test
