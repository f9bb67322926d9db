/*
 * Lists the photo files of the folder, marks those belonging to the project, and lets the user
 * preview, drag, add or remove them. A selection change is posted to the main loop, which then
 * shows the first chosen photo and sets the two buttons. Adding and removing change the shared
 * project list by name and then ask for a refresh of the open panels. Open panels are found
 * through PhotoListPanelRegistry, which each one joins in its constructor.
 */
#include "ui/scene/PhotoListPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFileList.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoName.h"
#include "Photo/ProjectPhotoList.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseChain.h"
#include "mainlib/SharedPicture.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <vector>

// Initialised at compile time, so it is ready before any constructor of another static object
// runs.
constinit OBJECT PhotoListPanelRegistry;

namespace {

constexpr int kPhotoListPreviewIndex = 4;  // 128 x 128

// The name button: shows the chosen name; a press drags the panel's photo
// name.
class PhotoNameButton : public BITMAP_CONTROL {
public:
    PhotoNameButton(DesktopWindow* window, PHOTO_LIST_PANEL* panel)
        : BITMAP_CONTROL(window, 116, 222, 132, 24), panel_(panel)
    {
    }
    int onMouse(WINDOW_MOUSE_EVENT* event) override
    {
        // A drag starts only with a non-empty name; without a chosen photo the press does nothing.
        if ((event->buttons & MOUSE_LEFT_DOWN) && panel_->photoName && panel_->photoName->getName() &&
            *panel_->photoName->getName())
            StartDrag(panel_->photoName);
        return 1;
    }

private:
    PHOTO_LIST_PANEL* panel_;
};

// Collects the panels first, so that callers can refresh them without walking the registry's links
// meanwhile.
std::vector<PHOTO_LIST_PANEL*> OpenPhotoListPanels()
{
    std::vector<PHOTO_LIST_PANEL*> open;
    for (OBJECT_LINK* l = PhotoListPanelRegistry.firstLink(); l; l = l->next())
        if (auto* p = dynamic_cast<PHOTO_LIST_PANEL*>(l->target()))
            open.push_back(p);
    return open;
}

void PhotoListSelectionLater(void* data)
{
    // The panel may have closed between the post and this call; the reference then gives null and
    // nothing happens.
    if (auto* panel = dynamic_cast<PHOTO_LIST_PANEL*>(static_cast<OBJECT_REF*>(data)->get()))
        panel->selectionChanged();
}

void PhotoListSelectionPosted(void* panel)
{
    PostCall(&PhotoListSelectionLater, nullptr, new OBJECT_REF(static_cast<PHOTO_LIST_PANEL*>(panel)));
}

int PhotoListAllSwitched(void* panel)
{
    static_cast<PHOTO_LIST_PANEL*>(panel)->refresh();
    static_cast<PHOTO_LIST_PANEL*>(panel)->list->redrawRows();
    return 0;
}

// The preview box needs no action when switched, because showPhoto reads its state at the next
// selection.
int PhotoListNoAction(void*)
{
    return 0;
}

int PhotoListAddClicked(void* panel)
{
    static_cast<PHOTO_LIST_PANEL*>(panel)->addChosen();
    return 0;
}

int PhotoListRemoveClicked(void* panel)
{
    static_cast<PHOTO_LIST_PANEL*>(panel)->removeChosen();
    return 0;
}

BITMAP_CONTROL* PhotoListButton(DesktopWindow* w, int x, const char* text, WIDGET_CALLBACK click, void* panel,
                                const char* tip)
{
    auto* button = new BITMAP_CONTROL(w, x, 196, 66, 24, click, panel);
    button->setText(text);
    button->tipText = tip;
    // Nothing is selected at the start; selectionChanged enables the button when it applies.
    button->enable(false);
    button->attach();
    return button;
}

bool InProject(OBJECT* entry)
{
    // Membership goes by name, not by object, and a null entry is never in the project.
    return entry && GetProjectPhotoList()->find(entry->getName()) != nullptr;
}

void SetEnabled(BITMAP_CONTROL* button, bool on)
{
    if (((button->flags & WIDGET_DISABLED) == 0) != on)
        button->enable(on);
}

// The name's photo at one quarter in the view's palette greys; black for
// a file that does not read.
void PreviewPhotoFile(IMAGE_VIEW* view, const char* name)
{
    PHOTO_IMAGE photo;
    photo.resize(512, 512);
    photo.clear();
    // A null name skips the reading and stays black. After a failed read the photo is cleared
    // again, so no partly read picture is shown.
    if (name && !ReadPhotoBitmap(name, &photo))
        photo.clear();
    view->showObject(&photo);
    GRAY_IMAGE* image = view->getImage();
    const unsigned char* greys = GreyToPaletteMap();
    unsigned char* p = image->pixels();
    // The image is converted in place, so this must run exactly once for each showObject; a second
    // pass would look up values that are already palette indexes.
    for (long i = 0, n = static_cast<long>(image->width) * image->height; i < n; ++i)
        p[i] = greys[p[i]];
}

void OpenPhotoListItem()
{
    OpenPhotoListPanel();
}

}  // namespace

