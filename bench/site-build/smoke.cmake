# Makes a small bench site in a temporary folder and builds it: both programs must succeed and
# the build must print its page rate. Run by ctest with MAKE_SITE and BUILD_SITE set.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE made)
if(NOT made EQUAL 0 OR work STREQUAL "")
    message(FATAL_ERROR "no temporary folder")
endif()
set(ENV{ZANVO_DATA_DIR} "${work}/data")

execute_process(COMMAND "${MAKE_SITE}" "${work}/site" 20 3 "${work}/content.json"
                RESULT_VARIABLE made OUTPUT_VARIABLE made_out ERROR_VARIABLE made_err)
if(made EQUAL 0)
    execute_process(COMMAND "${BUILD_SITE}" "${work}/site" publish "${work}/out"
                    RESULT_VARIABLE built OUTPUT_VARIABLE built_out ERROR_VARIABLE built_err)
endif()
file(REMOVE_RECURSE "${work}")

if(NOT made EQUAL 0)
    message(FATAL_ERROR "zanvo_make_bench_site failed (${made}):\n${made_out}${made_err}")
endif()
if(NOT built EQUAL 0)
    message(FATAL_ERROR "zanvo_build_site failed (${built}):\n${built_out}${built_err}")
endif()
# 20 pages, 10 section pages and the home page in each of the three languages.
if(NOT built_out MATCHES "\nresult: built\n" OR NOT built_out MATCHES "\npages/s: [0-9.]+\n")
    message(FATAL_ERROR "zanvo_build_site printed no result or page rate:\n${built_out}")
endif()
string(REGEX MATCH "\npages: ([0-9]+)\n" pages_line "${built_out}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 LESS 93)
    message(FATAL_ERROR "zanvo_build_site wrote too few pages:\n${built_out}")
endif()
message(STATUS "${built_out}")
