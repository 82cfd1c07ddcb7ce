// The libFuzzer entry of one fuzz target, the one TESMYR_FUZZ_TARGET names.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

tesmyr::fuzz::Entry entry = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (const tesmyr::fuzz::Target &target : tesmyr::fuzz::targets())
        if (std::strcmp(target.name, TESMYR_FUZZ_TARGET) == 0)
            entry = target.entry;
    if (!entry) {
        std::fprintf(stderr, "No fuzz target is called %s.\n", TESMYR_FUZZ_TARGET);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString finding = entry(input);
    if (!finding.isEmpty()) {
        std::fprintf(stderr, "\n==== %s\n", finding.toLocal8Bit().constData());
        // libFuzzer keeps the input that made it abort, as it does for a crash.
        std::abort();
    }
    return 0;
}
