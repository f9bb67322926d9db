// The plug-ins' photo faces on the automation root: the photo manager and
// the photo collection of the open document.

#include "QuietScene.h"
#include "TestPanels.h"

#include "viewer/automation/Logger.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/PhotoAutomation.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/ScenePhotoHolder.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace photo_automation_test {

namespace fs = std::filesystem;

// A scene that shows a photo until it is told to drop it.
class PhotoScene final : public QuietScene, public IScenePhotoHolder {
public:
    bool SetOption(int, int) override { return true; }
    SceneCamera* GetCamera() override { return nullptr; }
    bool ShowsScenePhoto() const override { return showing; }
    void ClearScenePhoto() override { showing = false; }

    // Public so that a test can preset it: set to false before the scene is registered, it gives a
    // scene that has nothing to drop.
    bool showing = true;
};

// Common ground of the photo tests: a work space with a listening panel, the automation root with
// the model faces installed, and an own folder on disk. The document is not opened by SetUp, so
// that a test can also look at the root without one.
class PhotoAutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root belongs to the work space, so the work space has to exist first, and the model
        // faces can be installed only once the root is there.
        workspace_ = std::make_unique<ListeningWorkSpace>();
        root_ = workspace_->Get()->GetAutomation();
        InstallModelAutomation(root_);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, which keeps tests apart. Clearing it first matters
        // after a run that broke off before TearDown: SaveSet, for one, refuses a set folder that
        // already exists.
        folder_ = fs::temp_directory_path() / "photo_automation_tests" / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The document was built on the work space and so goes before it. A test that opened no
        // document has a null pointer here, which delete ignores.
        delete document_;
        workspace_.reset();
        fs::remove_all(folder_);
    }
    // Also used for a second document within one test, when it overwrites the pointers to the
    // first; whoever calls it again deletes the old document beforehand. The faces are stored
    // without an AddRef.
    void OpenDocument()
    {
        document_ = new CVitrelDoc(workspace_->Get());
        model_ = document_->GetModel();
        manager_ = Face<IVitrelPhotoManager>(IID_IVitrelPhotoManager);
        photos_ = Face<IVitrelPhotoCollection>(IID_IVitrelPhotoCollection);
        ASSERT_TRUE(manager_ && photos_);
    }
    // The id and T have to name the same interface: the pointer travels as void*, so a wrong pair
    // would compile and then call through the wrong type. A refusal gives null whatever was left
    // in the out pointer.
    template <class T>
    T* Face(const GUID& id)
    {
        void* out = reinterpret_cast<void*>(1);
        return root_->GetInterface(id, &out) ? static_cast<T*>(out) : nullptr;
    }
    // A 24-bit w x h BMP of one grey written by our own writer.
    std::string WriteBmp(const fs::path& path, int width = 8, int height = 6, uint8_t grey = 90)
    {
        // The item is counted, and the Release at the end gives back the count from its creation.
        CPhotoItem* photo = CreatePhotoItem();
        EXPECT_TRUE(photo->CreateRgb24(width, height));
        photo->Lock();
        // Equal bytes in all three channels make the grey. At the default size a row is 8 * 3 = 24
        // bytes, so 24 * 6 = 144 bytes are filled.
        std::memset(photo->GetBits(), grey, DibRowBytes(width, 24) * height);
        photo->Unlock();
        // Lets callers name a folder that does not exist yet, as the import test does with
        // "Stone7".
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(photo->SaveBmp(path.string().c_str()));
        photo->Release();
        return path.string();
    }
    // The list grows over the whole test. Clear it just before the step under test, or the events
    // of the preparation are counted too.
    std::vector<int>& Events() { return workspace_->Panel()->events; }
    int Count(int code) { return static_cast<int>(std::count(Events().begin(), Events().end(), code)); }
    std::string SetName(int set)
    {
        // A std::string must not be built from a null pointer, so a missing name becomes a text
        // that a failed comparison can print.
        const char* name = manager_->GetSetName(set);
        return name ? name : "<null>";
    }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    CVitrelAutomation* root_ = nullptr;
    // Owned by the fixture though it is a raw pointer: a test may delete it early, but then has to
    // null or replace it before TearDown deletes it again.
    CVitrelDoc* document_ = nullptr;
    CVitrelModel* model_ = nullptr;
    // Both faces are borrowed from the open document. To use one after the document is deleted, a
    // test takes its own AddRef first.
    IVitrelPhotoManager* manager_ = nullptr;
    IVitrelPhotoCollection* photos_ = nullptr;
    fs::path folder_;
};

