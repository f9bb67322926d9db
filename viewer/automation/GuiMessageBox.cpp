/*
 * Brings a message box asked for on a worker thread to the GUI thread and carries the answer back.
 * The worker wraps its strings in a counted functor, posts it to the main window and sleeps in
 * WaitOnGuiThread; the functor calls the same MessageBox method again, which now runs on the GUI
 * thread and shows the plain box. The process-wide box sits behind a mutex and is used through a
 * counted reference.
 */
#include "viewer/automation/GuiMessageBox.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelAutomation.h"

#include <mutex>

namespace {

// Shows one box on the GUI thread for a waiting worker.
class Invoker final : public FunctorBase {
public:
    Invoker(std::string text, std::string caption, int style, IVitrelGUIMessageBox* box)
        : text_(std::move(text)), caption_(std::move(caption)), style_(style), box_(box)
    {
        // The functor can outlive the worker's wait, so it keeps the box alive until its own
        // destructor.
        box_->AddRef();
    }
    void Invoke() override
    {
        {
            // Decides under one lock whether the box is shown or given up. If Abandon comes first,
            // nothing appears; if this comes first, Abandon changes nothing and a late answer goes
            // unread.
            std::lock_guard<std::mutex> lock(state_);
            if (abandoned_)
                return;
            started_ = true;
        }
        const int result = box_->MessageBox(text_.c_str(), caption_.empty() ? nullptr : caption_.c_str(), style_);
        // The result is stored before done_, so a worker that sees done_ set reads the real answer
        // and not the initial -1.
        result_ = result;
        done_ = true;
        NotifyGuiWaiters();
    }
    bool IsDone() const { return done_; }
    int Result() const { return result_; }
    // The caller stopped waiting: a box not yet shown is never shown.
    void Abandon()
    {
        std::lock_guard<std::mutex> lock(state_);
        if (!started_)
            abandoned_ = true;
    }

private:
    ~Invoker() override { box_->Release(); }

    std::atomic<int> result_{-1};
    std::atomic<bool> done_{false};
    std::mutex state_;  // started_, abandoned_
    bool started_ = false;
    bool abandoned_ = false;
    std::string text_, caption_;
    int style_;
    IVitrelGUIMessageBox* box_;
};

std::mutex gBoxMutex;
IVitrelGUIMessageBox* gBox = nullptr;

}  // namespace

CVitrelGUIMessageBox::CVitrelGUIMessageBox() : mainWindow_(GetMainWindow()), guiThread_(std::this_thread::get_id()) {}

CVitrelGUIMessageBox::~CVitrelGUIMessageBox() = default;



int CVitrelGUIMessageBox::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IVitrelGUIMessageBox*>(this), {IID_IVitrelGUIMessageBox, IID_IBlwInterface});
}

int CVitrelGUIMessageBox::MessageBox(const char* text, const char* caption, int style)
{
    if (!mainWindow_)
        return -1;
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "";
    if (std::this_thread::get_id() != guiThread_ && guiThread_ != std::thread::id()) {
        auto* invoker = new Invoker(body, title, style, this);
        // A refused post answers 0, whereas a wait that ends without an answer gives -1.
        if (!PostFunctorToMainWindow(mainWindow_, invoker)) {
            invoker->Release();
            return 0;
        }
        // The wait keeps the cancel state it began with, even if SetCancelState replaces the
        // member meanwhile. Setting the flag does not wake the worker by itself; NotifyGuiWaiters
        // must follow.
        const RouterCancelState cancelled = cancelled_;
        WaitOnGuiThread(mainWindow_, [&] { return invoker->IsDone() || (cancelled && cancelled->load()); }, -1);
        const int result = invoker->IsDone() ? invoker->Result() : -1;
        if (!invoker->IsDone())
            invoker->Abandon();
        invoker->Release();
        return result;
    }
    CurrentLogger()->Log("Vitrel", "MessageBox", (title + " " + body).c_str(), LOG_WARNING, VERBOSITY_MEDIUM);
    return ShowPlainMessageBox(body, title, style);
}

bool SetCurrentMessageBox(IVitrelGUIMessageBox* box)
{
    IVitrelGUIMessageBox* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(gBoxMutex);
        old = gBox;
        gBox = box;
        if (box)
            box->AddRef();
    }
    // Released outside the lock, since the last release may run a destructor. Installing the same
    // box again is harmless, as its new reference was added first.
    if (old)
        old->Release();
    return box != nullptr;
}

void ClearCurrentMessageBox()
{
    SetCurrentMessageBox(nullptr);
}

int VitrelMessageBox(const std::string& text, int style)
{
    IVitrelGUIMessageBox* box = nullptr;
    {
        std::lock_guard<std::mutex> lock(gBoxMutex);
        box = gBox;
        // This reference keeps the box alive while it is open, even if another thread replaces it.
        // The mutex is already free by then, so a long wait for an answer blocks nobody else.
        if (box)
            box->AddRef();
    }
    if (!box)
        return ShowPlainMessageBox(text, "Vitrel", style);
    const int result = box->MessageBox(text.c_str(), nullptr, style);
    box->Release();
    return result;
}
