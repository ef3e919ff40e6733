# Mossfern's everyday commands:
#   make test   installs what is missing, builds both builds, runs every test
#   make demo   runs the saver on the sample pictures and keeps a screenshot
#   make dist   makes the release's zip and installer in build/dist
# and the measurements, `make bench`.

JOBS := $(shell nproc)

.PHONY: test demo bench fuzz fuzz-coverage fuzz-merge deps build native win32 fuzzers dist clean

test: deps build
	tools/run-tests

demo: deps win32
	tools/demo

bench: deps build
	tools/run-bench

# FUZZ_SECONDS=N sets each target's run (60 s by default), FUZZ_JOBS=N how
# many targets run at once (all by default). `make fuzz-merge` folds what the
# runs found into fuzz/corpus; `make fuzz-coverage` compares the replay's
# edges with those of an exploring run of FUZZ_SECONDS.
fuzz: deps
	tools/run-fuzz

fuzz-coverage: deps
	tools/fuzz-coverage

fuzz-merge: deps
	tools/fuzz-merge

deps:
	tools/install-deps

build: native win32 fuzzers dist

native:
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/native -j $(JOBS)

win32:
	cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake >/dev/null
	cmake --build build/win32 -j $(JOBS)

fuzzers:
	tools/build-fuzz

# The release, into build/dist: Mossfern-<version>-win32.zip and
# Mossfern-<version>-setup.exe.
dist: win32
	cmake --build build/win32 --target dist

clean:
	rm -rf build