TEST_F(PhotoAutomationTest, FacesOnlyWithADocumentAndNewForEachDocument)
{
    for (const GUID& id : {IID_IVitrelPhotoManager, IID_IVitrelPhotoCollection}) {
        // Starts as a non-null value, so the check below proves that a refused request writes null
        // and does not just leave the pointer alone.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_FALSE(root_->GetInterface(id, &out));
        EXPECT_EQ(out, nullptr);
    }
    OpenDocument();
    EXPECT_EQ(manager_->GetVersion(), 8);
    EXPECT_EQ(photos_->GetVersion(), 10);
    // Asking again gives the same object, so a document has one face of each kind.
    EXPECT_EQ(Face<IVitrelPhotoManager>(IID_IVitrelPhotoManager), manager_);
    EXPECT_EQ(Face<IVitrelPhotoCollection>(IID_IVitrelPhotoCollection), photos_);
    EXPECT_EQ(manager_->GetSetCount(), 1);

    // A plug-in keeps the old faces past their document.
    manager_->AddRef();
    // These counts also keep the old objects' memory in use, so the new faces cannot land on the
    // same addresses and the inequality checks below mean something.
    photos_->AddRef();
    IVitrelPhotoManager* oldManager = manager_;
    IVitrelPhotoCollection* oldPhotos = photos_;
    delete document_;
    document_ = nullptr;
    OpenDocument();  // may well take the freed document's address
    EXPECT_NE(manager_, oldManager);
    EXPECT_NE(photos_, oldPhotos);
    EXPECT_EQ(manager_->GetSetCount(), 1);
    EXPECT_EQ(oldManager->GetSetCount(), 0);
    EXPECT_EQ(oldPhotos->GetSetCount(), 0);
    // The file is a good bitmap; the 1 comes from the missing set, as it does for AddFileToSet
    // with an unknown set. The old face must not reach the new document, whose set count is
    // checked again below.
    EXPECT_EQ(oldManager->AddFile(WriteBmp(folder_ / "a.bmp").c_str()), 1);
    EXPECT_FALSE(oldManager->AddSet(0, "x"));
    EXPECT_EQ(manager_->GetSetCount(), 1);
    // Zero shows that the test held the last count: the document had dropped its own, and the
    // repeated GetInterface calls had added none.
    EXPECT_EQ(oldManager->Release(), 0);
    EXPECT_EQ(oldPhotos->Release(), 0);
}

TEST_F(PhotoAutomationTest, ImportFolderTakesPicturesByNameWithoutRegardToCase)
{
    OpenDocument();
    WriteBmp(folder_ / "Stone7" / "b.BMP");
    WriteBmp(folder_ / "Stone7" / "D.bmp");
    // The content is a real bitmap, so only the last extension can keep it out of the import.
    WriteBmp(folder_ / "Stone7" / "c.bmp.txt");
    // "A.JPG" as our JPEG writer makes it (it names its files ".jpg").
    {
        CPhotoItem* jpeg = CreatePhotoItem();
        ASSERT_TRUE(jpeg->CreateRgb24(8, 6));
        ASSERT_TRUE(jpeg->SaveJpeg((folder_ / "Stone7" / "A.jpg").string().c_str(), 90));
        jpeg->Release();
        fs::rename(folder_ / "Stone7" / "A.jpg", folder_ / "Stone7" / "A.JPG");
    }
    Events().clear();
    // The document's one set is empty: it is reused.
    EXPECT_EQ(manager_->ImportFolder((folder_ / "Stone7").string().c_str()), 0);
    EXPECT_EQ(manager_->GetSetCount(), 1);
    EXPECT_EQ(SetName(0), "Stone7");
    EXPECT_EQ(manager_->GetCurrentSetIndex(), 0);
    ASSERT_EQ(photos_->GetPhotoCount(0), 3);
    // By plain character codes "D" (68) would come before "b" (98). "A.JPG" is last although its
    // name sorts first, so the bitmaps are taken before the JPEG files.
    EXPECT_EQ(photos_->GetPhoto(0, 0)->GetName(), "b.BMP");
    EXPECT_EQ(photos_->GetPhoto(1, 0)->GetName(), "D.bmp");
    EXPECT_EQ(photos_->GetPhoto(2, 0)->GetName(), "A.JPG");
    // One event for the whole folder, not one for each of the three photos.
    EXPECT_EQ(Count(257), 1);

    // Now the last set holds photos: "Stone7" beside "stone7" is made free.
    manager_->SetSetName(0, "stone7");
    // The closing slash must not cost the set its name: the last component of such a path is empty
    // to std::filesystem.
    EXPECT_EQ(manager_->ImportFolder((folder_ / "Stone7/").string().c_str()), 0);
    EXPECT_EQ(manager_->GetSetCount(), 2);
    EXPECT_EQ(SetName(1), "Stone7~1");
    EXPECT_EQ(manager_->GetCurrentSetIndex(), 1);

    fs::create_directories(folder_ / "empty");
    // Set 1 holds photos and cannot be reused, so a set is made for the empty folder too, even
    // though the result is 2.
    EXPECT_EQ(manager_->ImportFolder((folder_ / "empty").string().c_str()), 2);
    EXPECT_EQ(SetName(2), "empty");
    // No path: nothing to do, no set made.
    EXPECT_EQ(manager_->ImportFolder(nullptr), 2);
    EXPECT_EQ(manager_->ImportFolder(""), 2);
    EXPECT_EQ(manager_->GetSetCount(), 3);
}

