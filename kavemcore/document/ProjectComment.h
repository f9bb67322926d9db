#pragma once
// The project comment: a MAIN_MESSAGE stored in the project file (record
// "MM02": tag, the text as a stream string, u32 flags; an "MM01" record has
// no flags). One global comment belongs to the current project; every
// MAIN_MESSAGE is kept alive by a holder of this file, and reading one
// copies its text and flags into the global comment. Main thread only.

#include "KavemApi.h"
#include "mainlib/NamedGroup.h"

enum : int {
    MAIN_MESSAGE_TYPE = 4866,  // 0x1302, registered for loading as "Message"
    MAIN_MESSAGE_READ_ONLY = 0x1,
};

class KAVEM_API MAIN_MESSAGE : public NAMED_GROUP {
public:
    // No text, flags 0; linked to the holder.
    MAIN_MESSAGE();
    ~MAIN_MESSAGE() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Leading blanks of the text are dropped; the global comment takes the
    // text and the flags.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // The views linked to the comment show its text and flags (through the
    // hook the panels install; nothing without one).
    void refreshViews();

    int flags;
};

// Registers "Message" with the type registry.
KAVEM_API void RegisterMainMessageType();

// The global comment (made again when it was deleted).
KAVEM_API MAIN_MESSAGE* GetProjectCommentObject();
KAVEM_API void SetProjectComment(const char* text);
// Never null.
KAVEM_API const char* GetProjectComment();

// Shows a comment in the views linked to it (the Save & Load panel installs
// it); null shows nothing. Returns the hook it replaces.
typedef void (*COMMENT_VIEWS_REFRESH)(MAIN_MESSAGE* comment);
KAVEM_API COMMENT_VIEWS_REFRESH SetCommentViewsRefreshHook(COMMENT_VIEWS_REFRESH hook);
