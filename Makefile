# The two commands of the README. Both install whatever Debian packages are
# missing, configure and build incrementally, then run.

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libcli11-dev fonts-liberation2 xvfb xauth xdotool x11-apps \
            imagemagick x11-utils

.PHONY: run test bench build deps configure clean

deps:
	@./tools/install-deps $(PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-game $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds and runs the lab benchmark (not part of make test).
bench: build
	@$(BUILD)/bench/lab_bench

clean:
	rm -rf $(BUILD)
