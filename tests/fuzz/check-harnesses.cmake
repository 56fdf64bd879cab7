# The check of `make test` on the fuzzing harnesses (FuzzHarnesses.Build): builds them with clang
# in the cheap mode of the fuzzing build (ZANVO_FUZZ_CHECK: no sanitisers, no fuzzer, no
# optimisation) and runs each once over its seeds and the inputs of the faults it found, so that a
# change that breaks a harness, or that a harness's property no longer holds on its seeds, fails.
# The build folder is configured the first time and when the options change; after that the build
# compiles only what changed (and configures itself again when a CMakeLists.txt changed).
#
#   cmake -DSOURCE_DIR=<tree> -DBUILD_DIR=<folder> -DCLANGXX=<clang++> [-DWERROR=ON]
#         [-DPASSPHRASE=<phrase>] [-DPREFIX_PATH=<path>|...] -P check-harnesses.cmake
cmake_minimum_required(VERSION 3.25)

# The options of the main build that change what the harnesses compile, passed through.
set(options -G Ninja "-DCMAKE_CXX_COMPILER=${CLANGXX}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DZANVO_FUZZ=ON -DZANVO_FUZZ_CHECK=ON -DZANVO_BUILD_TESTS=OFF -DZANVO_BUILD_BENCH=OFF)
if(DEFINED WERROR)
    list(APPEND options "-DZANVO_WERROR=${WERROR}")
endif()
if(DEFINED PASSPHRASE)
    list(APPEND options "-DZANVO_TEMPLATE_PASSPHRASE=${PASSPHRASE}")
endif()
# Also when empty, so that a path the main build dropped goes from this one too.
string(REPLACE "|" ";" prefix_path "${PREFIX_PATH}")
list(APPEND options "-DCMAKE_PREFIX_PATH=${prefix_path}")

string(JOIN "\n" wanted ${options})
set(stamp "${BUILD_DIR}/fuzz-check-options.txt")
set(configured "")
if(EXISTS "${stamp}" AND EXISTS "${BUILD_DIR}/build.ninja")
    file(READ "${stamp}" configured)
endif()
if(NOT configured STREQUAL wanted)
    message("Configuring the harnesses' check build in ${BUILD_DIR}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" ${options}
        OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The harnesses' check build could not be configured:\n${output}")
    endif()
    file(WRITE "${stamp}" "${wanted}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target zanvo_fuzz
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The fuzzing harnesses do not build with clang (above)")
endif()

# Each harness's home lives in a scratch folder of this run, removed afterwards, also when a
# harness stopped on an input and skipped its own clean-up.
set(temp "$ENV{TMPDIR}")
if(NOT temp)
    set(temp "/tmp")
endif()
string(RANDOM LENGTH 12 suffix)
set(scratch "${temp}/zanvo-fuzz-check-${suffix}")
file(MAKE_DIRECTORY "${scratch}")
set(ENV{ZANVO_FUZZ_SCRATCH} "${scratch}")

file(STRINGS "${BUILD_DIR}/fuzz-targets.txt" targets)
if(NOT targets)
    message(FATAL_ERROR "The check build names no harness (${BUILD_DIR}/fuzz-targets.txt)")
endif()
set(failed)
foreach(name IN LISTS targets)
    set(inputs "${SOURCE_DIR}/tests/fuzz/${name}/corpus")
    if(IS_DIRECTORY "${SOURCE_DIR}/tests/fuzz/${name}/crashes-found")
        list(APPEND inputs "${SOURCE_DIR}/tests/fuzz/${name}/crashes-found")
    endif()
    execute_process(COMMAND "${BUILD_DIR}/bin/fuzz_${name}" ${inputs}
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result
                    TIMEOUT 120)
    string(REGEX MATCH "Executed [0-9]+ inputs" executed "${output}")
    if(result EQUAL 0)
        message("fuzz_${name}: ${executed}")
    else()
        list(APPEND failed "${name}")
        message("fuzz_${name} failed on its seeds (${result}):\n${output}")
    endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")

if(failed)
    string(JOIN " " failed ${failed})
    message(FATAL_ERROR "Harnesses that failed on their seeds: ${failed}")
endif()
