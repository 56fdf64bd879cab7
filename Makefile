# make run  - installs what is missing, builds, starts the program
# make test - installs what is missing, builds, runs every test (the locale-sensitive ones also
#             under French and German user locales, see tests/CMakeLists.txt)
# make test-locale-all - runs every test again under a French user locale (slow, by hand: make test
#             runs only the tests of tests/locale-runs.txt again)
# make bench - builds and runs the benchmarks
# make po   - brings the translations of po/ up to date with the texts of the sources
# make fuzz - builds the fuzzing harnesses of tests/fuzz with clang in build-fuzz/ and runs each
#             for FUZZ_SECONDS; make fuzz-smoke runs each for 30 s (before a change goes in)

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

.PHONY: all deps configure build run test test-locale-all bench po clean fuzz-deps fuzz-build fuzz fuzz-smoke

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

clean:
	rm -rf $(BUILD_DIR)
