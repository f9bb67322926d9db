/*
 * Translates between host event codes and message identifiers, and between plug-in chunk types and
 * their identifiers. The event pairs are written once as rows, from which two maps are built on
 * first use, one for each direction; the chunk types need no stored numbers, because a type is a
 * base plus a position in an array. Lookups that find nothing answer with a fixed fallback value
 * instead of failing. Nothing changes after the maps are built, so the lookups take no lock.
 */
#include "viewer/automation/HostEvents.h"

#include <array>
#include <map>
#include <utility>

namespace {

// Two indexes over the same rows. A row must have both a code and an identifier of its own, or the
// two directions stop being inverses of each other.
struct EventTable {
    std::map<int, GUID> byCode;
    std::map<GUID, int, GuidLess> byMessage;
};

const EventTable& Events()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the maps are not touched before the first lookup.
    static const EventTable table = [] {
        static constexpr std::pair<int, GUID> rows[] = {
        {0, MakeGuid("{46DF2601-36D6-437E-B72B-1EF67EE2783E}")},
        {1, MakeGuid("{AEE0E9DF-915C-48B6-B3B5-E39AD99AD27E}")},
        {2, MakeGuid("{5A5EF8BE-6925-42AA-BFBF-973E224CC1FF}")},
        {3, MakeGuid("{B5FDFE54-7423-4BBC-89E7-5A94DAB0951E}")},
        {4, MakeGuid("{7EFB8637-5B98-405B-9110-1CAB361A56E2}")},
        {5, MakeGuid("{129AC3DF-9B22-4BC5-A865-8F8156DB5692}")},
        {6, MakeGuid("{4C1AA240-F6B4-45DA-910F-39D7A0CBD10A}")},
        {7, MakeGuid("{8F9FFA4E-9E33-4FFC-BFAC-5814EC3774AD}")},
        {8, MakeGuid("{81BBC7D5-4BD0-46D9-93D8-AED54C5447FC}")},
        {9, MakeGuid("{851EE13A-C707-4474-BB42-24B7F7273770}")},
        {10, MakeGuid("{51C5C61A-9E01-4F04-8D0F-0DBF47204162}")},
        {11, MakeGuid("{0E36A1CD-113B-48BD-83B9-3593AC13C215}")},
        {12, MakeGuid("{63F26EDA-7641-4A5C-899C-16E60269B8C0}")},
        {13, MakeGuid("{B2FEC31E-F58A-43E2-9D32-9B1AF7AB0C3D}")},
        {14, MakeGuid("{45BEB375-AB7F-4BC4-AD0B-676B9E96A6CD}")},
        {128, MakeGuid("{38C41DB5-101E-427D-820F-9B26387D21C7}")},
        {257, MakeGuid("{99E7FBCE-6ED8-4F36-9759-7F6E84776E25}")},
        {258, MakeGuid("{FEE9C2FD-396E-4AFC-8DC2-A9114A77F4C2}")},
        {259, MakeGuid("{0019E39D-5D60-4158-AC6F-13A381AD4F56}")},
        {260, MakeGuid("{091E0E76-B7F9-42C0-9975-26B66817EC9C}")},
        {261, MakeGuid("{EA8821EC-122A-4D89-8B21-E17FF130E9F5}")},
        {262, MakeGuid("{6FD8171F-6175-4543-8E26-C4C9C50C7451}")},
        {263, MakeGuid("{C30DDB04-4728-4CFB-AE43-0C609D2ABC84}")},
        {265, MakeGuid("{A6162F72-D8B9-4BF6-BF1F-F664B2345991}")},
        {264, MakeGuid("{9996571C-3892-4D46-BB26-8F12DFB4811E}")},
        {768, MakeGuid("{F99F6A84-1950-4907-AB01-1A6413FCBD0F}")},
        {769, MakeGuid("{4FCB3F69-EC02-4D56-BA18-3DF8DADDDF41}")},
        {770, MakeGuid("{087D38CF-6426-47E1-A706-15FD6E19CF17}")},
        {771, MakeGuid("{033A0CFB-A742-4F89-A62C-F20554BF1121}")},
        {772, MakeGuid("{86EE9482-9584-4DC6-8673-30ACB9275018}")},
        {784, MakeGuid("{407EC9D7-5936-4497-A77A-2A6ED8C27F57}")},
        {785, MakeGuid("{2E9B8C6D-D263-4D4E-B2D9-C1CA045B113E}")},
        {786, MakeGuid("{07E2B807-91AC-4C2C-9F52-AEF08025791E}")},
        {1025, MakeGuid("{D959D557-D500-4E08-BB20-CFD93AC8515D}")},
        {1026, MakeGuid("{6D431F88-C87E-4531-BCAC-B2C55C74851F}")},
        {1027, MakeGuid("{EE2C2A6E-5924-412F-89FB-278D25CB4222}")},
        {1028, MakeGuid("{FD954936-0631-4C81-9F81-0110AC004C0E}")},
        {1281, MakeGuid("{A6489192-4F72-4B66-9259-E4AC845B5802}")},
        {1282, MakeGuid("{CEE1824A-8BE4-4D3E-ABB9-85DD4CDD5582}")},
        {1283, MakeGuid("{5721475B-64E3-41F8-A293-E9AAFEA71D58}")},
        {1313, MakeGuid("{95F5FBA5-EB09-4DC3-83AF-B9880FA0D7A2}")},
        {1314, MakeGuid("{11F896B1-3C77-4559-83CB-A826A33AA21A}")},
        {1315, MakeGuid("{A24FEB68-6F2C-4506-92D7-BD6083966080}")},
        {1316, MakeGuid("{F45EA8D9-A8E4-4DDE-972F-6EEEA6139FAC}")},
        {4097, MakeGuid("{6FA68839-3D57-49A3-A136-57724D0AD8BD}")},
        {4098, MakeGuid("{C25E5BBB-33EB-4340-9D08-5C16700BAC24}")},
        {4099, MakeGuid("{CA385A48-737F-4509-B988-ED7A0D699487}")},
        {16384, MakeGuid("{65870799-1290-45F1-8BB8-542B8909D61A}")},
        {16641, MakeGuid("{383AB2F5-5208-4E68-83D9-CC0A5D4F18BC}")},
        {16642, MakeGuid("{A9CD7491-DFCA-4284-B7BB-47BBA46324F1}")},
        {16643, MakeGuid("{5123AE53-716B-4C21-ADED-7474D3276E39}")},
        {16644, MakeGuid("{10306AB1-0AE8-4566-ADDB-1D3F8AABF5F3}")},
        {16645, MakeGuid("{330B30A7-8078-4B48-89C3-CCA8BFCC4A4D}")},
        {32768, MakeGuid("{7170DF47-6B6F-457C-94C6-605C9D102C36}")},
        {32769, MakeGuid("{45369E92-9992-4711-B0EF-623955D0A334}")},
        {36863, MakeGuid("{E3A87805-559B-48BC-800E-AD1808E55F73}")}};
        EventTable built;
        // The order of the rows does not matter, as the maps sort by key: 265 stands before 264
        // without effect. Emplace keeps the first entry for a key, so a row repeating a code would
        // be ignored in byCode yet still enter byMessage under its own identifier.
        for (const auto& [code, message] : rows) {
            built.byCode.emplace(code, message);
            built.byMessage.emplace(message, code);
        }
        return built;
    }();
    return table;
}

