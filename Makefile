# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# A configure preset of CMakePresets.json: dev, or ci (warnings are errors).
PRESET ?= dev
# Overrides the preset's build type when set.
BUILD_TYPE ?=
ARGS ?=
# Seconds of exploring for each fuzz target, and which targets (all when empty:
# pictures midi wav metafilereply keptlisting).
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=
# Seconds of the monkey's exploring, its seed, and MONKEY_ASAN=1 to explore the
# program built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
MONKEY_SECONDS ?= 600
MONKEY_SEED ?= 1
MONKEY_ASAN ?=
MONKEY_ARGS ?=

.PHONY: deps configure build run test test-asan bench fuzz monkey startups package install clean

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

# Explores the real program with random real input from a seed (tests/monkey/);
# a failure is saved under $(BUILD)/monkey/ with the steps that replay it.
monkey: $(if $(MONKEY_ASAN),deps,build)
	@test -d /tmp/monkey-fixtures/flat || bash bench/make-fixtures.sh --only flat --flat-files 100000 /tmp/monkey-fixtures > /dev/null
	$(if $(MONKEY_ASAN),@cmake --preset asan > /dev/null && cmake --build build-asan --target tarnivox make_bench_media)
	/usr/bin/python3 tests/monkey/monkey.py --seconds $(MONKEY_SECONDS) --seed $(MONKEY_SEED) \
	  --binary $(if $(MONKEY_ASAN),build-asan,$(BUILD))/bin/tarnivox --out $(BUILD)/monkey $(if $(MONKEY_ASAN),--asan) $(MONKEY_ARGS)

# Starts the program STARTUPS_COUNT times under STARTUPS_BUSY busy processes, a file of
# each kind on its command line, each closed a second after its window showed.
STARTUPS_COUNT ?= 1000
STARTUPS_BUSY ?= 2
startups: build
	/usr/bin/python3 tests/monkey/startups.py --count $(STARTUPS_COUNT) --busy $(STARTUPS_BUSY) \
	  --binary $(BUILD)/bin/tarnivox --out $(BUILD)/startups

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

# Only the soak benchmark (part of `make bench`): SOAK_OPENS=1000 opens of each
# kind through the real window; SOAK_KINDS="pictures music sound video".
.PHONY: soak
soak: build
	@bash bench/soak.sh $(BUILD)