PHOTO_LIST_PANEL::PHOTO_LIST_PANEL(int x, int y)
    : EDIT_PANEL(&PhotoListPanelRegistry, x - 66, y - 8, PHOTO_LIST_PANEL_SIDE, PHOTO_LIST_PANEL_SIDE, "PHOTO"),
      photoName(new PHOTO_NAME(nullptr))
{
    LinkObjects(this, photoName);
    DesktopWindow* w = window;
    // Check boxes: their picture shows the tick.
    all = new SMALL_CHECK_BOX(w, 8, 38, &PhotoListAllSwitched, &PhotoListAllSwitched, this);
    all->tipText = "On: every photo file of the folder; off: the project's only";
    all->attach();
    new TEXT_LABEL(w, 26, 38, "All");
    previewToCurrent = new SMALL_CHECK_BOX(w, 116, 38, &PhotoListNoAction, &PhotoListNoAction, this);
    previewToCurrent->tipText = "On: a chosen photo goes to the current object; off: to the preview";
    previewToCurrent->attach();
    new TEXT_LABEL(w, 134, 38, "Preview:");
    // Made before the list, which takes it as an argument.
    mask = new EDIT(this, 8, 222, 106, "*.*", 14, 0);
    rows = new LIST_MODEL();
    list = new LIST_CONTROL(this, 10, 58, 104, 10, mask);
    list->setModel(rows);
    list->setCallback(&PhotoListSelectionPosted, this);
    preview = new IMAGE_VIEW(w, 114, 54, kPhotoListPreviewIndex);
    nameButton = new PhotoNameButton(w, this);
    nameButton->tipText = "The chosen photo's name: drag it onto a scene";
    nameButton->attach();
    addButton = PhotoListButton(w, 116, "Add", &PhotoListAddClicked, this, "Add the chosen photo files to the project");
    removeButton =
        PhotoListButton(w, 182, "Remove", &PhotoListRemoveClicked, this, "Take the chosen photo files out of the project");
    PreviewPhotoFile(preview, nullptr);
    // Comes last because it uses the All box, the rows and the list.
    refresh();
}

PHOTO_LIST_PANEL::~PHOTO_LIST_PANEL()
{
    // The list control goes before the model it shows.
    delete list;
    rows->clear();
    delete rows;
    delete preview;
}

void PHOTO_LIST_PANEL::refresh()
{
    rows->clear();
    const bool showAll = all->isChecked();
    std::vector<OBJECT*> entries;
    {
        // The lock covers only the walk over the registry's links; project look-ups and row
        // changes follow once it is released.
        LINK_LOCK hold;
        for (OBJECT_LINK* l = PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE); l;
             l = PhotoFileRegistry.findNextLinkOfType(PHOTO_FILE_ENTRY_TYPE, l))
            entries.push_back(l->target());
    }
    for (OBJECT* entry : entries) {
        // With files A, B and C and only B in the project, All off lists B alone; All on lists all
        // three, with B in the project colours.
        if (InProject(entry))
            rows->add(entry)->setColors(PHOTO_LIST_PROJECT_TEXT, PHOTO_LIST_PROJECT_BACKGROUND);
        else if (showAll)
            rows->add(entry);
    }
    list->updateRows();
}

