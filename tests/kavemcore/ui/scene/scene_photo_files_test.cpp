// The photo commands of a "Scene" panel's scene on a test camera, the
// picture and photo files of its view, and the save and load commands with
// their dialogs.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"
#include "Photo/PhotoTestSupport.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/Version.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/SharedPicture.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/ScenePictureCommands.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace scene_photo_files_test {

// Draws one line through the canvas it is given.
class LineDrawer : public SCENE_DRAWER {
public:
    // The placement and the four numbers passed in are ignored, so the line has the same
    // coordinates in every picture; a test looks for its 30.5 in the written file.
    void draw(CANVAS& canvas, const CONFORM&, double, double, double, double) override
    {
        canvas.setColor(200, CANVAS_SET);
        canvas.lineReal(1.5, 2.5, 30.5, 40.5);
    }
};

// Opened as binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copied and not read through a cast pointer, because the doubles in the block start at offsets
// such as 12 that are not multiples of 8.
double DoubleAt(const unsigned char* block, int offset)
{
    double v;
    std::memcpy(&v, block + offset, 8);
    return v;
}

int32_t IntAt(const unsigned char* block, int offset)
{
    int32_t v;
    std::memcpy(&v, block + offset, 4);
    return v;
}

// Fixture with a "Scene" panel, a temporary folder and a test camera. The camera is loaded only by
// the tests that call loadCamera(), and what the tests change globally is put back in TearDown.
class ScenePhotoFilesTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterScenePanelType();
        panel = new SCENE_HOST_PANEL(0, 0);
        scene = panel->scene();
        view = panel->view();
        char here[4096];
        // Some tests change to the temporary folder to catch files with relative names; the
        // starting folder is kept for TearDown to return to.
        ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
        before_ = here;
    }
    void TearDown() override
    {
        // Has to happen while folder_ still exists: as a member it is destroyed only after
        // TearDown, and the process should not be standing in it then.
        ASSERT_EQ(0, ::chdir(before_.c_str()));
        // A global that one test changes; left as it was, it would give later tests another camera
        // position.
        AlternateCameraBasis = BASIS();
        // The view holds bare pointers to drawers that were locals of the test body and are gone
        // by now, so they are removed before the panels are taken down.
        view->drawers.clear();
        // The devices are freed and the driver pointer is cleared while driver_, a member of this
        // fixture, is still alive.
        FreePhotoDevices();
        photo_test::OwnPhotoDriver() = nullptr;
        PanelTest::TearDown();
        SetZoomSystem(nullptr);
    }
    // The test camera as the photo device; its captures fill with value.
    void loadCamera(int value)
    {
        InitPhotoDevices();
        // The value is captured by copy, since the function runs at a later capture, when the
        // parameter no longer exists.
        driver_.onCapture = [value](int) { return value; };
        photo_test::LoadOwnPhotoDevice(&driver_, "ScenePhotoCam");
    }
    // Makes a lens with a 64 x 64 photo of its own that snapshots fill. Flags in extra are added
    // to the others, for example LENS_HIDDEN.
    SCENE_LENS* ownPhotoLens(uint32_t extra)
    {
        SCENE_LENS* lens = scene->createLens(128, 4);
        EXPECT_NE(nullptr, lens);
        lens->flags |= LENS_SELF_PHOTO | LENS_AUTO_SNAPS | extra;
        lens->setPhotoSize(64, 64);
        return lens;
    }
    const GRAY_IMAGE* picture() const { return view->picture->image(); }

    vt_test::TempFolder folder_;
    photo_test::TestDriver driver_;
    SCENE_HOST_PANEL* panel = nullptr;
    CAMERA_SCENE_PANEL* scene = nullptr;
    SCENE_VIEW_WINDOW* view = nullptr;
    std::string before_;
};

// ---- Photo commands -------------------------------------------------------------------------

