#pragma once
// The automation root: the one object through which plug-ins reach the
// viewer. The workspace makes it (count 1, the workspace's reference) and
// releases it at teardown.

#include <atomic>
#include <cstdint>

class CMainThreadRouter;
class CVitrelGUIMessageBox;
class CVitrelLoggerAggregator;
class CVitrelMessageCenterImpl;
class IFunctor;
class WorkSpace;
class wxEvtHandler;

struct GUID;

class IVitrelAuto {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual int GetVersion() = 0;

protected:
    virtual ~IVitrelAuto() = default;
};

class CVitrelAutomation : public IVitrelAuto {
public:
    // Takes the main window at construction (null when there is none).
    explicit CVitrelAutomation(WorkSpace* workspace);

    int AddRef() override;
    int Release() override;
    int GetVersion() override { return 1; }

    // Host event entry; code 65538 invokes the functor given as the
    // parameter and releases it.
    void OnEvent(int code, intptr_t parameter);

    WorkSpace* GetWorkSpace() const { return workspace_; }
    CVitrelMessageCenterImpl* GetMessageCenter() const { return messageCenter_; }
    CVitrelGUIMessageBox* GetGuiMessageBox() const { return messageBox_; }
    CVitrelLoggerAggregator* GetLogger() const { return logger_; }
    CMainThreadRouter* GetRouter() const { return router_; }
    wxEvtHandler* GetMainWindow() const { return mainWindow_; }

    // The process-wide solution counter; the workspace resets it to 700
    // when the document goes away.
    static constexpr int SOLUTION_COUNTER_RESET = 700;
    int GetSolutionCounter() const { return solutionCounter_; }
    void SetSolutionCounter(int value) { solutionCounter_ = value; }
    int NextSolutionNumber() { return ++solutionCounter_; }

protected:
    virtual ~CVitrelAutomation();

private:
    std::atomic<int> count_{1};
    WorkSpace* workspace_;
    wxEvtHandler* mainWindow_;
    int solutionCounter_ = SOLUTION_COUNTER_RESET;
    CVitrelMessageCenterImpl* messageCenter_ = nullptr;
    CVitrelGUIMessageBox* messageBox_ = nullptr;
    CVitrelLoggerAggregator* logger_ = nullptr;
    CMainThreadRouter* router_ = nullptr;
};

// Queues functor for the GUI thread: adds a reference and posts host event
// 65538 with it to window. False when either is null or the post fails.
bool PostFunctorToMainWindow(wxEvtHandler* window, IFunctor* functor);
