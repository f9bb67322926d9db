# The includes of a file, every form: "..." and <...>, beside the file, up
# through ../, from the engine's folder or from the root (the system's two
# include folders). Used by the layer checks (cmake/Layers.cmake,
# cmake/IncludeCheck.cmake).
cmake_policy(VERSION 3.25)

# vt_include_texts(<path> <out> [<angled out>]): the names a file
# includes, as written; in <angled out> those written in <...>.
function(vt_include_texts path out)
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    set(texts)
    set(angled)
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" text "${line}")
        list(APPEND texts "${text}")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<")
            list(APPEND angled "${text}")
        endif()
    endforeach()
    set(${out} ${texts} PARENT_SCOPE)
    if(ARGC GREATER 2)
        set(${ARGV2} ${angled} PARENT_SCOPE)
    endif()
endfunction()

# vt_include_resolve(<root> <file> <included> <out>): the file of the
# system, relative to <root>, that an include of <included> in <file>
# (relative to <root>) names; empty for a library outside the system or a
# path that leaves the tree. A name starting with ./ or ../ is taken beside
# the file whether it exists or not; another name beside the file when it
# is there, else in the engine's folder, else at the root.
function(vt_include_resolve root file included out)
    get_filename_component(dir "${file}" DIRECTORY)
    set(result "")
    string(REGEX REPLACE "/.*$" "" top "${included}")
    if(included MATCHES "^\\.\\.?/" OR (NOT dir STREQUAL "" AND EXISTS "${root}/${dir}/${included}"))
        set(result "${dir}/${included}")
        if(dir STREQUAL "")
            set(result "${included}")
        endif()
        cmake_path(NORMAL_PATH result)
        if(result MATCHES "^\\.\\./" OR result STREQUAL "..")
            set(result "")
        endif()
    elseif(included MATCHES "^kavemcore/")
        set(result "${included}")
    elseif(included MATCHES "/" AND IS_DIRECTORY "${root}/kavemcore/${top}")
        set(result "kavemcore/${included}")
    elseif(NOT included MATCHES "/" AND file MATCHES "^kavemcore/" AND EXISTS "${root}/kavemcore/${included}")
        set(result "kavemcore/${included}")
    elseif(included MATCHES "/" AND IS_DIRECTORY "${root}/${top}")
        set(result "${included}")
    endif()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()
