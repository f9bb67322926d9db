# What keeps the build fast: ccache, a faster linker, precompiled headers
# shared between targets, and a test that no test source grows too slow to
# compile.

# ccache, told that precompiled headers may be used (the compiler decides
# whether a .gch fits; ccache only needs to hash it).
function(vt_use_ccache)
    find_program(CCACHE_PROGRAM ccache)
    if(CCACHE_PROGRAM)
        set(launcher ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
        set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
    endif()
endfunction()

# mold or lld (Debian packages) instead of the BFD linker when the compiler
# can use them; VT_LINKER=default keeps the compiler's own choice.
set(VT_LINKER "auto" CACHE STRING "Linker: auto (mold, then lld), mold, lld or default")
function(vt_choose_linker)
    if(VT_LINKER STREQUAL "default")
        return()
    endif()
    include(CheckLinkerFlag)
    set(candidates ${VT_LINKER})
    if(VT_LINKER STREQUAL "auto")
        set(candidates mold lld)
    endif()
    foreach(ld ${candidates})
        string(TOUPPER ${ld} upper)
        check_linker_flag(CXX -fuse-ld=${ld} VT_HAVE_LD_${upper})
        if(VT_HAVE_LD_${upper})
            add_link_options(-fuse-ld=${ld})
            message(STATUS "Linker: ${ld}")
            return()
        endif()
    endforeach()
endfunction()

# Test programs are unity builds: each compile step takes a batch of
# sources, so the headers they share are read, and the inline functions and
# templates they share are made, once per batch (four viewer test sources:
# 23 CPU-s instead of 40).  A program is one batch (0: no limit): ten
# programs that took 36 steps in batches of sixteen cost 247 CPU-s in 13
# steps instead of 298.  Test sources of one program must not define the
# same file-local names (helpers, fixtures, constants in anonymous
# namespaces); a program not yet mended says NO_UNITY (vt_gtest), one that
# cannot be one batch says UNITY_BATCH 16 and why.
option(VT_TEST_UNITY "Compile the test programs' sources in batches" ON)
set(VT_TEST_UNITY_BATCH 0 CACHE STRING "Sources per batch of a test program (0: one batch)")

# The product's libraries, plug-ins and programs are unity builds too:
# most of a source's cost is the headers and the standard library's
# templates it shares with its neighbours.  Sources of one target must not
# define the same file-local names (a file's helpers sit in a namespace of
# their own when another source of the target uses the same names); a
# source that cannot share a batch (its macros change what a header it
# shares declares) says so with the source property
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(VT_UNITY "Compile the product's sources in batches" ON)
set(VT_UNITY_BATCH 8 CACHE STRING "Sources per batch of a product target")
# At -O2 a larger batch saves little (a pair of the geometry's batches of
# eight: 6 %), but the optimisers' searches and the runtime share so many
# templates that one batch costs a fifth less (kc_optimise 26.3 CPU-s in
# eight steps, 21.2 in one; kc_mainlib 12.7 in eight, 9.6 in one); these
# targets are one batch each.
set(VT_UNITY_ONE_BATCH kc_optimise kc_mainlib pixbridge_primitives kc_GeometryModels kc_glue_vc)

# Precompiled headers.  Hosts are built once and lent to other targets
# with REUSE_FROM; a borrower must be built with the host's flags, so test
# programs (position-independent executables, their own optimisation) and
# libraries (PIC) have hosts of their own: the libraries one of the
# standard library and one with wxWidgets added for the wx-using ones, the
# test programs one of the standard library and GoogleTest and one with
# wxWidgets added (GoogleMock, which no test uses, stays out: 15 MB less to
# load for every test step).  Only outside headers go in: a change to our
# own headers never rebuilds a precompiled header.  A source that cannot
# use one (other macros or flags) is compiled as before, with a warning.
option(VT_PCH "Precompiled headers for the libraries and the tests" ON)
set(VT_PCH_STD <algorithm> <array> <atomic> <chrono> <climits> <cmath> <cstddef> <cstdint>
               <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map>
               <memory> <mutex> <new> <numbers> <optional> <random> <set> <sstream> <string>
               <string_view> <thread> <unordered_map> <utility> <vector>)
# No GL headers: some sources define GL_GLEXT_PROTOTYPES before theirs.
set(VT_PCH_WX <wx/wx.h> <wx/aui/aui.h> <wx/docview.h> <wx/dcmemory.h> <wx/image.h>
              <wx/graphics.h> <wx/notebook.h> <wx/evtloop.h> <wx/hyperlink.h> <wx/tglbtn.h>
              <wx/colordlg.h> <wx/overlay.h> <wx/weakref.h>)
set(VT_PCH_GTEST <gtest/gtest.h>)

# The test programs' own sources compile at -O0: with their precompiled
# header a batch costs a quarter of one at -O2 without (-O0 alone saves a
# third, the header alone nearly half).  The product's libraries, programs
# and plug-ins (the tests' plug-in fixtures too) keep -O2.  Sanitizer
# builds compile the tests as the product, so their run times stay those
# the time limits were set for.
if(VT_SANITIZE OR VT_TSAN)
    set(vt_test_opt_default "")
else()
    set(vt_test_opt_default "-O0")
endif()
set(VT_TEST_OPT "${vt_test_opt_default}" CACHE STRING
    "Optimisation flag of the test programs' sources (empty: the product's)")

# The desktop's panels, the project's records and readers, the devices and
# the viewer's windows, menus, scenes and automation spend their time
# drawing, reading and waiting on the user or a device, not computing: they
# compile at -Og, which costs two thirds of -O2 (the engine's geometry,
# cuts, appraisal, scanning and optimisers and the renderers keep -O2).  The flag comes
# after the build type's, so it wins; the libraries' precompiled header
# still fits.
set(VT_LIGHT_OPT "-Og" CACHE STRING "Optimisation flag of the desktop and viewer window targets")
set(VT_LIGHT_OPT_TARGETS kc_ui kc_Marking kc_document kc_api kc_Photo kc_Device kc_report
    enginehost viewerrun VitrelViewer viewer_shell viewer_workspace viewer_project viewer_menus
    viewer_automation viewer_automation_model viewer_automation_host viewer_dialogs
    viewer_controls viewer_panels viewer_tree viewer_photo viewer_photo_panel viewer_gem
    viewer_gem_chunks viewer_gem_inclusion viewer_gem_distance_panel viewer_scene
    sysdeck_objects rendering_shell rendering_view SimStation)

# At -Og, as in the tests, a larger batch makes the inline functions and
# templates its sources share once for more of them: these targets are one
# batch each (VT_LIGHT_UNITY_BATCH, 0: no limit), but for those of
# VT_LIGHT_UNITY_APART, whose sources name file-local records alike (the
# project's records each have a kTag), which keep VT_UNITY_BATCH.
set(VT_LIGHT_UNITY_BATCH 0 CACHE STRING "Sources per batch of the VT_LIGHT_OPT_TARGETS (0: one batch)")
set(VT_LIGHT_UNITY_APART kc_document)

# vt_light_optimisation() : gives the targets of VT_LIGHT_OPT_TARGETS that
# exist the flag VT_LIGHT_OPT and batches of VT_LIGHT_UNITY_BATCH.
function(vt_light_optimisation)
    if(NOT VT_LIGHT_OPT)
        return()
    endif()
    foreach(t ${VT_LIGHT_OPT_TARGETS})
        if(TARGET ${t})
            target_compile_options(${t} PRIVATE ${VT_LIGHT_OPT})
            if(VT_UNITY AND NOT t IN_LIST VT_LIGHT_UNITY_APART)
                set_target_properties(${t} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VT_LIGHT_UNITY_BATCH})
            endif()
        endif()
    endforeach()
