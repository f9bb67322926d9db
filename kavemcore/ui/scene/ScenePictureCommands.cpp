/*
 * Saves a scene panel's picture or photo and loads a photo, either straight from the remembered
 * path or through the file browser. For a dialog, a small heap record travels with one callback,
 * which the browser calls to describe the dialog, to run the confirmed choice and to destroy the
 * record. Both routes meet in the functions that take a path and code, whose results 0, -1 and -2
 * select the warning or the fallback dialog.
 */
#include "ui/scene/ScenePictureCommands.h"

#include "Photo/PhotoImage.h"
#include "document/ObjectNames.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/MessageBox.h"

#include <string>

namespace {

constexpr const char* kSceneFileDiskError = "Bad file name or disk error occured.";

enum class SceneFileCommand { Image, Photo, Load };

// Holds the panel through a reference, so a panel closed while the browser is open reads as null
// instead of as a stale pointer.
struct SceneFileDialog {
    OBJECT_REF panel;
    SceneFileCommand command;
};

void SceneFileWarn(const char* text)
{
    ShowMessage("Warning !", text, "OK", nullptr, nullptr);
}

// Four fields, each ended by a line break, the last one too: for EPS they are "EPS", "*.eps",
// "Eps" and "5".
std::string SceneFileFilterLine(const char* label, const char* pattern, const char* extension, int code)
{
    return std::string(label) + "\n" + pattern + "\n" + extension + "\n" + std::to_string(code) + "\n";
}

void SceneFileAddFilter(FILE_DIALOG_SITE& site, const char* label, const char* pattern, const char* extension, int code)
{
    site.addFileType(SceneFileFilterLine(label, pattern, extension, code).c_str());
}

std::string SceneFileTitle(const char* lead, SCENE_HOST_PANEL* panel)
{
    const char* name = GetObjectName(panel);
    return std::string(lead) + (name ? name : "");
}

// The codes offered must stay within those the writers accept, 3, 4 and 5 for an image and 3 and
// 17 for a photo, or the choice ends in the format warning.
void SceneFileDescribe(FILE_DIALOG_SITE& site, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser, SceneFileCommand command,
              SCENE_HOST_PANEL* panel)
{
    switch (command) {
    case SceneFileCommand::Image:
        site.setTitle(SceneFileTitle("Save image from ", panel).c_str());
        SceneFileAddFilter(site, "Bitmap 8-bit (*.bmp)", "*.bmp", "Bmp", SCENE_FILE_BITMAP);
        SceneFileAddFilter(site, "EPS", "*.eps", "Eps", SCENE_FILE_EPS);
        SceneFileAddFilter(site, "Visible parts of objects in SVG", "*.svg", "svg", SCENE_FILE_SVG);
        break;
    case SceneFileCommand::Photo:
        site.setTitle(SceneFileTitle("Save photo from ", panel).c_str());
        SceneFileAddFilter(site, "Bitmap 8-bit (*.bmp)", "*.bmp", "Bmp", SCENE_FILE_BITMAP);
        SceneFileAddFilter(site, "JPEG (*.jpg)", "*.jpg", "Jpg", SCENE_FILE_JPEG);
        site.setListMode(true);
        break;
    case SceneFileCommand::Load:
        site.setTitle(SceneFileTitle("Load photo to ", panel).c_str());
        site.setButtonText("Open");
        BuildPhotoFileFilters(request, browser, true);
        site.setMustExist(true);
        site.setListMode(true);
        break;
    }
}

// The confirmed choice: 0 done, else the message was shown.
int SceneFileRun(FILE_DIALOG_SITE& site, SceneFileCommand command, SCENE_HOST_PANEL* panel)
{
    std::string path;
    // No path counts as done, so the callback does not refuse the dialog.
    if (!site.getPath(path))
        return 0;
    int code = 0;
    // Without a type number a save falls back to bitmap, which both save commands accept. A load
    // gets 0, which is passed on with the name and plays no part in reading the file.
    if (!site.getTypeNumber(code))
        code = command == SceneFileCommand::Load ? 0 : SCENE_FILE_BITMAP;
    if (command == SceneFileCommand::Load) {
        if (!LoadScenePhoto(panel->scene(), path.c_str())) {
            SceneFileWarn(kSceneFileDiskError);
            return -2;
        }
        panel->setPhotoName(path.c_str(), code);
        return 0;
    }
    const bool image = command == SceneFileCommand::Image;
    const int result = image ? SaveSceneImageAs(panel, path.c_str(), code) : SaveScenePhotoAs(panel, path.c_str(), code);
    // -1 is the refused format; every other non-zero result is reported as a file error.
    if (result == -1)
        SceneFileWarn(image ? "Scene cannot save image in selected format." : "Scene cannot save photo in selected format.");
    else if (result != 0)
        SceneFileWarn(kSceneFileDiskError);
    return result;
}

int SceneFileDialogCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* d = static_cast<SceneFileDialog*>(data);
    FILE_DIALOG_SITE site(request, browser);
    // Handled before the panel is looked up, because the record has to be freed even when the
    // panel has gone.
    if (kind == BROWSER_DESTROY) {
        delete d;
        return 0;
    }
    auto* panel = AsSceneHostPanel(d->panel.get());
    if (kind == BROWSER_DESCRIBE) {
        SceneFileDescribe(site, request, browser, d->command, panel);
        return 0;
    }
    if (kind != BROWSER_RUN || !panel)
        return 0;
    if (SceneFileRun(site, d->command, panel) != 0)
        site.refuse();
    return 0;
}

