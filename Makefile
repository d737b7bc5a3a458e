# The two commands of the README: `make test` and `make run`. Both install what is missing first.
TEST_DIR    ?= build/test
TSAN_DIR    ?= build/tsan
RELEASE_DIR ?= build/release
JOBS        ?= $(shell nproc)

CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON


.PHONY: all setup configure-test configure-release test test-tsan run programs package bench format format-check clean \
        release-check install-udev-rules uninstall-udev-rules

all: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

setup:
	@bash scripts/setup

# CMake's output is shown only when configuring fails. The benchmarks are compiled by release-check, in the
# configuration they are measured in, not here.
configure-test: setup
	@bash scripts/use-compiler $(TEST_DIR) clang++
	@CC=clang CXX=clang++ bash scripts/quiet cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON \
	  -DVX_BUILD_BENCHMARKS=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1

configure-release: setup
	@bash scripts/quiet cmake -S . -B $(RELEASE_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF

test: configure-test
	@bash scripts/timed-build $(TEST_DIR) $(JOBS)
	@bash scripts/timed-ctest $(TEST_DIR) $(JOBS)

# The release configuration compiled whole (libraries, programs and benchmarks: the NDEBUG paths), not
# run. Compiling the test programs in release as well would double it on two cores.
release-check: configure-release
	@bash scripts/timed-build $(RELEASE_DIR) $(JOBS)

# The foundation's, the usage tracking's and the toolkit's unit tests, and the hardware library's, the
# service's and the editor's tests (unit and end-to-end) under ThreadSanitizer (the toolkit's demo under
# Xvfb is not run: GLib, uninstrumented, hands memory between its threads unseen),
# built with Clang (GCC 12's ThreadSanitizer misreports std::timed_mutex), run through CTest in their shards
# side by side. Any report fails the run. Unity builds as in `make test`: the suppressions name only frames
# of other libraries, none of our functions, so how a unit inlines them does not matter. The unity
# options are given so that a build folder configured without them is switched back.
# Tests that fork start port threads in the child, which ThreadSanitizer allows only with die_after_fork=0.
TSAN_TESTS = vx_gp_tests vx_uret_tests vx_twl_tests vx_hwl2_tests hubvane_tests hubvane_e2e_tests \
             mapwright_tests mapwright_e2e_tests
empty :=
TSAN_TEST_NAMES = ^($(subst $(empty) $(empty),|,$(TSAN_TESTS)))(\.[0-9]+of[0-9]+)?$$
test-tsan: setup
	@CC=clang CXX=clang++ bash scripts/quiet cmake -S . -B $(TSAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	  -DVX_TSAN=ON -DVX_BUILD_BENCHMARKS=OFF -DVX_UNITY_LIBS=ON -DVX_UNITY_TESTS=ON
	@bash scripts/timed-build $(TSAN_DIR) $(JOBS) $(TSAN_TESTS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/cmake/tsan.supp" \
	  ctest --test-dir $(TSAN_DIR) -j $(JOBS) --output-on-failure --timeout 900 \
	  -R '$(TSAN_TEST_NAMES)'

# A configured release folder is only brought up to date (Ninja re-runs CMake itself when a CMake file
# changed): no package check, no configure step, so that a built tree starts at once.
programs:
	@if [ -f $(RELEASE_DIR)/build.ninja ]; then :; else $(MAKE) --no-print-directory configure-release; fi
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target hubvane mapwright

# The programs and their resources, not the benchmarks or tests.
run: programs
	@bash scripts/run $(RELEASE_DIR)

# A Debian package of the install tree (prefix /usr) in build/release: `apt install ./build/release/<file>.deb`.
package: programs
	cd $(RELEASE_DIR) && cpack -G DEB

bench: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target run_benchmarks

# Run as root: copies the udev rules of the release folder and applies them to the maker's devices plugged
# in now. Nothing is set up, configured or built as root: without the release build's rules it stops and
# names the command that makes them. Where udev does not answer, the rules are installed but not applied:
# it says so and fails (exit code 2).
install-udev-rules:
	@bash scripts/install-udev-rules $(RELEASE_DIR)

# Run as root: removes the rules install-udev-rules copied and has udev read its rules again.
uninstall-udev-rules:
	@bash scripts/uninstall-udev-rules $(RELEASE_DIR)

format:
	@bash scripts/format

format-check:
	@bash scripts/format --check

clean:
	rm -rf build
