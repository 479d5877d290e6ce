# Front door: `make`, `make test`, `make test-asan`, `make bench`, `make install`,
# `make fuzz` (FUZZ_SECONDS per target, 60 by default) and `make fuzz-smoke`.

MAKEFLAGS += --no-print-directory

JOBS := $(shell nproc 2>/dev/null || echo 4)
PKGS := cmake g++ make bison libmpfr-dev libgmp-dev libreadline-dev libgtest-dev googletest pkg-config tmux

# Only the fuzz build needs these.
FUZZ_PKGS := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4

PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man

.PHONY: all deps deps-fuzz build build-asan build-fuzz test test-asan fuzz fuzz-smoke bench install clean

all: build

# Installs missing Debian packages when we are root; otherwise does nothing.
define install_missing
	@if [ "$$(id -u)" = 0 ] && command -v dpkg >/dev/null 2>&1; then \
	  missing=; \
	  for p in $(1); do \
	    dpkg -s $$p 2>/dev/null | grep -q '^Status: install ok installed' || missing="$$missing $$p"; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PKGS))

deps-fuzz: deps
	$(call install_missing,$(FUZZ_PKGS))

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

build-fuzz: deps-fuzz
	@[ -f build-fuzz/CMakeCache.txt ] || cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVORN_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS)

# The in-process targets side by side, then the whole-process fuzzer on the
# sanitizer build, each for FUZZ_SECONDS.
fuzz: build-fuzz build-asan
	@tests/fuzz/run-targets build-fuzz $(FUZZ_SECONDS)
	@start=$$(od -An -N4 -tu4 /dev/urandom | tr -d ' '); \
	 python3 tests/fuzz/run.py --vorn build-asan/vorn --seeds $$start:$$((start + 1000000000)) \
	   --for $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) --out build-fuzz/findings/whole $(FUZZ_WHOLE_FLAGS)

# A short run of each, as CI does; there the whole-process fuzzer's hangs
# (programs that loop for ever by themselves, mostly) are listed, not failed.
fuzz-smoke:
	@$(MAKE) fuzz FUZZ_SECONDS=15 FUZZ_JOBS=2 FUZZ_WHOLE_FLAGS=--hangs-pass

bench: build
	@bench/run

# vorn and its manual page; DESTDIR stages the tree for a package.
install: build
	install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1"
	install -m 755 build/vorn "$(DESTDIR)$(BINDIR)/vorn"
	install -m 644 docs/vorn.1 "$(DESTDIR)$(MANDIR)/man1/vorn.1"

clean:
	rm -rf build build-asan build-fuzz
