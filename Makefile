# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
ARGS ?=
FUZZ_SECONDS ?= 600

.PHONY: deps configure build run test bench fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD) --parallel

run: build
	$(BUILD)/src/app/tarnivox $(ARGS)

test: build
	@bash scripts/test.sh $(BUILD)

fuzz: build
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
