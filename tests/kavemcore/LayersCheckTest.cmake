# The layer check on a scratch tree: a clean tree passes, an include that
# runs up (inside the engine, or across deliverables) fails, a listed one
# passes, and a listed one that is gone fails.
# Inside an area with a folder order, a folder that includes a folder above
# it fails by every form of the include, and so does a folder the order
# does not name.
# Run: cmake -DLAYERS=<cmake/Layers.cmake> -DSCRATCH=<folder> -P LayersCheckTest.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(WRITE ${SCRATCH}/kavemcore/glue_vc/Glue.h "#pragma once\n#include \"devoru/Vector.h\"\n")
file(WRITE ${SCRATCH}/kavemcore/glue_vc/Glue.cpp "#include \"glue_vc/Glue.h\"\n#include <vector>\n#include \"Local.h\"\n")
file(WRITE ${SCRATCH}/kavemcore/ui/Panel.h "#pragma once\n#include \"glue_vc/Glue.h\"\n#include \"kavemcore/Diamond/Cut.h\"\n")
file(WRITE ${SCRATCH}/kavemcore/Diamond/Cut.h "#pragma once\n")
file(WRITE ${SCRATCH}/radiel/Hdr.cpp "#include \"radiel/Hdr.h\"\n#include \"pixbridge/Kit.h\"\n")
file(WRITE ${SCRATCH}/devoru/Vector.h "#pragma once\n")
file(WRITE ${SCRATCH}/gemrender/Stone.h "#pragma once\n")
file(WRITE ${SCRATCH}/remaining.txt "# none\n")

set(failures 0)
# judge(<what> <PASS|FAIL> <result> <output> [<text the failure names>]):
# a check run's result against the outcome expected.
function(judge what outcome result output)
    if(outcome STREQUAL "PASS" AND NOT result EQUAL 0)
        message(SEND_ERROR "${what}: the check failed on a sound tree:\n${output}")
    elseif(outcome STREQUAL "FAIL" AND result EQUAL 0)
        message(SEND_ERROR "${what}: the check passed an include that runs up")
    elseif(outcome STREQUAL "FAIL" AND ARGC GREATER 4 AND NOT output MATCHES "${ARGV4}")
        message(SEND_ERROR "${what}: the failure does not name ${ARGV4}:\n${output}")
    endif()
endfunction()

# expect(<unit> <PASS|FAIL> [<text the failure names>])
function(expect unit outcome)
    execute_process(COMMAND ${CMAKE_COMMAND} -DVT_LAYER_ROOT=${SCRATCH}
                            -DVT_LAYER_REMAINING_FILE=${SCRATCH}/remaining.txt
                            -DVT_LAYER_UNIT=${unit} -P ${LAYERS}
                    RESULT_VARIABLE result ERROR_VARIABLE output)
    judge(${unit} ${outcome} "${result}" "${output}" ${ARGN})
endfunction()

expect(kavemcore/glue_vc PASS)
expect(kavemcore/ui PASS)
expect(radiel PASS)

# A glue file that includes the desktop; a cut model reaching it by the
# engine's own folder name.
file(WRITE ${SCRATCH}/kavemcore/glue_vc/Bad.cpp "#include \"ui/Panel.h\"\n")
expect(kavemcore/glue_vc FAIL "kavemcore/glue_vc/Bad.cpp: ui/Panel.h")
file(WRITE ${SCRATCH}/kavemcore/Diamond/Cut.cpp "#include \"kavemcore/ui/Panel.h\"\n")
expect(kavemcore/Diamond FAIL "kavemcore/Diamond/Cut.cpp: kavemcore/ui/Panel.h")
# The HDR library including the gem renderer.
file(WRITE ${SCRATCH}/radiel/Bad.cpp "#include \"gemrender/Stone.h\"\n")
expect(radiel FAIL "radiel/Bad.cpp: gemrender/Stone.h")

# Listed links pass; a listed link that is gone fails.
file(WRITE ${SCRATCH}/remaining.txt
     "kavemcore/glue_vc/Bad.cpp: ui/Panel.h\nradiel/Bad.cpp: gemrender/Stone.h\n")
expect(kavemcore/glue_vc PASS)
expect(radiel PASS)
file(REMOVE ${SCRATCH}/radiel/Bad.cpp)
expect(radiel FAIL "radiel/Bad.cpp: gemrender/Stone.h is gone")

