# make run  : install missing packages, configure, build, start the editor
# make test : the same set-up, then the whole test suite, headless
# make bench: the same set-up, then the benchmarks
# make install [PREFIX=/usr/local] [DESTDIR=]: build, then install the program, its desktop
#   entry and its icon under PREFIX (staged under DESTDIR when given)
# make fuzz : installs clang, builds the fuzz targets in their own folder and runs each one
#             for FUZZ_SECONDS seconds (60 unless given: make fuzz FUZZ_SECONDS=600); then, in
#             the normal build, random editing for RANDOM_SECONDS seconds (300 unless given) and
#             the long editing runs and the huge pages at full size
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
RANDOM_SECONDS ?= 300
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench install fuzz clean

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

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

fuzz: build
	bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DTESMYR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) RANDOM_SECONDS=$(RANDOM_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
