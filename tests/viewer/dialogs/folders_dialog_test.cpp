// The folder chooser: the format choice and "Force mono", the folder and
// names of a selection, the titles.

#include "DialogTestSupport.h"

#include "viewer/shell/dialogs/FoldersDialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

// Checks the folder chooser by calling its methods directly and reading back its controls, without
// showing it. Each test gets a fresh dialog opened on /tmp, in the loading mode until
// SetDestinationMode(true) is called. The tests keep apart what the "Force mono" box displays and
// the flag stored behind it, and what is selected and the folder and names derived from it.
class FoldersDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        dialog = new CFoldersDialog("/tmp", nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no dialog was made.
        if (dialog)
            dialog->Destroy();
    }
    CFoldersDialog* dialog = nullptr;
};

TEST_F(FoldersDialogTest, BmpForcesMonoAndJpegShowsTheStoredChoiceAgain)
{
    dialog->SetDestinationMode(true);
    wxCheckBox* mono = dialog->GetForceMonoBox();
    EXPECT_TRUE(mono->IsShown());
    EXPECT_FALSE(mono->GetValue());
    dialog->SelectFormat(CFoldersDialog::FORMAT_BMP);
    EXPECT_TRUE(mono->GetValue());
    EXPECT_FALSE(mono->IsEnabled());
    EXPECT_FALSE(dialog->GetForceMono());  // the stored flag is untouched
    EXPECT_EQ(dialog->GetFormatIndex(), 1);
    dialog->SelectFormat(CFoldersDialog::FORMAT_JPEG);
    EXPECT_FALSE(mono->GetValue());
    EXPECT_TRUE(mono->IsEnabled());
    // Now the stored flag is set, so the trip through BMP and back must show a ticked box, where
    // the first trip showed an empty one.
    dialog->SetForceMonoChecked(true);
    dialog->SelectFormat(CFoldersDialog::FORMAT_BMP);
    dialog->SelectFormat(CFoldersDialog::FORMAT_JPEG);
    EXPECT_TRUE(mono->GetValue());
    EXPECT_TRUE(dialog->GetForceMono());
    EXPECT_EQ(dialog->GetFormatIndex(), 0);
    EXPECT_EQ(dialog->GetPromptLabel()->GetLabel(), "Select destination folder and image format");
}

TEST_F(FoldersDialogTest, SelectedFoldersGiveTheirParentAndNames)
{
    struct Case {
        std::vector<std::string> paths;
        std::string folder;
        std::vector<std::string> names;
    };
    // A trailing slash does not change the result. The first path decides the parent folder, and a
    // path under another parent is left out: "/elsewhere/x" adds no name.
    const std::vector<Case> cases = {
        {{"/data/sets/a", "/data/sets/b", "/data/sets/c"}, "/data/sets/", {"a", "b", "c"}},
        {{"/data/sets/a/"}, "/data/sets/", {"a"}},
        {{"/data/sets/a", "/elsewhere/x"}, "/data/sets/", {"a"}},
    };
    for (const Case& c : cases) {
        dialog->SelectFolders(c.paths);
        EXPECT_EQ(dialog->GetChosenFolder(), c.folder);
        EXPECT_EQ(dialog->GetSelectedNames(), c.names);
    }
}

TEST_F(FoldersDialogTest, NothingSelectedKeepsTheCurrentFolderAndNoNames)
{
    // The folder is returned with a closing slash, even though the dialog was given "/tmp".
    EXPECT_EQ(dialog->GetChosenFolder(), "/tmp/");
    EXPECT_TRUE(dialog->GetSelectedNames().empty());
    dialog->SelectFolders({"/data/sets/a"});
    // An empty selection replaces the earlier one, so the name "a" must not linger.
    dialog->SelectFolders({});
    EXPECT_TRUE(dialog->GetSelectedNames().empty());
}

TEST_F(FoldersDialogTest, TitlesAndTheLoadingMode)
{
    EXPECT_EQ(dialog->GetTitle(), "Select folders with photo sets");
    EXPECT_FALSE(dialog->GetForceMonoBox()->IsShown());
    EXPECT_FALSE(dialog->GetFormatChoice()->IsShown());
    EXPECT_EQ(dialog->GetPromptLabel()->GetLabel(), "Please select the desired folders with photo sets");
    dialog->SetTitleText("Save photos");
    EXPECT_EQ(dialog->GetTitle(), "Save photos");
    dialog->SetTitleText("");
    EXPECT_EQ(dialog->GetTitle(), "Select folders with photo sets");
}

}  // namespace
