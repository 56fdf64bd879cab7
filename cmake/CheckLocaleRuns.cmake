# Fails when a unit whose result can follow the user's locale is left out of the locale runs, or
# when the list of the runs names a test file, suite or entry that does not exist.
#
#   cmake -DSOURCE_DIR=<tree> -DSCAN=<folder>,... -DTEST_SOURCES=<file>,... [-DBUILD_DIR=<build>]
#         [-DLOCALES=<name>,...] -P CheckLocaleRuns.cmake
#
# The list is SOURCE_DIR/tests/locale-runs.txt (its forms are in LocaleRuns.cmake). A unit is a
# source file of the SCAN folders (not of a "widgets" folder, whose tests are not run again) that
# reads the user's locale: the system locale, a default-constructed QLocale, the program's own
# readers of the user's locale, locale-aware comparison, the C library's locale-dependent
# conversions, or a child program, whose messages follow the locale it inherits. Its tests are
# tests/<folder>/<unit>_test.cpp unless the list says otherwise with "=>". TEST_SOURCES names the
# test files of the executable the runs take (below tests/). With BUILD_DIR, a unit tested by a
# ctest entry needs that entry's runs NAME.<locale> for each of LOCALES.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/LocaleRuns.cmake")

if(NOT SOURCE_DIR OR NOT SCAN)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DSCAN=<folders> -P CheckLocaleRuns.cmake")
endif()
string(REPLACE "," ";" scan_folders "${SCAN}")
string(REPLACE "," ";" test_sources "${TEST_SOURCES}")
string(REPLACE "," ";" locales "${LOCALES}")
set(list_file "${SOURCE_DIR}/tests/locale-runs.txt")
zanvo_read_locale_runs("${list_file}" runs)

set(faults "")

# What the list names exists, once.
set(listed)
set(taken)
foreach(file IN LISTS runs_FILES)
    if(file IN_LIST listed)
        string(APPEND faults "\n  ${file}: listed twice")
        continue()
    endif()
    list(APPEND listed "${file}")
    if(NOT file IN_LIST test_sources)
        string(APPEND faults "\n  ${file}: no test file of the locale runs' executable")
        continue()
    endif()
    zanvo_test_file_tests("${SOURCE_DIR}/tests/${file}" defined tests ${runs_SUITES_${file}})
    foreach(suite IN LISTS runs_SUITES_${file})
        if(NOT suite IN_LIST defined)
            string(APPEND faults "\n  ${file}: defines no suite ${suite}")
        endif()
    endforeach()
    list(APPEND taken ${tests})
endforeach()
# An exclusion that no longer leaves out anything is stale.
foreach(pattern IN LISTS runs_EXCLUDES)
    zanvo_gtest_pattern_regex("${pattern}" regex)
    set(matched FALSE)
    foreach(test IN LISTS taken)
        if(test MATCHES "${regex}")
            set(matched TRUE)
            break()
        endif()
    endforeach()
    if(NOT matched)
        string(APPEND faults "\n  exclude ${pattern}: leaves out no test of the list")
    endif()
endforeach()
if(BUILD_DIR)
    execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N WORKING_DIRECTORY "${BUILD_DIR}"
                    OUTPUT_VARIABLE ctest_entries)
endif()
foreach(unit IN LISTS runs_UNITS)
    set(target "${runs_UNIT_${unit}}")
    if(NOT EXISTS "${SOURCE_DIR}/${unit}")
        string(APPEND faults "\n  ${unit}: no such unit")
    elseif(target MATCHES "^ctest[ \t]+([^ \t]+)$")
        set(entry "${CMAKE_MATCH_1}")
        foreach(locale IN LISTS locales)
            string(REGEX REPLACE "\\..*$" "" locale "${locale}")
            if(BUILD_DIR AND NOT ctest_entries MATCHES "Test +#[0-9]+: ${entry}\\.${locale}\n")
                string(APPEND faults "\n  ${unit}: no ctest entry ${entry}.${locale}")
            endif()
        endforeach()
    elseif(NOT target MATCHES "^none:[ \t]*[^ \t]" AND NOT target IN_LIST runs_FILES)
        string(APPEND faults "\n  ${unit}: its tests ${target} are not in the list")
    endif()
endforeach()

# Every unit that reads the user's locale is tested in the runs. The patterns are whole calls or
# declarations, so that a unit which names the C locale on purpose (QLocale::c()) is not taken.
set(reads
    "QLocale::system\\("                         # the system locale
    "QLocale\\(\\)"                              # the default locale, which is the system's
    "QLocale[ \t]+[A-Za-z_0-9]+[ \t]*[;{]"       # ... default-constructed
    "GetUserLocale\\(|GetUserCountryCode\\("     # the program's readers of the user's locale
    "localeAwareCompare|QCollator|LocaleAware|Qt::SystemLocale|%L[0-9]"
    "setlocale|uselocale|nl_langinfo|strcoll|wcscoll|strftime|strto(d|f|ld)\\(|std::sto(d|f|ld)\\(|atof\\("
    "printf\\([ \t\n]*\"[^\"]*%[-+ #0-9.]*[fgeFGE]" # C's floating-point formats
    "QProcess|RunProcess[A-Za-z]*\\("            # child programs
    "\"LC_[A-Z]+\"|\"LANG\"|\"LANGUAGE\"")
string(JOIN "|" reads_pattern ${reads})
foreach(folder IN LISTS scan_folders)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
         "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        if(source MATCHES "/widgets/")
            continue()
        endif()
        file(READ "${SOURCE_DIR}/${source}" text)
        # Comments say what a unit does not do as often as what it does.
        string(REGEX REPLACE "(^|[ \t\n])//[^\n]*" "\\1" text "${text}")
        if(NOT text MATCHES "(${reads_pattern})")
            continue()
        endif()
        set(read "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "\n.*$" "" read "${read}")
        # A unit's header and sources (uqxSite.h, uqxSite.cpp) share their tests.
        string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${source}")
        if(DEFINED seen_${unit})
            continue()
        endif()
        set(seen_${unit} TRUE)
        set(covered FALSE)
        foreach(named IN ITEMS "${unit}.cpp" "${unit}.h")
            if(named IN_LIST runs_UNITS)
                set(covered TRUE)
            endif()
        endforeach()
        if("${unit}_test.cpp" IN_LIST runs_FILES)
            set(covered TRUE)
        endif()
        if(NOT covered)
            string(APPEND faults "\n  ${source} reads the user's locale (\"${read}\"); its tests "
                   "${unit}_test.cpp are not in the locale runs")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "The locale runs (tests/locale-runs.txt) do not fit the tests:${faults}")
endif()
