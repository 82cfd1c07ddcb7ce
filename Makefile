# make run  : install missing packages, configure, build, start the editor
# make test : the same set-up, then the whole test suite, headless
# make bench: the same set-up, then the benchmarks
# make install [PREFIX=/usr/local] [DESTDIR=]: build, then install the program, its desktop
#   entry and its icon under PREFIX (staged under DESTDIR when given)
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench install clean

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

bench: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -L bench --output-on-failure -V

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