FILE_BROWSER* OpenSceneFileDialog(SCENE_HOST_PANEL* panel, SceneFileCommand command)
{
    if (!panel)
        return nullptr;
    return OpenFileDialog(&SceneFileDialogCallback, new SceneFileDialog{OBJECT_REF(panel), command});
}

}  // namespace

FILE_BROWSER* SaveSceneImageDialog(SCENE_HOST_PANEL* panel)
{
    return OpenSceneFileDialog(panel, SceneFileCommand::Image);
}

FILE_BROWSER* SaveScenePhotoDialog(SCENE_HOST_PANEL* panel)
{
    return OpenSceneFileDialog(panel, SceneFileCommand::Photo);
}

FILE_BROWSER* LoadScenePhotoDialog(SCENE_HOST_PANEL* panel)
{
    return OpenSceneFileDialog(panel, SceneFileCommand::Load);
}

// An empty path counts as a file failure, which sends SaveSceneImage to its dialog when no path is
// stored.
int SaveSceneImageAs(SCENE_HOST_PANEL* panel, const char* path, int code)
{
    if (!panel || !path || !*path)
        return -2;
    const int result = panel->view()->savePicture(path, code);
    if (result == 0)
        panel->setSceneImagePath(path, code);
    return result;
}

int SaveScenePhotoAs(SCENE_HOST_PANEL* panel, const char* path, int code)
{
    if (!panel || !path || !*path)
        return -2;
    // Tested before the view is asked, since the code may be the panel's stored one rather than a
    // choice from the save filters.
    if (code != SCENE_FILE_BITMAP && code != SCENE_FILE_JPEG)
        return -1;
    const int result = panel->view()->savePhoto(path, code);
    if (result == 0)
        panel->setPhotoName(path, code);
    return result;
}

int SaveSceneImage(SCENE_HOST_PANEL* panel)
{
    if (!panel)
        return -2;
    // The answer describes this first attempt; what the user then does in the dialog is not
    // reported back.
    const int result = SaveSceneImageAs(panel, panel->sceneImagePath().c_str(), panel->sceneImageCode());
    if (result != 0)
        SaveSceneImageDialog(panel);
    return result;
}

int SaveScenePhoto(SCENE_HOST_PANEL* panel)
{
    if (!panel)
        return -2;
    // The photo's object name serves as its path. A null name becomes an empty path, so the save
    // fails with -2 and the dialog opens.
    const char* name = GetImageName(&panel->view()->photo);
    const int result = SaveScenePhotoAs(panel, name ? name : "", panel->photoCode());
    if (result != 0)
        SaveScenePhotoDialog(panel);
    return result;
}

int LoadScenePhotoAgain(SCENE_HOST_PANEL* panel)
{
    if (!panel)
        return -2;
    const char* name = GetImageName(&panel->view()->photo);
    // The name belongs to the photo about to be replaced, so the load works from a copy.
    if (name && LoadScenePhoto(panel->scene(), std::string(name).c_str()))
        return 0;
    LoadScenePhotoDialog(panel);
    return -2;
}