TEST_F(ScenePhotoFilesTest, ASnapshotFillsThePhotoAndTheCameraPositionUndoesThePlacement)
{
    loadCamera(50);
    *scene->getBasis() = BASIS(SPIN().setIdentity(), DEVORU(4, 5, 6), 2.0, 3);
    scene->photoCommand(nullptr, PHOTO_KIND_SNAPSHOT);
    EXPECT_EQ(50, view->photo.getPixel(10, 10));
    // The camera position is not a field of the photo but an object linked to it, which is null as
    // long as there is none.
    FULL_BASIS* camera = FindLinkedFullBasis(&view->photo);
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(1.0, camera->placement.scale);
    EXPECT_EQ(0.0, camera->placement.shift.x);
    // The scale of 2, the shift and the flags set above are all replaced: the scene takes the
    // inverse of the camera position, here the identity.
    EXPECT_EQ(1.0, scene->getBasis()->scale) << "the inverse of the identity";
    EXPECT_EQ(0.0, scene->getBasis()->shift.y);
    EXPECT_EQ(0, scene->getBasis()->flags);
}

TEST_F(ScenePhotoFilesTest, ASnapshotWithThePhotoHiddenUpdatesOnlyTheShownOwnPhotoLenses)
{
    loadCamera(60);
    // Emptied first, so that a 0 after the command proves that no capture reached the photo.
    view->photo.clear();
    SCENE_LENS* own = ownPhotoLens(0);
    SCENE_LENS* hidden = ownPhotoLens(LENS_HIDDEN);
    // Has a photo of the same size but lacks LENS_SELF_PHOTO, so it must stay empty just as the
    // hidden lens does.
    SCENE_LENS* plain = scene->createLens(128, 4);
    plain->setPhotoSize(64, 64);
    view->flags |= SCENE_VIEW_PHOTO_HIDDEN;
    scene->photoCommand(nullptr, PHOTO_KIND_SNAPSHOT);
    EXPECT_EQ(0, view->photo.getPixel(10, 10)) << "the hidden photo is not taken";
    EXPECT_EQ(60, own->ownPhoto.getPixel(3, 3));
    // Both marks must be set, as the new photo makes the lens result and its picture out of date.
    EXPECT_EQ(LENS_STALE | LENS_PICTURE_STALE, own->flags & (LENS_STALE | LENS_PICTURE_STALE));
    EXPECT_EQ(0, hidden->ownPhoto.getPixel(3, 3));
    EXPECT_EQ(0, plain->ownPhoto.getPixel(3, 3));
    // Saving never touches the lenses.
    driver_.onCapture = [](int) { return 70; };
    // Counted after the camera was switched to 70: an unchanged count and a lens still at 60 both
    // show that saving takes no capture.
    const int captures = driver_.captures;
    ::chdir(folder_.path().c_str());
    scene->photoCommand(nullptr, PHOTO_KIND_SAVE);
    EXPECT_EQ(captures, driver_.captures);
    EXPECT_EQ(60, own->ownPhoto.getPixel(3, 3));
}

TEST_F(ScenePhotoFilesTest, ClearDropsTheCameraPositionButNotThePlacement)
{
    loadCamera(50);
    scene->photoCommand(nullptr, PHOTO_KIND_SNAPSHOT);
    ASSERT_NE(nullptr, FindLinkedFullBasis(&view->photo));
    *scene->getBasis() = BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), 3.0, 1);
    // Clearing empties the pixels and removes the linked position, but unlike a snapshot it leaves
    // the scene's basis with scale 3 and shift 2.
    scene->photoCommand(nullptr, PHOTO_KIND_CLEAR);
    EXPECT_EQ(0, view->photo.getPixel(10, 10));
    EXPECT_EQ(nullptr, FindLinkedFullBasis(&view->photo));
    EXPECT_EQ(3.0, scene->getBasis()->scale);
    EXPECT_EQ(2.0, scene->getBasis()->shift.y);
}

