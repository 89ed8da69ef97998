# make demo  - install what is missing, build (release) and run the main job
# make test  - install what is missing, build (sanitizers) and run every test
# make bench - build (release) and run the benchmarks

JOBS ?= $(shell nproc)
RELEASE := build/release
TESTBUILD := build/test

.PHONY: demo test bench deps release testbuild clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORM_TESTS=OFF -DVORM_BENCHMARKS=ON
	cmake --build $(RELEASE) -j $(JOBS)

demo: release
	scripts/demo $(RELEASE)

testbuild: deps
	cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORM_SANITIZE=ON -DVORM_TESTS=ON
	cmake --build $(TESTBUILD) -j $(JOBS)

test: testbuild
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench: release
	scripts/bench $(RELEASE)

clean:
	rm -rf build
