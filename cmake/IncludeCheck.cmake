# kavem_include_check(<area> [BELOW <area>...] [FILES <file>...]
#                     [FORBIDDEN <file>...] [FORBIDDEN_MATCHING <regex>]
#                     [OWN_ONLY <regex>] [OUTSIDE <regex>]):
# every source and header of the area folder (or the FILES given) includes,
# of the engine's areas, only its own files and those of the areas BELOW it;
# of its own files none FORBIDDEN nor matching FORBIDDEN_MATCHING, and only
# those matching OWN_ONLY when it is given. Other
# includes (the libraries outside the engine, below every area) must match
# OUTSIDE when it is given. Checked when configuring.
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)

function(kavem_include_check area)
    cmake_parse_arguments(C "" "FORBIDDEN_MATCHING;OWN_ONLY;OUTSIDE" "BELOW;FILES;FORBIDDEN" ${ARGN})
    file(GLOB engine_entries RELATIVE ${PROJECT_SOURCE_DIR}/kavemcore ${PROJECT_SOURCE_DIR}/kavemcore/*)
    set(engine_areas)
    foreach(entry ${engine_entries})
        if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/kavemcore/${entry})
            list(APPEND engine_areas ${entry})
        endif()
    endforeach()
    set(files ${C_FILES})
    if(NOT files)
        file(GLOB_RECURSE files RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.h *.cpp)
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    endif()
    foreach(file ${files})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        vt_include_texts(${CMAKE_CURRENT_SOURCE_DIR}/${file} texts angled)
        foreach(included ${texts})
            # Every form: "..." or <...>, beside the file, through ../, or
            # by the engine's own folder name before an area.
            vt_include_resolve(${PROJECT_SOURCE_DIR} ${relative} "${included}" path)
            if(path MATCHES "^kavemcore/(.*)$")
                set(engine_path ${CMAKE_MATCH_1})
            elseif(NOT path STREQUAL "")
                set(engine_path ${path})  # another deliverable of the system
            elseif(included IN_LIST angled)
                continue()  # a library outside the system
            else()
                set(engine_path ${included})
            endif()
            string(REGEX REPLACE "/.*$" "" top "${engine_path}")
            string(REGEX REPLACE "^${area}/" "" own "${engine_path}")
            if(NOT path MATCHES "^kavemcore/")
                set(top "")  # outside the engine's areas
            endif()
            if(own IN_LIST C_FORBIDDEN OR (C_FORBIDDEN_MATCHING AND own MATCHES "${C_FORBIDDEN_MATCHING}"))
            elseif(top STREQUAL area AND DEFINED C_OWN_ONLY AND NOT own MATCHES "${C_OWN_ONLY}")
            elseif(top STREQUAL area OR top IN_LIST C_BELOW)
                continue()
            elseif(top STREQUAL engine_path OR NOT top IN_LIST engine_areas)
                if(NOT DEFINED C_OUTSIDE OR engine_path MATCHES "${C_OUTSIDE}")
                    continue()
                endif()
            endif()
            message(FATAL_ERROR "${area}/${file} includes \"${included}\", which ${area} may not include")
        endforeach()
    endforeach()
endfunction()
