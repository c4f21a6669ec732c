# make run   - install what is missing, build, run the program (under Xvfb when there is no display)
# make test  - install what is missing, build with sanitizers, run every test
# make tsan  - build with ThreadSanitizer, run the transport and the engine tests
# make tsan-transport - the same for the transport tests only (what CI runs)
# make test-release - every test again in a build without sanitizers (RelWithDebInfo): faults
#              that only an optimised build shows, and the out-of-memory test, whose address-space
#              limit the sanitizers' allocators cannot run under
# make test-limits - that out-of-memory test alone, in the same build
# make fuzz  - build the fuzz targets with clang and run each for FUZZ_SECONDS
#              (FUZZ_TARGETS picks some, FUZZ_PARALLEL how many at once);
#              make test replays their corpora
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan
PLAIN_BUILD ?= build-plain
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
FUZZ_PARALLEL ?= 4
FUZZ_TARGETS ?=
# Any report fails the test; both stacks of a lock-order inversion are shown.
TSAN_OPTIONS ?= halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp
export TSAN_OPTIONS

# Debian packages the build, the tests and their network peers need.
DEPS = build-essential cmake pkg-config git \
       qtbase5-dev libqt5opengl5-dev libglew-dev liboscpack-dev \
       libgl1-mesa-dri libglx-mesa0 mesa-utils \
       googletest libgtest-dev libgmock-dev \
       xvfb xauth xdotool imagemagick fonts-dejavu-core libx11-dev \
       iproute2 util-linux tshark ola liblo-tools \
       clang libclang-rt-14-dev

.PHONY: all deps build build-test run test test-release test-limits plain-configure tsan tsan-configure tsan-transport fuzz clean

all: build

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections 2>/dev/null || true; \
	  apt-get update && apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMA_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMA_SANITIZE=ON -DLUMA_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then \
	  ./$(BUILD)/bin/lumaTile; \
	else \
	  echo "No display: running under Xvfb"; \
	  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" ./$(BUILD)/bin/lumaTile; \
	fi

test: build-test
	cd $(TEST_BUILD) && ctest -j $(JOBS) --output-on-failure

# The suite passes in every build type, not only the sanitizer one; opening
# shows under an address-space limit only works without the sanitizers'
# allocators, so that test runs here and skips in the sanitizer build.
plain-configure: deps
	cmake -S . -B $(PLAIN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMA_TESTS=ON -DLUMA_BENCH=OFF

test-release: plain-configure
	cmake --build $(PLAIN_BUILD) -j $(JOBS)
	cd $(PLAIN_BUILD) && ctest -j $(JOBS) --output-on-failure

test-limits: plain-configure
	cmake --build $(PLAIN_BUILD) -j $(JOBS) --target engine_show_memory_limit_test luma_assets
	cd $(PLAIN_BUILD) && ctest -R engine_show_memory_limit_test --output-on-failure

tsan-configure: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMA_TSAN=ON -DLUMA_TESTS=ON -DLUMA_BENCH=OFF

# ctest run inside a test folder of the build runs that folder's tests only.
tsan: tsan-configure
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD)/tests/sacn && ctest -j $(JOBS) --output-on-failure
	cd $(TSAN_BUILD)/tests/engine && ctest -j $(JOBS) --output-on-failure

tsan-transport: tsan-configure
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target sacn_tests
	cd $(TSAN_BUILD)/tests/sacn && ctest -j $(JOBS) --output-on-failure

# libFuzzer wants clang; every library the targets reach is instrumented.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLUMA_FUZZ=ON -DLUMA_TESTS=OFF -DLUMA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target luma_fuzzers
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(PLAIN_BUILD) $(FUZZ_BUILD)