TEST_F(PhotoAutomationTest, AddFilesResultsPerPath)
{
    OpenDocument();
    const std::string good = WriteBmp(folder_ / "good.bmp");
    std::ofstream(folder_ / "bad.bmp") << "not a bitmap";
    const std::string bad = (folder_ / "bad.bmp").string();
    // "x.jpg" and "none.bmp" do not exist: their readers throw, the face
    // answers 2.
    const std::string none = (folder_ / "none.bmp").string();
    const char* paths[] = {good.c_str(), "a.b", "x.jpg", nullptr, bad.c_str(), none.c_str()};
    // No expected result is 9, so an entry that AddFiles skipped would stand out.
    int results[6] = {9, 9, 9, 9, 9, 9};
    Events().clear();
    manager_->AddFiles(paths, 6, results);
    // One bad path does not stop the rest, and the null entry gets a result like the others.
    EXPECT_EQ(std::vector<int>(results, results + 6), (std::vector<int>{0, 2, 2, 2, 2, 2}));
    // Index -1 is accepted and reaches the document's only set, whereas -2 counts as a missing set
    // in the tests below.
    EXPECT_EQ(photos_->GetPhotoCount(-1), 1);
    EXPECT_EQ(Count(257), 1);
    EXPECT_EQ(manager_->AddFile("abcd"), 2);
    // 1 means that the set is missing, 2 that the file gave no photo; the file here is good.
    EXPECT_EQ(manager_->AddFileToSet(3, good.c_str()), 1);
    EXPECT_EQ(manager_->AddFileToSet(0, good.c_str()), 0);
    EXPECT_EQ(photos_->GetPhotoCount(0), 2);
}

TEST_F(PhotoAutomationTest, DeletingTheOnlySetLeavesAnEmptySet1AndClearsTheScenes)
{
    OpenDocument();
    PhotoScene showing;
    PhotoScene idle;
    idle.showing = false;
    SceneManager* scenes = workspace_->Get()->GetSceneManager();
    // The manager is given pointers to objects on the stack, which is why both scenes are taken
    // out again at the end of the test.
    scenes->AddScene(&showing);
    scenes->AddScene(&idle);
    manager_->SetSetName(0, "first");
    manager_->AddFile(WriteBmp(folder_ / "a.bmp").c_str());
    manager_->AddFile(WriteBmp(folder_ / "b.bmp").c_str());
    EXPECT_TRUE(manager_->DeleteSet(0));
    EXPECT_EQ(manager_->GetSetCount(), 1);
    EXPECT_EQ(SetName(0), "Set 1");
    EXPECT_EQ(photos_->GetPhotoCount(0), 0);
    EXPECT_FALSE(showing.showing);
    // Only the scene that had a photo is refreshed; the idle one is left alone.
    EXPECT_EQ(showing.refreshes, 1);
    EXPECT_EQ(idle.refreshes, 0);

    // With several sets the set goes; the one at its index becomes current.
    ASSERT_TRUE(manager_->AddSet(0, "second"));
    ASSERT_TRUE(manager_->AddSet(0, "third"));
    // Each added set becomes the current one: after "second" and "third" the current index is 2.
    EXPECT_EQ(manager_->GetCurrentSetIndex(), 2);
    // The sets are "Set 1", "second", "third". With index 1 gone, "third" moves down from 2 to 1
    // and is current there. Deleting index 1 once more leaves no set at that place, so the current
    // index falls back to 0.
    EXPECT_TRUE(manager_->DeleteSet(1));
    EXPECT_EQ(manager_->GetSetCount(), 2);
    EXPECT_EQ(SetName(1), "third");
    EXPECT_EQ(manager_->GetCurrentSetIndex(), 1);
    EXPECT_TRUE(manager_->DeleteSet(1));
    EXPECT_EQ(manager_->GetCurrentSetIndex(), 0);
    EXPECT_FALSE(manager_->DeleteSet(4));
    EXPECT_FALSE(manager_->DeleteSet(-2));
    scenes->RemoveScene(&showing);
    scenes->RemoveScene(&idle);
}

