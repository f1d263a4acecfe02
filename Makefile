# SPDX-License-Identifier: GPL-3.0-or-later
# Kestrune: thin wrapper over CMake (Ninja).
#   make build   optimised build, programs in build/bin/
#   make run     build and start the program
#   make test    the format check, the whole suite under ASan+UBSan, threaded tests also under TSan,
#                then a short run of every fuzz target and the package checks
#   make package Debian package build/kestrune_<version>_<arch>.deb
#   make bench   benchmarks against flac | sox | lame and ffmpeg
#   make fuzz    every libFuzzer target for FUZZ_SECONDS (default 300) each

CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS ?= halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp

.PHONY: setup build run package test format-check test-asan test-tsan test-fuzz test-package fuzz fuzz-build bench clean

setup:
	@bash scripts/setup.sh

# Configured as distributions build packages: under /usr (so GNUInstallDirs
# picks the multiarch library folder), with the hardening flags of dpkg-buildflags.
build: setup
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKESTRUNE_BUILD_UI=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	build/bin/kestrune

package: build
	cmake --build build --target package

test: setup format-check test-asan test-tsan test-fuzz test-package

# Every C++ file as .clang-format lays it out.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run -Werror

test-asan:
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZER=address -DKESTRUNE_BUILD_UI=ON -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Only the threaded (engine, batch, platform) programs: Qt is not built here.
test-tsan:
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZER=thread -DKESTRUNE_BUILD_UI=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	ctest --test-dir build-tsan --output-on-failure -L threaded -j $(JOBS)

# Builds the package from the optimised tree of `make build` (no extra tree)
# and checks it: control fields, files, unpacked programs, lintian, AppStream,
# manual pages, completions, and a second clean build giving the same bytes.
test-package: build
	bash tests/package/check_package.sh build

# libFuzzer needs clang; its own tree, every library instrumented.
FUZZ_SECONDS ?= 300
fuzz-build:
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZER=fuzzer -DKESTRUNE_BUILD_UI=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_probe fuzz_decode fuzz_config_ini fuzz_cli fuzz_cue fuzz_profile_records

fuzz: setup fuzz-build
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# A short run of each target: the kept regression inputs and a few seconds of new ones.
test-fuzz: fuzz-build
	bash fuzz/run.sh build-fuzz 15

bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_UI=ON -DBUILD_TESTING=OFF -DKESTRUNE_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
