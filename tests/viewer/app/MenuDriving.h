#pragma once
// Driving what a user reaches by menus in the running viewer: modal dialogs
// answered at once, and the items of a shown pop-up menu chosen by their
// labels through the toolkit's own calls.

#include "GuiTestSupport.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <glib.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Answers every modal dialog at once instead of showing it; keeps the
// class names of the dialogs and lets a test look into each first.
class ModalAnswers : public wxModalDialogHook {
public:
    ModalAnswers() { Register(); }
    ~ModalAnswers() override { Unregister(); }
    std::vector<std::string> shown;
    std::function<int(wxDialog*)> answer;

protected:
    int Enter(wxDialog* dialog) override
    {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
        shown.push_back(name ? name : typeid(*dialog).name());
        std::free(name);
        return answer ? answer(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The toolkit's own menu calls, found in the running program (the GUI
// library comes with the toolkit); no headers of it are needed.
struct GtkMenuCalls {
    GtkMenuCalls()
    {
        auto find = [this](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(RTLD_DEFAULT, name));
            ok = ok && call;
        };
        find(grab, "gtk_grab_get_current");
        find(children, "gtk_container_get_children");
        find(label, "gtk_menu_item_get_label");
        find(submenu, "gtk_menu_item_get_submenu");
        find(activate, "gtk_menu_shell_activate_item");
        find(deactivate, "gtk_menu_shell_deactivate");
        find(cancel, "gtk_menu_shell_cancel");
        find(shellType, "gtk_menu_shell_get_type");
        find(itemType, "gtk_menu_item_get_type");
        find(isA, "g_type_check_instance_is_a");
    }
    bool Is(void* widget, size_t (*type)()) const { return widget && isA(widget, type()); }
    bool ok = true;
    void* (*grab)() = nullptr;
    GList* (*children)(void*) = nullptr;
    const char* (*label)(void*) = nullptr;
    void* (*submenu)(void*) = nullptr;
    void (*activate)(void*, void*, gboolean) = nullptr;
    void (*deactivate)(void*) = nullptr;
    void (*cancel)(void*) = nullptr;
    size_t (*shellType)() = nullptr;
    size_t (*itemType)() = nullptr;
    gboolean (*isA)(void*, size_t) = nullptr;
};

// Test programs run side by side on one display, and a pop-up menu that
// cannot grab the pointer while another one holds it does not show: one
// test's pop-up at a time on the display, waited for. Held again in the
// same process, it counts.
class DisplayPopupLock {
public:
    DisplayPopupLock()
    {
        if (depth_++ == 0) {
            fd_ = ::open(VT_TEST_HOME "/popup-menu.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ >= 0)
                ::flock(fd_, LOCK_EX);
        }
    }
    ~DisplayPopupLock()
    {
        if (--depth_ == 0 && fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    DisplayPopupLock(const DisplayPopupLock&) = delete;
    DisplayPopupLock& operator=(const DisplayPopupLock&) = delete;

private:
    static inline int depth_ = 0;
    static inline int fd_ = -1;
};

// Chooses the item of a shown pop-up menu by its path of labels, or
// cancels it when the path is empty, from the GUI loop the pop-up runs.
class PopupChooser {
public:
    explicit PopupChooser(std::vector<std::string> path) : path_(std::move(path))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        if (gtk_.ok)
            timer_.Start(20);
    }
    bool seen = false;

private:
    void* ItemLabelled(void* shell, const std::string& label) const
    {
        void* found = nullptr;
        GList* children = gtk_.children(shell);
        for (GList* at = children; at && !found; at = at->next)
            if (gtk_.Is(at->data, gtk_.itemType)) {
                const char* text = gtk_.label(at->data);
                std::string plain = text ? text : "";
                plain.erase(std::remove(plain.begin(), plain.end(), '_'), plain.end());
                if (plain == label)
                    found = at->data;
            }
        g_list_free(children);
        return found;
    }
    void Step()
    {
        void* grab = gtk_.grab();
        if (!gtk_.Is(grab, gtk_.shellType))
            return;
        seen = true;
        timer_.Stop();
        void* shell = grab;
        for (size_t i = 0; i < path_.size(); ++i) {
            void* item = ItemLabelled(shell, path_[i]);
            if (!item)
                break;
            if (i + 1 == path_.size()) {
                gtk_.activate(shell, item, TRUE);
                gtk_.deactivate(grab);
                return;
            }
            shell = gtk_.submenu(item);
            if (!shell)
                break;
        }
        gtk_.cancel(grab);
    }

    DisplayPopupLock display_;
    GtkMenuCalls gtk_;
    std::vector<std::string> path_;
    wxTimer timer_;
};

// Opens a pop-up menu through `open` and chooses its item by its labels.
// Tried three times: a program on the display other than these tests may
// hold the pointer when the menu wants it.
inline bool OpenAndChoose(const std::function<void()>& open, const std::vector<std::string>& path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        PopupChooser choose(path);
        open();
        if (choose.seen)
            return true;
        RunUntil([] { return false; }, 200);
    }
    return false;
}

// Right-clicks a window at a point and chooses the item of the context
// menu it shows by its labels.
inline bool RightClickAndChoose(wxWindow* window, const wxPoint& at, const std::vector<std::string>& path)
{
    return OpenAndChoose(
        [&] {
            wxMouseEvent right(wxEVT_RIGHT_DOWN);
            right.SetPosition(at);
            right.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(right);
        },
        path);
}
