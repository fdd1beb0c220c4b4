# The README's two commands are `make run` and `make test`; both install what is missing.
.PHONY: all build build-headless build-sanitize build-windows build-linux build-linux-sanitize run test test-headless test-sanitize test-reader test-windows test-linux format clean fuzz

# The end-to-end scripts; a missing one stops `make test` before anything runs, with a message.
E2E := tests/e2e/windows/run.sh tests/e2e/linux/run.sh

all: build

build: build-headless build-windows build-linux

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

# The Linux program with the sanitizers, which the end-to-end pastes also run on.
build-linux-sanitize:
	scripts/install-deps.sh base linux
	cmake --preset linux-sanitize
	cmake --build --preset linux-sanitize

test: $(E2E) test-headless test-sanitize test-reader test-windows test-linux

$(E2E):
	@echo "$@ is missing: the end-to-end tests cannot run without it" >&2; exit 1

test-headless: build-headless
	ctest --preset headless

test-sanitize: build-sanitize
	ctest --preset sanitize

# The program's own settings reader against the system's, run under Wine.
test-reader: build-headless build-windows
	tests/reader/run.sh

# Each build makes its own helpers (into build/NAME/helpers/, found by tests/e2e/helpers.py):
# the end-to-end runs take the window's layout and the preloaded clock from the headless
# build's, the Windows run its probe from the Windows build's.
test-windows: tests/e2e/windows/run.sh build-windows build-headless
	tests/win32/run.sh
	tests/e2e/windows/run.sh

# Under openbox, then under xfwm4, fluxbox and i3, and the compositors mutter, kwin and sway
# with Xwayland (the `desktops` group); the message probe
# and the preload that hides Present come from the Linux build.
test-linux: tests/e2e/linux/run.sh build-linux build-linux-sanitize build-headless
	scripts/install-deps.sh desktops
	tests/e2e/linux/run.sh

run: build-linux
	scripts/run.sh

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

# Not part of `make test`: about 40 minutes on one private Xvfb; writes bench/results/.
.PHONY: bench
bench: build-linux build-windows build-headless
	scripts/install-deps.sh base bench
	bench/run.sh

# The packages, in build/package/: the Debian package, the Windows zip, the installer and
# the Windows Installer package.
.PHONY: package package-test
package:
	scripts/install-deps.sh base linux windows package
	packaging/build.sh

# Checks of the packages (lintian, the validators, a fresh Debian 12 chroot, the installer
# and the Windows Installer package under Wine); as root. Run by .ci/run after `make test`.
package-test: package build-headless
	tests/package/run.sh

# The README's `make test` in a new Debian 12 system made for the run, from a clean clone of
# the committed tree; as root. Run by .ci/run after make package-test.
.PHONY: test-fresh
test-fresh:
	scripts/install-deps.sh fresh
	tests/fresh/run.sh