endfunction()

# vt_compiles_with(<target> <wanted> <out>) : whether <target> is compiled
# with the usage requirements of <wanted> (include folders, definitions):
# linked directly or through the public links of what it links.
function(vt_compiles_with target wanted out)
    set(seen "")
    get_target_property(queue ${target} LINK_LIBRARIES)
    while(queue)
        list(POP_FRONT queue t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        if(t STREQUAL wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        list(APPEND seen ${t})
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        if(iface)
            # $<LINK_ONLY:x>: a static library's private link, no usage.
            list(FILTER iface EXCLUDE REGEX "^\\$<LINK_ONLY:")
            list(APPEND queue ${iface})
        endif()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# vt_pch_host(<name> <type> <libs> <headers...>) : a target that only makes
# a precompiled header of <headers> with the flags of <libs>.
function(vt_pch_host name type libs)
    if(type STREQUAL "EXECUTABLE")
        add_executable(${name} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
    else()
        add_library(${name} STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${libs})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# vt_c_sources_set(<target> <property>) : sets the source property on
# every C source of <target>.
function(vt_c_sources_set target property)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    foreach(s ${sources})
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir})
        set_source_files_properties(${s} TARGET_DIRECTORY ${target} PROPERTIES ${property} ON)
    endforeach()
endfunction()

# vt_borrow_pch(<target> <host>) : <target>'s C++ sources use <host>'s
# precompiled header; its C sources none.
function(vt_borrow_pch target host)
    vt_c_sources_set(${target} SKIP_PRECOMPILE_HEADERS)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
endfunction()

# vt_has_cxx_sources(<target> <out>) : whether <target> compiles C++.
function(vt_has_cxx_sources target out)
    get_target_property(sources ${target} SOURCES)
    set(${out} FALSE PARENT_SCOPE)
    if(sources)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
        if(sources)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# vt_library_targets(<dir> <out> [EXECUTABLE]) : the compiled libraries
# under <dir>, and with EXECUTABLE the programs too.
function(vt_library_targets dir out)
    set(types "STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY")
    if(ARGN STREQUAL "EXECUTABLE")
        string(APPEND types "|EXECUTABLE")
    endif()
    set(found "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^(${types})$")
            list(APPEND found ${t})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(d ${subdirs})
        vt_library_targets(${d} sub ${ARGN})
        list(APPEND found ${sub})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# vt_unity_product(<product folders...>) : makes every library and program
# of the product folders a unity build (VT_UNITY).
function(vt_unity_product)
    if(NOT VT_UNITY)
        return()
    endif()
    foreach(dir ${ARGN})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            vt_library_targets(${PROJECT_SOURCE_DIR}/${dir} targets EXECUTABLE)
            foreach(t ${targets})
                get_target_property(imported ${t} IMPORTED)
                if(imported)
                    continue()
                endif()
                set(batch ${VT_UNITY_BATCH})
                if(t IN_LIST VT_UNITY_ONE_BATCH)
                    set(batch 0)
                endif()
                set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
                # In a batch every source is an included file, where GCC
                # warns of a type holding an anonymous-namespace type.
                if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
                    target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
                endif()
                # C sources keep a step each: no precompiled header to share.
                vt_c_sources_set(${t} SKIP_UNITY_BUILD_INCLUSION)
            endforeach()
        endif()
    endforeach()
endfunction()

# vt_share_precompiled_headers(<product folders...>) : gives every test
# program and every library of the product folders the precompiled header
# of its kind.  Called once every target exists.
function(vt_share_precompiled_headers)
    if(NOT VT_PCH)
        return()
    endif()
    set(have_wx FALSE)
    if(TARGET viewer_wx)
        set(have_wx TRUE)
    endif()
    get_property(tests GLOBAL PROPERTY VT_TEST_PROGRAMS)
    set(wx_tests "")
    set(plain_tests "")
    foreach(t ${tests})
        set(uses_wx FALSE)
        if(have_wx)
            vt_compiles_with(${t} viewer_wx uses_wx)
        endif()
        if(uses_wx)
            list(APPEND wx_tests ${t})
        else()
            list(APPEND plain_tests ${t})
        endif()
    endforeach()
    set(test_libs GTest::gtest GTest::gmock)
    if(plain_tests)
        vt_pch_host(vt_pch_test EXECUTABLE "${test_libs}" ${VT_PCH_STD} ${VT_PCH_GTEST})
        target_compile_options(vt_pch_test PRIVATE ${VT_TEST_OPT})
        foreach(t ${plain_tests})
            vt_borrow_pch(${t} vt_pch_test)
        endforeach()
    endif()
    if(wx_tests)
        vt_pch_host(vt_pch_test_wx EXECUTABLE "viewer_wx;${test_libs}"
                    ${VT_PCH_STD} ${VT_PCH_WX} ${VT_PCH_GTEST})
        target_compile_options(vt_pch_test_wx PRIVATE ${VT_TEST_OPT})
        foreach(t ${wx_tests})
            vt_borrow_pch(${t} vt_pch_test_wx)
        endforeach()
    endif()
    # The libraries' imported targets are their folders' own: OpenMP's
    # again here.
    find_package(OpenMP QUIET COMPONENTS CXX)
    set(have_omp FALSE)
    if(TARGET OpenMP::OpenMP_CXX)
        set(have_omp TRUE)
    endif()
    set(wx_libs "")
    set(omp_libs "")
    set(plain_libs "")
    foreach(dir ${ARGN})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            vt_library_targets(${PROJECT_SOURCE_DIR}/${dir} libs)
            foreach(t ${libs})
                vt_has_cxx_sources(${t} has_cxx)
                if(NOT has_cxx)
                    continue()
                endif()
                set(uses_wx FALSE)
                if(have_wx)
                    vt_compiles_with(${t} viewer_wx uses_wx)
                endif()
                # OpenMP's flags and macro need a header of their own.
                set(uses_omp FALSE)
                if(have_omp)
                    vt_compiles_with(${t} OpenMP::OpenMP_CXX uses_omp)
                endif()
                if(uses_wx)
                    list(APPEND wx_libs ${t})
                elseif(uses_omp)
                    list(APPEND omp_libs ${t})
                else()
                    list(APPEND plain_libs ${t})
                endif()
            endforeach()
        endif()
    endforeach()
    if(plain_libs)
        vt_pch_host(vt_pch_std LIBRARY "" ${VT_PCH_STD})
        foreach(t ${plain_libs})
            vt_borrow_pch(${t} vt_pch_std)
        endforeach()
    endif()
    if(omp_libs)
        vt_pch_host(vt_pch_std_omp LIBRARY OpenMP::OpenMP_CXX ${VT_PCH_STD})
        foreach(t ${omp_libs})
            vt_borrow_pch(${t} vt_pch_std_omp)
        endforeach()
    endif()
    if(wx_libs)
        vt_pch_host(vt_pch_wx LIBRARY viewer_wx ${VT_PCH_STD} ${VT_PCH_WX})
        foreach(t ${wx_libs})
            vt_borrow_pch(${t} vt_pch_wx)
        endforeach()
    endif()
endfunction()

# A test that fails when a test source took more than VT_COMPILE_LIMIT
# seconds to compile in the last build that made it, read from Ninja's log
# (scripts/compile-times): a file that slow is to be split.
set(VT_COMPILE_LIMIT 30 CACHE STRING "Most seconds one test source may take to compile")
function(vt_compile_time_test)
    add_test(NAME BuildCost.TestSourcesCompileInTime
             COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/compile-times ${CMAKE_BINARY_DIR} ${VT_COMPILE_LIMIT})
    set_tests_properties(BuildCost.TestSourcesCompileInTime PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