TEST_F(ScenePhotoFilesTest, AnOwnPhotoSourceGivesTheInverseOfTheAlternateCameraBasis)
{
    loadCamera(40);
    // Turn, shift and scale all differ from the identity, so each part of the inverse is tested;
    // the scale of 2, for instance, must come back as 0.5.
    AlternateCameraBasis = BASIS(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 2.0, 0);
    PhotoDevice* device = GetPhotoDevice();
    // A pointer value is passed by the address of the variable holding it, hence the second level
    // of indirection; the null source below goes the same way.
    ASSERT_EQ(0, scene->setValue(SCENE_VALUE_PHOTO_SOURCE, PROPERTY_POINTER, &device));
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(64, 64));
    // Works on an image outside the view; the scene passed along only supplies the photo source.
    EXPECT_EQ(1, RunPhotoCommandOnImage(&image, PHOTO_KIND_TAKE, scene, 0, 0));
    EXPECT_EQ(40, image.getPixel(1, 1));
    FULL_BASIS* camera = FindLinkedFullBasis(&image);
    ASSERT_NE(nullptr, camera);
    const CONFORM inverse = ~static_cast<const CONFORM&>(AlternateCameraBasis);
    EXPECT_NEAR(inverse.scale, camera->placement.scale, 1e-12);
    EXPECT_NEAR(inverse.spin.w, camera->placement.spin.w, 1e-12);
    EXPECT_NEAR(inverse.spin.z, camera->placement.spin.z, 1e-12);
    EXPECT_NEAR(inverse.shift.x, camera->placement.shift.x, 1e-12);
    EXPECT_NEAR(inverse.shift.y, camera->placement.shift.y, 1e-12);
    EXPECT_EQ(1, camera->placement.flags & 1);

    PhotoDevice* none = nullptr;
    scene->setValue(SCENE_VALUE_PHOTO_SOURCE, PROPERTY_POINTER, &none);
    // Clearing the source does not by itself renew the image's placement; this command does, and
    // now finds the identity.
    EXPECT_EQ(1, RunPhotoCommandOnImage(&image, PHOTO_KIND_BASIS_CHANGED, scene, 0, 0));
    EXPECT_EQ(1.0, FindLinkedFullBasis(&image)->placement.scale) << "the default source: the identity";
    EXPECT_EQ(0, RunPhotoCommandOnImage(nullptr, PHOTO_KIND_TAKE, scene, 0, 0));
}

TEST_F(ScenePhotoFilesTest, WithoutANameImagesAreSavedAndLoadedAsIMAGE_0)
{
    // Images without a name get a file name with no folder, so the current folder decides where
    // they land.
    ASSERT_EQ(0, ::chdir(folder_.path().c_str()));
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(32, 16));
    image.clear();
    // Index 3 is column 3 of row 0, which is where getPixel(3, 0) looks after loading.
    image.getPixels()[3] = 99;
    EXPECT_EQ(1, RunPhotoCommandOnImage(&image, PHOTO_KIND_SAVE, nullptr, 0, 0));
    EXPECT_TRUE(std::filesystem::exists(folder_.file("IMAGE_0.BMP")));
    PHOTO_IMAGE back;
    EXPECT_EQ(1, RunPhotoCommandOnImage(&back, PHOTO_KIND_LOAD, nullptr, 0, 0));
    // The target was never sized, so its width of 32 must have come from the file.
    EXPECT_EQ(32, back.width);
    EXPECT_EQ(99, back.getPixel(3, 0));

    // The fixed 512 x 512 photo is written and read as a photo bitmap.
    PHOTO photo;
    // Row 2, column 5: with a side of 512 this is index 1029.
    photo.pixels[PHOTO_SIDE * 2 + 5] = 123;
    // The linked position travels in the bitmap, and loading links a new one to the photo read.
    LinkObjects(&photo, new FULL_BASIS(BASIS(SPIN().setIdentity(), DEVORU(0, 7, 0), 1.0, 1)));
    photo.setName("fixed.bmp");
    EXPECT_EQ(1, RunPhotoCommandOnImage(&photo, PHOTO_KIND_SAVE, nullptr, 0, 0));
    PHOTO read;
    read.setName("fixed.bmp");
    // Overwritten by the 0 in the file, which shows that loading replaces the pixels and does not
    // merge them.
    read.pixels[0] = 9;
    EXPECT_EQ(1, RunPhotoCommandOnImage(&read, PHOTO_KIND_LOAD, nullptr, 0, 0));
    EXPECT_EQ(123, read.pixels[PHOTO_SIDE * 2 + 5]);
    EXPECT_EQ(0, read.pixels[0]);
    ASSERT_NE(nullptr, FindLinkedFullBasis(&read));
    EXPECT_EQ(7.0, FindLinkedFullBasis(&read)->placement.shift.y);
    // A file that does not read leaves the photo alone.
    EXPECT_EQ(0, read.load("missing.bmp"));
    EXPECT_EQ(123, read.pixels[PHOTO_SIDE * 2 + 5]);
    EXPECT_EQ(0, read.save(folder_.file("no/such/folder.bmp").c_str()));
}

// ---- Picture and photo files ------------------------------------------------------------------

