/*
 * Moves the wizard through the steps around the background picture, each of them working on the
 * photo of the current scene. A step's runStep() answers the page to show next, or the step itself
 * when something is missing or fails, so the user stays and reads the message. PHOTO_FILE_STEP
 * fills the scene photo from a file and then runs the starter; BACKGROUND_RESULT_STEP saves the
 * scene photo under the name kept in the zoom values and asks its continuation for the next page.
 */
#include "ui/station/BackgroundSteps.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "platform/Paths.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <optional>

namespace {

int ResultBoxToggled(void* step)
{
    // nextText() depends on the box, so the listener has to hear of each toggle.
    static_cast<BACKGROUND_RESULT_STEP*>(step)->link.notify(static_cast<BACKGROUND_RESULT_STEP*>(step));
    return 0;
}

}  // namespace

PHOTO_IMAGE* CurrentScenePhoto()
{
    SCENE_PANEL* scene = CurrentScene();
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    return picture && picture->getType() == PHOTO_IMAGE_TYPE ? static_cast<PHOTO_IMAGE*>(picture) : nullptr;
}

std::string DataFileToRead(const char* name)
{
    // name must not be null, since a std::string is built from it when nothing is found; the
    // background page tests it before calling.
    if (const std::optional<std::string> found = platform::findDataFile(name))
        return *found;
    return name;
}

// ---- HEADER_STEP -----------------------------------------------------------------------------

HEADER_STEP::HEADER_STEP(const char* title, const char* description, Tune_Process* starter, WIZARD_STEP* nextPage)
    : TUNE_STEP(title, description), nextPage(nextPage), starter(starter)
{
}

WIZARD_STEP* HEADER_STEP::startAndGo()
{
    // A starter that refuses keeps the wizard on this step, and Next can be pressed again.
    if (!starter || starter->RunProcess())
        return nextPage;
    return this;
}

WIZARD_STEP* HEADER_STEP::runStep()
{
    return startAndGo();
}

// ---- PHOTO_FILE_STEP -------------------------------------------------------------------------

PHOTO_FILE_STEP::PHOTO_FILE_STEP(Tune_Process* starter, WIZARD_STEP* nextPage)
    : HEADER_STEP("Find background and 2D-transformation.", "Select the file containing background image.", starter,
                  nextPage),
      file(FILE_PAGE_BITMAP, "Photo source:", "", "Select the file containing background image.", 492, false),
      messages(300, 2)
{
}

void PHOTO_FILE_STEP::create(EDIT_PANEL* frame)
{
    HEADER_STEP::create(frame);
    file.create(frame);
    // Changes of the file page arrive in pageChanged(), which passes them on as this step's own,
    // so that buttonFlags() can be asked again.
    file.setListener(this);
    messages.create(frame);
}

void PHOTO_FILE_STEP::attach(EDIT_PANEL* frame)
{
    HEADER_STEP::attach(frame);
    file.attach(frame);
    messages.attach(frame);
}

void PHOTO_FILE_STEP::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    file.layout(place, x, y + groupY + 130, data);
    messages.layout(place, x + 120, y + groupY + 40, data);
    HEADER_STEP::layout(place, x, y, data);
}

void PHOTO_FILE_STEP::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    HEADER_STEP::forEachControl(fn, data);
    file.forEachControl(fn, data);
    messages.forEachControl(fn, data);
}

int PHOTO_FILE_STEP::buttonFlags()
{
    // The two values differ in one bit, 0x20, which is Next: 0xFC - 0x20 = 0xDC.
    chosen = !file.getPath().empty();
    return chosen ? 0xFC : 0xDC;
}

WIZARD_STEP* PHOTO_FILE_STEP::runStep()
{
    if (file.getPath().empty()) {
        messages.setLine(-1, "Select file and press next to continue.");
        return this;
    }
    SCENE_PANEL* scene = CurrentScene();
    if (!scene) {
        messages.setLine(-1, "Not found active scene.");
        messages.setLine(-1, "Activate scene and press next to continue.");
        return this;
    }
    // There is a scene at this point, so null means that it has no picture or one of another type.
    PHOTO_IMAGE* photo = CurrentScenePhoto();
    if (!photo) {
        messages.setLine(-1, "Could not load photo to active scene.");
        messages.setLine(-1, "Unknown scene type.");
        return this;
    }
    // The file is read straight into the photo the scene already holds, so no picture has to be
    // handed over, but the view must be reset and redrawn afterwards.
    if (!ReadPhotoBitmap(file.getPath().c_str(), photo)) {
        messages.setLine(-1, "Could not load photo to active scene.");
        messages.setLine(-1, "Unknown file type.");
        return this;
    }
    scene->resetView(nullptr, 7);
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
    // The starter comes last because its process is to find the new picture in the scene. If it
    // refuses, the step stays and the loaded picture remains.
    return startAndGo();
}

// ---- BACKGROUND_RESULT_STEP ------------------------------------------------------------------

BACKGROUND_RESULT_STEP::BACKGROUND_RESULT_STEP(STEP_CONTINUATION* continuation)
    : HEADER_STEP("The results of calculating background image.",
                  "Please confirm to set and use the obtained background."),
      continuation(continuation), messages(400, 8)
{
}

BACKGROUND_RESULT_STEP::~BACKGROUND_RESULT_STEP()
{
    // Null when create() never ran, which delete accepts.
    delete box;
}

void BACKGROUND_RESULT_STEP::create(EDIT_PANEL* frame)
{
    HEADER_STEP::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &ResultBoxToggled, &ResultBoxToggled, this, "Set the obtained background.");
    // Starts pressed, so Next saves the background unless the user clears the box.
    box->setState(WIDGET_PRESSED);
    group.addControl(box, 24, 32);
    messages.create(frame);
}

void BACKGROUND_RESULT_STEP::attach(EDIT_PANEL* frame)
{
    HEADER_STEP::attach(frame);
    messages.attach(frame);
}

void BACKGROUND_RESULT_STEP::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    messages.layout(place, x + 24, y + groupY + 60, data);
    HEADER_STEP::layout(place, x, y, data);
}

void BACKGROUND_RESULT_STEP::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    HEADER_STEP::forEachControl(fn, data);
    messages.forEachControl(fn, data);
}

bool BACKGROUND_RESULT_STEP::checked() const
{
    return box && box->isChecked();
}

WIZARD_STEP* BACKGROUND_RESULT_STEP::runStep()
{
    if (checked()) {
        messages.clearLines();
        PHOTO_IMAGE* photo = CurrentScenePhoto();
        if (!photo) {
            messages.setLine(-1, "Not found active scene or unknown photo format.");
            return this;
        }
        ZOOM_REFERENCE zoom;
        const char* name = nullptr;
        // A read answer of 0 is success. The name is tested before it is used, and it goes through
        // the output path here, while reading goes through DataFileToRead().
        if (zoom.read(12, PROPERTY_TEXT, &name) != 0 || !name || !*name ||
            !WritePhotoBitmap(platform::outputFilePath(name).c_str(), photo)) {
            messages.setLine(-1, "Could not save background image.");
            return this;
        }
        // Value 19 is zeroed only once the picture has been written; a failed save has returned
        // above and leaves it as it was.
        int zero = 0;
        zoom.write(19, PROPERTY_INT, &zero);
    }
    // Set and Skip both pass 0, so the argument does not tell the continuation which was chosen.
    // Without a continuation there is no next page.
    return continuation ? continuation->nextPage(0) : nullptr;
}
