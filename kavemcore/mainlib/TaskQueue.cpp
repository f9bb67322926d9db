#include "mainlib/TaskQueue.h"

#include "C/Thread/Thread.h"
#include "mainlib/Lines.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "glue_vc/Print.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The queue, oldest first; it owns its tasks.
class TaskQueue {
public:
    TaskQueue() = default;
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;
    ~TaskQueue()
    {
        for (int i = 0; i < tasks_.getCount(); ++i)
            delete static_cast<BATCH_TASK*>(tasks_.get(i));
        delete current_;
    }

    void append(BATCH_TASK* task) { tasks_.add(task); }
    int count() const { return tasks_.getCount(); }
    BATCH_TASK* at(int i) const { return static_cast<BATCH_TASK*>(tasks_.get(i)); }
    BATCH_TASK* takeOldest() { return static_cast<BATCH_TASK*>(tasks_.removeAt(0)); }
    BATCH_TASK* current() const { return current_; }
    void setCurrent(BATCH_TASK* task)
    {
        delete current_;
        current_ = task;
    }

private:
    PtrArray tasks_;
    BATCH_TASK* current_ = nullptr;
};

TaskQueue gQueue;

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

struct TaskFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Opens a stored name (backslashes and any case allowed) for reading.
std::unique_ptr<FILE, TaskFileCloser> OpenForReading(const char* name)
{
    if (!name || !*name || platform::hasDriveLetter(name))
        return nullptr;
    auto found = platform::findExisting(name);
    if (!found)
        return nullptr;
    return std::unique_ptr<FILE, TaskFileCloser>(std::fopen(found->c_str(), "rb"));
}

// ---- File waits -------------------------------------------------------------------------

struct FileWait {
    std::string file;
    std::string command;
};

void RunWaitedCommand(void* data)
{
    ExecuteCommandRecord(static_cast<NAMED_GROUP*>(static_cast<OBJECT*>(data)));
}

int WaitForFileTask(void* argument)
{
    std::unique_ptr<FileWait> wait(static_cast<FileWait*>(argument));
    while (!OpenForReading(wait->file.c_str())) {
        if (WaitForEngineStop(1000))
            return 0;
    }
    PostCall(&RunWaitedCommand, nullptr, new NAMED_GROUP(wait->command.c_str()));
    return 0;
}

// ---- Commands ---------------------------------------------------------------------------

int AddTaskCommand(int argc, char** argv)
{
    AddBatchTask(argv[1], argc > 2 ? argv[2] : nullptr);
    return 0;
}

int AddCommandCommand(int argc, char** argv)
{
    AddCommandTask(argc > 1 ? argv[1] : nullptr);
    return 0;
}

int NextCommandCommand(int, char**)
{
    RunNextBatchTask();
    return 0;
}

int ShowTaskListCommand(int, char**)
{
    ShowBatchTasks();
    return 0;
}

int WaitForFileCommand(int, char** argv)
{
    // A file that is not there yet is told: the command waits for it.
    if (!platform::findExisting(argv[1]))
        GetPrintFunction()("WaitForFile: %s is not there yet; %s runs once it is.\n", argv[1], argv[2]);
    WaitForFileThenRun(argv[1], argv[2]);
    return 0;
}

CommandBinding gTaskQueueBindings[] = {
    {"AddTask", &AddTaskCommand},
    {"AddCommand", &AddCommandCommand},
    {"NextCommand", &NextCommandCommand},
    {"ShowTaskList", &ShowTaskListCommand},
    {"WaitForFile", &WaitForFileCommand},
};

}  // namespace

// ---- BATCH_TASK -----------------------------------------------------------------------------

BATCH_TASK::BATCH_TASK(const char* name, const char* path)
    : name_(StrDup(OrEmpty(name))), path_(StrDup(OrEmpty(path))), commands_(new StringArray)
{
}

BATCH_TASK::~BATCH_TASK()
{
    delete[] name_;
    delete[] path_;
    delete commands_;
}

void BATCH_TASK::setPath(const char* path)
{
    char* copy = StrDup(OrEmpty(path));
    delete[] path_;
    path_ = copy;
}

void BATCH_TASK::addCommand(const char* line)
{
    commands_->addCopy(OrEmpty(line));
}

int BATCH_TASK::commandCount() const
{
    return commands_->getCount();
}

const char* BATCH_TASK::command(int index) const
{
    return commands_->getString(index);
}

// ---- The queue --------------------------------------------------------------------------------

int GetQueuedTaskCount()
{
    return gQueue.count();
}

const BATCH_TASK* GetQueuedTask(int index)
{
    return gQueue.at(index);
}

const BATCH_TASK* GetCurrentBatchTask()
{
    return gQueue.current();
}

void AddBatchTask(const char* file, const char* name)
{
    auto task = std::make_unique<BATCH_TASK>(name ? name : file, nullptr);
    char path[SCRIPT_PATH_SIZE];
    if (file && MakeModuleRelativePath(path, nullptr, file, sizeof path)) {
        task->setPath(path);
        if (auto in = OpenForReading(path)) {
            struct Buffer {
                char* text = new char[80];
                int capacity = 80;
                ~Buffer() { delete[] text; }
            } line;
            while (ReadLogicalLine(line.text, line.capacity, in.get())) {
                for (unsigned char* p = reinterpret_cast<unsigned char*>(line.text); *p; ++p)
                    if (*p < 32)
                        *p = ' ';
                task->addCommand(line.text);
            }
        }
    }
    gQueue.append(task.release());
}

void AddCommandTask(const char* line)
{
    auto task = std::make_unique<BATCH_TASK>("Command", nullptr);
    if (line)
        task->addCommand(line);
    gQueue.append(task.release());
}

void RunNextBatchTask()
{
    gQueue.setCurrent(nullptr);
    if (gQueue.count() == 0)
        return;
    BATCH_TASK* task = gQueue.takeOldest();
    gQueue.setCurrent(task);
    // A command may start the next task, which destroys this one: run
    // copies of its texts.
    const std::string path = task->path();
    std::vector<std::string> commands;
    for (int i = 0; i < task->commandCount(); ++i)
        commands.emplace_back(task->command(i));
    if (!path.empty())
        PushScriptPath(path.c_str());
    struct PopOnExit {
        bool pushed;
        ~PopOnExit()
        {
            if (pushed)
                PopScriptPath();
        }
    } pop{!path.empty()};
    for (const std::string& line : commands)
        RunCommandLine(line.c_str(), 0);
}

void ShowBatchTasks()
{
    PRINT_FUNCTION print = GetPrintFunction();
    if (const BATCH_TASK* current = gQueue.current()) {
        print("Current task: %s\n", current->name());
        for (int i = 0; i < current->commandCount(); ++i)
            print("\t%s\n", current->command(i));
    }
    const int n = gQueue.count();
    if (n == 0)
        return;
    print("Future task%s: %i\n", "s", n);
    for (int t = 0; t < n; ++t) {
        const BATCH_TASK* task = gQueue.at(t);
        print("\tTask: %s\n", task->name());
        for (int i = 0; i < task->commandCount(); ++i)
            print("\t\t%s\n", task->command(i));
    }
}

void WaitForFileThenRun(const char* file, const char* command)
{
    auto wait = std::make_unique<FileWait>();
    wait->file = OrEmpty(file);
    wait->command = OrEmpty(command);
    // The worker ends when its task does; the handle is released at once.
    Thread thread("Wait for file");
    thread.setTask(&WaitForFileTask, wait.release());
    thread.start();
}
