# vt_fuzz_target(<name> SOURCES ... LIBS ... [ENV KEY=VALUE ...] [GROUP <g>])
#
# One fuzz target per file or record reader.  Its source defines
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#   void VtFuzzWriteSeeds(const std::string& dir);  // seeds made by our own writers
# and may define LLVMFuzzerInitialize as libFuzzer knows it.
#
# Ordinary builds make one test program per folder of fuzz/
# (fuzz_replay_<folder>, the folder's path with "_" for "/") that replays
# every target of the folder: the seeds, each kept input of
# fuzz/regressions/<name>/, then a short seeded mutation pass (longer with
# VT_FUZZ_SECONDS set); CTest names <name>.FuzzReplay.*.  Each source of a
# target is compiled through a generated source that renames the entry
# points after the target, and the program compiles these in batches like
# any test program: the sources of one folder must not define the same
# file-local names (name them after the file).  fuzz_<name> is an object
# library of the same generated sources, built only on demand, that holds
# what the folder's list sets for the target (include folders, definitions,
# dependencies): the program takes these over.  GROUP <g> puts the target
# in fuzz_replay_<folder>_<g> instead, for targets that compile a product
# source that a library of another target of the folder holds too.  Builds
# with VT_FUZZ=ON (clang) make fuzz_<name> on libFuzzer and seed_<name>,
# which writes the seeds into the folder it is given.
# A fuzz source is light (with the tests' precompiled header 52 of them
# compile in one step of 8 s): a replay program takes this many in a batch.
set(VT_FUZZ_UNITY_BATCH 0 CACHE STRING "Sources per batch of a fuzz replay program (0: one batch)")

