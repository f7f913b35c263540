# Project commands: demo, test, install, bench, fuzz. Each installs what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_GEN := -G Ninja
# make install: where to, and the shared library (SHARED=ON) or the static one (SHARED=OFF).
PREFIX ?= /usr/local
SHARED ?= ON
INSTALL_BUILD := build/$(if $(filter OFF,$(SHARED)),release-static,release)

.PHONY: all demo test install bench fuzz deps clean

all: test

deps:
	@tools/install-deps.sh

# Renders the sample page with vantle-render from a release build.
DEMO_PNG := build/demo/sample.png
demo: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTLE_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target vantle-render vantle-view
	@mkdir -p $(dir $(DEMO_PNG))
	build/release/tools/render/vantle-render tools/render/sample/index.html $(DEMO_PNG)
	@echo "The sample page is rendered: $(CURDIR)/$(DEMO_PNG)"

test: deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVANTLE_SANITIZE=ON -DVANTLE_WERROR=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Release build of the library and vantle-render, installed under PREFIX.
install: deps
	cmake -S . -B $(INSTALL_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTLE_TESTS=OFF \
	  -DVANTLE_SHARED=$(SHARED) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target vantle vantle-render
	cmake --install $(INSTALL_BUILD)

bench:
	@tools/install-deps.sh --bench
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTLE_TESTS=OFF \
	  -DVANTLE_BENCH=ON
	cmake --build build/release -j $(JOBS)
	@failed=""; for b in build/release/bench/bench_*; do echo "== $$b"; "$$b" || failed="$$failed $$b"; done; \
	  if [ -n "$$failed" ]; then echo "benchmarks with a failed check:$$failed"; exit 1; fi

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVANTLE_TESTS=OFF -DVANTLE_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=fuzz/corpus/$${name#fuzz_}; mkdir -p build/fuzz/findings/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  dict=fuzz/$${name#fuzz_}.dict; options=fuzz/$${name#fuzz_}.options; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/findings/$$name/ \
	    $$( [ -f $$dict ] && echo -dict=$$dict ) $$( [ -f $$options ] && cat $$options ) \
	    $$(mkdir -p build/fuzz/corpus-work/$$name && echo build/fuzz/corpus-work/$$name) $$( [ -d $$corpus ] && echo $$corpus ) 2>build/fuzz/$$name.log \
	    || { tail -40 build/fuzz/$$name.log; exit 1; }; \
	  grep -a '^Done [0-9]* runs in [0-9]* second' build/fuzz/$$name.log | \
	    awk '{ s = $$5 > 0 ? $$5 : 1; printf "   %s runs in %s s: %d exec/s\n", $$2, $$5, $$2 / s }'; \
	done

clean:
	rm -rf build
