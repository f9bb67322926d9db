// Internal checks of the JPEG serializer: a failed one is logged with its
// condition, unit and line.
#pragma once

namespace rendering {

void JpgCheckFailed(const char* condition, const char* unit, int line);
// A fatal library error, with the library's message.
void JpgLibraryFailed(const char* message, const char* unit);

}  // namespace rendering

#define JPG_CHECK(cond) ((cond) ? true : (::rendering::JpgCheckFailed(#cond, JPG_UNIT, __LINE__), false))
// With a message of its own in place of the condition.
#define JPG_CHECK_SAYING(cond, text) ((cond) ? true : (::rendering::JpgCheckFailed(text, JPG_UNIT, __LINE__), false))
