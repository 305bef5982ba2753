# The two commands of the README, and the checks, over the presets of
# CMakePresets.json: each installs whatever Debian packages it misses, then
# configures and builds incrementally in the preset's folder and runs.

JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON (as in CI) makes every compiler warning an error.
WERROR   ?= OFF
CONFIGURE = cmake -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) --preset
# What building and running the game and the lab needs (libcanberra's header:
# the desktop bell opens the library itself, on Wayland; libwayland's client
# header: the windows ask the compositor whether it draws their title bars).
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libcli11-dev \
                  fonts-liberation2 libcanberra-dev libwayland-dev
# What the tests and benchmarks add: test libraries; an X server, a window
# manager, input and screenshots for the real-window tests (xserver-run uses
# procps and dbus; python3-xlib the window manager that frames late; strace
# what the game opens); the accessibility bus and its Python client; the
# desktop file validators and the AppStream composer; the Debian package
# tools and lintian; the formatter; the GTK platform theme through which
# GNOME gives Qt its dark theme; a Wayland compositor and Qt's Wayland back
# end.
TEST_PACKAGES  := libgtest-dev libgmock-dev libbenchmark-dev \
                  xvfb xauth xdotool x11-apps x11-utils imagemagick procps openbox strace \
                  dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi python3-xlib \
                  desktop-file-utils appstream appstream-compose dpkg-dev file lintian clang-format \
                  qt6-gtk-platformtheme weston qt6-wayland
PACKAGES       := $(BUILD_PACKAGES) $(TEST_PACKAGES)

.PHONY: run coach lab test check bench build deps deps-run configure configure-run clean test-sanitize fuzz package \
        test-package bench-startup

deps-run:
	@./tools/install-deps $(BUILD_PACKAGES)

deps:
	@./tools/install-deps $(PACKAGES)

configure: deps
	@$(CONFIGURE) default -DBUILD_TESTING=ON >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# A first build for playing leaves the tests out, so it needs no test
# packages; a build folder that has them keeps them.
configure-run: deps-run
	@$(CONFIGURE) default $(if $(wildcard build/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null

run: configure-run
	@cmake --build --preset default -j $(JOBS) --target gravlet
	@./tools/run-game build

# coach: builds and starts gravlet-coach the same way; lab: builds gravlet-lab
# and prints its help (a command-line program: build/lab/gravlet-lab).
coach: configure-run
	@cmake --build --preset default -j $(JOBS) --target gravlet-coach
	@./tools/run-game build coach/gravlet-coach

lab: configure-run
	@cmake --build --preset default -j $(JOBS) --target gravlet-lab
	@build/lab/gravlet-lab --help

# The package test installs onto this machine: only make test-package runs it.
test: build
	@ctest --preset default -j $(JOBS)

# check: the quick loop: the includes against the layers, then the unit tests
# and the offscreen window tests (the ctest labels unit and window), leaving
# out the X-server, packaging and slow ones (the monkey, lintian); make test
# runs everything.
check: build
	@./tools/check-includes
	@ctest --preset quick -j $(JOBS)

# bench: the lab benchmark and the coach's, optimised (build-release/; not
# part of make test); each exits non-zero, naming the figure, past a limit,
# and make bench fails when either does.
bench: deps
	@$(CONFIGURE) release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target lab_bench coach_bench
	@status=0; build-release/bench/lab_bench || status=1; \
	  QT_QPA_PLATFORM=offscreen build-release/bench/coach/coach_bench || status=1; exit $$status

# bench-startup: the game's start-up against a bare Qt window with one label,
# on a real X server (Xvfb), once with no session bus (neither program may
# start one: the bare window is told there is none, as the game tells itself)
# and once with one running (as on a desktop); and its answer to a click,
# offscreen (not part of make test).
bench-startup: deps
	@$(CONFIGURE) release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target startup_bench response_bench
	@status=0; \
	echo "== No session bus in the environment"; \
	tests/support/xserver-run --screen 1024x768 --timeout 900 -- \
	  build-release/bench/startup/startup_bench || status=1; \
	echo "== A session bus running, as on a desktop"; \
	tests/support/xserver-run --bus --screen 1024x768 --timeout 900 -- \
	  build-release/bench/startup/startup_bench || status=1; \
	QT_QPA_PLATFORM=offscreen build-release/bench/startup/response_bench || status=1; \
	exit $$status

# package: the Debian package of the game, made by CPack from the install
# rules; dpkg-shlibdeps works out its Depends. It lands in build/package/.
package: build
	@cd build && { cpack -B package >package.log 2>&1 || { cat package.log; exit 1; }; } && \
	  grep -o '/.*\.deb' package.log

# test-package: builds that package, installs it here with apt-get, starts
# /usr/bin/gravlet on Xvfb and removes the package again. It needs root and no
# gravlet installed already, and fails otherwise.
test-package: build
	@ctest --preset package

# The checking builds, each in a folder of its own so that they stay
# incremental next to the ordinary build.
#
# test-sanitize: every test, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (g++ brings both), stopping at the first report;
# LeakSanitizer checks every test program at exit. The preset sets the same
# environment for the build as for the tests, since test discovery runs the
# test programs.
test-sanitize: deps
	@$(CONFIGURE) asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# fuzz: the libFuzzer targets (clang), each for FUZZ_SECONDS from a copy of
# the committed corpus in fuzz/corpus/; a failure names the input that broke
# a rule, kept under build-fuzz/artifacts/.
FUZZ_SECONDS  ?= 30
FUZZ_TARGETS  := core lab
FUZZ_PACKAGES := cmake make clang libclang-rt-14-dev libcli11-dev

fuzz:
	@./tools/install-deps $(FUZZ_PACKAGES)
	@$(CONFIGURE) fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@./fuzz/run build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build build-asan build-fuzz build-release
