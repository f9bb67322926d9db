/*
 * Changes bit 0 of one shared word before raising the event, even when the bit stays as it was.
 */
#include "ui/station/LinkOption.h"

#include "mainlib/Events.h"

namespace {

int gLinkOption = 0;

}  // namespace

int GetLinkOption() { return gLinkOption; }

void SetLinkOption()
{
    gLinkOption |= LINK_OPTION_MOVE_LINKED;
    RaiseEvent(EVENT_LINK_OPTION, nullptr);
}

void ClearLinkOption()
{
    gLinkOption &= ~LINK_OPTION_MOVE_LINKED;
    RaiseEvent(EVENT_LINK_OPTION, nullptr);
}
