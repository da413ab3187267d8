# Two entry points for a newcomer: `make run` and `make test`.
BUILD_DIR ?= build
# The sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) that `make test` runs second.
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
# The scripts the targets run (run-fuzz, also through ctest's fuzz.short) build with as many jobs.
export JOBS
RUN_ARGS ?=
# e.g. make fuzz FUZZ_ARGS="--seconds 600 --target FuzzZQJSON"
FUZZ_ARGS ?=
# The browser build's folder and the local port `make serve-web` listens on.
WEB_BUILD_DIR ?= build-web
WEB_PORT ?= 8080

.PHONY: all deps configure build run test test-sanitizers bench fuzz web serve-web clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-game $(BUILD_DIR) $(RUN_ARGS)

# The browser test plays the web build, so the page is built too.
test: build web
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitizers

# The whole suite once more, each test executable in one run, under the sanitizers.
test-sanitizers: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARTILLERY_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/run-benchmarks $(BUILD_DIR)

fuzz: build
	@bash scripts/run-fuzz --build-dir $(BUILD_DIR)/fuzz $(FUZZ_ARGS)

web: build
	@JOBS=$(JOBS) bash scripts/web/build $(WEB_BUILD_DIR) $(BUILD_DIR)

serve-web: web
	@echo "Serving the game on http://127.0.0.1:$(WEB_PORT)/artillery.html (Ctrl-C stops)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD_DIR)/app $(WEB_PORT)

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
