# The two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_FLAGS ?=

.PHONY: deps configure build run test asan bench fuzz clean

deps:
	@bash scripts/install-deps.sh

# Configured once per build folder (and whenever CMAKE_FLAGS are given). Later builds re-check every source glob (CONFIGURE_DEPENDS) and
# configure again by themselves when a file appears or goes, and moc rescans only changed files.
configure:
	@if [ ! -f $(BUILD_DIR)/build.ninja ] || [ -n "$(CMAKE_FLAGS)" ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null; fi

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/mirvo $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# A maintainer's check, not part of `make test` or CI (it doubles the build): every test built with
# AddressSanitizer and UndefinedBehaviorSanitizer in its own folder, leaks included. Leaks that are
# the libraries' own are listed in scripts/lsan-suppressions.txt.
asan:
	$(MAKE) test BUILD_DIR=$(ASAN_DIR) CMAKE_FLAGS=-DMIRVO_SANITIZE=ON

bench: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target mirvo_bench
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 ./$(BUILD_DIR)/bench/mirvo_bench

# A maintainer's check, not part of CI: the assistant's stream parser and message JSON, and the
# readers of signature bytes (the DER reader with the CMS parts read on it; the locator's raw scan
# with the CMS cut from /Contents), under libFuzzer (clang, built in its own folder), each for
# FUZZ_SECONDS; new inputs they find are kept in FUZZ_DIR/corpus and FUZZ_DIR/corpus-<target>.
fuzz:
	@bash scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/corpus-der $(FUZZ_DIR)/corpus-locator
	./$(FUZZ_DIR)/ubo_stream_fuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus fuzz/corpus
	./$(FUZZ_DIR)/der_fuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-der fuzz/seeds/der
	./$(FUZZ_DIR)/locator_fuzzer -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-locator fuzz/seeds/locator

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
