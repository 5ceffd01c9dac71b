# Front door: `make test` sets up a fresh machine, builds both presets and runs every test.
# `make demo` builds the programs (only what that needs is installed) and runs the operator's
# demo in a scratch copy; `make demo-dos` the same with a DOS program of ours standing in for
# QX.EXE under DOSBox.
# `make package` builds the Debian package in build-package; `make check-package` also runs
# lintian on it, unpacks it into a scratch root and installs it under another prefix, and runs
# programs from there (tests/package/check-package --install also installs it with dpkg).
# `make fuzz` runs every fuzz target for FUZZ_SECONDS seconds each.
# `make test-release` builds and tests as a packager's Release build; `make check-format` checks
# the sources' formatting.
.PHONY: all deps deps-build deps-test deps-dos deps-print deps-package deps-fuzz deps-format build \
  build-programs test test-dev test-asan test-release check-format check-commits demo demo-dos demo-prompts \
  demo-install bench fuzz package check-package clean

# Debian packages by need; add a package to the list of the first target that needs it.
# Building the programs (libncurses-dev has libtinfo's headers; nasm assembles qx-dosbox's
# start program and the DOS test program):
BUILD_PACKAGES := build-essential cmake ninja-build pkg-config libzip-dev libisal-dev \
  libncurses-dev zip nasm
# The tests and benchmarks (make test, make bench), with the DOS side's (ncurses: the yardstick
# of the renderer; ncurses-term: the tests pass whatever terminfo entries the machine holds;
# man-db: the man pages are read as users read them; sshfs and openssh-server: a share whose
# locks stay on one machine, mounted twice by the stations tests; tmux: what a terminal keeps in
# its history; Info-ZIP, Python, bsdtar and 7-Zip: archives made by others for qxunzip, and its
# yardsticks):
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev unzip ncurses-term \
  man-db sshfs openssh-server tmux libarchive-tools 7zip python3
# The DOS side: the tests, the benchmark and make demo-dos run DOS programs in DOSBox (in a
# window on Xvfb, typed into by xdotool).
DOS_PACKAGES := dosbox xvfb xdotool
# Printing's tests run a CUPS of their own (cupsd, lpadmin, lp), without Debian's recommends:
PRINT_PACKAGES := cups cups-client
# Checking the Debian package (make check-package):
PACKAGE_PACKAGES := lintian
# The fuzz targets (make fuzz): clang, then the sanitizer and fuzzer runtimes of the clang
# installed (its major version is in the package's name).
FUZZ_PACKAGES := clang
FUZZ_RUNTIME_PACKAGES := libclang-rt-$$(clang -dumpversion | cut -d. -f1)-dev
# The formatting check (make check-format): clang-format 14, the version the sources are
# formatted with (others break some lines differently). Where it cannot be had,
# `make check-format CLANG_FORMAT=clang-format FORMAT_BASE=main` checks only the files changed
# since main, with the clang-format there is.
CLANG_FORMAT ?= clang-format-14
FORMAT_BASE ?=
FORMAT_PACKAGES := $(CLANG_FORMAT)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# $(call apt-install,PACKAGES[,OPTIONS]): installs those of PACKAGES that are missing.
define apt-install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	  | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $(2) $$missing; \
	fi
endef

all: build

deps: deps-build deps-test

deps-build:
	$(call apt-install,$(BUILD_PACKAGES))

deps-test: deps-build deps-dos deps-print
	$(call apt-install,$(TEST_PACKAGES))

deps-dos:
	$(call apt-install,$(DOS_PACKAGES))

deps-print:
	$(call apt-install,$(PRINT_PACKAGES),--no-install-recommends)

deps-package: deps-build
	$(call apt-install,$(PACKAGE_PACKAGES))

deps-fuzz: deps-build
	$(call apt-install,$(FUZZ_PACKAGES))
	$(call apt-install,$(FUZZ_RUNTIME_PACKAGES))

deps-format:
	$(call apt-install,$(FORMAT_PACKAGES))

# The dev build with its tests and benchmarks.
build: deps-test
	cmake --preset dev -DBUILD_TESTING=ON >/dev/null
	cmake --build --preset dev

# The programs for the demo: a build tree set up already is used as it is; a fresh one gets the
# programs alone, without the test libraries, and as a user's build: a compiler newer than ours
# may warn where ours does not, and that must not stop the demo.
build-programs: deps-build
	[ -f build/CMakeCache.txt ] || cmake --preset dev -DBUILD_TESTING=OFF -DQX_WERROR=OFF >/dev/null
	cmake --build --preset dev

test-dev: build
	ctest --preset dev

test-asan: deps-test
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

test: test-dev test-asan

# A packager's optimised build (-O3) and its tests; QX_WERROR=ON makes its warnings errors.
QX_WERROR ?= OFF
test-release: deps-test
	cmake --preset release -DQX_WERROR=$(QX_WERROR) >/dev/null
	cmake --build --preset release
	ctest --preset release

# Every tracked C and C++ source as .clang-format has it (or those changed since FORMAT_BASE).
check-format: deps-format
	$(if $(FORMAT_BASE),git diff -z --name-only --diff-filter=d $(FORMAT_BASE) --,git ls-files -z) \
	  '*.cc' '*.h' '*.c' | xargs -0 -r $(CLANG_FORMAT) --dry-run -Werror

# Commit subjects of at most 72 characters, checked from the first commit the rule was checked
# on (a clone without it checks only the last commit).
COMMITS_BASE ?= e817a1098c72f1c966650d7fca01f4fdb9715618
check-commits:
	@range=$$(git cat-file -e $(COMMITS_BASE)^{commit} 2>/dev/null && echo $(COMMITS_BASE)..HEAD || echo HEAD~1..HEAD); \
	long=$$(git log --format='%h %s' $$range | awk 'length($$0) - index($$0, " ") > 72'); \
	if [ -n "$$long" ]; then echo "Commit subjects over 72 characters:"; echo "$$long"; exit 1; fi

demo: build-programs
	demo/run-demo

demo-dos: build-programs deps-dos
	demo/run-demo-dos

demo-prompts: build-programs
	demo/run-demo prompts

demo-install: build-programs
	demo/run-install

bench: build
	bench/run-bench build

FUZZ_SECONDS ?= 60

fuzz: deps-fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	fuzz/run-fuzz build-fuzz $(FUZZ_SECONDS)

package: deps-build
	cmake --preset package >/dev/null
	cmake --build --preset package
	cd build-package && cpack -G DEB

check-package: package deps-package
	tests/package/check-package build-package

clean:
	rm -rf build build-asan build-release build-package build-fuzz
