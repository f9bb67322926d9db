#pragma once
// Message boxes from any thread: shown and logged on the GUI thread; a
// worker's call waits for the answer, released with -1 when the router is
// cancelled or the main window goes.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/MainThreadRouter.h"

#include <atomic>
#include <string>
#include <thread>

constexpr GUID IID_IVitrelGUIMessageBox = MakeGuid("{1AD65018-019A-4699-88D8-188953892374}");

class IVitrelGUIMessageBox : public IBlwInterface {
public:
    virtual int MessageBox(const char* text, const char* caption, int style) = 0;
};

class CVitrelGUIMessageBox final : public TBlwRefCounted<IVitrelGUIMessageBox> {
public:
    // Count 0; the calling thread is the GUI thread; the main window is taken now.
    CVitrelGUIMessageBox();
    int QueryImpl(const GUID* id, void** out) override;
    int MessageBox(const char* text, const char* caption, int style) override;

    // Waiting workers are released (-1) when this is set.
    void SetCancelState(RouterCancelState cancelled) { cancelled_ = std::move(cancelled); }

private:
    ~CVitrelGUIMessageBox() override;

    wxEvtHandler* mainWindow_;
    std::thread::id guiThread_;
    RouterCancelState cancelled_;
};

// The process-wide box. Setting releases the one installed before; null
// answers false and leaves none.
bool SetCurrentMessageBox(IVitrelGUIMessageBox* box);
void ClearCurrentMessageBox();
// Through the process-wide box when one is installed, else a plain box.
int VitrelMessageBox(const std::string& text, int style);
