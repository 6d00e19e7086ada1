# The two set-up commands: `make run` and `make test`. Both install what is missing first.
# `make test-sanitize` builds and runs every test again with AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build test test-sanitize run install bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=$(SANITIZE_BUILD) CMAKE_ARGS=-DORVENLY_SANITIZE=ON

run: build
	exec $(BUILD)/bin/orvenly

# Installs the program folder under $(PREFIX)/lib/orvenly, the command $(PREFIX)/bin/orvenly, a desktop entry
# and the icons; `make install PREFIX=$$HOME/.local` installs for one user.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@if [ -x bench/run ]; then bench/run $(BUILD); else echo "No benchmarks yet." >&2; exit 1; fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
