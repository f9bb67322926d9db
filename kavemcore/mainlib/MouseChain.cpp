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

MOUSE_FILTER::MOUSE_FILTER(MOUSE_FILTER_ROUTINE routine, MOUSE_SOURCE* source, void* data)
    : routine_(routine), data_(data)
{
    if (source)
        source->attach(this);
}

MOUSE_FILTER::MOUSE_FILTER(MOUSE_SOURCE* source)
{
    if (source)
        source->attach(this);
}

MOUSE_FILTER::~MOUSE_FILTER()
{
    if (source_)
        source_->detach(this);
}

int MOUSE_FILTER::handle(INPUT_EVENT* event)
{
    return routine_ ? routine_(event, data_) : 0;
}

MOUSE_FILTER* MOUSE_FILTER::next() const
{
    return source_ && next_ != source_->first_ ? next_ : nullptr;
}

MOUSE_SOURCE::MOUSE_SOURCE(MOUSE_SOURCE* parent) : MOUSE_FILTER(parent)
{
}

MOUSE_SOURCE::~MOUSE_SOURCE()
{
    // The filters stay, each alone; the walks still running here end.
    while (first_)
        detach(first_);
}

void MOUSE_SOURCE::attach(MOUSE_FILTER* filter)
{
    if (!filter || filter == this)
        return;
    if (filter->source_)
        filter->source_->detach(filter);
    if (first_) {
        filter->next_ = first_;
        filter->previous_ = first_->previous_;
        first_->previous_->next_ = filter;
        first_->previous_ = filter;
    } else {
        filter->next_ = filter->previous_ = filter;
    }
    first_ = filter;
    filter->source_ = this;
}

void MOUSE_SOURCE::detach(MOUSE_FILTER* filter)
{
    if (!filter || filter->source_ != this)
        return;
    const bool alone = filter->next_ == filter;
    for (Walk* w = walks_; w; w = w->outer) {
        if (w->next == filter && (w->last == filter || alone))
            w->next = nullptr;
        else if (w->next == filter)
            w->next = filter->next_;
        else if (w->last == filter)
            w->last = filter->previous_;
    }
    if (alone) {
        first_ = nullptr;
    } else {
        if (first_ == filter)
            first_ = filter->next_;
        filter->previous_->next_ = filter->next_;
        filter->next_->previous_ = filter->previous_;
    }
    filter->next_ = filter->previous_ = filter;
    filter->source_ = nullptr;
}

int MOUSE_SOURCE::handle(INPUT_EVENT* event)
{
    if (!first_)
        return 0;
    Walk walk{first_, first_->previous_, walks_};
    walks_ = &walk;
    int answer = 0;
    while (MOUSE_FILTER* filter = walk.next) {
        walk.next = filter == walk.last ? nullptr : filter->next_;
        if ((answer = filter->handle(event)) != 0)
            break;
    }
    // The walks end in the order they began.
    walks_ = walk.outer;
    return answer;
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