function(vt_fuzz_target name)
    cmake_parse_arguments(A "" "GROUP" "SOURCES;LIBS;ENV" ${ARGN})
    if(VT_FUZZ)
        add_executable(fuzz_${name} ${A_SOURCES})
        target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/common)
        add_executable(seed_${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/FuzzSeedMain.cpp)
        target_link_libraries(seed_${name} PRIVATE ${A_LIBS})
        target_include_directories(seed_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/common)
        # As in the replay programs: where the build's data files are.
        target_compile_definitions(fuzz_${name} PRIVATE VT_BIN_DIR="${VT_BIN_DIR}")
        target_compile_definitions(seed_${name} PRIVATE VT_BIN_DIR="${VT_BIN_DIR}")
        set_target_properties(fuzz_${name} seed_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
        add_dependencies(fuzz_all fuzz_${name} seed_${name})
        return()
    endif()
    set(wrapped "")
    foreach(source ${A_SOURCES})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        cmake_path(GET source STEM stem)
        set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}/${stem}.cpp)
        file(GENERATE OUTPUT ${wrapper} CONTENT
             "#define LLVMFuzzerTestOneInput VtFuzzInput_${name}\n#define LLVMFuzzerInitialize VtFuzzInitialize_${name}\n#define VtFuzzWriteSeeds VtFuzzWriteSeeds_${name}\n#include \"${source}\"\n#undef LLVMFuzzerTestOneInput\n#undef LLVMFuzzerInitialize\n#undef VtFuzzWriteSeeds\n")
        list(APPEND wrapped ${wrapper})
    endforeach()
    add_library(fuzz_${name} OBJECT EXCLUDE_FROM_ALL ${wrapped})
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS} GTest::gtest)
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/common)
    target_compile_definitions(fuzz_${name} PRIVATE
        VT_TEST_HOME="${CMAKE_BINARY_DIR}/test-home" VT_BIN_DIR="${VT_BIN_DIR}")
    target_compile_options(fuzz_${name} PRIVATE ${VT_TEST_OPT})
    file(RELATIVE_PATH program ${PROJECT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" program "fuzz_replay_${program}")
    if(A_GROUP)
        string(APPEND program "_${A_GROUP}")
    endif()
    get_property(programs DIRECTORY PROPERTY VT_FUZZ_REPLAY_PROGRAMS)
    if(NOT program IN_LIST programs)
        set_property(DIRECTORY APPEND PROPERTY VT_FUZZ_REPLAY_PROGRAMS ${program})
        # A deferred call reads its arguments when it runs: pass the name.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL vt_fuzz_replay_program [[${program}]])")
    endif()
    set_property(DIRECTORY APPEND PROPERTY VT_FUZZ_REPLAY_TARGETS_${program} ${name})
    set_property(DIRECTORY APPEND PROPERTY VT_FUZZ_REPLAY_SOURCES_${program} ${wrapped})
    set_property(DIRECTORY APPEND PROPERTY VT_FUZZ_REPLAY_LIBS_${program} ${A_LIBS})
    set_property(DIRECTORY APPEND PROPERTY VT_FUZZ_REPLAY_ENV_${program} ${A_ENV})
endfunction()

# A replay program of fuzz targets of the current folder, made once the
# folder's list is read.  Its ENV is every target's.
function(vt_fuzz_replay_program program)
    get_property(names DIRECTORY PROPERTY VT_FUZZ_REPLAY_TARGETS_${program})
    get_property(libs DIRECTORY PROPERTY VT_FUZZ_REPLAY_LIBS_${program})
    get_property(env DIRECTORY PROPERTY VT_FUZZ_REPLAY_ENV_${program})
    if(libs)
        list(REMOVE_DUPLICATES libs)
    endif()
    if(env)
        list(REMOVE_DUPLICATES env)
    endif()
    # The replay is compiled once for every program.
    if(NOT TARGET vt_fuzz_replay)
        add_library(vt_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplay.cpp)
        target_link_libraries(vt_fuzz_replay PRIVATE GTest::gtest)
        target_include_directories(vt_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
        target_compile_options(vt_fuzz_replay PRIVATE ${VT_TEST_OPT})
    endif()
    get_property(sources DIRECTORY PROPERTY VT_FUZZ_REPLAY_SOURCES_${program})
    set(declarations "")
    set(rows "")
    # What the folder's list set on each target's fuzz_<name>.
    set(taken INCLUDE_DIRECTORIES COMPILE_DEFINITIONS MANUALLY_ADDED_DEPENDENCIES)
    foreach(property ${taken})
        set(own_${property} "")
    endforeach()
    foreach(name ${names})
        foreach(property ${taken})
            get_target_property(values fuzz_${name} ${property})
            if(values)
                list(APPEND own_${property} ${values})
            endif()
        endforeach()
        string(APPEND declarations
            "extern \"C\" int VtFuzzInput_${name}(const uint8_t*, size_t);\n"
            "extern \"C\" __attribute__((weak)) int VtFuzzInitialize_${name}(int*, char***);\n"
            "void VtFuzzWriteSeeds_${name}(const std::string&);\n")
        string(APPEND rows
            "    {\"${name}\", \"${PROJECT_SOURCE_DIR}/fuzz/regressions/${name}\", &VtFuzzInput_${name},\n"
            "     &VtFuzzWriteSeeds_${name}, &VtFuzzInitialize_${name}},\n")
    endforeach()
    list(LENGTH names count)
    set(table ${CMAKE_CURRENT_BINARY_DIR}/${program}_targets.cpp)
    file(GENERATE OUTPUT ${table} CONTENT
         "#include \"FuzzTargets.h\"\n\n${declarations}\nextern const VtFuzzTarget kVtFuzzTargets[] = {\n${rows}};\nextern const size_t kVtFuzzTargetCount = ${count};\n")
    vt_gtest(${program}
        SOURCES ${table} ${sources} $<TARGET_OBJECTS:vt_fuzz_replay>
        LIBS ${libs}
        ENV ${env}
        UNITY_BATCH ${VT_FUZZ_UNITY_BATCH})
    foreach(property ${taken})
        if(own_${property})
            list(REMOVE_DUPLICATES own_${property})
        endif()
    endforeach()
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz ${own_INCLUDE_DIRECTORIES})
    target_compile_definitions(${program} PRIVATE ${own_COMPILE_DEFINITIONS})
    if(own_MANUALLY_ADDED_DEPENDENCIES)
        add_dependencies(${program} ${own_MANUALLY_ADDED_DEPENDENCIES})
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