TEST_F(PhotoAutomationTest, DeletePhotoSelectsTheNextAndClearsTheScenes)
{
    OpenDocument();
    PhotoScene showing;
    workspace_->Get()->GetSceneManager()->AddScene(&showing);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        manager_->AddFile(WriteBmp(folder_ / name).c_str());
    ASSERT_TRUE(photos_->SelectPhoto(2, 0));
    // The manager takes the set first and the photo second, the collection the photo first and the
    // set second: this is photo 2 of set 0, the one selected above by SelectPhoto(2, 0).
    EXPECT_TRUE(manager_->DeletePhoto(0, 2));
    EXPECT_FALSE(showing.showing);
    EXPECT_EQ(photos_->GetPhotoCount(0), 2);
    EXPECT_EQ(photos_->GetCurrentPhotoIndex(), 1);  // the last, the index being past the end
    EXPECT_EQ(photos_->GetCurrentPhoto()->GetName(), "b.bmp");
    EXPECT_TRUE(manager_->DeletePhoto(0, 9));  // nothing removed
    EXPECT_EQ(photos_->GetPhotoCount(0), 2);
    // False is for a missing set; a missing photo in an existing set, as above, still gives true.
    EXPECT_FALSE(manager_->DeletePhoto(3, 0));
    workspace_->Get()->GetSceneManager()->RemoveScene(&showing);
}

TEST_F(PhotoAutomationTest, PhotosByIndexAndId)
{
    OpenDocument();
    manager_->AddFile(WriteBmp(folder_ / "a.bmp").c_str());
    manager_->AddFile(WriteBmp(folder_ / "b.bmp").c_str());
    GUID id;
    std::memset(static_cast<void*>(&id), 0xAB, sizeof id);
    // The caller's own buffer is filled and its address returned.
    EXPECT_EQ(photos_->GetPhotoId(&id, 1, 0), &id);
    PhotoUuid uuid;
    // The id is compared byte for byte in memory order, with no swapping of the GUID's fields.
    std::memcpy(uuid.bytes.data(), &id, 16);
    EXPECT_TRUE(uuid == photos_->GetPhoto(1, 0)->GetUuid());
    EXPECT_EQ(photos_->GetPhotoIndex(&id, 0), 1);
    int index = 7;
    EXPECT_EQ(photos_->FindPhoto(&id, 0, &index), photos_->GetPhoto(1, 0));
    EXPECT_EQ(index, 1);
    // A failed search also overwrites the index, with -1, so no index from an earlier search
    // survives.
    EXPECT_EQ(photos_->FindPhoto(&id, 4, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(photos_->SelectPhotoById(&id));
    EXPECT_EQ(photos_->GetCurrentPhotoIndex(), 1);

    // A missing photo or set: 16 zero bytes.
    const GUID zero{};
    // In turn: one past the last of two photos, a negative photo, a set past the end and a
    // negative set.
    for (const auto& [photo, set] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 5}, std::pair{0, -2}}) {
        // Filled anew on each pass, so the zeros must have been written by this call and not by
        // the one before.
        std::memset(static_cast<void*>(&id), 0xAB, sizeof id);
        photos_->GetPhotoId(&id, photo, set);
        EXPECT_TRUE(id == zero) << photo << " " << set;
    }
    EXPECT_FALSE(photos_->SelectPhoto(0, -2));
    EXPECT_FALSE(photos_->SelectPhoto(0, 1));
    // The zero id that a failed GetPhotoId hands out selects nothing when it is passed back.
    EXPECT_FALSE(photos_->SelectPhotoById(&zero));
    EXPECT_EQ(photos_->GetPhoto(2, 0), nullptr);
    EXPECT_EQ(photos_->GetPhotoCount(3), 0);
}

