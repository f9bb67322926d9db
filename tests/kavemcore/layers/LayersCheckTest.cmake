# The layer check on a scratch tree: a clean tree passes, an include that
# runs up (inside the engine, or across deliverables) fails, a listed one
# passes, and a listed one that is gone fails.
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
# expect(<unit> <PASS|FAIL> [<text the failure names>])
function(expect unit outcome)
    execute_process(COMMAND ${CMAKE_COMMAND} -DVT_LAYER_ROOT=${SCRATCH}
                            -DVT_LAYER_REMAINING_FILE=${SCRATCH}/remaining.txt
                            -DVT_LAYER_UNIT=${unit} -P ${LAYERS}
                    RESULT_VARIABLE result ERROR_VARIABLE output)
    if(outcome STREQUAL "PASS" AND NOT result EQUAL 0)
        message(SEND_ERROR "${unit}: the check failed on a sound tree:\n${output}")
    elseif(outcome STREQUAL "FAIL" AND result EQUAL 0)
        message(SEND_ERROR "${unit}: the check passed an include that runs up")
    elseif(outcome STREQUAL "FAIL" AND ARGC GREATER 2 AND NOT output MATCHES "${ARGV2}")
        message(SEND_ERROR "${unit}: the failure does not name ${ARGV2}:\n${output}")
    endif()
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
