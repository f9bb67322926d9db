/*
 * Finds the host interface behind a marking panel through an installed resolver function, so that
 * nothing here depends on the class that implements it.
 */
#include "Marking/solution/MarkingHost.h"

#include "glue_vc/HookTable.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"

#include <atomic>

namespace {

std::atomic<MARKING_HOST_OF> gResolver{nullptr};

}  // namespace

const HookEntry kHookMarkingHost("MarkingHost", [] { return gResolver.load() != nullptr; });

int IsMarkingPanel(const OBJECT* object)
{
    return object && object->getType() == MARKING_PANEL_TYPE;
}

void SetMarkingHostResolver(MARKING_HOST_OF resolve)
{
    gResolver.store(resolve);
}

MARKING_HOST* MarkingHostOf(OBJECT* object)
{
    // Loaded once, so the pointer tested is also the one called, even if another is stored in
    // between.
    const MARKING_HOST_OF resolve = gResolver.load();
    return resolve && IsMarkingPanel(object) ? resolve(object) : nullptr;
}

MARKING_HOST* GetMarkingHost()
{
    OBJECT_LINK* link = PanelList.findLinkOfType(MARKING_PANEL_TYPE);
    return link ? MarkingHostOf(link->target()) : nullptr;
}
