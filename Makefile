# Front door of the build. `make play` and `make test` each do the whole set-up on a fresh machine.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play release test test-asan bench build-ci clean

deps:
	@tools/install-deps

release: deps
	@cmake --preset release -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target shiftframe

play: release
	build/release/src/app/shiftframe $(ARGS)

build-ci: deps
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)

test: build-ci
	@tools/check-layering
	@tools/check-format
	@cmake --build --preset ci -j $(JOBS) --target sf_header_check
	ctest --preset ci -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset release -DSF_BUILD_BENCH=ON -DSF_BUILD_TESTS=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS)
	tools/run-benchmarks build/release

clean:
	rm -rf build
