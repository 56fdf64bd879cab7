# Builds the fixture project FIXTURE in a temporary folder, going on past failures, and prints what
# the build said and, for each link-check program of PROGRAMS, "Linked: <name>" or
# "Not linked: <name>", for the test to match. The folder is removed afterwards.
#
#   cmake -DFIXTURE=<folder> -DZANVO_SOURCE_DIR=<tree> -DPROGRAMS=<name>,... -P link-fixture.cmake
cmake_minimum_required(VERSION 3.25)

set(temp "$ENV{TMPDIR}")
if(NOT temp)
    set(temp "/tmp")
endif()
string(RANDOM LENGTH 12 suffix)
set(build "${temp}/zanvo-link-fixture-${suffix}")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${FIXTURE}" -B "${build}" -G Ninja
            "-DZANVO_SOURCE_DIR=${ZANVO_SOURCE_DIR}"
    OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output
    RESULT_VARIABLE configure_result)
if(NOT configure_result EQUAL 0)
    file(REMOVE_RECURSE "${build}")
    message(FATAL_ERROR "The fixture could not be configured:\n${configure_output}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${build}" -- -k 0
    OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
set(summary "")
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
    if(EXISTS "${build}/linkcheck/${program}")
        string(APPEND summary "Linked: ${program}\n")
    else()
        string(APPEND summary "Not linked: ${program}\n")
    endif()
endforeach()
file(REMOVE_RECURSE "${build}")
message("${build_output}\n${summary}")