TEST_F(PhotoAutomationTest, SelectingAPhotoShowsPhotosInTheWorkMode)
{
    OpenDocument();
    manager_->AddFile(WriteBmp(folder_ / "a.bmp").c_str());
    manager_->AddFile(WriteBmp(folder_ / "b.bmp").c_str());
    workspace_->Get()->SetWorkMode(2);
    IVitrelLayout* layout = workspace_->Get()->GetLayout();
    ASSERT_NE(layout, nullptr);
    // Cleared after the change of work mode, so that only events from selecting are counted.
    Events().clear();
    ASSERT_TRUE(photos_->SelectPhoto(0, 0));
    EXPECT_EQ(layout->GetModeState(), 2);
    EXPECT_EQ(Count(HOST_EVENT_MODE_STATE), 1);
    // Already in state 2: not set again.
    ASSERT_TRUE(photos_->SelectPhoto(1, -1));
    EXPECT_EQ(photos_->GetCurrentPhotoIndex(), 1);
    EXPECT_EQ(Count(HOST_EVENT_MODE_STATE), 1);
    // By id the state is set in any case.
    GUID id;
    photos_->GetPhotoId(&id, 0, 0);
    ASSERT_TRUE(photos_->SelectPhotoById(&id));
    EXPECT_EQ(photos_->GetCurrentPhotoIndex(), 0);
    EXPECT_EQ(Count(HOST_EVENT_MODE_STATE), 2);
}

