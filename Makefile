# Front door: `make`, `make test`, `make test-asan`, `make bench`, `make install`.

MAKEFLAGS += --no-print-directory

JOBS := $(shell nproc 2>/dev/null || echo 4)
PKGS := cmake g++ make bison libmpfr-dev libgmp-dev libreadline-dev libgtest-dev googletest pkg-config tmux

PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man

.PHONY: all deps build build-asan test test-asan bench install clean

all: build

# Installs missing Debian packages when we are root; otherwise does nothing.
deps:
	@if [ "$$(id -u)" = 0 ] && command -v dpkg >/dev/null 2>&1; then \
	  missing=; \
	  for p in $(PKGS); do \
	    dpkg -s $$p 2>/dev/null | grep -q '^Status: install ok installed' || missing="$$missing $$p"; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  fi; \
	fi

build: deps
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build
	cmake --build build -j$(JOBS)

build-asan: deps
	@[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan -DVORN_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)

# T="split printf.t" limits the case tables to matching cases.
test: build
	@tests/run-all build $(T)

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	 tests/run-all build-asan --timeout 60 $(T)

bench: build
	@if [ -x bench/run ]; then bench/run; else echo "no bench/run yet"; fi

# vorn and its manual page; DESTDIR stages the tree for a package.
install: build
	install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1"
	install -m 755 build/vorn "$(DESTDIR)$(BINDIR)/vorn"
	install -m 644 docs/vorn.1 "$(DESTDIR)$(MANDIR)/man1/vorn.1"

clean:
	rm -rf build build-asan
