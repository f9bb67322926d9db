# The layer order of the system and the check that keeps it.
#
# Each deliverable (a top-level folder) may include only the deliverables
# named for it below, each area of the engine only the areas beneath it in
# VT_ENGINE_LAYERS, and inside an area with a folder order
# (VT_ENGINE_FOLDERS_<area>) each folder only the folders beneath it. Every
# include form counts: "..." and <...>, beside the file and through ../. An include that runs up fails the build, unless it is
# one of the links still to be removed, listed file by file in
# cmake/LayersRemaining.txt ("<file>: <included>"); a listed link that no
# longer exists fails too, so that list only shrinks.
#
# Included by the project, this adds one check per deliverable and per
# engine area (target layer_check, part of every build), and checks the
# areas with a folder order when configuring. Run as a script:
#   cmake -DVT_LAYER_UNIT=<unit> -DVT_LAYER_STAMP=<file> -P cmake/Layers.cmake
#       checks one unit (a deliverable folder, or kavemcore/<area>);
#   cmake -DVT_LAYER_COUNT=ON -P cmake/Layers.cmake
#       lists every upward include of the tree, remaining ones included,
#       and counts the files per unit.
# VT_LAYER_ROOT (default: the folder above this file) and
# VT_LAYER_REMAINING_FILE (default: cmake/LayersRemaining.txt there) point
# the script at another tree.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)

# What each deliverable may include besides itself.
set(VT_LAYER_DELIVERABLES
    "devoru:"
    "platform:"
    "sysdeck:platform"
    "vtjsr:platform"
    "pixbridge:platform devoru"
    "cutplugins:platform devoru"
    "radiel:platform devoru pixbridge"
    "kavemcore:platform devoru sysdeck vtjsr cutplugins"
    "gemrender:platform devoru pixbridge radiel"
    "viewer:platform devoru sysdeck vtjsr pixbridge cutplugins radiel kavemcore gemrender"
    "rendering:platform devoru sysdeck vtjsr pixbridge cutplugins radiel kavemcore gemrender viewer"
    "tools:platform devoru sysdeck vtjsr pixbridge cutplugins radiel kavemcore gemrender viewer rendering"
)

# The engine's areas from the bottom: glue, threads and the runtime; the
# numeric and geometry library; documents and projects; the polyhedron
# models, and the optimisers on them beneath the cut models and appraisers;
# devices, photos and scanning; the desktop and its panels, then the marking
# panels on them; the API.
set(VT_ENGINE_LAYERS
    glue_vc C mainlib report Geometry document
    GeometryModels optimise Diamond crystal appraise
    Device Photo scan ui GeometryObjects Toy Marking api)
# The folders of an area that are layers too, from the bottom: a folder
# includes only its own files and those of the folders beneath it.
set(VT_ENGINE_FOLDERS_ui
    toolkit desktop contours settings figures painters photo diamond
    crystal defects rough scene report station)
set(VT_ENGINE_FOLDERS_Marking
    solution inclusions cutting sandwich placement programs process lines
    tuning panel recognition workbench)
# Files that belong to an area other than their folder's: "<area>=<regex>"
# on the path inside kavemcore/.
set(VT_ENGINE_AREA_FILES
    "glue_vc=^KavemApi\\.h$"
    # The simulated station's driver module drives the photo interfaces too.
    "Photo=^Device/sim/"
    "api=^KavemCoreMain\\.cpp$"
    "GeometryObjects=^objects/")