void PHOTO_LIST_PANEL::selectionChanged()
{
    LIST_NODE* first = rows->firstSelected();
    OBJECT* chosen = first ? first->getObject() : nullptr;
    showPhoto(chosen && chosen->getType() == PHOTO_FILE_ENTRY_TYPE ? chosen->getName() : nullptr);
    int found = 0;
    // Bit 1 means a chosen file outside the project, bit 2 one inside it. One of each gives 1 | 2
    // = 3, which enables both buttons and ends the loop early; an empty selection gives 0 and
    // disables both.
    for (LIST_NODE* n = first; n && found != 3; n = rows->nextSelected(n))
        found |= InProject(n->getObject()) ? 2 : 1;
    SetEnabled(addButton, (found & 1) != 0);
    SetEnabled(removeButton, (found & 2) != 0);
}

void PHOTO_LIST_PANEL::showPhoto(const char* name)
{
    photoName->setName(name);
    // The preview is also the fallback: it is used when the box is off or when the current object
    // cannot take a photo. When that object does take it, the preview keeps its earlier picture.
    if (!previewToCurrent->isChecked() || !ShowPhotoInCurrentObject(name)) {
        PreviewPhotoFile(preview, name);
        preview->redraw();
    }
    nameButton->setText(name ? name : "");
}

void PHOTO_LIST_PANEL::addChosen()
{
    // The names are copied out before the project list changes, so neither the walk over the rows
    // nor the strings depend on what addName does.
    std::vector<std::string> names;
    for (LIST_NODE* n = rows->firstSelected(); n; n = rows->nextSelected(n))
        if (OBJECT* o = n->getObject(); o && o->getType() == PHOTO_FILE_ENTRY_TYPE && !InProject(o))
            names.emplace_back(o->getName() ? o->getName() : "");
    for (const std::string& name : names)
        GetProjectPhotoList()->addName(name.c_str());
    if (!names.empty())
        RefreshPhotoListPanels();
}

void PHOTO_LIST_PANEL::removeChosen()
{
    std::vector<std::string> names;
    // No type test is needed here, as InProject already refuses null and names the project does
    // not have.
    for (LIST_NODE* n = rows->firstSelected(); n; n = rows->nextSelected(n))
        if (OBJECT* o = n->getObject(); InProject(o))
            names.emplace_back(o->getName() ? o->getName() : "");
    for (const std::string& name : names)
        GetProjectPhotoList()->removeName(name.c_str());
    if (!names.empty())
        RefreshPhotoListPanels();
}

PHOTO_LIST_PANEL* OpenPhotoListPanel()
{
    // The folder is scanned only if that has not been done yet, and before the constructor fills
    // its rows. Each call opens another panel.
    if (!IsPhotoFolderScanned())
        ScanPhotoFolder();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new PHOTO_LIST_PANEL(x, y);
    panel->show(1);
    return panel;
}

void RefreshOpenPhotoListPanels()
{
    for (PHOTO_LIST_PANEL* panel : OpenPhotoListPanels()) {
        panel->refresh();
        panel->list->redrawRows();
    }
}

// Returns 1 only when the current object took the photo, and 0 tells showPhoto to use the preview.
// For a scene the target is its picture, otherwise the current object itself, and it must be a
// photo or a photo image.
int ShowPhotoInCurrentObject(const char* name)
{
    OBJECT* current = GetCurrentObject();
    if (!current)
        return 0;
    SCENE_PANEL* scene = AsScenePanel(current);
    OBJECT* holder = scene ? scene->getPicture() : current;
    const int type = holder ? holder->getType() : 0;
    if (type != PHOTO_TYPE && type != PHOTO_IMAGE_TYPE)
        return 0;
    const int kind = name ? PHOTO_KIND_LOAD : PHOTO_KIND_CLEAR;
    // The name is set before the command runs, because the command receives only the holder and
    // the kind. A null name selects the clearing kind.
    SetImageName(holder, name);
    if (scene)
        scene->photoCommand(holder, kind);
    else
        RunPhotoCommandOnImage(holder, kind, nullptr, 0, 0);
    return 1;
}

void InstallPhotoListPanel()
{
    // Installs the function that refreshes the open panels, so the photo list code can reach them
    // without knowing this panel class.
    SetPhotoListRefresh(&RefreshOpenPhotoListPanels);
    SetWorkspaceAction("Photo...", &OpenPhotoListItem, "The photo files of the folder and of the project");
}
