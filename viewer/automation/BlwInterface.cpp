/*
 * Copies an identifier field by field into the platform library's own type, whose formatter writes
 * the text.
 */
#include "viewer/automation/BlwInterface.h"

#include "platform/System.h"

std::string GuidToText(const GUID& id)
{
    platform::Guid copy;
    copy.data1 = id.data1;
    copy.data2 = id.data2;
    copy.data3 = id.data3;
    std::memcpy(copy.data4, id.data4, sizeof copy.data4);
    return platform::guidToString(copy);
}
