#pragma once
// The doors through which other threads reach the GUI thread: messages
// posted to the main window as wx events and handled there in posting
// order. Posting is safe from any thread and succeeds only while the
// window is the registered main window.

#include <wx/event.h>

#include <cstdint>
#include <functional>

enum : int {
    WM_HOST_EVENT = 1041,         // wParam host event code, lParam parameter
    WM_DELIVER_MESSAGE = 1044,    // lParam a message-center record
    WM_SHOW_MESSAGE_BOX = 1427,   // wParam box style, lParam string number
    HOST_EVENT_RUN_FUNCTOR = 65538,
};

class HostMessageEvent;
wxDECLARE_EVENT(EVT_HOST_MESSAGE, HostMessageEvent);

// Releases what an undelivered message carries (its lParam).
typedef void (*HostMessageRelease)(int message, uintptr_t wParam, intptr_t lParam);

class HostMessageEvent : public wxEvent {
public:
    HostMessageEvent(int message, uintptr_t wParam, intptr_t lParam, HostMessageRelease release = nullptr);
    ~HostMessageEvent() override;
    // Clones carry no release: only the queued original owns the payload.
    wxEvent* Clone() const override { return new HostMessageEvent(message_, wParam_, lParam_); }

    int message() const { return message_; }
    uintptr_t wParam() const { return wParam_; }
    intptr_t lParam() const { return lParam_; }
    // The handler took the payload over: the release is not called.
    void MarkDelivered() const { release_ = nullptr; }

private:
    int message_;
    uintptr_t wParam_;
    intptr_t lParam_;
    mutable HostMessageRelease release_;
};

// The main window (the frame registers itself; null when it goes).
void SetMainWindow(wxEvtHandler* window);
wxEvtHandler* GetMainWindow();

// Queues message to window. False when window is null or is not the
// registered main window. release (may be null) frees the payload when
// the message is never handled.
bool PostWindowMessage(wxEvtHandler* window, int message, uintptr_t wParam, intptr_t lParam,
                       HostMessageRelease release = nullptr);
// Waits for work handed to the GUI thread: until finished() answers true,
// the main window changes from window (its end), or timeoutMs pass (-1: no
// limit). finished is asked again at every NotifyGuiWaiters. True when
// finished() answered true.
bool WaitOnGuiThread(wxEvtHandler* window, const std::function<bool()>& finished, long timeoutMs);
// Wakes every WaitOnGuiThread to ask again (call after changing its state).
void NotifyGuiWaiters();

// The same to the registered main window.
bool PostMainWindowMessage(int message, uintptr_t wParam, intptr_t lParam,
                           HostMessageRelease release = nullptr);
