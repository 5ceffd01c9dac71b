# Front door: `make test` sets up a fresh machine, builds both presets and runs every test.
# `make demo` builds and runs the operator's demo in a scratch copy.
.PHONY: all deps build test test-dev test-asan demo demo-prompts bench fuzz clean

APT_PACKAGES := build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev \
  libbenchmark-dev libncurses-dev libvterm-dev libzip-dev zip clang libclang-rt-14-dev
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

bench: build
	bench/run-bench build

clean:
	rm -rf build build-asan
