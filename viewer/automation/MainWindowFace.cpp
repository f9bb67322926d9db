/*
 * Looks up the application's main window once, during construction, and keeps it in a counted
 * object that deletes itself on the last Release.
 */
#include "viewer/automation/MainWindowFace.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MainThreadRouter.h"

#include <wx/window.h>

#include <atomic>
#include <memory>
#include <new>

namespace {

wxWindow* CurrentMainWindow()
{
    return dynamic_cast<wxWindow*>(GetMainWindow());
}

}  // namespace

CVitrelMainWindow::CVitrelMainWindow(IMainThreadRouter* router)
{
    if (!router) {
        window_ = CurrentMainWindow();
        return;
    }
    // Shared with the functor: a cancelled wait may return before it runs.
    auto found = std::make_shared<std::atomic<wxWindow*>>(nullptr);
    IFunctor* lookup = MakeFunctor([found] { *found = CurrentMainWindow(); });
    router->RunAndWait(lookup, -1);
    lookup->Release();
    // If the wait ended before the lookup ran, this is still null.
    window_ = *found;
}

int CVitrelMainWindow::Release()
{
    // Taken once, so that of two threads releasing together just one sees 0.
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

CVitrelMainWindow* CreateMainWindowFace(IMainThreadRouter* router)
{
    return new (std::nothrow) CVitrelMainWindow(router);
}
