# The engine alone, as testing frameworks build it (OpenBench: `make -j EXE=<name> [CXX=<compiler>]
# [EVALFILE=<network>]`): the project's CMake build of the play binary, copied to ./$(EXE). The
# binary carries its ini, book and network, so it runs wherever it is moved. Everything else
# (tests, tools, benchmarks) is CMake's alone: see README.md.
#
#   EXE       the binary's name or path (kestrelhaven)
#   CXX       the C++ compiler (CMake's choice when not given)
#   EVALFILE  a network file to build in instead of data/network/strong.nnue
#   BUILD_DIR where CMake builds (build-make); kept, so a second make only rebuilds what changed
#
# Ninja builds when it is installed, make otherwise. The job count is make's own -jN, else every
# core.

EXE ?= kestrelhaven
BUILD_DIR ?= build-make
EVALFILE ?=

SOURCE_DIR := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
NETWORK := $(if $(strip $(EVALFILE)),$(abspath $(EVALFILE)),$(SOURCE_DIR)/data/network/strong.nnue)
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
JOBS := $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS)))
JOBS := $(if $(JOBS),$(JOBS),$(shell nproc 2>/dev/null || echo 4))
# make's built-in g++ is not a choice; a CXX from the command line or the environment is.
COMPILER := $(if $(filter default undefined,$(origin CXX)),,-DCMAKE_CXX_COMPILER=$(CXX))
# A build folder configured with the other generator cannot be reused.
OLD_GENERATOR := $(shell sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null)

.PHONY: all clean

all:
	@if [ -n "$(OLD_GENERATOR)" ] && [ "$(OLD_GENERATOR)" != "$(GENERATOR)" ]; then rm -rf "$(BUILD_DIR)"; fi
	@test -f "$(NETWORK)" || { echo "EVALFILE: no file $(NETWORK)" >&2; exit 1; }
	cmake -S "$(SOURCE_DIR)" -B "$(BUILD_DIR)" -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	      -DKH_TESTS=OFF -DKH_WERROR=OFF -DKH_NETWORK_FILE="$(NETWORK)" $(COMPILER)
	cmake --build "$(BUILD_DIR)" --target kestrelhaven --parallel $(JOBS)
	cp "$(BUILD_DIR)/play/kestrelhaven" "$(EXE)"

clean:
	rm -rf "$(BUILD_DIR)"
