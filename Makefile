# make run   : install what is missing, build, run the main program
# make test  : install what is missing, build, run every test
# make desktop: the engine's own desktop on the sample project
# also: make deps, make build, make bench, make asan, make tsan, make fuzz, make clean

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# ccache shares its results between clones of the tree in other folders.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps build test run desktop bench asan tsan fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	@scripts/build $(BUILD) $(JOBS)

# Sources changed on the branch compile outside their unity batches too.
test: build
	@scripts/check-sources-alone $(BUILD) $(JOBS)
	@scripts/run-tests $(BUILD) $(JOBS)

run: build
	@scripts/run-main $(BUILD)

desktop: build
	@scripts/run-desktop $(BUILD)

# The benchmarks are not part of the default build: target bench_all.
bench: build
	@scripts/build $(BUILD) $(JOBS) --target bench_all
	@scripts/run-benchmarks $(BUILD)

# intercept_tls_get_addr=0: the runtime guesses a loaded module's thread
# storage block from the 16 bytes before it, and when malloc placed the block
# 16 bytes into a page those are its own chunk header; the leak check then
# scans from a made-up address and faults at exit. The blocks stay reachable
# through the threads' own storage, so no leak is missed.
# NO_AT_BRIDGE=1: GTK's accessibility bridge leaks at its start; with GLib
# frames under it, only an entry that would hide our own GLib callbacks'
# leaks could suppress it, so the tests run without it.
# The tests' whole output goes to $(ASAN_BUILD)/asan.log; one line sums it up
# (scripts/test-log-summary).
asan: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT_SANITIZE=ON $(CMAKE_ARGS)
	@scripts/build $(ASAN_BUILD) $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-outside.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 VT_TEST_RETRY=0 NO_AT_BRIDGE=1 \
		scripts/run-tests $(ASAN_BUILD) $(JOBS) > $(ASAN_BUILD)/asan.log 2>&1; \
		status=$$?; scripts/test-log-summary $(ASAN_BUILD)/asan.log asan && exit $$status

tsan: deps
	@test -f $(TSAN_BUILD)/build.ninja || cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT_TSAN=ON $(CMAKE_ARGS)
	@scripts/build $(TSAN_BUILD) $(JOBS)
	@TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/scripts/tsan-outside.supp" VT_TEST_RETRY=0 \
		scripts/run-tests $(TSAN_BUILD) $(JOBS)

fuzz: deps
	@scripts/run-fuzz $(FUZZ_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
