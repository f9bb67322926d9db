#pragma once
// Host events as message-center messages: the table of event codes and
// message identifiers, and the identifiers of the plug-in chunk types.

#include "viewer/automation/BlwInterface.h"

enum : int {
    HOST_EVENT_UNKNOWN = 0x8FFF,  // the code of an identifier not in the table
    HOST_EVENT_TOOLS_LIMIT = 0x8000,
    HOST_EVENT_SELECTION = 1281,
    HOST_EVENT_RELEASE_TOOL = 8,
    CHUNK_TYPE_PLUGIN_FIRST = 0x4100,
};

// The identifier given for a code that is not in the table.
constexpr GUID MESSAGE_NO_EVENT = MakeGuid("{CA17DF96-E5CE-4E86-8D01-00AE41744C8A}");

GUID EventCodeToMessageGuid(int code);
// HOST_EVENT_UNKNOWN for an identifier not in the table.
int MessageGuidToEventCode(const GUID& message);
// 0x4100 + the index of the identifier in the chunk table; -1 when absent.
int ChunkTypeFromGuid(const GUID& id);
// The table's identifier for 0x4100 to 0x410F; the zero identifier otherwise.
GUID GuidFromChunkType(int type);
