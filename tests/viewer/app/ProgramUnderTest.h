#pragma once
// The test program's own application object, main frame and workspace, as
// a window test finds them; all null without a display.

#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>
#include <wx/app.h>

struct ProgramUnderTest {
    CVitrelApp* app = nullptr;
    CMainFrame* frame = nullptr;
    WorkSpace* workspace = nullptr;
};

inline ProgramUnderTest FindProgram()
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetMainFrame() || !app->GetWorkSpace() || !app->GetDocTemplate())
        return {};
    return {app, app->GetMainFrame(), app->GetWorkSpace()};
}

// A test of the program's window: skipped without one.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ProgramUnderTest program = FindProgram();
        if (!program.frame)
            GTEST_SKIP() << "no display";
        app_ = program.app;
        frame_ = program.frame;
        workspace_ = program.workspace;
    }

    CVitrelApp* app_ = nullptr;
    CMainFrame* frame_ = nullptr;
    WorkSpace* workspace_ = nullptr;
};
