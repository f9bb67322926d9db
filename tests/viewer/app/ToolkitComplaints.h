/*
 * Turns wx assertion failures and messages of the Gtk log domain into lines of text in messages,
 * in order of arrival, so a test can check that none came up. Both libraries take plain function
 * pointers, so the callbacks cannot capture the object and reach it through the static current_.
 */
#pragma once
// Records what the toolkit complains about while it lives: wx assertions
// and the GTK library's criticals and warnings. One at a time.

#include <wx/debug.h>
#include <wx/string.h>

#include <glib.h>

#include <string>
#include <vector>

class ToolkitComplaints {
public:
    ToolkitComplaints()
    {
        // Set before either handler is installed, so a callback never finds it null.
        current_ = this;
        previous_ = wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                                          const wxString& msg) {
            current_->messages.push_back("assertion " + cond.utf8_string() + " (" + msg.utf8_string() + ") at " +
                                         file.utf8_string() + ":" + std::to_string(line));
        });
        handler_ = g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                     [](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
                                         current_->messages.push_back(std::string(domain) + ": " + message);
                                     },
                                     nullptr);
    }
    ~ToolkitComplaints()
    {
        // Both handlers are taken out before current_ is cleared, for the same reason.
        g_log_remove_handler("Gtk", handler_);
        wxSetAssertHandler(previous_);
        current_ = nullptr;
    }
    ToolkitComplaints(const ToolkitComplaints&) = delete;
    ToolkitComplaints& operator=(const ToolkitComplaints&) = delete;

    std::vector<std::string> messages;

private:
    static inline ToolkitComplaints* current_ = nullptr;
    wxAssertHandler_t previous_ = nullptr;
    guint handler_ = 0;
};
