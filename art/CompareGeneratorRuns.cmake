# Runs the art generator twice into fresh folders and fails unless both runs
# wrote the same files with identical bytes.
# Usage: cmake -D GENERATOR=<exe> -D LAYOUT=<art.json> -D COMMON=<common.json> -D WORK=<dir>
#              -P CompareGeneratorRuns.cmake

foreach (run a b)
    file (REMOVE_RECURSE "${WORK}/${run}")
    execute_process (COMMAND "${GENERATOR}" --layout "${LAYOUT}" --common "${COMMON}" --out "${WORK}/${run}"
                     RESULT_VARIABLE result)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "The generator failed on run ${run}: ${result}")
    endif()
endforeach()

file (GLOB_RECURSE files_a RELATIVE "${WORK}/a" "${WORK}/a/*")
file (GLOB_RECURSE files_b RELATIVE "${WORK}/b" "${WORK}/b/*")
list (SORT files_a)
list (SORT files_b)
if (NOT files_a STREQUAL files_b)
    message (FATAL_ERROR "The two runs wrote different sets of files")
endif()
list (LENGTH files_a count)
if (count EQUAL 0)
    message (FATAL_ERROR "The generator wrote nothing")
endif()

foreach (f IN LISTS files_a)
    file (SHA256 "${WORK}/a/${f}" hash_a)
    file (SHA256 "${WORK}/b/${f}" hash_b)
    if (NOT hash_a STREQUAL hash_b)
        message (FATAL_ERROR "${f} differs between two runs")
    endif()
endforeach()

file (REMOVE_RECURSE "${WORK}")
message (STATUS "${count} files identical over two runs")
