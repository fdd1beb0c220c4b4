# The two commands of the README: `make run` and `make test`. Both install what is missing.
.PHONY: all build run test deps format clean

all: build

deps:
	scripts/install-deps.sh

build: deps
	cmake --preset headless
	cmake --build --preset headless

test: build
	ctest --preset headless

run: deps
	@echo "No windowing backend is built yet: the program runs only inside the tests for now."

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
