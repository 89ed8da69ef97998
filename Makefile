# make demo  - install what is missing, build (release) and run the main job
# make test  - install what is missing, build (sanitizers) and run every test
# make bench - build (release) and run the benchmarks
# make fuzz  - build the fuzzing harnesses (clang) and run each for
#              FUZZ_SECONDS seconds (FUZZ_HARNESSES: which ones, default all)

JOBS ?= $(shell nproc)
# Tests spend part of their time waiting on the processes they start (the
# word processor, LibreOffice): half as many jobs again keep the cores busy.
TEST_JOBS ?= $(shell expr $(JOBS) \* 3 / 2)
RELEASE := build/release
TESTBUILD := build/test
FUZZBUILD := build/fuzz
FUZZ_SECONDS ?= 180
FUZZ_HARNESSES ?=

.PHONY: demo test bench deps release testbuild fuzz fuzzbuild clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORM_TESTS=OFF -DVORM_BENCHMARKS=ON
	cmake --build $(RELEASE) -j $(JOBS)

demo: release
	scripts/demo $(RELEASE)

# The test build is clang's: with the same sanitizers it compiles the tree in
# about two thirds of GCC's processor time (test sources in less than two
# thirds), which keeps a clean build and test run on two cores within bounds.
# The release build stays GCC's, so the system's sources are compiled by both.
testbuild:
	@scripts/install-deps --test
	cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORM_SANITIZE=ON -DVORM_TESTS=ON \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVORM_PASSWORD_ROUNDS=20000
	cmake --build $(TESTBUILD) -j $(JOBS)

test: testbuild
	cd $(TESTBUILD) && ctest --output-on-failure -j $(TEST_JOBS)

bench: release
	@scripts/install-deps --bench
	scripts/bench $(RELEASE)

fuzzbuild:
	@scripts/install-deps --fuzz
	cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORM_FUZZ=ON -DVORM_TESTS=OFF \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers

fuzz: fuzzbuild
	scripts/fuzz $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZ_HARNESSES)

clean:
	rm -rf build
