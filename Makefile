# The two commands of the README: `make test` and `make run`. Both install what is missing first.
TEST_DIR    ?= build/test
RELEASE_DIR ?= build/release
JOBS        ?= $(shell nproc)

CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all setup configure-test configure-release test run bench format format-check clean

all: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

setup:
	@bash scripts/setup

configure-test: setup
	@cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON >/dev/null

configure-release: setup
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF >/dev/null

test: configure-test
	@start=$$(date +%s); \
	cmake --build $(TEST_DIR) -j $(JOBS) || exit 1; \
	echo "build time: $$(( $$(date +%s) - start )) s"; \
	if command -v ccache >/dev/null; then ccache --show-stats 2>/dev/null | grep -E 'Hits|Misses|hit rate' || true; fi
	ctest --test-dir $(TEST_DIR) -j $(JOBS) --output-on-failure --timeout 600

run: all
	@bash scripts/run $(RELEASE_DIR)

bench: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target run_benchmarks

format:
	@bash scripts/format

format-check:
	@bash scripts/format --check

clean:
	rm -rf build
