# Shared build helpers.

# The version every program and library of the system carries.
set(VT_VERSION_MAJOR 1)
set(VT_VERSION_MINOR 8)
set(VT_VERSION_BUILD 2)
set(VT_VERSION_REVISION 0)

# How long one test may take in a process of its own (vt_gtest), and one
# test program as one whole process (vt_whole_test): the sanitizers slow
# every test down several times (ThreadSanitizer some twenty times where a
# test is all computing).
if(VT_SANITIZE OR VT_TSAN)
    set(VT_TEST_TIMEOUT 600)
    set(VT_WHOLE_TIMEOUT 3600)
else()
    set(VT_TEST_TIMEOUT 120)
    set(VT_WHOLE_TIMEOUT 900)
endif()

# vt_version_stamp(<target>) : stamps the version record into the target.
function(vt_version_stamp target)
    set(out ${CMAKE_BINARY_DIR}/VersionStamp.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionStamp.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()

# vt_shared_library(<name> SOURCES ...) : a deliverable shared library,
# named without a "lib" prefix, placed in the program folder, with the
# version record.
function(vt_shared_library name)
    cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
    vt_version_stamp(${name})
endfunction()

# vt_gtest(<target> SOURCES ... LIBS ... [ENV KEY=VALUE ...] [PREFIX p] [SERIAL]
#          [NO_UNITY | UNITY_BATCH n] [WHOLE_SHARDS n] [LOCK name]) :
# one test program per folder, registered test by test with CTest (LOCK:
# its tests hold CTest's resource lock of that name, one at a time).  Its
# main() points HOME, the XDG folders and TMPDIR into a folder of the
# process's own under test-home/tmp, removed when its tests pass
# (cmake/TestMain.cpp), sets VT_PROGRAM_DIR to the program folder,
# VT_BATCH=1 and the ENV pairs.  NO_UNITY and UNITY_BATCH: see
# vt_test_program_build.
function(vt_gtest target)
    cmake_parse_arguments(A "SERIAL;NO_UNITY" "PREFIX;UNITY_BATCH;WHOLE_SHARDS;LOCK" "SOURCES;LIBS;ENV" ${ARGN})
    # The entry point is compiled once for every program; each program
    # gives its ENV pairs in a source of one line.
    if(NOT TARGET vt_test_main)
        add_library(vt_test_main OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
        target_link_libraries(vt_test_main PRIVATE GTest::gtest)
        target_compile_options(vt_test_main PRIVATE ${VT_TEST_OPT})
        target_compile_definitions(vt_test_main PRIVATE VT_TEST_HOME="${CMAKE_BINARY_DIR}/test-home"
                                                        VT_BIN_DIR="${VT_BIN_DIR}")
    endif()
    string(REPLACE ";" "|" extra_env "${A_ENV}")
    string(REPLACE "\\" "\\\\" extra_env "${extra_env}")
    string(REPLACE "\"" "\\\"" extra_env "${extra_env}")
    set(env_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_env.cpp)
    file(GENERATE OUTPUT ${env_source} CONTENT
         "extern const char* const kVtTestEnv;\nconst char* const kVtTestEnv = \"${extra_env}\";\n")
    # In a unity build it joins a batch; alone it needs no precompiled header.
    if(A_NO_UNITY OR NOT VT_TEST_UNITY)
        set_source_files_properties(${env_source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    add_executable(${target} ${A_SOURCES} ${env_source} $<TARGET_OBJECTS:vt_test_main>)
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_compile_definitions(${target} PRIVATE VT_TEST_HOME="${CMAKE_BINARY_DIR}/test-home"
                                                 VT_BIN_DIR="${VT_BIN_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(unity_args "")
    if(A_NO_UNITY)
        set(unity_args NO_UNITY)
    elseif(A_UNITY_BATCH)
        set(unity_args UNITY_BATCH ${A_UNITY_BATCH})
    endif()
    vt_test_program_build(${target} ${unity_args})
    set(lock_properties "")
    if(A_LOCK)
        set(lock_properties RESOURCE_LOCK ${A_LOCK})
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${A_PREFIX}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${VT_TEST_TIMEOUT} RUN_SERIAL ${A_SERIAL} ${lock_properties})
    set(serial_arg "")
    if(A_SERIAL)
        set(serial_arg SERIAL)
    endif()
    set(shards_arg "")
    if(A_WHOLE_SHARDS)
        set(shards_arg SHARDS ${A_WHOLE_SHARDS})
    endif()
    vt_whole_test(${target} ${serial_arg} ${shards_arg})
endfunction()

# vt_whole_test(<target> [SERIAL] [SHARDS n] [ENV KEY=VALUE ...]
#               [LAUNCHER command...]) : the
# test program once more as one process, every test in shuffled order:
# CTest test Whole.<target>, label "whole", which scripts/run-tests runs
# after the others.  The order's seed comes from GTEST_RANDOM_SEED
# (GoogleTest prints it); without one GoogleTest picks one from the clock.
# SHARDS n splits a long program into n processes side by side,
# Whole.<target>/<i>, each running every n-th test (GoogleTest's
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), shuffled.  LAUNCHER runs the
# program (its path and options follow the command).
function(vt_whole_test target)
    cmake_parse_arguments(A "SERIAL" "SHARDS" "ENV;LAUNCHER" ${ARGN})
    if(NOT A_SHARDS OR A_SHARDS LESS 2)
        set(names Whole.${target})
        set(envs "-")
    else()
        set(names "")
        set(envs "")
        math(EXPR last "${A_SHARDS} - 1")
        foreach(i RANGE ${last})
            list(APPEND names Whole.${target}/${i})
            list(APPEND envs "GTEST_TOTAL_SHARDS=${A_SHARDS}|GTEST_SHARD_INDEX=${i}")
        endforeach()
    endif()
    foreach(name shard_env IN ZIP_LISTS names envs)
        add_test(NAME ${name} COMMAND ${A_LAUNCHER} $<TARGET_FILE:${target}> --gtest_shuffle)
        set_tests_properties(${name} PROPERTIES LABELS whole TIMEOUT ${VT_WHOLE_TIMEOUT}
                                                RUN_SERIAL ${A_SERIAL})
        set(env ${A_ENV})
        if(NOT shard_env STREQUAL "-")
            string(REPLACE "|" ";" shard_env "${shard_env}")
            list(APPEND env ${shard_env})
        endif()
        if(env)
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
        endif()
    endforeach()
endfunction()

# vt_test_program_build(<target> [NO_UNITY | UNITY_BATCH n]) : compiles a
# test program as the test programs are (cmake/BuildSpeed.cmake): at the
# tests' optimisation level, with their precompiled header, a few sources
# per compile step.  vt_gtest calls it; a test program made otherwise calls
# it itself.  NO_UNITY compiles its sources one by one (sources whose
# file-local names still clash); UNITY_BATCH sets fewer sources per batch
# where each is heavy.
function(vt_test_program_build target)
    cmake_parse_arguments(A "NO_UNITY" "UNITY_BATCH" "" ${ARGN})
    set(unity ${VT_TEST_UNITY})
    if(A_NO_UNITY)
        set(unity OFF)
    endif()
    set(batch ${VT_TEST_UNITY_BATCH})
    if(A_UNITY_BATCH)
        set(batch ${A_UNITY_BATCH})
    endif()
    # In a batch every source is an included file, where GCC warns of a
    # fixture in an anonymous namespace that a test outside it derives from.
    if(unity AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${unity} UNITY_BUILD_BATCH_SIZE ${batch})
    if(unity)
        vt_c_sources_set(${target} SKIP_UNITY_BUILD_INCLUSION)
    endif()
    target_compile_options(${target} PRIVATE ${VT_TEST_OPT})
    vt_keep_gl_vendor(${target})
    set_property(GLOBAL APPEND PROPERTY VT_TEST_PROGRAMS ${target})
endfunction()

# vt_keep_gl_vendor(<target>) : in sanitizer builds the program holds Mesa's
# GL vendor library loaded to its end (cmake/KeepGlVendorLoaded.cpp), so
# that what the library keeps is not found leaked in an unloaded module.
function(vt_keep_gl_vendor target)
    if(VT_SANITIZE OR VT_TSAN)
        set(keep ${PROJECT_SOURCE_DIR}/cmake/KeepGlVendorLoaded.cpp)
        target_sources(${target} PRIVATE ${keep})
        set_source_files_properties(${keep} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                                                              SKIP_PRECOMPILE_HEADERS ON)
        target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    endif()
endfunction()

# vt_test_batch_apart(<target> <sources...>) : compiles <sources> of the
# test program <target> in a batch of their own and its other sources in a
# second one (sources whose headers must not meet).  Call it once the
# program has its sources; one added later compiles on its own.
function(vt_test_batch_apart target)
    if(NOT VT_TEST_UNITY)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources EXCLUDE REGEX "^\\$<")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP main)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP apart)
endfunction()

# vt_benchmark(<target> SOURCES ... LIBS ...) : a Google Benchmark program,
# built only by the target bench_all (make bench), never by the default build.
function(vt_benchmark target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${target} EXCLUDE_FROM_ALL ${A_SOURCES})
    add_dependencies(bench_all ${target})
    target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    set_property(GLOBAL APPEND PROPERTY VT_BENCHMARKS ${target})
endfunction()

# vt_embed_file(<out_var> <file> <symbol>) : turns a file into a C++ byte
# array compiled into the target that lists the generated source.
function(vt_embed_file out_var file symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
                -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
        DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
        VERBATIM)
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# kavem_area(<name> SOURCES ... [LIBS ...]) : one area of the engine library
# as a static library kc_<name>, so tests link only what they test.  The
# engine library KavemCore.so is made of every area.
function(kavem_area name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(kc_${name} STATIC ${A_SOURCES})
    target_include_directories(kc_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/kavemcore)
    if(A_LIBS)
        target_link_libraries(kc_${name} PUBLIC ${A_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY KAVEM_AREAS kc_${name})
endfunction()
