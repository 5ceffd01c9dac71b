# Front door: `make test` sets up a fresh machine, builds both presets and runs every test.
# `make demo` builds and runs the operator's demo in a scratch copy.
# `make package` builds the Debian package in build-package; `make check-package` also installs
# it into a scratch root (and on this machine when run as root) and runs a program from it.
# `make fuzz` runs every fuzz target for FUZZ_SECONDS seconds each.
.PHONY: all deps build test test-dev test-asan demo demo-prompts demo-install bench fuzz package check-package clean

APT_PACKAGES := build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev \
  libbenchmark-dev libncurses-dev libvterm-dev libzip-dev zip unzip clang libclang-rt-14-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

all: build

deps:
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	  | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev

test-dev: build
	ctest --preset dev

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

test: test-dev test-asan

demo: build
	demo/run-demo

demo-prompts: build
	demo/run-demo prompts

demo-install: build
	demo/run-install

bench: build
	bench/run-bench build

FUZZ_SECONDS ?= 60

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	fuzz/run-fuzz build-fuzz $(FUZZ_SECONDS)

package: deps
	cmake --preset package >/dev/null
	cmake --build --preset package
	cd build-package && cpack -G DEB

check-package: package
	tests/package/check-package build-package

clean:
	rm -rf build build-asan build-package build-fuzz