TEST_F(PhotoAutomationTest, PoseAndDataOfAPhoto)
{
    OpenDocument();
    manager_->AddFile(WriteBmp(folder_ / "a.bmp").c_str());
    Events().clear();
    const CONFORM pose(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 1);
    // The two texts are stored apart: the null one reads back as "Not specified" under 0x20006,
    // the other as given under 0x20007.
    EXPECT_TRUE(manager_->SetPhotoPose(0, 0, &pose, nullptr, "second"));
    IPhotoItem* photo = photos_->GetPhoto(0, 0);
    EXPECT_TRUE(photo->HasPosition());
    // The middle value of the shift (1, 2, 3).
    EXPECT_DOUBLE_EQ(photo->GetPosition().shift.y, 2);
    std::string text;
    EXPECT_TRUE(photo->GetTextValue(0x20006, &text));
    EXPECT_EQ(text, "Not specified");
    EXPECT_TRUE(photo->GetTextValue(0x20007, &text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(Count(261), 1);
    // Set 0 has only photo 0, so index 1 is refused.
    EXPECT_FALSE(manager_->SetPhotoPose(0, 1, &pose, "x", nullptr));

    // A bitmap from memory through the second reading operation.
    WriteBmp(folder_ / "big.bmp", 20, 10);
    // Binary mode, since a text stream may change line-end bytes on Windows and spoil the bitmap.
    // Its 20 x 10 size differs from the 8 x 6 of the loaded photo, so the width tells which
    // picture is there.
    std::ifstream in(folder_ / "big.bmp", std::ios::binary);
    // The extra brackets around the first iterator keep the line from being read as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(manager_->LoadPhotoDataAlt(0, 0, bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_EQ(photos_->GetPhoto(0, 0)->GetWidth(), 20);
    EXPECT_EQ(Count(261), 2);
    const char junk[] = "not a picture at all";
    EXPECT_FALSE(manager_->LoadPhotoDataAlt(0, 0, junk, sizeof junk));
    EXPECT_FALSE(manager_->LoadPhotoData(0, 0, junk, sizeof junk));
    // Both failed readings leave the picture that was there before.
    EXPECT_EQ(photos_->GetPhoto(0, 0)->GetWidth(), 20);
    EXPECT_FALSE(manager_->LoadPhotoData(0, 3, bytes.data(), static_cast<unsigned>(bytes.size())));
}

// Adds a document with a file name and two photos in a set of known name, ready to be saved.
class PhotoSaveTest : public PhotoAutomationTest {
protected:
    void SetUp() override
    {
        PhotoAutomationTest::SetUp();
        OpenDocument();
        // Gives relative target folders a place to start from. The document itself is not saved;
        // just its folder is made.
        document_->SetFilename(wxString::FromUTF8((folder_ / "project" / "stone.vtr").string()));
        fs::create_directories(folder_ / "project");
        manager_->SetSetName(0, "Set 1");
        // The sources lie in "in", outside "project", so a listing of the project folder shows
        // only what SaveSet put there.
        manager_->AddFile(WriteBmp(folder_ / "in" / "scan.bmp").c_str());
        manager_->AddFile(WriteBmp(folder_ / "in" / "two.jpg.bmp").c_str());
    }
    // Lists folders as well as files, relative to the given folder, which has to exist or the
    // iterator throws.
    std::vector<std::string> Files(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
        // The order of directory iteration is unspecified, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PhotoSaveTest, ARelativeFolderIsWrittenBesideTheDocument)
{
    EXPECT_EQ(manager_->SaveSet("out", 0, 2), 0);
    EXPECT_EQ(Files(folder_ / "project" / "out"),
              (std::vector<std::string>{"Set 1", "Set 1/scan.bmp", "Set 1/two.jpg.bmp"}));
    // The set's folder exists now: the saver refuses to write into it.
    EXPECT_EQ(manager_->SaveSet("out", 0, 2), 4);
    // An absolute folder as it is, JPEG with the names changed to suit.
    const std::string absolute = (folder_ / "abs").string() + "/";
    // Just the last extension is replaced: "scan.bmp" becomes "scan.jpg", and "two.jpg.bmp"
    // becomes "two.jpg.jpg".
    EXPECT_EQ(manager_->SaveSet(absolute.c_str(), -1, 3), 0);
    EXPECT_EQ(Files(folder_ / "abs"), (std::vector<std::string>{"Set 1", "Set 1/scan.jpg", "Set 1/two.jpg.jpg"}));
}

TEST_F(PhotoSaveTest, FormatsAndSetsOutOfRangeTouchNoDisk)
{
    const std::string target = (folder_ / "never").string();
    // Each refusal has its own code: 3 for a format outside the range, 1 for a missing set, 2 for
    // a set without photos. The target must not even be created.
    EXPECT_EQ(manager_->SaveSet(target.c_str(), 0, 0), 3);
    EXPECT_EQ(manager_->SaveSet(target.c_str(), 0, 5), 3);
    EXPECT_EQ(manager_->SaveSet(target.c_str(), 3, 1), 1);
    ASSERT_TRUE(manager_->AddSet(0, "empty"));
    EXPECT_EQ(manager_->SaveSet(target.c_str(), 1, 1), 2);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PhotoSaveTest, UnsafeFoldersAndNamesWriteNothingOutsideTheChosenFolder)
{
    RecordingLogger log;
    // The logger lives on the stack, so it is removed again before the test ends.
    root_->GetLogger()->AddLogger(&log);
    SetCurrentLogger(root_->GetLogger());
    const std::string target = (folder_ / "chosen").string();
    for (const char* foreign : {"C:\\out", "D:", "out:\\x", "\\\\server\\share", "a\\\\b"}) {
        // Emptied on each pass, so the size check means exactly one line for this folder.
        log.lines.clear();
        EXPECT_EQ(manager_->SaveSet(foreign, 0, 1), 4) << foreign;
        ASSERT_EQ(log.lines.size(), 1u) << foreign;
        EXPECT_NE(log.lines[0].find("SaveSet: a folder of another system is refused"), std::string::npos);
    }
    for (const char* name : {"../escape", "a/b", "a\\b", ".", "..", ""}) {
        manager_->SetSetName(0, name);
        EXPECT_EQ(manager_->SaveSet(target.c_str(), 0, 2), 4) << name;
    }
    // The name is checked before the target folder is made. "../escape" under "chosen" would have
    // ended up as "escape" beside it, hence the next check.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(folder_ / "escape"));
    // Had one of the foreign folders been taken for a relative path, it would have appeared here,
    // beside the document.
    EXPECT_EQ(Files(folder_ / "project"), std::vector<std::string>{});

    // A photo whose name is not a plain file name is saved by its number.
    manager_->SetSetName(0, "safe");
    CPhotoItem* photo = CreatePhotoItem();
    ASSERT_TRUE(photo->CreateRgb24(4, 4));
    photo->SetName("../../evil.bmp");
    document_->GetPhotoCollection(0)->Add(photo);
    // The odd name does not fail the save. The photo is the third of the set and is numbered from
    // zero, which gives "photo002.bmp".
    EXPECT_EQ(manager_->SaveSet(target.c_str(), 0, 2), 0);
    EXPECT_EQ(Files(folder_ / "chosen"),
              (std::vector<std::string>{"safe", "safe/photo002.bmp", "safe/scan.bmp", "safe/two.jpg.bmp"}));
    // From "chosen/safe" the two steps up would have led to exactly this path.
    EXPECT_FALSE(fs::exists(folder_ / "evil.bmp"));
    root_->GetLogger()->RemoveLogger(&log);
}

}  // namespace
