# SPDX-License-Identifier: MIT
# The front door: `make run` and `make test` work on a fresh Debian 12 machine.
.PHONY: run test build web windows deps package clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev

# Started from the folder that holds the bundled music.mid, as a user would.
run: build
	cd build/dev/src && ./tavro

# The greeting as one web page, build/web/tavro.html, made with emscripten and tools of the
# dev build.
web: deps
	cmake --preset dev
	cmake --build --preset dev --target embed make-page tune-wav icon-png tavro-snow
	cmake --preset web
	cmake --build --preset web

# The greeting as one Windows program, build/windows/src/tavro.exe, and what a Windows user
# downloads, build/windows/tavro-windows.zip: cross-built with MinGW-w64 and tools of the dev
# build.
windows: deps
	cmake --preset dev
	cmake --build --preset dev --target embed font-data tavro-snow icon-png
	cmake --preset windows
	cmake --build --preset windows

test: build web windows
	ctest --preset dev
	ctest --preset web
	ctest --preset windows
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# A Debian package of the optimised build, installed under /usr: build/release/tavro_*.deb
package: web
	cmake --preset release -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build --preset release
	cd build/release && cpack -G DEB

clean:
	rm -rf build
