# The front door: `make run` and `make test` work on a fresh Debian 12 machine.
.PHONY: run test build deps package clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	build/dev/tools/tavro-snow/tavro-snow --ticks 1000 --out build/dev/snow.png
	@echo "The window is not built yet: wrote the snow of 1000 ticks to build/dev/snow.png"

test: build
	ctest --preset dev
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

clean:
	rm -rf build
