# The two commands of the README. Both install whatever Debian packages are
# missing, configure and build incrementally, then run.

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
# What building and running the game and the lab needs.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libcli11-dev \
                  fonts-liberation2
# What the tests and benchmarks add: test libraries; an X server, a window
# manager, input and screenshots for the real-window tests (xserver-run uses
# procps and dbus); the accessibility bus and its Python client; the desktop
# file validators; the Debian package tools and lintian; the formatter.
TEST_PACKAGES  := libgtest-dev libgmock-dev libbenchmark-dev \
                  xvfb xauth xdotool x11-apps x11-utils imagemagick procps openbox \
                  dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi \
                  desktop-file-utils appstream dpkg-dev file lintian clang-format
PACKAGES       := $(BUILD_PACKAGES) $(TEST_PACKAGES)

.PHONY: run test bench build deps configure clean test-sanitize fuzz package test-package bench-startup

deps:
	@./tools/install-deps $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-game $(BUILD)

# The package test installs onto this machine: only make test-package runs it.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE installs

# Builds and runs the lab benchmark and the coach's (not part of make test);
# the coach's fails past its limits.
bench: build
	@$(BUILD)/bench/lab_bench
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bench/coach/coach_bench

# bench-startup: the game's start-up against a bare Qt window with one label,
# on a real X server (Xvfb), and its answer to a click, offscreen (not part of
# make test).
bench-startup: build
	@tests/support/xserver-run --screen 1024x768 -- $(BUILD)/bench/startup/startup_bench
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bench/startup/response_bench

# package: the Debian package of the game, made by CPack from the install
# rules; dpkg-shlibdeps works out its Depends. It lands in $(BUILD)/package/.
package: build
	@cd $(BUILD) && { cpack -B package >package.log 2>&1 || { cat package.log; exit 1; }; } && \
	  grep -o '/.*\.deb' package.log

# test-package: builds that package, installs it here with apt-get, starts
# /usr/bin/gravlet on Xvfb and removes the package again (as root).
test-package: build
	@cd $(BUILD) && GRAVLET_TEST_DEB=1 ctest -L installs --output-on-failure

# The checking builds, each in a directory of its own so that they stay
# incremental next to the ordinary build.
#
# test-sanitize: every test, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (g++ brings both), stopping at the first report;
# LeakSanitizer checks every test program at exit. The environment applies to
# the build too, since test discovery runs the test programs.
SANITIZE_BUILD ?= build-asan
SANITIZE_SUPP  := $(CURDIR)/tests/sanitizers
SANITIZE_ENV   := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
                  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                  LSAN_OPTIONS=suppressions=$(SANITIZE_SUPP)/lsan.supp:print_suppressions=0

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGRAVLET_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# fuzz: the libFuzzer targets (clang), each for FUZZ_SECONDS from a copy of
# the committed corpus in fuzz/corpus/; a failure names the input that broke
# a rule, kept under $(FUZZ_BUILD)/artifacts/.
FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 30
FUZZ_TARGETS  := core lab
FUZZ_PACKAGES := cmake make clang libclang-rt-14-dev libcli11-dev

fuzz:
	@./tools/install-deps $(FUZZ_PACKAGES)
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	       -DGRAVLET_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