# Folder orders: the toolkit is the lowest folder of the desktop area, the
# marking solution lies below its panel. A sound tree passes; an upward
# include fails in each form: by area path, in angle brackets, through ../.
file(REMOVE ${SCRATCH}/remaining.txt)
file(WRITE ${SCRATCH}/remaining.txt "# none\n")
file(WRITE ${SCRATCH}/kavemcore/ui/toolkit/Edit.h "#pragma once\n#include \"glue_vc/Glue.h\"\n")
file(WRITE ${SCRATCH}/kavemcore/ui/desktop/Terminal.h "#pragma once\n#include \"../toolkit/Edit.h\"\n#include <ui/toolkit/Edit.h>\n")
file(WRITE ${SCRATCH}/kavemcore/Marking/solution/Marking.h "#pragma once\n#include \"ui/desktop/Terminal.h\"\n")
file(WRITE ${SCRATCH}/kavemcore/Marking/panel/MarkingOutPanel.h "#pragma once\n#include \"../solution/Marking.h\"\n")
expect(kavemcore/ui PASS)
expect(kavemcore/Marking PASS)
foreach(form "\"ui/desktop/Terminal.h\"" "<ui/desktop/Terminal.h>" "\"../desktop/Terminal.h\"" "<kavemcore/ui/desktop/Terminal.h>")
    file(WRITE ${SCRATCH}/kavemcore/ui/toolkit/Bad.cpp "#include ${form}\n")
    string(REGEX REPLACE "[\"<>]" "" name "${form}")
    expect(kavemcore/ui FAIL "kavemcore/ui/toolkit/Bad.cpp: ${name}")
endforeach()
file(REMOVE ${SCRATCH}/kavemcore/ui/toolkit/Bad.cpp)
foreach(form "\"Marking/panel/MarkingOutPanel.h\"" "<Marking/panel/MarkingOutPanel.h>" "\"../panel/MarkingOutPanel.h\"")
    file(WRITE ${SCRATCH}/kavemcore/Marking/solution/Bad.cpp "#include ${form}\n")
    string(REGEX REPLACE "[\"<>]" "" name "${form}")
    expect(kavemcore/Marking FAIL "kavemcore/Marking/solution/Bad.cpp: ${name}")
endforeach()
file(REMOVE ${SCRATCH}/kavemcore/Marking/solution/Bad.cpp)
# Across areas the angle and ../ forms count too.
file(WRITE ${SCRATCH}/kavemcore/glue_vc/Bad.cpp "#include <ui/toolkit/Edit.h>\n")
expect(kavemcore/glue_vc FAIL "kavemcore/glue_vc/Bad.cpp: ui/toolkit/Edit.h")
file(WRITE ${SCRATCH}/kavemcore/glue_vc/Bad.cpp "#include \"../ui/toolkit/Edit.h\"\n")
expect(kavemcore/glue_vc FAIL "kavemcore/glue_vc/Bad.cpp: ../ui/toolkit/Edit.h")
file(REMOVE ${SCRATCH}/kavemcore/glue_vc/Bad.cpp)
# A folder the order does not name.
file(WRITE ${SCRATCH}/kavemcore/ui/unordered/Loose.h "#pragma once\n")
expect(kavemcore/ui FAIL "kavemcore/ui/unordered is not in VT_ENGINE_FOLDERS_ui")
file(REMOVE_RECURSE ${SCRATCH}/kavemcore/ui/unordered)

