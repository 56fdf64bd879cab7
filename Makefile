# make run  - installs what is missing, builds, starts the program
# make test - installs what is missing, builds, runs every test (the locale-sensitive ones also
#             under French and German user locales, see tests/CMakeLists.txt)
# make test-locale-all - runs every test again under a French user locale (slow, by hand: make test
#             runs only the tests of tests/locale-runs.txt again)
# make bench - builds and runs the benchmarks
# make po   - brings the translations of po/ up to date with the texts of the sources
# make fuzz - builds the fuzzing harnesses of tests/fuzz with clang in build-fuzz/ and runs each
#             for FUZZ_SECONDS; make fuzz-smoke runs each for 30 s (before a change goes in)
# make asan-test - builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer
#             (gcc) in build-asan/ and runs them: ASAN_FILTER picks tests (a gtest filter),
#             ASAN_REPEAT runs them again, ASAN_FLAGS adds gtest flags (--gtest_shuffle),
#             ASAN_TESTS picks the programs; not part of make test

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# ccache finds the objects of another clone of the tree (CI builds a fresh clone each run): paths
# below the tree are hashed relative to it, and the working folder is left out of the hash.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

# CI builds with warnings as errors.
ifeq ($(CI),true)
CMAKE_FLAGS += -DZANVO_WERROR=ON
endif

# The browser engine refuses to start as root unless its sandbox is off.
ifeq ($(shell id -u),0)
export QTWEBENGINE_DISABLE_SANDBOX := 1
endif

# The fuzzing build: clang with the sanitisers, in a folder of its own; new corpus entries and
# the inputs that break a harness land in $(FUZZ_DIR)/fuzz/<target>/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=
FUZZ_FLAGS ?=

# The sanitised build of the tests, in a folder of its own. The sanitisers' options:
# - detect_leaks=0: the browser engine, fontconfig and Qt's plug-ins keep allocations until the
#   process ends (and the browser engine's until after its last test), which the leak checker
#   would report at every exit; a leak of ours is not told from theirs there.
# - new_delete_type_mismatch=0: the browser engine (Qt WebEngine 6.4) deletes some of its own
#   objects through a pointer of another size when a page goes (in ~WebContentsAdapter), which
#   stops the first test that closes a page. The option holds for the whole process, ours too;
#   gcc's -Wdelete-non-virtual-dtor (of -Wall) still warns of such a delete in our code.
# - halt_on_error=1 (UndefinedBehaviorSanitizer): the first report stops the run with its stack,
#   as AddressSanitizer does, so a run that passes had none.
# The programs the build runs (the encipherer, the picture renderer ...) are sanitised too and run
# under the same options. Options given in the environment come after these and win.
ASAN_DIR ?= build-asan
ASAN_FILTER ?= *
ASAN_REPEAT ?= 1
ASAN_FLAGS ?=
ASAN_TESTS ?= zanvo_core_tests zanvo_ui_tests
ASAN_ENV = ASAN_OPTIONS="detect_leaks=0:new_delete_type_mismatch=0:$(ASAN_OPTIONS)" \
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$(UBSAN_OPTIONS)"

.PHONY: all deps configure build run test test-locale-all bench po clean fuzz-deps fuzz-build fuzz fuzz-smoke \
        asan-build asan-test

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/zanvo

# Most tests wait more than they compute (a browser loading a page, a PHP or web server answering,
# a child program timing out), so more of them run at once than there are cores.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 3 )))

# Every file a test writes is fsynced on its way, as the program does for a user's site; no test
# needs its files to outlive a power cut, and on a busy disk the waits cost more than the tests'
# own work. eatmydata (scripts/install-deps) turns those flushes into no-ops for the test run.
test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $$(command -v eatmydata) \
	    ctest --output-on-failure -j $(TEST_JOBS)

# Every test under a user locale with a decimal comma and another language: finds what reads the
# user's locale where the rule of tests/locale-runs.txt does not look.
test-locale-all: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 LANGUAGE= \
	    $$(command -v eatmydata) ctest --output-on-failure -j $(TEST_JOBS) -E '^LocaleRun\.'

bench: build
	$(BUILD_DIR)/bin/zanvo_bench

po: configure
	cmake --build $(BUILD_DIR) --target zanvo_po

fuzz-deps:
	@scripts/install-deps --fuzz

$(FUZZ_DIR)/build.ninja:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DZANVO_FUZZ=ON -DZANVO_BUILD_TESTS=OFF \
	    -DZANVO_BUILD_BENCH=OFF

fuzz-build: fuzz-deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) --target zanvo_fuzz -j $(JOBS)

fuzz: fuzz-build
	FUZZ_FLAGS="$(FUZZ_FLAGS)" tests/fuzz/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	FUZZ_FLAGS="$(FUZZ_FLAGS)" tests/fuzz/run-fuzzers.sh $(FUZZ_DIR) 30 $(FUZZ_TARGETS)

$(ASAN_DIR)/build.ninja:
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANVO_SANITIZE=ON \
	    -DZANVO_BUILD_BENCH=OFF

asan-build: deps $(ASAN_DIR)/build.ninja
	$(ASAN_ENV) cmake --build $(ASAN_DIR) --target $(ASAN_TESTS) -j $(JOBS)

asan-test: asan-build
	set -e; for t in $(ASAN_TESTS); do \
	    $(ASAN_ENV) QT_QPA_PLATFORM=offscreen $(ASAN_DIR)/bin/$$t --gtest_filter='$(ASAN_FILTER)' \
	        --gtest_repeat=$(ASAN_REPEAT) $(ASAN_FLAGS); \
	done

clean:
	rm -rf $(BUILD_DIR)
