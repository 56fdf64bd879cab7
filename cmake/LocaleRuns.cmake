# The list of the tests that run again under other user locales (tests/locale-runs.txt), read by
# the test configuration and by the list's own check (CheckLocaleRuns.cmake).
#
# A line of the list is one of:
#   FILE                      every suite of the test file FILE (below tests/)
#   FILE: SUITE SUITE...      only these suites of FILE
#   UNIT => FILE              the unit UNIT (below the source root) is tested by FILE, which the
#                             list names on a line of its own
#   UNIT => ctest NAME        ... by the ctest entry NAME, which runs again as NAME.<locale>
#   UNIT => none: REASON      ... by no test that a user's locale could change
#   exclude PATTERN           leaves out the tests whose gtest name ("Suite.Test") matches the
#                             pattern ("*" any text, "?" one character), for tests of the files
#                             above that no locale reaches and that cost the runs most
# "#" starts a comment.

# Reads list_file into <prefix>_FILES (the test files), <prefix>_SUITES_<file> (the suites
# chosen of a file; empty for all of them), <prefix>_UNITS (the units named on the left of "=>")
# and <prefix>_UNIT_<unit> (what stands on its right), and <prefix>_EXCLUDES (the patterns left
# out). A line of no known form is an error.
function(zanvo_read_locale_runs list_file prefix)
    file(STRINGS "${list_file}" lines)
    set(files)
    set(units)
    set(excludes)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "#.*$" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        if(line MATCHES "^exclude[ \t]+([A-Za-z_0-9*?./]+)$")
            list(APPEND excludes "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^([^ \t]+)[ \t]+=>[ \t]+(.+)$")
            list(APPEND units "${CMAKE_MATCH_1}")
            set(${prefix}_UNIT_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
        elseif(line MATCHES "^([^ \t:]+_test\\.cpp)(:[ \t]*([A-Za-z_0-9 \t]+))?$")
            set(file "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "[ \t]+" ";" suites "${CMAKE_MATCH_3}")
            list(APPEND files "${file}")
            set(${prefix}_SUITES_${file} "${suites}" PARENT_SCOPE)
        else()
            message(FATAL_ERROR "${list_file}:${number}: not a line of the list: ${line}")
        endif()
    endforeach()
    set(${prefix}_FILES "${files}" PARENT_SCOPE)
    set(${prefix}_UNITS "${units}" PARENT_SCOPE)
    set(${prefix}_EXCLUDES "${excludes}" PARENT_SCOPE)
endfunction()

# The regular expression of a gtest name pattern, in out_var.
function(zanvo_gtest_pattern_regex pattern out_var)
    string(REGEX REPLACE "([.+^$()\\[\\]|\\\\])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    set(${out_var} "^${regex}$" PARENT_SCOPE)
endfunction()

# The suites that the test file source defines, in suites_var, and in tests_var the gtest filter
# patterns of its tests of the suites given after them (of every suite when none is given): a
# suite's name may be shared by the tests of several files, the filter takes this file's alone.
# A parameterised test runs under its instantiation's prefix ("Prefix/Suite.Test/0").
function(zanvo_test_file_tests source suites_var tests_var)
    file(STRINGS "${source}" test_lines
         REGEX "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*[A-Za-z_0-9]+[ \t]*,")
    set(suites)
    set(tests)
    foreach(line IN LISTS test_lines)
        if(NOT line MATCHES "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*([A-Za-z_0-9]+)[ \t]*,[ \t]*([A-Za-z_0-9]+)")
            message(FATAL_ERROR "${source}: a test of no known form: ${line}")
        endif()
        set(suite "${CMAKE_MATCH_2}")
        list(APPEND suites "${suite}")
        if(ARGN AND NOT suite IN_LIST ARGN)
            continue()
        endif()
        if(CMAKE_MATCH_1 STREQUAL "TEST_P")
            list(APPEND tests "*/${suite}.${CMAKE_MATCH_3}/*")
        else()
            list(APPEND tests "${suite}.${CMAKE_MATCH_3}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(${suites_var} "${suites}" PARENT_SCOPE)
    set(${tests_var} "${tests}" PARENT_SCOPE)
endfunction()
