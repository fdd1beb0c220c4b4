# The README's two commands are `make run` and `make test`; both install what is missing.
.PHONY: all build build-headless build-sanitize build-windows build-linux run test test-headless test-sanitize test-reader test-windows test-linux format clean fuzz

HAS_WINDOWS := $(wildcard platform/win32/CMakeLists.txt)
HAS_LINUX := $(wildcard platform/x11/CMakeLists.txt)
E2E_WINDOWS := $(wildcard tests/e2e/windows/run.sh)
E2E_LINUX := $(wildcard tests/e2e/linux/run.sh)

all: build

build: build-headless $(if $(HAS_WINDOWS),build-windows) $(if $(HAS_LINUX),build-linux)

build-headless:
	scripts/install-deps.sh base assets
	cmake --preset headless
	cmake --build --preset headless

build-sanitize:
	scripts/install-deps.sh base
	cmake --preset sanitize
	cmake --build --preset sanitize

build-windows:
	scripts/install-deps.sh base windows
	cmake --preset windows
	cmake --build --preset windows

build-linux:
	scripts/install-deps.sh base linux
	cmake --preset linux
	cmake --build --preset linux

test: test-headless test-sanitize test-reader $(if $(E2E_WINDOWS),test-windows,$(if $(HAS_WINDOWS),build-windows)) \
      $(if $(E2E_LINUX),test-linux,$(if $(HAS_LINUX),build-linux))

test-headless: build-headless
	ctest --preset headless

test-sanitize: build-sanitize
	ctest --preset sanitize

# The program's own settings reader against the system's, run under Wine.
test-reader: build-headless
	scripts/install-deps.sh windows
	tests/reader/run.sh

test-windows: build-windows
	tests/e2e/windows/run.sh

test-linux: build-linux
	tests/e2e/linux/run.sh

run: $(if $(HAS_LINUX),build-linux,build-headless)
	@if [ -x scripts/run.sh ]; then scripts/run.sh; else echo "No windowing backend is built yet."; fi

# Not part of `make test`: FUZZ_SECONDS (default 600) per target.
fuzz:
	scripts/install-deps.sh base fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

# Not part of `make test`: about ten minutes on one private Xvfb; writes bench/results/.
.PHONY: bench
bench: $(if $(HAS_LINUX),build-linux) $(if $(HAS_WINDOWS),build-windows)
	scripts/install-deps.sh base bench
	bench/run.sh

# The packages, in build/package/: the Debian package, the Windows zip and the installer.
.PHONY: package package-test
package:
	scripts/install-deps.sh base linux windows package
	packaging/build.sh

# Checks of the packages (lintian, the validators, a fresh Debian 12 chroot, the installer
# under Wine); as root. Run by .ci/run after `make test`.
package-test: package
	tests/package/run.sh
