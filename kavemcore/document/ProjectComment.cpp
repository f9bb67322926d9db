#include "document/ProjectComment.h"

#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

constexpr int32_t ProjectCommentTag(const char (&text)[5])
{
    return static_cast<int32_t>(uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
                                uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24);
}

// ---- The global comment -------------------------------------------------------------------

// Keeps every MAIN_MESSAGE alive.
constinit OBJECT gMessageHolder;
MAIN_MESSAGE* gComment = nullptr;

struct CommentOwner {
    CommentOwner() { GetProjectCommentObject(); }
    ~CommentOwner()
    {
        delete gComment;
        gComment = nullptr;
    }
} gCommentOwner;

std::atomic<COMMENT_VIEWS_REFRESH> gCommentViewsRefresh{nullptr};

}  // namespace

MAIN_MESSAGE* GetProjectCommentObject()
{
    if (!gComment)
        gComment = new MAIN_MESSAGE;
    return gComment;
}

void SetProjectComment(const char* text)
{
    MAIN_MESSAGE* comment = GetProjectCommentObject();
    comment->setName(text);
    comment->refreshViews();
}

const char* GetProjectComment()
{
    const char* text = GetProjectCommentObject()->getName();
    return text ? text : "";
}

// ---- MAIN_MESSAGE ---------------------------------------------------------------------------

MAIN_MESSAGE::MAIN_MESSAGE() : NAMED_GROUP(nullptr), flags(0)
{
    LinkObjects(&gMessageHolder, this);
}

MAIN_MESSAGE::~MAIN_MESSAGE()
{
    if (gComment == this)
        gComment = nullptr;
}

int MAIN_MESSAGE::getType() const
{
    return MAIN_MESSAGE_TYPE;
}

const char* MAIN_MESSAGE::getTypeName() const
{
    return "MAIN_MESSAGE";
}

int MAIN_MESSAGE::getSize(STREAM& stream)
{
    return 8 + stream.sizeofString(getName());
}

void MAIN_MESSAGE::read(STREAM& stream)
{
    const int32_t tag = ReadI32(stream);
    char* text = nullptr;
    stream.readString(text);
    std::unique_ptr<char[]> owned(text);
    const char* start = text;
    while (start && *start == ' ')
        ++start;
    setName(start && *start ? start : nullptr);
    flags = tag > ProjectCommentTag("MM01") ? ReadI32(stream) : 0;
    MAIN_MESSAGE* comment = GetProjectCommentObject();
    if (comment != this) {
        comment->setName(getName());
        comment->flags = flags;
    }
}

void MAIN_MESSAGE::write(STREAM& stream)
{
    WriteI32(stream, ProjectCommentTag("MM02"));
    stream.writeString(getName());
    WriteI32(stream, flags);
}

void MAIN_MESSAGE::refreshViews()
{
    if (COMMENT_VIEWS_REFRESH refresh = gCommentViewsRefresh.load())
        refresh(this);
}

COMMENT_VIEWS_REFRESH SetCommentViewsRefreshHook(COMMENT_VIEWS_REFRESH hook)
{
    return gCommentViewsRefresh.exchange(hook);
}

namespace {

OBJECT* NewMainMessage()
{
    return new MAIN_MESSAGE;
}

}  // namespace

void RegisterMainMessageType()
{
    RegisterObjectType(&NewMainMessage, MAIN_MESSAGE_TYPE, "Message", 0);
}
