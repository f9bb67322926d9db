// File Open and File Import in the running viewer: a project that cannot
// be read leaves the open document as it was and says why in one box; a
// project that is read takes the open one's place under its file's name.

#include "GuiTestSupport.h"
#include "RichProject.h"
#include "TempFolder.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/ArchiveContract.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = char(v >> (8 * i));
    return s;
}

// The project with the record of the first entry of the given type cut
// to size bytes; its directory still fits the file.
std::string WithRecordCut(std::string project, uint32_t type, uint32_t size)
{
    const auto u32 = [&project](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(project[at + size_t(i)])) << (8 * i);
        return v;
    };
    const uint32_t count = u32(8);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 16 + size_t(i) * 16;
        if (entry + 16 <= project.size() && u32(entry + 8) == type) {
            project.replace(entry + 12, 4, U32(size));
            return project;
        }
    }
    return std::string();
}

class OpenKeepsDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app_ || !app_->GetDocTemplate())
            GTEST_SKIP() << "no display";
        // A data folder of its own: the autosave lock of another test
        // opening the same sample must not be taken for this one's.
        ::setenv("VT_DATA_HOME", folder_.file("data").c_str(), 1);
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes_.push_back(text);
            return IDOK;
        });
        rich_project::RegisterTypes();
        app_->SetFileChooser([this](const std::string&) { return chosen_; });
    }
    void TearDown() override
    {
        if (!app_)
            return;
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
        app_->SetFileChooser(nullptr);
        SetMessageBoxPresenter(nullptr);
        rich_project::ClearWorkspace();
        ::unsetenv("VT_DATA_HOME");
    }
    CVitrelDoc* Open() const
    {
        const wxList& docs = wxDocManager::GetDocumentManager()->GetDocuments();
        return docs.GetCount() == 1 ? dynamic_cast<CVitrelDoc*>(docs.GetFirst()->GetData()) : nullptr;
    }
    size_t Documents() const { return wxDocManager::GetDocumentManager()->GetDocuments().GetCount(); }
    // The title of the document's tab (its frame).
    static std::string TabTitle(CVitrelDoc* doc)
    {
        wxView* view = doc ? doc->GetFirstView() : nullptr;
        return view && view->GetFrame() ? view->GetFrame()->GetLabel().utf8_string() : std::string();
    }
    void FileOpen(const std::string& path)
    {
        chosen_ = path;
        app_->OnFileOpen();
    }
    // The sample, copied under its own name, opened through File Open.
    CVitrelDoc* OpenSample()
    {
        const std::string stone = folder_.file("Stone.mmd");
        std::filesystem::copy_file(VT_SAMPLE_STONE, stone, std::filesystem::copy_options::overwrite_existing);
        FileOpen(stone);
        return Open();
    }

    CVitrelApp* app_ = nullptr;
    vt_test::TempFolder folder_;
    std::vector<std::string> boxes_;
    std::string chosen_;
};

TEST_F(OpenKeepsDocument, TheSampleIsTitledByItsFileOnEveryRoad)
{
    CVitrelDoc* doc = OpenSample();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(doc->GetUserReadableName().utf8_string(), "Stone");
    EXPECT_EQ(TabTitle(doc), "Stone");
    EXPECT_EQ(doc->GetTreeModel()->GetModels().size(), 1u);

    // Opened again over itself, and through the template (the command
    // line's road): the same title, one document.
    FileOpen(folder_.file("Stone.mmd"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TabTitle(Open()), "Stone");
    ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(folder_.file("Stone.mmd")), nullptr);
    EXPECT_EQ(Documents(), 1u);
    EXPECT_EQ(TabTitle(Open()), "Stone");
    // The reopened project still has its autosave file.
    EXPECT_FALSE(Open()->GetAutosavePath().empty());
    EXPECT_TRUE(std::filesystem::exists(Open()->GetAutosavePath()));
}

TEST_F(OpenKeepsDocument, ADamagedProjectLeavesTheOpenDocumentAndSaysWhyOnce)
{
    CVitrelDoc* doc = OpenSample();
    ASSERT_NE(doc, nullptr);
    const size_t models = doc->GetTreeModel()->GetModels().size();
    ASSERT_EQ(models, 1u);
    const int mode = app_->GetWorkSpace()->GetCurrentWorkMode();
    const std::string autosave = doc->GetAutosavePath();

    const std::string rich = rich_project::WriteRichProject(folder_.file("rich.mmd"));
    ASSERT_FALSE(rich.empty());
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the box's text
    };
    std::vector<Case> cases = {
        {"not-a-project.mmd", "TITLE 03" + rich.substr(8), "not a project file"},
        {"entry-count.mmd", rich.substr(0, 8) + U32(1000000) + rich.substr(12), "its directory does not fit the file"},
        {"empty.mmd", "", "not a project file"},
        {"plain.vtr", "not a project at all", "no Vitrel project"},
        {"damaged.vtrz", std::string("PK\3\4\0", 5), ".vtrz"},
    };
    cases.push_back({"missing.mmd", std::string(), "the file cannot be opened"});
    // A sound directory whose marking panel record is cut short.
    const std::string cut = WithRecordCut(rich, 0x0449, 4);
    ASSERT_FALSE(cut.empty());
    cases.push_back({"damaged-record.mmd", cut, "is damaged"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.file(c.name);
        if (std::string(c.name) != "missing.mmd")
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        boxes_.clear();
        FileOpen(path);
        ASSERT_EQ(Open(), doc);
        EXPECT_EQ(TabTitle(doc), "Stone");
        EXPECT_EQ(doc->GetTreeModel()->GetModels().size(), models);
        EXPECT_EQ(app_->GetWorkSpace()->GetDocument(), doc);
        EXPECT_EQ(app_->GetWorkSpace()->GetCurrentWorkMode(), mode);
        EXPECT_EQ(doc->GetAutosavePath(), autosave);
        ASSERT_EQ(boxes_.size(), 1u);
        const std::string head = "Failed to load project\n\"" + path + "\"!\n";
        EXPECT_EQ(boxes_[0].compare(0, head.size(), head), 0) << boxes_[0];
        EXPECT_GT(boxes_[0].size(), head.size()) << "no reason given";
        EXPECT_NE(boxes_[0].find(c.reason), std::string::npos) << boxes_[0];
    }

    // File > Import takes the same road.
    boxes_.clear();
    chosen_ = folder_.file("not-a-project.mmd");
    wxCommandEvent import(wxEVT_MENU, CMD_IMPORT_MMD);
    app_->GetMainFrame()->GetEventHandler()->ProcessEvent(import);
    EXPECT_EQ(Open(), doc);
    EXPECT_EQ(boxes_.size(), 1u);

    // The open document still works: a good project replaces it.
    FileOpen(folder_.file("rich.mmd"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TabTitle(Open()), "rich");
    EXPECT_EQ(Open()->GetTreeModel()->GetModels().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(autosave));
}

}  // namespace
