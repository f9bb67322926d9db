#pragma once
// The laser's readiness before burning: the cabinet door closed and the
// marking laser warmed up (power supply, temperature mode, the laser
// output), and the message host through which a burning worker shows the
// messages of that check.

#include "KavemApi.h"

// Messages shown from any thread on the main thread.
class KAVEM_API MESSAGE_HOST {
public:
    virtual ~MESSAGE_HOST() = default;
    // A message panel that closes after timeoutMs or when closed; returns
    // once it is closed.
    virtual void showTimed(const char* title, const char* text, int timeoutMs);
    // A box with the buttons; the chosen index, -1 for none.
    virtual int ask(const char* title, const char* text, int buttonCount, const char* const* buttons);
};

// -1 ready; without messages the microseconds still to wait, or 1000 while
// the door is open; with messages 1 after the open-door box was confirmed.
// Each output is switched on only once the one before is warm, so a caller
// repeats the call while the answer is positive. A warm-up message that was
// closed early does not count as warm: the time is asked again after it.
KAVEM_API double WaitLaserReady(MESSAGE_HOST* messages);
