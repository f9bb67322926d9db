#pragma once
// Helpers for the folder and file tests: the engine fixture with a fresh
// terminal whose printed lines can be read, a temporary folder that is the
// current folder for a test's scope, bitmap files of our own, and the
// panels a test opened.

#include "LoopTestSupport.h"

#include "mainlib/Object.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "ui/desktop/Terminal.h"
#include "ui/toolkit/Panel.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace folders_test {

using vt_test::TempFolder;

// A temporary folder that is the current folder while the object lives.
class CurrentFolder {
public:
    CurrentFolder() : old_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
    ~CurrentFolder() { std::filesystem::current_path(old_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    const TempFolder& folder() const { return folder_; }
    const std::string& path() const { return folder_.path(); }
    std::string write(const std::string& name, const std::string& text) const { return folder_.write(name, text); }

private:
    TempFolder folder_;
    std::filesystem::path old_;
};

// Writes a width x height bitmap whose pixel (x, y) is (x + y) & 255.
inline void WriteTestBitmap(const std::string& path, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>((x + y) & 255);
    ASSERT_EQ(WriteBitmap8(pixels.data(), nullptr, path.c_str(), width, height, nullptr, 0), 1);
}

// The panels linked to PanelList.
inline std::set<PANEL*> OpenPanels()
{
    std::set<PANEL*> panels;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        panels.insert(static_cast<PANEL*>(link->target()));
    return panels;
}

// The engine fixture: the test thread prints to a fresh terminal; panels
// opened during a test are destroyed at its end.
class FoldersTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        before_ = OpenPanels();
    }

    void TearDown() override
    {
        for (PANEL* panel : NewPanels())
            PANEL::destroy(panel);
        loop_test::EngineTest::TearDown();
    }

    // Panels opened since the test began, the terminal left out.
    std::vector<PANEL*> NewPanels() const
    {
        std::vector<PANEL*> panels;
        for (PANEL* panel : OpenPanels())
            if (!before_.count(panel) && panel != GetOpenTerminal())
                panels.push_back(panel);
        return panels;
    }

    static std::vector<std::string> Texts() { return loop_test::TerminalTexts(); }
    static void Run(const std::string& line) { RunCommandLine(line.c_str(), 0); }

private:
    std::set<PANEL*> before_;
};

}  // namespace folders_test
