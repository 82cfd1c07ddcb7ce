# make run  : install missing packages, configure, build, start the editor
# make test : the same set-up, then the whole test suite, headless
# make bench: the same set-up, then the benchmarks
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/src/tesmyr

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -LE bench --output-on-failure -j$(JOBS) --timeout 300

# The benchmarks run one after another, all of them within 15 minutes; then one table of their
# figures (also written to $(BUILD)/bench-results.tsv). A benchmark that crashes, fails or runs
# out of time fails the target; a figure that misses its target only shows so in the table.
bench: build
	cd $(BUILD) && rm -rf bench-raw bench-ctest.log && \
	  { QT_QPA_PLATFORM=offscreen ctest -L bench -V -O bench-ctest.log \
	      --stop-time "$$(date -d '+14 min' +%H:%M:%S)"; status=$$?; \
	    python3 $(CURDIR)/scripts/bench-table.py . || status=1; exit $$status; }

clean:
	rm -rf $(BUILD)
