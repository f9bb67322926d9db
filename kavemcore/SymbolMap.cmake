# Writes the symbol map of the engine library: one line per code symbol,
# in address order, in the form the engine's map reader takes:
#
#   " 0001:AAAAAAAA       <name> AAAAAAAA f   <object>"
#
# the name being the symbol's linker name and AAAAAAAA its offset into the
# library; the object is "<area>:<object file>" of the area archive that
# defines the symbol, else the library's file name.
#
# cmake -DNM=<nm> -DLIBRARY=<KavemCore.so> -DARCHIVES=<a|b|...> -DOUT=<map> -P SymbolMap.cmake

foreach(var NM LIBRARY OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "SymbolMap.cmake: ${var} is not set")
    endif()
endforeach()

get_filename_component(library_name "${LIBRARY}" NAME)

# The object file of each code symbol of the archives.
string(REPLACE "|" ";" archives "${ARCHIVES}")
foreach(archive IN LISTS archives)
    if(NOT EXISTS "${archive}")
        continue()
    endif()
    get_filename_component(area "${archive}" NAME_WE)
    string(REGEX REPLACE "^lib" "" area "${area}")
    # -l: the source line of each symbol, for the members that a unity
    # build made of several sources.
    execute_process(COMMAND "${NM}" -l --defined-only "${archive}"
                    OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
        continue()
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(member "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^(.+\\.o):$")
            set(member "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[0-9a-fA-F]+ [TtWw] ([^\t]+)(\t(.+):[0-9]+)?$")
            set(key "obj_${CMAKE_MATCH_1}")
            set(location "${CMAKE_MATCH_3}")
            set(object "${member}")
            # A unity batch's symbol is named by the object its own source
            # makes alone ("<source>.o"); one of a header keeps the batch.
            if(member MATCHES "^unity_[0-9]+_(cxx|c)\\.(cxx|c)\\.o$"
               AND location MATCHES "\\.(cpp|cc|cxx|c)$")
                get_filename_component(source "${location}" NAME)
                set(object "${source}.o")
            endif()
            if(NOT DEFINED "${key}")
                set("${key}" "${area}:${object}")
            endif()
        endif()
    endforeach()
endforeach()

execute_process(COMMAND "${NM}" --defined-only --numeric-sort "${LIBRARY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "SymbolMap.cmake: ${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(map "")
foreach(line IN LISTS lines)
    # Offsets of a library beyond 32 bits have no place in the map.
    if(line MATCHES "^(00000000)?([0-9a-fA-F]+) [TtWw] (.+)$")
        string(TOUPPER "${CMAKE_MATCH_2}" address)
        set(name "${CMAKE_MATCH_3}")
        string(LENGTH "${address}" digits)
        if(digits GREATER 8)
            continue()
        endif()
        set(key "obj_${name}")
        if(DEFINED "${key}")
            set(object "${${key}}")
        else()
            set(object "${library_name}")
        endif()
        string(APPEND map " 0001:${address}       ${name} ${address} f   ${object}\n")
    endif()
endforeach()

file(WRITE "${OUT}.tmp" "${map}")
file(RENAME "${OUT}.tmp" "${OUT}")