TEST_F(ScenePhotoFilesTest, TheBitmapBlockCarriesTheInverseOfThePlacement)
{
    // A quarter turn about z, a shift of 2 along x and a scale of 4. In the inverse the turn is
    // opposite, the scale is 1/4, and the shift (2, 0, 0) is turned back to (0, -2, 0), negated
    // and divided by 4, which gives (0, 0.5, 0).
    view->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(2, 0, 0), 4.0, 0);
    const std::string path = folder_.file("picture.bmp");
    ASSERT_EQ(0, view->savePicture(path.c_str(), 3));
    int width = 0, height = 0, length = 0;
    unsigned char block[400] = {};
    ASSERT_EQ(1, ReadBitmapHeader(&width, &height, &length, block, sizeof block, path.c_str()));
    EXPECT_EQ(picture()->width, width);
    EXPECT_EQ(picture()->height, height);
    ASSERT_EQ(160, length);
    EXPECT_EQ(160, IntAt(block, 0));
    EXPECT_EQ(0, std::memcmp(block + 4, "PB01", 4));
    EXPECT_EQ(4, IntAt(block, 8));
    // The order is the spin as w, x, y, z, then the shift, then the scale. The halves of the 90
    // degree turn give cos 45 = 0.7071068 for w and the same, negative, for z.
    const double expected[8] = {0.7071068, 0, 0, -0.7071068, 0, 0.5, 0, 0.25};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(expected[i], DoubleAt(block, 12 + 8 * i), 1e-7) << i;
    EXPECT_EQ(0, IntAt(block, 76));
    char banner[80];
    ComposeVersionBanner(banner, 80);
    EXPECT_EQ(0, std::memcmp(banner, block + 80, 80));

    // A reader takes the camera position back; a block of length 120 gives
    // none, but the size.
    int hasBasis = 0;
    BASIS camera;
    ASSERT_EQ(1, ReadPhotoInfo(width, height, hasBasis, &camera, path.c_str()));
    EXPECT_EQ(1, hasBasis);
    EXPECT_NEAR(0.25, camera.scale, 1e-12);
    unsigned char odd[120];
    std::memcpy(odd, block, sizeof odd);
    // Changing one byte is enough, as 160 and 120 both fit in the lowest byte of the little-endian
    // length. The block is then consistent in itself, only of a length that carries no position.
    odd[0] = 120;
    std::vector<unsigned char> pixels(16 * 8, 5);
    const std::string oddPath = folder_.file("odd.bmp");
    ASSERT_EQ(1, WriteBitmap8(pixels.data(), nullptr, oddPath.c_str(), 16, 8, odd, sizeof odd));
    // Set to 1 beforehand, so that the reader has to write the 0 itself.
    hasBasis = 1;
    ASSERT_EQ(1, ReadPhotoInfo(width, height, hasBasis, &camera, oddPath.c_str()));
    EXPECT_EQ(0, hasBasis);
    EXPECT_EQ(16, width);
    EXPECT_EQ(8, height);
}

TEST_F(ScenePhotoFilesTest, VectorPicturesHoldTheDrawingsAndTheEpsThePhotoUnlessHidden)
{
    LineDrawer line;
    view->drawers.push_back(&line);
    view->photo.clear();
    const std::string eps = folder_.file("picture.eps");
    // The number selects the format: 3 is a bitmap, 4 SVG and 5 EPS; the file name's ending does
    // not decide it.
    ASSERT_EQ(0, view->savePicture(eps.c_str(), 5));
    const std::string withPhoto = ReadAll(eps);
    EXPECT_NE(std::string::npos, withPhoto.find("colorimage"));
    view->flags |= SCENE_VIEW_PHOTO_HIDDEN;
    ASSERT_EQ(0, view->savePicture(eps.c_str(), 5));
    const std::string drawingsOnly = ReadAll(eps);
    EXPECT_EQ(std::string::npos, drawingsOnly.find("colorimage"));
    EXPECT_NE(std::string::npos, drawingsOnly.find("%%EOF")) << drawingsOnly.substr(0, 200);
    // Both files hold the same line, so the difference in size is due to the photo.
    EXPECT_LT(drawingsOnly.size(), withPhoto.size());
    // Only the photo is missing: the drawing is there as before.
    EXPECT_NE(std::string::npos, drawingsOnly.find("30.5"));

    const std::string svg = folder_.file("picture.svg");
    ASSERT_EQ(0, view->savePicture(svg.c_str(), 4));
    EXPECT_NE(std::string::npos, ReadAll(svg).find("polyline"));

    // A write that fails answers -2 and leaves the old file whole.
    std::filesystem::create_directory(folder_.file("dir.svg"));
    // A folder already has this name, so the file cannot be put in its place.
    EXPECT_EQ(-2, view->savePicture(folder_.file("dir.svg").c_str(), 4));
    EXPECT_EQ(-2, view->savePicture(folder_.file("no/such.eps").c_str(), 5));
    // An unknown format is told apart from a failed write: the answer is -1 and no file is
    // created.
    EXPECT_EQ(-1, view->savePicture(folder_.file("x.bin").c_str(), 9));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("x.bin")));
    EXPECT_EQ(drawingsOnly, ReadAll(eps));
}

