# Entry points for a fresh Debian 12 machine. Each target installs what is
# missing first, so `make test` and `make run` work on a clean clone.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build test run view clean

all: build

deps:
	./scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	./demo/run $(BUILD)

# Opens the viewer on a demo drawing the build made, with the demo site's
# requester behind File, ZOR Requestor; VIEW names another file.
VIEW ?= $(BUILD)/demo/Drawings/floor_plan.tlc
view: build
	./demo/view $(BUILD) "$(VIEW)"

clean:
	rm -rf $(BUILD)

# The user guide's pictures (docs/images) from the real programs under Xvfb.
.PHONY: screenshots
screenshots: build
	./scripts/screenshots $(BUILD)

# The Debian package of this build, in $(BUILD)/packages.
.PHONY: deb
deb: build
	cd $(BUILD) && rm -rf packages && cpack -G DEB -B packages
