#pragma once
// The wait cursor for the length of a scope, shown only on the GUI thread
// of a running GUI application (not in batch runs, tests without a window
// or worker threads).

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    bool IsShown() const { return shown_; }

private:
    bool shown_ = false;
};
