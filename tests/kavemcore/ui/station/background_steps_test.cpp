// The header, photo-file and background result steps in a wizard frame:
// each failure of the photo-file step with its messages, the photo read
// into the scene and the view reset, the background written to the zoom
// system's file or skipped, a failed write keeping the old file, and where
// the controls stand.

#include "TuneStepSupport.h"
#include "TempFolder.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "ui/station/BackgroundSteps.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace background_steps_test {
namespace {

using tune_test::RecordingScene;
using tune_test::Starter;
using tune_test::TuneStepTest;

// A scene whose photo the test chooses; it does not own the picture, and null stands for a scene
// without one. The override keeps the mode of each view reset in place of the base's count, so
// resets stays 0 here.
class PhotoScene : public RecordingScene {
public:
    OBJECT* getPicture() override { return picture; }
    void resetView(const Gr_box*, int mode) override { modes.push_back(mode); }
    OBJECT* picture = nullptr;
    std::vector<int> modes;
};

// A page without content. It gives the frame a second page to go to, and its address serves as a
// next or back page to compare with.
class Filler : public HEADER_PAGE {
public:
    Filler() : HEADER_PAGE(nullptr) {}
};

// A label without text counts as an empty one, since a std::string cannot be built from a null
// pointer.
std::vector<std::string> Lines(const LABELS_PAGE& list)
{
    std::vector<std::string> out;
    for (TEXT_LABEL* l : list.lines)
        out.push_back(l->getText() ? l->getText() : "");
    return out;
}

// Binary mode keeps every byte as stored, so two results compare as the files do. A file that
// cannot be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Global because the loader is a plain function without access to the fixture. It outlives a test,
// so a test that uses it clears it first.
std::vector<std::string> gLoaded;
void RecordLoad(const char* name)
{
    gLoaded.push_back(name);
}

class BackgroundSteps : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
        photo.resize(8, 6);
        // The 8 x 6 photo holds 48 different levels, pixel i being 10 + i: 10 at the start, 57 at
        // the end. A changed or misplaced pixel therefore shows by its value.
        for (int i = 0; i < 48; ++i)
            photo.getPixels()[i] = static_cast<unsigned char>(10 + i);
        scene.picture = &photo;
    }
    // Puts the step and a filler after it in the frame and selects the step. The pages come from
    // new and the tests do not delete them; the frame is destroyed in the base's TearDown.
    void show(WIZARD_STEP* step)
    {
        frame->addPage(step);
        frame->addPage(filler = new Filler);
        frame->selectPage(frame->findPage(step));
    }
    WIZARD_FRAME* frame = nullptr;
    WIZARD_STEP* filler = nullptr;
    PHOTO_IMAGE photo;
    PhotoScene scene;
    vt_test::TempFolder folder{"/tmp"};  // the zoom system keeps 39 characters of a name
};

TEST_F(BackgroundSteps, APhotoFileStepShowsEachFailureAndStays)
{
    auto* step = new PHOTO_FILE_STEP;
    show(step);
    using Lines2 = std::vector<std::string>;
    // Without a file the flags lack bit 0x20; once a path is taken they are 0xDC + 0x20 = 0xFC.
    EXPECT_EQ(step->buttonFlags(), 0xDC);
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(Lines(step->messages), (Lines2{"", "Select file and press next to continue."}));

    const std::string junk = folder.write("junk.bmp", "not a picture at all");
    // The junk file stays selected for the rest of the test while the scene changes, which shows
    // the order of the checks: a file chosen, a scene active, a photo in it, and the file's type
    // last.
    step->file.takePath(junk);
    EXPECT_EQ(step->buttonFlags(), 0xFC);
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(Lines(step->messages), (Lines2{"Not found active scene.", "Activate scene and press next to continue."}));

    RecordingScene plain;  // no photo
    SetCurrentObject(&plain);
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(Lines(step->messages), (Lines2{"Could not load photo to active scene.", "Unknown scene type."}));

    SetCurrentObject(&scene);
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(Lines(step->messages), (Lines2{"Could not load photo to active scene.", "Unknown file type."}));
    EXPECT_TRUE(scene.modes.empty());
    // The failed read left the scene's photo as SetUp filled it.
    EXPECT_EQ(photo.getPixels()[0], 10);

    // Leaving clears the list.
    frame->selectPage(frame->findPage(filler));
    EXPECT_EQ(Lines(step->messages), (Lines2{"", ""}));
}

TEST_F(BackgroundSteps, APhotoFileStepReadsThePhotoResetsTheViewAndStarts)
{
    PHOTO_IMAGE source;
    source.resize(8, 6);
    // Levels fall from 200 to 200 - 47 = 153, away from the scene's own 10 to 57, so the values
    // found later come from the file. Rows read upside down would put 200 - 40 = 160 at pixel 0.
    for (int i = 0; i < 48; ++i)
        source.getPixels()[i] = static_cast<unsigned char>(200 - i);
    const std::string file = folder.file("background.bmp");
    ASSERT_TRUE(WritePhotoBitmap(file.c_str(), &source));

    Starter starter;
    // Not added to the frame: the step only answers its address.
    Filler next;
    auto* step = new PHOTO_FILE_STEP(&starter, &next);
    show(step);
    SetCurrentObject(&scene);
    step->file.takePath(file);
    EXPECT_EQ(step->runStep(), &next);
    EXPECT_EQ(photo.getPixels()[0], 200);
    EXPECT_EQ(photo.getPixels()[47], 153);
    EXPECT_EQ(scene.modes, (std::vector<int>{7}));
    EXPECT_EQ(starter.calls, 1);
    // A run already going keeps the operator on the step.
    starter.answer = 0;
    EXPECT_EQ(step->runStep(), step);
}

