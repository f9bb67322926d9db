/*
 * Registers the method types that can be stored, opens a method's option panel and loads methods
 * through the project-file browser. A load request lives on the heap, because the browser calls
 * back after LoadMethodFromFile has returned, and it ends with the close event.
 */
#include "Marking/programs/MethodFiles.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "document/OptimizationMethod.h"
#include "document/TypeRegistry.h"
#include "Marking/programs/AppraiserMethod.h"
#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/OptimizeMethod.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "mainlib/Desktop.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEditorPanel.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/Panel.h"

namespace {

// Lives until the browser closes.
struct MethodLoad {
    METHOD_LOAD_HANDLER handler;
    void* user;
    MethodFileFilter filter;
};

int MethodLoadEvent(int kind, OBJECT* object, void* data)
{
    auto* load = static_cast<MethodLoad*>(data);
    const int answer = load->handler ? load->handler(kind, object, load->user) : 1;
    // Kind 3 is the close and the last use of the request. The handler hears of it first, while
    // its user pointer can still be read, and its answer is replaced by 1.
    if (kind == 3) {
        delete load;
        return 1;
    }
    return answer;
}

template <class T>
OBJECT* NewStoredMethod()
{
    return new T;
}

}  // namespace

void RegisterMethodTypes()
{
    // This has to run before a record with these types is read: MakeMethodOfType gives null for an
    // unregistered code, and the program reader then skips the step or throws.
    RegisterObjectType(&NewStoredMethod<FULL_OPTIMIZATION_METHOD>, FULL_OPTIMIZATION_METHOD_TYPE, "Full optimization",
                       0);
    RegisterObjectType(&NewStoredMethod<FindDiamondMethod>, FIND_DIAMOND_METHOD_TYPE, "Method find diamond", 0);
    RegisterObjectType(&NewStoredMethod<APPRAISER_METHOD>, APPRAISER_METHOD_TYPE, "Appraiser", 0);
    RegisterMethodType(&NewStoredMethod<OPTIMIZE_METHOD>, nullptr, OPTIMIZE_METHOD_TYPE, "Program");
    RegisterMethodType(&NewStoredMethod<OPTIMIZE_AND_DRAW_METHOD>, nullptr, OPTIMIZE_AND_DRAW_METHOD_TYPE,
                       "Optimize and draw");
    RegisterSetTwoDiamondsMethod();
}

int MethodFileFilter::filter(int type) { return type == FULL_OPTIMIZATION_METHOD_TYPE || type == 0x181E ? type : 0; }

void OpenMethodOptions(OBJECT_FIELD* field)
{
    OBJECT* object = field ? field->getObject() : nullptr;
    if (!IsOptimizationMethod(object))
        return;
    OpenMethodPanel(static_cast<OPTIMIZATION_METHOD*>(object));
}

void OpenMethodPanel(OPTIMIZATION_METHOD* method)
{
    if (!method)
        return;
    if (OBJECT* open = method->optionPanel()) {
        FlashPanel(static_cast<PANEL*>(open));
        return;
    }
    OBJECT_EDITOR_PANEL* panel = method->makeOptionPanel();
    if (!panel)
        return;
    // The method learns of its panel before the panel is shown, so a further call flashes this one
    // instead of making a second.
    method->setOptionPanel(panel);
    RepaintDesktop();
    panel->show(1);
    panel->chooser->selectByUser(method);
}

FILE_BROWSER* LoadMethodFromFile(METHOD_LOAD_HANDLER handler, void* user)
{
    // The filter is part of the request, so the address given to the browser stays valid as long
    // as the request does.
    auto* load = new MethodLoad{handler, user, {}};
    return OpenFileDialogWithHandler(&MethodLoadEvent, &load->filter, load, "Load method from file");
}
