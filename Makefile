# The two set-up commands of the README, and a few developer targets.
#   make demo           install what is missing, build, run the main job on a shipped example
#   make test           install what is missing, build, run every test
#   make test-shuffled  each test executable once more, whole and shuffled (SEED=n to repeat an order)
#   make test-sanitize  the tests again under AddressSanitizer + UndefinedBehaviorSanitizer
#   make bench          build the benchmark targets
#   make check-format   check that every tracked C++ file is formatted

PACKAGES := cmake ninja-build g++ make lld libgtest-dev libbenchmark-dev bison flex libcadical-dev graphviz gcc-multilib depqbf cvc4 boolector spin clang-format csmith libcsmith-dev
BUILD ?= build
BUILD_SAN ?= build-sanitize
BUILD_BENCH ?= build-bench
JOBS ?= $(shell nproc)
# A compiler cache, where one is installed, makes repeated builds (CI runs,
# fresh clones on the same machine) cheaper; the result is the same without.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps demo test test-shuffled test-sanitize bench configure build check-format

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -eq 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(LAUNCHER)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# SEED=0 lets each executable pick its order; a failing one names its seed
SEED ?= 0
test-shuffled: build
	./scripts/shuffled-tests $(BUILD) $(SEED) $(JOBS)

demo: build
	./scripts/demo.sh $(BUILD)

$(BUILD_SAN)/build.ninja:
	cmake -S . -B $(BUILD_SAN) -G Ninja $(LAUNCHER) -DVELMIRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Checked -DCMAKE_CXX_FLAGS_CHECKED="-O1 -g1" -DCMAKE_C_FLAGS_CHECKED="-O1 -g1"

test-sanitize: deps $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

$(BUILD_BENCH)/build.ninja:
	cmake -S . -B $(BUILD_BENCH) -G Ninja $(LAUNCHER) -DVELMIRA_BENCH=ON -DCMAKE_BUILD_TYPE=Release

bench: deps $(BUILD_BENCH)/build.ninja
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@echo "benchmarks built in $(BUILD_BENCH)/bench"

check-format: deps
	./scripts/check-format