// The position is the meaning here: the third identifier has index 2 and so stands for type
// 0x4102. Inserting or reordering entries renumbers the types after them. The array length is
// fixed at 16, and a dropped entry would leave a zero identifier at the end, which
// ChunkTypeFromGuid would then match.
constexpr std::array<GUID, 16> CHUNK_IDS = {
        MakeGuid("{48709D4E-9FB1-4087-9383-9F46DCC5B7A8}"),
        MakeGuid("{55BD7190-DE2C-4EEA-ACEF-F6AB02E8B161}"),
        MakeGuid("{D26703C2-6C92-44F4-BEEC-5F10521585AD}"),
        MakeGuid("{82275364-B99A-4D80-9547-42DCE9AA3967}"),
        MakeGuid("{ADFECDCB-DF4F-467C-99E8-63C3F641A924}"),
        MakeGuid("{FBF593D8-F4C8-4AFB-83AA-EFC555C7F09C}"),
        MakeGuid("{F992770B-D186-4ECE-A6FD-269C59AD0D4A}"),
        MakeGuid("{D26C0B65-B306-4781-B930-E3872A8E7B5C}"),
        MakeGuid("{11DD6995-8B65-4BA7-9D6D-63BF6808E910}"),
        MakeGuid("{E312BA8E-2BE9-4866-922D-193026D212A9}"),
        MakeGuid("{04485305-59C9-4D39-B5E3-1E998D6BE31F}"),
        MakeGuid("{FF8C4C14-75F9-43A3-A470-1471B35C4B25}"),
        MakeGuid("{D98D5E75-15D9-472C-9375-4A2185C9D13B}"),
        MakeGuid("{F5B87DE7-4EA1-43D7-99DB-6E00F6FDAE19}"),
        MakeGuid("{0B689EBC-345A-42F6-ABEC-E4EC0081DCBA}"),
        MakeGuid("{638E1C11-D141-4373-A9A4-AD9CA5333951}")};

}  // namespace

GUID EventCodeToMessageGuid(int code)
{
    const auto& byCode = Events().byCode;
    auto it = byCode.find(code);
    // Code 15 has no row and gives MESSAGE_NO_EVENT, which is itself not in the table and so
    // translates back to HOST_EVENT_UNKNOWN, not to 15.
    return it == byCode.end() ? MESSAGE_NO_EVENT : it->second;
}

int MessageGuidToEventCode(const GUID& message)
{
    const auto& byMessage = Events().byMessage;
    auto it = byMessage.find(message);
    // HOST_EVENT_UNKNOWN is 36863, which also has a row of its own. The answer therefore does not
    // tell an absent identifier from that row's, and passing it to EventCodeToMessageGuid gives
    // the row's identifier, not MESSAGE_NO_EVENT.
    return it == byMessage.end() ? HOST_EVENT_UNKNOWN : it->second;
}

int ChunkTypeFromGuid(const GUID& id)
{
    // A linear search is enough for 16 entries. The zero identifier matches none of them and gives
    // -1.
    for (size_t i = 0; i < CHUNK_IDS.size(); ++i)
        if (CHUNK_IDS[i] == id)
            return CHUNK_TYPE_PLUGIN_FIRST + static_cast<int>(i);
    return -1;
}

GUID GuidFromChunkType(int type)
{
    const int index = type - CHUNK_TYPE_PLUGIN_FIRST;
    // Type 0x410F gives index 15, the last entry; 0x4110 gives 16 and 0x40FF gives -1, and both
    // answer the zero identifier. Testing the sign first keeps a negative index from becoming a
    // huge size_t.
    if (index < 0 || index >= static_cast<int>(CHUNK_IDS.size()))
        return GUID{};
    return CHUNK_IDS[static_cast<size_t>(index)];
}
