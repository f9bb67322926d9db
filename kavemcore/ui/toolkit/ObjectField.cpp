#include "ui/toolkit/ObjectField.h"

#include "mainlib/Events.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Panel.h"

#include <string>

namespace {

// Tells every list, object field and name watcher that shows the object of its new
// name. The controls are gathered by links first, so that one going away
// meanwhile is simply not reached.
void AnnounceRenameImpl(OBJECT* object)
{
    OBJECT collector;
    for (OBJECT_LINK* link = object->findLinkOfType(LIST_NODE_TYPE); link;
         link = object->findNextLinkOfType(LIST_NODE_TYPE, link)) {
        auto* node = static_cast<LIST_NODE*>(link->target());
        if (LIST_MODEL* model = node->model) {
            for (LIST_CONTROL* list = model->firstList(); list; list = model->nextList(list)) {
                if (!FindLinkTo(&collector, list)) {
                    LinkObjects(&collector, list);
                }
            }
        }
    }
    for (const int type : {static_cast<int>(OBJECT_FIELD_TYPE), static_cast<int>(NAME_WATCHER_TYPE)}) {
        for (OBJECT_LINK* link = object->findLinkOfType(type); link; link = object->findNextLinkOfType(type, link)) {
            if (!FindLinkTo(&collector, link->target()))
                LinkObjects(&collector, link->target());
        }
    }
    while (OBJECT_LINK* link = collector.firstLink()) {
        OBJECT* target = link->target();
        UnlinkObjects(&collector, target);
        if (target->getType() == LIST_CONTROL_TYPE) {
            static_cast<LIST_CONTROL*>(target)->refresh();
        } else if (target->getType() == OBJECT_FIELD_TYPE) {
            auto* field = static_cast<OBJECT_FIELD*>(target);
            field->updateText();
            field->refreshIfChanged();
        } else if (target->getType() == NAME_WATCHER_TYPE) {
            static_cast<NAME_WATCHER*>(target)->nameChanged(object);
        }
    }
}

void RenameAndAnnounce(OBJECT* object, const char* name)
{
    SetObjectName(object, name);
    RaiseEvent(EVENT_OBJECT_RENAMED, object);
}

constexpr int kObjectFieldLength = 40;

}  // namespace

void AnnounceObjectRename(OBJECT* object)
{
    AnnounceRenameImpl(object);
}

// ---- OBJECT_FIELD ---------------------------------------------------------------------------

OBJECT_FIELD::OBJECT_FIELD(EDIT_PANEL* panel, int x, int y, int width, OBJECT* object)
    : EDIT(panel, x, y, width, kObjectFieldLength, 0), nameRoutine(GetObjectName), renameRoutine(RenameAndAnnounce)
{
    setObject(object);
    updateText();
}

int OBJECT_FIELD::getType() const
{
    return OBJECT_FIELD_TYPE;
}

void OBJECT_FIELD::fireCallback()
{
    std::string name = EDIT::getValue();
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
        name.pop_back();
    }
    if (OBJECT* object = getObject(); object && renameRoutine) {
        renameRoutine(object, name.c_str());
    }
    EDIT::fireCallback();
}

void OBJECT_FIELD::setObject(OBJECT* object)
{
    // An object deleted since took its pair with it and may be gone.
    if (object_ && (!(OBJECT::flags & OBJECT_LINKS_CHANGED) || FindLinkTo(this, object_))) {
        UnlinkObjects(this, object_);
    }
    object_ = object;
    if (object_) {
        LinkObjects(this, object_);
    }
    OBJECT::flags &= ~OBJECT_LINKS_CHANGED;
}

OBJECT* OBJECT_FIELD::getObject()
{
    if (OBJECT::flags & OBJECT_LINKS_CHANGED) {
        if (object_ && !FindLinkTo(this, object_)) {
            object_ = nullptr;
        }
        OBJECT::flags &= ~OBJECT_LINKS_CHANGED;
    }
    return object_;
}

void OBJECT_FIELD::updateText()
{
    OBJECT* object = getObject();
    const char* name = nameRoutine && object ? nameRoutine(object) : nullptr;
    setText(name ? name : "");
}

void OBJECT_FIELD::refreshIfChanged()
{
    OBJECT* object = getObject();
    const char* name = nameRoutine && object ? nameRoutine(object) : nullptr;
    if (EDIT::getValue() != (name ? name : "")) {
        setText(name ? name : "");
    }
}