# vt_layer_area(<path inside kavemcore> <out>): the engine area of a file.
function(vt_layer_area path out)
    foreach(entry ${VT_ENGINE_AREA_FILES})
        string(REGEX REPLACE "=.*$" "" area "${entry}")
        string(REGEX REPLACE "^[^=]*=" "" regex "${entry}")
        if(path MATCHES "${regex}")
            set(${out} ${area} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    string(REGEX REPLACE "/.*$" "" area "${path}")
    set(${out} ${area} PARENT_SCOPE)
endfunction()

# vt_layer_unit(<file> <out>): the unit a file (relative to the root)
# belongs to: its deliverable folder, or kavemcore/<area>.
function(vt_layer_unit file out)
    if(file MATCHES "^kavemcore/(.+)$")
        vt_layer_area(${CMAKE_MATCH_1} area)
        set(${out} kavemcore/${area} PARENT_SCOPE)
    else()
        string(REGEX REPLACE "/.*$" "" folder "${file}")
        set(${out} ${folder} PARENT_SCOPE)
    endif()
endfunction()

# vt_layer_files(<root> <unit> <out>): the sources and headers of a unit,
# relative to <root>.
function(vt_layer_files root unit out)
    if(unit MATCHES "^kavemcore/(.+)$")
        set(area ${CMAKE_MATCH_1})
        file(GLOB_RECURSE all RELATIVE ${root}/kavemcore
             ${root}/kavemcore/*.h ${root}/kavemcore/*.cpp ${root}/kavemcore/*.c)
        set(files)
        foreach(path ${all})
            vt_layer_area(${path} path_area)
            if(path_area STREQUAL area)
                list(APPEND files kavemcore/${path})
            endif()
        endforeach()
    else()
        file(GLOB_RECURSE files RELATIVE ${root}
             ${root}/${unit}/*.h ${root}/${unit}/*.cpp ${root}/${unit}/*.c)
    endif()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# vt_layer_units(<root> <out>): every deliverable folder, the engine by its
# areas.
function(vt_layer_units root out)
    set(units)
    foreach(entry ${VT_LAYER_DELIVERABLES})
        string(REGEX REPLACE ":.*$" "" folder "${entry}")
        if(IS_DIRECTORY ${root}/${folder} AND NOT folder STREQUAL "kavemcore")
            list(APPEND units ${folder})
        endif()
    endforeach()
    foreach(area ${VT_ENGINE_LAYERS})
        list(APPEND units kavemcore/${area})
    endforeach()
    set(${out} ${units} PARENT_SCOPE)
endfunction()

# vt_layer_folder(<area> <path inside kavemcore> <out>): the rank of the
# file's folder in the area's folder order; -1 where the area has no order
# or the file lies at its top; -2 for a folder the order does not name.
function(vt_layer_folder area path out)
    set(rank -1)
    if(DEFINED VT_ENGINE_FOLDERS_${area} AND path MATCHES "^${area}/([^/]+)/")
        list(FIND VT_ENGINE_FOLDERS_${area} ${CMAKE_MATCH_1} rank)
        if(rank LESS 0)
            set(rank -2)
        endif()
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# vt_layer_upward(<root> <file> <out>): the includes of <file> (relative to
# <root>) that run up, as "<file>: <included>": to a deliverable not below
# the file's, an engine area above its own, or inside an area with a folder
# order to a folder above its own. Every include form counts
# (cmake/IncludeLines.cmake).
function(vt_layer_upward root file out)
    string(REGEX REPLACE "/.*$" "" own "${file}")
    set(allowed)
    foreach(entry ${VT_LAYER_DELIVERABLES})
        if(entry MATCHES "^${own}:(.*)$")
            string(REPLACE " " ";" allowed "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(deliverables)
    foreach(entry ${VT_LAYER_DELIVERABLES})
        string(REGEX REPLACE ":.*$" "" folder "${entry}")
        list(APPEND deliverables ${folder})
    endforeach()
    if(own STREQUAL "kavemcore")
        string(REGEX REPLACE "^kavemcore/" "" inside "${file}")
        vt_layer_area(${inside} own_area)
        list(FIND VT_ENGINE_LAYERS ${own_area} own_rank)
        vt_layer_folder(${own_area} ${inside} own_folder)
    endif()
    set(links)
    vt_include_texts(${root}/${file} texts)
    foreach(included ${texts})
        vt_include_resolve(${root} ${file} "${included}" path)
        if(path MATCHES "^kavemcore/(.*)$")
            set(target kavemcore)
            set(engine_path ${CMAKE_MATCH_1})
        else()
            string(REGEX REPLACE "/.*$" "" target "${path}")
            if(NOT path MATCHES "/" OR NOT target IN_LIST deliverables)
                continue()  # a library outside the system
            endif()
        endif()
        if(target STREQUAL own AND NOT own STREQUAL "kavemcore")
            continue()  # the file's own deliverable
        endif()
        if(target STREQUAL own)
            vt_layer_area(${engine_path} target_area)
            list(FIND VT_ENGINE_LAYERS ${target_area} target_rank)
            if(own_rank GREATER_EQUAL 0 AND target_rank GREATER own_rank)
                list(APPEND links "${file}: ${included}")
            elseif(target_area STREQUAL own_area AND own_folder GREATER_EQUAL 0)
                vt_layer_folder(${target_area} ${engine_path} target_folder)
                if(target_folder GREATER own_folder OR target_folder EQUAL -1)
                    list(APPEND links "${file}: ${included}")
                endif()
            endif()
        elseif(NOT target IN_LIST allowed)
            list(APPEND links "${file}: ${included}")
        endif()
    endforeach()
    set(${out} ${links} PARENT_SCOPE)
endfunction()

# vt_layer_check(<root> <unit> <remaining file> <out>): the messages of the
# check of one unit (empty when it holds).
function(vt_layer_check root unit remaining_file out)
    set(remaining)
    if(EXISTS ${remaining_file})
        file(STRINGS ${remaining_file} remaining REGEX "^[^#]")
    endif()
    vt_layer_files(${root} ${unit} files)
    set(found)
    set(errors)
    foreach(file ${files})
        string(REGEX REPLACE "^kavemcore/" "" inside "${file}")
        vt_layer_area(${inside} area)
        vt_layer_folder(${area} ${inside} folder_rank)
        if(folder_rank EQUAL -2)
            string(REGEX REPLACE "^(${area}/[^/]+)/.*$" "\\1" folder "${inside}")
            list(APPEND errors "${file}: its folder kavemcore/${folder} is not in VT_ENGINE_FOLDERS_${area}")
        endif()
        vt_layer_upward(${root} ${file} links)
        foreach(link ${links})
            list(APPEND found "${link}")
            if(NOT link IN_LIST remaining)
                list(APPEND errors "${link} (an include that runs up the layers)")
            endif()
        endforeach()
    endforeach()
    foreach(link ${remaining})
        string(REGEX REPLACE ":.*$" "" file "${link}")
        vt_layer_unit(${file} file_unit)
        if(file_unit STREQUAL unit AND NOT link IN_LIST found)
            list(APPEND errors "${link} is gone: take it off ${remaining_file}")
        endif()
    endforeach()
    set(${out} ${errors} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT VT_LAYER_ROOT)
        get_filename_component(VT_LAYER_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    endif()
    if(NOT VT_LAYER_REMAINING_FILE)
        set(VT_LAYER_REMAINING_FILE ${VT_LAYER_ROOT}/cmake/LayersRemaining.txt)
    endif()
    if(VT_LAYER_COUNT)
        vt_layer_units(${VT_LAYER_ROOT} units)
        set(total 0)
        foreach(unit ${units})
            vt_layer_files(${VT_LAYER_ROOT} ${unit} files)
            set(count 0)
            foreach(file ${files})
                vt_layer_upward(${VT_LAYER_ROOT} ${file} links)
                if(links)
                    math(EXPR count "${count} + 1")
                    foreach(link ${links})
                        message("${link}")
                    endforeach()
                endif()
            endforeach()
            if(count GREATER 0)
                message("-- ${unit}: ${count} files include upward")
            endif()
            math(EXPR total "${total} + ${count}")
        endforeach()
        message("-- ${total} files include upward")
    else()
        vt_layer_check(${VT_LAYER_ROOT} ${VT_LAYER_UNIT} ${VT_LAYER_REMAINING_FILE} errors)
        if(errors)
            list(JOIN errors "\n  " text)
            message(FATAL_ERROR "Layers of ${VT_LAYER_UNIT}:\n  ${text}")
        endif()
        if(VT_LAYER_STAMP)
            file(TOUCH ${VT_LAYER_STAMP})
        endif()
    endif()
    return()
endif()

# One check per deliverable and engine area, run again when one of its files,
# the table or the remaining list changes.
set(vt_layer_stamps)
vt_layer_units(${PROJECT_SOURCE_DIR} vt_layer_all_units)
foreach(unit ${vt_layer_all_units})
    vt_layer_files(${PROJECT_SOURCE_DIR} ${unit} unit_files)
    list(TRANSFORM unit_files PREPEND ${PROJECT_SOURCE_DIR}/)
    string(REPLACE "/" "_" stamp_name ${unit})
    set(stamp ${CMAKE_BINARY_DIR}/layers/${stamp_name}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DVT_LAYER_UNIT=${unit} -DVT_LAYER_STAMP=${stamp}
                -P ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
        DEPENDS ${unit_files} ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
                ${PROJECT_SOURCE_DIR}/cmake/LayersRemaining.txt
        COMMENT "Checking the layers of ${unit}"
        VERBATIM)
    list(APPEND vt_layer_stamps ${stamp})
endforeach()
add_custom_target(layer_check ALL DEPENDS ${vt_layer_stamps})
# The areas with a folder order are checked when configuring too.
foreach(area ${VT_ENGINE_LAYERS})
    if(DEFINED VT_ENGINE_FOLDERS_${area})
        vt_layer_check(${PROJECT_SOURCE_DIR} kavemcore/${area} ${PROJECT_SOURCE_DIR}/cmake/LayersRemaining.txt errors)
        if(errors)
            list(JOIN errors "\n  " text)
            message(FATAL_ERROR "Layers of kavemcore/${area}:\n  ${text}")
        endif()
    endif()
endforeach()
# A new file is seen at the next build: the globs are checked again then.
foreach(entry ${VT_LAYER_DELIVERABLES})
    string(REGEX REPLACE ":.*$" "" folder "${entry}")
    file(GLOB_RECURSE vt_layer_globbed CONFIGURE_DEPENDS LIST_DIRECTORIES false
         ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
endforeach()
