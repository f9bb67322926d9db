# Shared build helpers.

# vt_shared_library(<name> SOURCES ...) : a deliverable shared library,
# named without a "lib" prefix, placed in the program folder.
function(vt_shared_library name)
    cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
endfunction()

# vt_gtest(<target> SOURCES ... LIBS ... [ENV ...]) : one test program per
# folder, registered test by test with CTest.  Tests run with HOME and the
# XDG folders pointed into the build tree so they never touch the real
# user's files.
function(vt_gtest target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${target} ${A_SOURCES})
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                               UNITY_BUILD OFF)
    set(home ${CMAKE_BINARY_DIR}/test-home)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT
            "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;TMPDIR=${home}/tmp;VT_PROGRAM_DIR=${VT_BIN_DIR};${A_ENV}"
        TIMEOUT 120)
    file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/tmp)
endfunction()

# vt_benchmark(<target> SOURCES ... LIBS ...) : a Google Benchmark program.
function(vt_benchmark target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${target} ${A_SOURCES})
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
