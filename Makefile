# The README's commands. `make play` sets up and starts the game;
# `make test` sets up and runs every test.
JOBS ?= $(shell nproc)
BUILD := build/default

.PHONY: deps build play test test-default test-asan test-extra fuzz bench leaderboard web assets levels clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

play: build
	scripts/play

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	scripts/run-fuzzers
	scripts/run-test-scripts

fuzz: deps
	scripts/run-fuzzers

bench: build
	scripts/run-benchmarks

leaderboard: build
	scripts/leaderboard

web: deps
	scripts/web

assets:
	scripts/make-assets

levels: build
	scripts/make-levels

clean:
	rm -rf build
