# make run  - installs what is missing, builds, starts the program
# make test - installs what is missing, builds, runs every test (the locale-sensitive ones also
#             under French and German user locales, see tests/CMakeLists.txt)
# make bench - builds and runs the benchmarks
# make po   - brings the translations of po/ up to date with the texts of the sources

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# CI builds with warnings as errors.
ifeq ($(CI),true)
CMAKE_FLAGS += -DZANVO_WERROR=ON
endif

# The browser engine refuses to start as root unless its sandbox is off.
ifeq ($(shell id -u),0)
export QTWEBENGINE_DISABLE_SANDBOX := 1
endif

.PHONY: all deps configure build run test bench po clean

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

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bin/zanvo_bench

po: configure
	cmake --build $(BUILD_DIR) --target zanvo_po

clean:
	rm -rf $(BUILD_DIR)
