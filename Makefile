# The README's commands. `make play` sets up and starts the game;
# `make test` sets up and runs every test.
JOBS ?= $(shell nproc)
BUILD := build/default

.PHONY: deps deps-play build build-play play deb leaderboard-deb install test test-default test-asan test-extra soak fuzz bench leaderboard web assets levels clean

deps:
	@scripts/install-deps

# Only what building and playing need, and only the game and the service:
# the shortest way to a window on a fresh machine.
deps-play:
	@scripts/install-deps --play

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-play: deps-play
	cmake --preset play >/dev/null
	cmake --build --preset play -j $(JOBS)

play: build-play
	ZV_BUILD=build/play scripts/play

# The Debian package, build/play/zorvanta_<version>_<arch>.deb.
deb: deps-play
	cmake --preset play >/dev/null
	cmake --build build/play -j $(JOBS)
	cpack --preset deb

# The leaderboard service's own package, build/play/zorvanta-leaderboard_<version>_<arch>.deb:
# the program, its systemd unit and its settings.
leaderboard-deb: deps-play
	cmake --preset play >/dev/null
	cmake --build build/play -j $(JOBS) --target zorvanta-leaderboard
	server/package/make-deb build/play build/play

# Installs the game under PREFIX (default /usr/local): games/zorvanta and share/.
PREFIX ?= /usr/local
install: build-play
	cmake --install build/play --prefix $(PREFIX)

test: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	scripts/run-fuzzers
	scripts/run-test-scripts

# The CTest suite ROUNDS times beside a busy loop on every core, and which
# tests failed how often (tests/README.md); `taskset -c 0,1 make soak` on two.
ROUNDS ?= 20
soak: build
	scripts/soak $(ROUNDS)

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
