# vt_fuzz_target(<name> SOURCES ... LIBS ... [ENV KEY=VALUE ...])
#
# One fuzz target per file or record reader.  Its source defines
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#   void VtFuzzWriteSeeds(const std::string& dir);  // seeds made by our own writers
# and may define LLVMFuzzerInitialize as libFuzzer knows it.
#
# Ordinary builds make the test program fuzz_<name>: it writes the seeds, runs
# each of them and every kept input of fuzz/regressions/<name>/ through the
# target, then a short seeded mutation pass (longer with VT_FUZZ_SECONDS set).
# Builds with VT_FUZZ=ON (clang) make fuzz_<name> on libFuzzer and
# seed_<name>, which writes the seeds into the folder it is given.
function(vt_fuzz_target name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
    set(regressions ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
    if(VT_FUZZ)
        add_executable(fuzz_${name} ${A_SOURCES})
        target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/common)
        add_executable(seed_${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/FuzzSeedMain.cpp)
        target_link_libraries(seed_${name} PRIVATE ${A_LIBS})
        target_include_directories(seed_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/common)
        set_target_properties(fuzz_${name} seed_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
        add_dependencies(fuzz_all fuzz_${name} seed_${name})
    else()
        # The replay is compiled once for every program; each program names
        # its folder of kept inputs in a source of one line.
        if(NOT TARGET vt_fuzz_replay)
            add_library(vt_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplay.cpp)
            target_link_libraries(vt_fuzz_replay PRIVATE GTest::gtest)
            target_include_directories(vt_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
        endif()
        set(folder_source ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}_regressions.cpp)
        file(GENERATE OUTPUT ${folder_source} CONTENT
             "extern const char* const kVtFuzzRegressions;\nconst char* const kVtFuzzRegressions = \"${regressions}\";\n")
        vt_gtest(fuzz_${name}
            SOURCES ${A_SOURCES} ${folder_source} $<TARGET_OBJECTS:vt_fuzz_replay>
            LIBS ${A_LIBS}
            ENV ${A_ENV}
            PREFIX "${name}.")
        target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    endif()
endfunction()

# In a fuzzing build the sanitizer runtimes live in the fuzz programs, so
# the shared libraries and modules may not insist on resolving every symbol
# at link time: drop -Wl,--no-undefined from every target under `dir`.
function(vt_fuzz_relax_links dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            get_target_property(opts ${t} LINK_OPTIONS)
            if(opts)
                list(REMOVE_ITEM opts -Wl,--no-undefined -Wl,-z,defs)
                set_target_properties(${t} PROPERTIES LINK_OPTIONS "${opts}")
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(d ${subdirs})
        vt_fuzz_relax_links(${d})
    endforeach()
endfunction()