TEST_F(ScenePhotoFilesTest, ThePhotoIsSavedAsABitmapOrAJpegOnly)
{
    view->photo.clear();
    view->photo.getPixels()[1] = 77;
    const std::string path = folder_.file("photo.bmp");
    // Format 4 is valid for a picture but not for the photo, and it is refused before any file is
    // made.
    EXPECT_EQ(-1, view->savePhoto(path.c_str(), 4));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(0, view->savePhoto(path.c_str(), 3));
    PHOTO_IMAGE back;
    ASSERT_TRUE(ReadPhotoFile(nullptr, path.c_str(), &back, PHOTO_FILE_BY_NAME));
    EXPECT_EQ(77, back.getPixel(1, 0));
    EXPECT_EQ(-2, view->savePhoto(folder_.file("no/such.bmp").c_str(), 3));
}

// ---- Save and load commands ------------------------------------------------------------------

TEST_F(ScenePhotoFilesTest, QuickSavesWithoutAStoredPathOpenTheirDialogs)
{
    EXPECT_NE(0, SaveSceneImage(panel));
    auto browsers = desktop_test::OpenPanels<FILE_BROWSER>();
    ASSERT_EQ(1u, browsers.size());
    // rfind with position 0 can match only at the start, so this tests the beginning of the title.
    EXPECT_EQ(0, std::string(browsers[0]->getTitle()).rfind("Save image from ", 0));
    EXPECT_TRUE(panel->sceneImagePath().empty());

    // The quick photo save takes its path from the photo's name, so the name is removed to force
    // the dialog.
    SetImageName(&view->photo, nullptr);
    EXPECT_NE(0, SaveScenePhoto(panel));
    // The first browser is still open, so the second command brings the count to two.
    EXPECT_EQ(2u, desktop_test::OpenPanels<FILE_BROWSER>().size());
}

TEST_F(ScenePhotoFilesTest, PathAndCodeAreKeptOnlyAfterASuccess)
{
    const std::string good = folder_.file("scene.svg");
    EXPECT_EQ(-1, SaveSceneImageAs(panel, good.c_str(), 9));
    EXPECT_TRUE(panel->sceneImagePath().empty());
    // The code a new panel starts with, bitmap; the refused 9 has not replaced it.
    EXPECT_EQ(3, panel->sceneImageCode());
    ASSERT_EQ(0, SaveSceneImageAs(panel, good.c_str(), 4));
    EXPECT_EQ(good, panel->sceneImagePath());
    EXPECT_EQ(4, panel->sceneImageCode());
    // Code 5 is valid but the folder does not exist: the failed write must leave both the path and
    // code 4 from the save before.
    EXPECT_EQ(-2, SaveSceneImageAs(panel, folder_.file("no/such.svg").c_str(), 5));
    EXPECT_EQ(good, panel->sceneImagePath());
    EXPECT_EQ(4, panel->sceneImageCode());
    // The quick form now writes there without a dialog.
    std::filesystem::remove(good);
    // The file was removed just before, so finding it again proves a new write to the stored path.
    EXPECT_EQ(0, SaveSceneImage(panel));
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());

    const std::string photo = folder_.file("shot.bmp");
    EXPECT_EQ(-1, SaveScenePhotoAs(panel, photo.c_str(), 5));
    EXPECT_EQ(0, SaveScenePhotoAs(panel, photo.c_str(), 3));
    // For the photo the stored path is the image name itself, and a failed save must not change
    // that either.
    EXPECT_STREQ(photo.c_str(), GetImageName(&view->photo));
    EXPECT_EQ(-2, SaveScenePhotoAs(panel, folder_.file("no/such.bmp").c_str(), 3));
    EXPECT_STREQ(photo.c_str(), GetImageName(&view->photo));
}

