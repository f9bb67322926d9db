#include "ui/photo/PhotoViews.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFileList.h"
#include "mainlib/Object.h"
#include "mainlib/MainLoop.h"
#include "Photo/PhotoImage.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/Events.h"
#include "ui/toolkit/ListControl.h"

#include <vector>

// Drops on a view control are handled on a later turn of the main loop,
// after the drag has ended; a view deleted meanwhile is left alone.

namespace {

// The buttons word: a button down (bit 0 right, bit 2 left).
constexpr int kDropButtonsDown = 0x5;

// A dropped photo file on its way to a view: the view and a copy of the
// file's name.
class PhotoFileDrop : public OBJECT {
public:
    PhotoFileDrop(PHOTO_VIEW* view, const char* name) : view(view), name(StrDup(name)) {}
    ~PhotoFileDrop() override { delete[] name; }

    PHOTO_VIEW* view;
    char* name;
};

// Dropped objects on their way to a view's photo panel: each is linked to
// the record, so one deleted meanwhile is simply left out.
class ObjectListDrop : public OBJECT {
public:
    explicit ObjectListDrop(PHOTO_VIEW* view) : view(view) {}

    PHOTO_VIEW* view;
};

// Reads the file into the photo by its name's kind; the photo keeps its
// pixels when the file cannot be read.
void LoadPhotoFromFile(PHOTO* photo, const char* name)
{
    PHOTO_IMAGE image;
    if (!ReadPhotoFile(nullptr, name, &image, PHOTO_FILE_BY_NAME)) {
        error_printf("Cannot read photo file %s\n", name ? name : "");
        return;
    }
    CopyImage(photo, &image);
}

void RunPhotoFileDrop(void* data)
{
    auto* drop = static_cast<PhotoFileDrop*>(data);
    PHOTO_VIEW* view = drop->view;
    if (!IsPhotoView(view))
        return;
    SetImageName(view->photo, drop->name);
    if (PhotoPanelLink* panel = FindPhotoPanel(view->photo)) {
        RaiseEvent(EVENT_PHOTO_CHANGED, view->photo);
        panel->photoCommand(2);
        return;
    }
    view->mode = 16;
    LoadPhotoFromFile(view->photo, drop->name);
    view->changeFlags |= 1;
}

void RunObjectListDrop(void* data)
{
    auto* drop = static_cast<ObjectListDrop*>(data);
    if (!IsPhotoView(drop->view))
        return;
    PhotoPanelLink* panel = FindPhotoPanel(drop->view->photo);
    if (!panel)
        return;
    // Oldest link first: the order the objects were dragged in.
    std::vector<OBJECT*> objects;
    for (OBJECT_LINK* link = drop->firstLink(); link; link = link->next())
        objects.push_back(link->target());
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        panel->addEntry(*it);
    panel->raiseWindow();
}

}  // namespace

int PHOTO_VIEW_CONTROL::drop(OBJECT* dragged, int flags)
{
    if (!dragged)
        return 0;
    const int type = dragged->getType();
    if (type != PHOTO_FILE_ENTRY_TYPE && type != LIST_MODEL_TYPE)
        return 0;
    // Still hovering: the drag cursors show it.
    if (flags & kDropButtonsDown)
        return 1;
    if (!view_)
        return 1;
    if (type == PHOTO_FILE_ENTRY_TYPE) {
        PostCall(&RunPhotoFileDrop, nullptr, new PhotoFileDrop(view_, dragged->getName()));
        return 1;
    }
    auto* record = new ObjectListDrop(view_);
    const auto* list = static_cast<const LIST_MODEL*>(dragged);
    for (LIST_NODE* node = list->firstSelected(); node; node = list->nextSelected(node))
        if (OBJECT* object = node->getObject())
            LinkObjects(record, object);
    PostCall(&RunObjectListDrop, nullptr, record);
    return 1;
}
