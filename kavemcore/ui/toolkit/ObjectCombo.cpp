#include "ui/toolkit/ObjectCombo.h"

#include "Photo/ObjectDrag.h"
#include "mainlib/Stream.h"
#include "glue_vc/PtrArray.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>

namespace {

constexpr int kComboCtrlFlags = 0xC;

// One history entry of the context menu.
struct HISTORY_CHOICE {
    HISTORY_CHOICE(OBJECT_COMBO* c, OBJECT* object) : combo(c), target(object) {}
    OBJECT_COMBO* combo;
    OBJECT_REF target;
};

void ChooseFromHistory(void* argument)
{
    auto* choice = static_cast<HISTORY_CHOICE*>(argument);
    choice->combo->selectByUser(choice->target.get());
}

// Keeps the menu's choices alive as long as the menu.
class CHOICE_HOLDER : public OBJECT {
public:
    CHOICE_HOLDER() : OBJECT(1) {}
    std::vector<std::unique_ptr<HISTORY_CHOICE>> choices;
};

}  // namespace

OBJECT_COMBO::OBJECT_COMBO(EDIT_PANEL* panel, int x, int y, int width) : OBJECT_FIELD(panel, x, y, width, nullptr)
{
    setContextMenu(&OBJECT_COMBO::fillHistoryMenu, this);
}

OBJECT_COMBO::~OBJECT_COMBO() = default;

void OBJECT_COMBO::select(OBJECT* object, bool dropPrevious, bool callBack)
{
    OBJECT* previous = getObject();
    if (object == previous) {
        return;
    }
    removeFromHistory(object);
    if (dropPrevious && previous) {
        removeFromHistory(previous);
    }
    if (object) {
        history_.insert(history_.begin(), std::make_unique<OBJECT_REF>(object));
    }
    setObject(object);
    if (callBack && selectCallback) {
        selectCallback(selectArgument, object);
    }
    updateText();
}

void OBJECT_COMBO::selectByUser(OBJECT* object)
{
    selectByUser(object, getkeyflags());
}

void OBJECT_COMBO::selectByUser(OBJECT* object, int keyFlags)
{
    select(object, (keyFlags & kComboCtrlFlags) != 0, true);
}

void OBJECT_COMBO::removeFromHistory(OBJECT* object)
{
    std::erase_if(history_, [object](const std::unique_ptr<OBJECT_REF>& ref) {
        OBJECT* target = ref->get();
        return !target || target == object;
    });
}

void OBJECT_COMBO::setSelectCallback(SELECT_CALLBACK callback, void* argument)
{
    selectCallback = callback;
    selectArgument = argument;
}

void OBJECT_COMBO::addFilter(FILTER filter)
{
    if (filter) {
        filters_.push_back(filter);
    }
}

bool OBJECT_COMBO::accepts(const OBJECT* object) const
{
    return filters_.empty() ||
           std::any_of(filters_.begin(), filters_.end(), [object](FILTER f) { return f(object) != 0; });
}

std::vector<OBJECT*> OBJECT_COMBO::history() const
{
    std::vector<OBJECT*> out;
    for (const auto& ref : history_) {
        if (OBJECT* target = ref->get()) {
            out.push_back(target);
        }
    }
    return out;
}

int OBJECT_COMBO::historySize(STREAM& stream) const
{
    int size = 4;
    for (OBJECT* object : history())
        size += stream.sizeofObjectRef(object);
    return size;
}

void OBJECT_COMBO::save(STREAM& stream) const
{
    const std::vector<OBJECT*> objects = history();
    WriteI32(stream, static_cast<int32_t>(objects.size()));
    for (OBJECT* object : objects)
        stream.writeObjectRef(object);
}

void OBJECT_COMBO::load(STREAM& stream)
{
    PtrArray objects;
    LoadObjectRefList(stream, &objects);
    history_.clear();
    for (int i = 0; i < objects.getCount(); ++i)
        if (auto* object = static_cast<OBJECT*>(objects.get(i)))
            history_.push_back(std::make_unique<OBJECT_REF>(object));
    setObject(objects.getCount() > 0 ? static_cast<OBJECT*>(objects.get(0)) : nullptr);
    updateText();
}

int OBJECT_COMBO::onDrop(WINDOW_MOUSE_EVENT* event)
{
    OBJECT* dragged = GetDraggedObject();
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    const bool released = (event->buttons & MOUSE_ANY_DOWN) == 0;
    if (dropHandler_) {
        const int taken = dropHandler_(this, dragged, released ? 1 : 0, event->keyFlags);
        if (!released && taken)
            SetMouseCursor(GetDropCursor(0));
        return taken;
    }
    auto* model = static_cast<LIST_MODEL*>(dragged);
    std::vector<OBJECT*> accepted;
    for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
        if (OBJECT* object = n->getObject(); object && !filters_.empty() && accepts(object))
            accepted.push_back(object);
    if (!released) {
        if (accepted.empty())
            return 0;
        SetMouseCursor(GetDropCursor((event->keyFlags & kComboCtrlFlags) ? 1 : 0));
        return 1;
    }
    if (accepted.empty()) {
        selectByUser(nullptr, event->keyFlags);
        return 1;
    }
    for (OBJECT* object : accepted)
        selectByUser(object, event->keyFlags);
    return 1;
}

void OBJECT_COMBO::fillHistoryMenu(MENU* menu, void* argument)
{
    auto* combo = static_cast<OBJECT_COMBO*>(argument);
    auto* holder = new CHOICE_HOLDER;
    menu->addDependent(holder);
    OBJECT* current = combo->getObject();
    auto add = [&](OBJECT* object) {
        auto choice = std::make_unique<HISTORY_CHOICE>(combo, object);
        const char* name = object ? GetObjectName(object) : nullptr;
        menu->addItem(&ChooseFromHistory, choice.get(), name ? name : "", object == current ? MENU_ITEM_EMPHASISED : 0);
        holder->choices.push_back(std::move(choice));
    };
    // The history never holds null: an empty field lists it once.
    if (!current)
        add(nullptr);
    for (OBJECT* object : combo->history())
        add(object);
}

int LoadObjectRefList(STREAM& stream, PtrArray* list)
{
    const uint32_t count = stream.readCount(4);
    for (uint32_t i = 0; i < count; ++i) {
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        if (list)
            list->add(object);
    }
    return static_cast<int>(count);
}

void UpdateFieldTextIfAny(OBJECT_FIELD* field)
{
    if (field)
        field->updateText();
}