# Inside an area (INCLUDE_CHECK: cmake/IncludeCheck.cmake): the geometry
# base includes only itself, the numeric folder only the base and itself.
if(DEFINED INCLUDE_CHECK)
    set(geometry ${SCRATCH}/kavemcore/Geometry)
    file(WRITE ${geometry}/base/List.h "#pragma once\n#include \"devoru/Vector.h\"\n")
    file(WRITE ${geometry}/numeric/Fit.h "#pragma once\n#include \"Geometry/base/List.h\"\n#include \"glue_vc/Glue.h\"\n")
    file(WRITE ${geometry}/Body.h "#pragma once\n#include \"Geometry/numeric/Fit.h\"\n")
    file(WRITE ${SCRATCH}/run-include-check.cmake
         "cmake_policy(VERSION 3.25)\ninclude(${INCLUDE_CHECK})\nkavem_include_check(\${AREA} BELOW glue_vc FILES \${FILE} OWN_ONLY \"\${OWN_ONLY}\")\n")
    # expect_own(<area> <file under the area> <OWN_ONLY> <PASS|FAIL> [<text the failure names>])
    function(expect_own area file own outcome)
        execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_SOURCE_DIR=${SCRATCH} -DAREA=${area} -DFILE=${file}
                                -DOWN_ONLY=${own} -P ${SCRATCH}/run-include-check.cmake
                        WORKING_DIRECTORY ${SCRATCH}/kavemcore/${area} RESULT_VARIABLE result ERROR_VARIABLE output)
        judge(${file} ${outcome} "${result}" "${output}" ${ARGN})
    endfunction()
    expect_own(Geometry base/List.h "^base/" PASS)
    expect_own(Geometry numeric/Fit.h "^(base|numeric)/" PASS)
    file(WRITE ${geometry}/base/Bad.h "#include \"Geometry/numeric/Fit.h\"\n")
    expect_own(Geometry base/Bad.h "^base/" FAIL "base/Bad.h includes \"Geometry/numeric/Fit.h\"")
    file(WRITE ${geometry}/numeric/Bad.h "#include \"Geometry/Body.h\"\n")
    expect_own(Geometry numeric/Bad.h "^(base|numeric)/" FAIL "numeric/Bad.h includes \"Geometry/Body.h\"")
    file(WRITE ${geometry}/numeric/Bad.h "#include <Geometry/Body.h>\n")
    expect_own(Geometry numeric/Bad.h "^(base|numeric)/" FAIL "numeric/Bad.h includes \"Geometry/Body.h\"")
    file(WRITE ${geometry}/numeric/Bad.h "#include \"../Body.h\"\n")
    expect_own(Geometry numeric/Bad.h "^(base|numeric)/" FAIL "numeric/Bad.h includes \"../Body.h\"")
    file(WRITE ${geometry}/numeric/Bad.h "#include <vector>\n#include \"Fit.h\"\n#include \"../base/List.h\"\n")
    expect_own(Geometry numeric/Bad.h "^(base|numeric)/" PASS)

    # The desktop's toolkit includes only itself and the areas below: a
    # toolkit file that reaches the desktop or a panel fails, by either
    # form of the name.
    set(ui ${SCRATCH}/kavemcore/ui)
    file(WRITE ${ui}/toolkit/Edit.h "#pragma once\n#include \"ui/toolkit/Panel.h\"\n#include \"glue_vc/Glue.h\"\n#include <string>\n")
    file(WRITE ${ui}/toolkit/Panel.h "#pragma once\n#include \"kavemcore/ui/toolkit/Edit.h\"\n")
    file(WRITE ${ui}/desktop/Terminal.h "#pragma once\n#include \"ui/toolkit/Edit.h\"\n")
    file(WRITE ${SCRATCH}/kavemcore/Marking/panel/MarkingOutPanel.h "#pragma once\n")
    expect_own(ui toolkit/Edit.h "^toolkit/" PASS)
    expect_own(ui toolkit/Panel.h "^toolkit/" PASS)
    file(WRITE ${ui}/toolkit/Bad.cpp "#include \"ui/toolkit/Edit.h\"\n#include \"ui/desktop/Terminal.h\"\n")
    expect_own(ui toolkit/Bad.cpp "^toolkit/" FAIL "toolkit/Bad.cpp includes \"ui/desktop/Terminal.h\"")
    file(WRITE ${ui}/toolkit/Bad.cpp "#include \"kavemcore/ui/diamond/PricePanel.h\"\n")
    expect_own(ui toolkit/Bad.cpp "^toolkit/" FAIL "toolkit/Bad.cpp includes \"kavemcore/ui/diamond/PricePanel.h\"")
    file(WRITE ${ui}/toolkit/Bad.cpp "#include \"Marking/panel/MarkingOutPanel.h\"\n")
    expect_own(ui toolkit/Bad.cpp "^toolkit/" FAIL "toolkit/Bad.cpp includes \"Marking/panel/MarkingOutPanel.h\"")
    file(WRITE ${ui}/toolkit/Bad.cpp "#include <ui/desktop/Terminal.h>\n")
    expect_own(ui toolkit/Bad.cpp "^toolkit/" FAIL "toolkit/Bad.cpp includes \"ui/desktop/Terminal.h\"")
    file(WRITE ${ui}/toolkit/Bad.cpp "#include \"../desktop/Terminal.h\"\n")
    expect_own(ui toolkit/Bad.cpp "^toolkit/" FAIL "toolkit/Bad.cpp includes \"../desktop/Terminal.h\"")
endif()
