# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# A configure preset of CMakePresets.json: dev, or ci (warnings are errors).
PRESET ?= dev
# Overrides the preset's build type when set.
BUILD_TYPE ?=
ARGS ?=
# Seconds of exploring for each fuzz target, and which targets (all when empty:
# pictures midi wav metafilereply).
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=

.PHONY: deps configure build run test test-asan bench fuzz package install clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) -B $(BUILD) $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)) > /dev/null

build: configure
	@cmake --build $(BUILD) --parallel

run: build
	$(BUILD)/bin/tarnivox $(ARGS)

test: build
	@bash scripts/test.sh $(BUILD)

# Every target built by clang, warnings as errors, and the unit tests below the windows (fs,
# formats, core, platform) run under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/: with `make build` (gcc), both compilers build the whole program.
test-asan: deps
	@bash scripts/test-asan.sh

fuzz: build
	@bash scripts/fuzz.sh explore $(FUZZ_SECONDS) $(BUILD) $(FUZZ_TARGETS)

bench: build
	@bash bench/run.sh $(BUILD)

# A Debian package in $(BUILD)/: install it with `sudo apt install ./$(BUILD)/tarnivox_*.deb`.
package: build
	@cmake --build $(BUILD) --target package

# Into /usr/local, or PREFIX=…; DESTDIR is honoured.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) build-asan build-fuzz