TEST_F(BackgroundSteps, TheResultStepWritesTheBackgroundOrSkips)
{
    const std::string file = folder.file("stored.bmp");
    {
        ZOOM_REFERENCE zoom;
        const char* name = file.c_str();
        ASSERT_EQ(zoom.write(12, PROPERTY_TEXT, &name), 0);
        // Starts at 1, so that the 0 expected after the step is a change.
        int one = 1;
        zoom.write(19, PROPERTY_INT, &one);
    }
    gLoaded.clear();
    SetMarkingPhotoLoader(&RecordLoad);
    // An ASSERT that fails returns from the test at once; the destructor takes the recording
    // loader out on that way too.
    struct Restore {
        ~Restore() { SetMarkingPhotoLoader(nullptr); }
    } restore;
    auto* step = new BACKGROUND_RESULT_STEP;
    show(step);
    SetCurrentObject(&scene);
    ASSERT_TRUE(step->checked());
    EXPECT_STREQ(step->nextText(), "Set");
    // Without a continuation there is no page to name, so a successful step answers null. Staying
    // is different: the step answers itself.
    EXPECT_EQ(step->runStep(), nullptr);
    PHOTO_IMAGE back;
    ASSERT_TRUE(ReadPhotoBitmapEx(file.c_str(), &back));
    EXPECT_EQ(back.width, 8);
    // Pixel 5 was filled with 10 + 5.
    EXPECT_EQ(back.getPixels()[5], 15);
    // Value 19 set to 0 has the marking photo loader take the new file.
    EXPECT_EQ(gLoaded, (std::vector<std::string>{file}));

    // Skip writes nothing.
    const std::string before = Bytes(file);
    // The photo now differs from the stored file, so a write in spite of Skip would change the
    // bytes compared below.
    photo.getPixels()[5] = 99;
    step->box->setState(0);
    EXPECT_STREQ(step->nextText(), "Skip");
    EXPECT_EQ(step->runStep(), nullptr);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(gLoaded.size(), 1u);
}

TEST_F(BackgroundSteps, AFailedWriteKeepsTheOldFileAndStays)
{
    const std::string file = folder.write("old.bmp", "old bytes");
    // A file stands where the folder should be: no write can succeed.
    const std::string blocked = folder.file("old.bmp/new.bmp");
    {
        ZOOM_REFERENCE zoom;
        const char* name = blocked.c_str();
        ASSERT_EQ(zoom.write(12, PROPERTY_TEXT, &name), 0);
    }
    auto* step = new BACKGROUND_RESULT_STEP;
    show(step);
    EXPECT_EQ(step->runStep(), step);
    // The missing scene is reported first, although the path could not be written either.
    EXPECT_EQ(Lines(step->messages).back(), "Not found active scene or unknown photo format.");
    SetCurrentObject(&scene);
    EXPECT_EQ(step->runStep(), step);
    EXPECT_EQ(Lines(step->messages).back(), "Could not save background image.");
    EXPECT_EQ(Bytes(file), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

// Answers the page the test set and keeps each result it was asked with.
struct Next : STEP_CONTINUATION {
    WIZARD_STEP* nextPage(int result) override
    {
        asked.push_back(result);
        return page;
    }
    WIZARD_STEP* page = nullptr;
    std::vector<int> asked;
};

TEST_F(BackgroundSteps, TheContinuationNamesThePageAfterTheResult)
{
    Filler after;
    Next next;
    next.page = &after;
    auto* step = new BACKGROUND_RESULT_STEP(&next);
    show(step);
    // With the box off the step passes result 0 and goes to the page the continuation answers.
    step->box->setState(0);
    EXPECT_EQ(step->runStep(), &after);
    EXPECT_EQ(next.asked, (std::vector<int>{0}));
}

TEST_F(BackgroundSteps, AHeaderStepStartsTheProcessOrStays)
{
    Filler next, back;
    Starter starter;
    auto* step = new HEADER_STEP("Title", "Description", &starter, &next);
    step->backPage.set(&back);
    show(step);
    EXPECT_EQ(step->buttonFlags(), 0xFC);
    EXPECT_EQ(step->onBack(), &back);
    EXPECT_EQ(step->runStep(), &next);
    starter.answer = 0;
    EXPECT_EQ(step->runStep(), step);
    // One call for each runStep, the refused one included; asking for the flags and the back page
    // started nothing.
    EXPECT_EQ(starter.calls, 2);
    // Without a process there is nothing that could refuse, so the step goes straight on. It works
    // without a frame.
    HEADER_STEP plain("Title", "Description", nullptr, &next);
    EXPECT_EQ(plain.runStep(), &next);
}

TEST_F(BackgroundSteps, TheControlsStandWhereTheyShould)
{
    using Point = std::pair<int, int>;
    auto at = [](const Control* c) { return Point{c->box.left, c->box.top}; };
    auto* file = new PHOTO_FILE_STEP;
    show(file);
    EXPECT_EQ(at(file->file.labelControl), (Point{4, 218}));
    EXPECT_EQ(at(file->messages.lines[0]), (Point{124, 126}));
    auto* result = new BACKGROUND_RESULT_STEP;
    frame->addPage(result);
    // The second step is selected before its controls are measured, as show() does for the first.
    frame->selectPage(frame->findPage(result));
    EXPECT_EQ(at(result->box), (Point{28, 118}));
    EXPECT_EQ(at(result->messages.lines[0]), (Point{28, 146}));
}

}  // namespace
}  // namespace background_steps_test
