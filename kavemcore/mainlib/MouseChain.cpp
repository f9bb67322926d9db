#include "mainlib/MouseChain.h"

namespace {

MOUSE_SOURCE* gRawMouseSource = nullptr;
MOUSE_SOURCE* gDesktopMouseChain = nullptr;

}  // namespace

INPUT_EVENT::~INPUT_EVENT() = default;

WINDOW_MOUSE_EVENT* WINDOW_MOUSE_EVENT::clone() const
{
    return new WINDOW_MOUSE_EVENT(*this);
}

// ---- Sources and filters -------------------------------------------------------------

MOUSE_SOURCE::~MOUSE_SOURCE()
{
    for (MOUSE_FILTER* f = head_; f;) {
        MOUSE_FILTER* next = f->next_;
        f->source_ = nullptr;
        f->next_ = nullptr;
        f = next;
    }
}

int MOUSE_SOURCE::handle(INPUT_EVENT* event)
{
    for (MOUSE_FILTER* f = head_; f;) {
        MOUSE_FILTER* next = f->next_;  // the filter may go while it runs
        if (const int answer = f->call(event))
            return answer;
        f = next;
    }
    return 0;
}

MOUSE_FILTER::MOUSE_FILTER(MOUSE_FILTER_ROUTINE routine, MOUSE_SOURCE* source, void* data)
    : routine_(routine), source_(source), data_(data), next_(source ? source->head_ : nullptr)
{
    if (source)
        source->head_ = this;
}

MOUSE_FILTER::~MOUSE_FILTER()
{
    if (!source_)
        return;
    for (MOUSE_FILTER** link = &source_->head_; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

// ---- The two sources -------------------------------------------------------------------

void SetMouseSources(MOUSE_SOURCE* raw, MOUSE_SOURCE* desktop)
{
    gRawMouseSource = raw;
    gDesktopMouseChain = desktop;
}

MOUSE_SOURCE* GetMouseHandler()
{
    return gRawMouseSource;
}

MOUSE_SOURCE* GetDesktopMouseChain()
{
    return gDesktopMouseChain;
}