TEST_F(ScenePhotoFilesTest, Value30SavesThePictureAndKeepsThePathOnlyWhenWritten)
{
    const std::string bad = folder_.file("no/such.bmp");
    const char* text = bad.c_str();
    // Here a failure answers 1 and a success 0, not the negative codes of savePicture.
    EXPECT_EQ(1, scene->setValue(30, PROPERTY_TEXT, &text));
    EXPECT_TRUE(panel->sceneImagePath().empty());
    const std::string good = folder_.file("v30.bmp");
    // The value is passed as the address of this pointer, so it has to be set to the new string
    // before the second call.
    text = good.c_str();
    ASSERT_EQ(0, scene->setValue(30, PROPERTY_TEXT, &text));
    EXPECT_EQ(good, panel->sceneImagePath());
    EXPECT_EQ(3, panel->sceneImageCode());
    int width = 0, height = 0, length = 0;
    unsigned char block[200];
    ASSERT_EQ(1, ReadBitmapHeader(&width, &height, &length, block, sizeof block, good.c_str()));
    EXPECT_EQ(160, length);
}

TEST_F(ScenePhotoFilesTest, TheImageDialogWarnsAndStaysOpenOnAFailedWrite)
{
    FILE_BROWSER* b = SaveSceneImageDialog(panel);
    ASSERT_NE(nullptr, b);
    std::string where = folder_.path();
    // The browser is given its folder with backslashes, while the temporary folder's path uses
    // slashes.
    std::replace(where.begin(), where.end(), '/', '\\');
    FILE_BROWSER_VALUE v;
    v.text = where.c_str();
    ASSERT_EQ(0, FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT));
    b->nameField->setText("nosuch\\scene.bmp");
    b->okButton->click();
    auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_STREQ("Warning !", boxes[0]->getTitle());
    EXPECT_STREQ("Bad file name or disk error occured.", boxes[0]->getLine(0)->getText());
    EXPECT_EQ(1u, desktop_test::OpenPanels<FILE_BROWSER>().size());
    EXPECT_TRUE(panel->sceneImagePath().empty());
    // Removed so that the check after the second attempt sees only warnings raised by that
    // attempt.
    PANEL::destroy(boxes[0]);

    b->nameField->setText("scene.bmp");
    b->okButton->click();
    EXPECT_TRUE(desktop_test::OpenPanels<MESSAGE_BOX>().empty());
    EXPECT_TRUE(std::filesystem::exists(folder_.file("scene.bmp")));
    EXPECT_EQ(3, panel->sceneImageCode());
    // Only the file name is looked for, as the folder part went through the dialog in its
    // backslash form.
    EXPECT_NE(std::string::npos, panel->sceneImagePath().find("scene.bmp"));
}

TEST_F(ScenePhotoFilesTest, AnUppercaseBMPReadsLikeBmpAndTheQuickLoadUsesThePhotoName)
{
    PHOTO_IMAGE source;
    ASSERT_TRUE(source.resize(512, 512));
    source.clear();
    source.getPixels()[9] = 44;
    const std::string upper = folder_.file("SHOT.BMP");
    ASSERT_TRUE(WritePhotoFile(upper.c_str(), &source, PHOTO_FILE_BITMAP));
    SetImageName(&view->photo, upper.c_str());
    // Emptied after the file was written from another image, so the 44 can only come from loading.
    view->photo.clear();
    EXPECT_EQ(0, LoadScenePhotoAgain(panel));
    EXPECT_EQ(44, view->photo.getPixel(9, 0));
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
    // With the named file gone, the quick load falls back to the dialog and the photo loaded
    // before stays as it is.
    SetImageName(&view->photo, folder_.file("gone.bmp").c_str());
    EXPECT_NE(0, LoadScenePhotoAgain(panel));
    EXPECT_EQ(1u, desktop_test::OpenPanels<FILE_BROWSER>().size());
    EXPECT_EQ(44, view->photo.getPixel(9, 0));
}

}  // namespace scene_photo_files_test
