#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Entry functions of the fuzz targets. Each takes one input and returns what it found wrong,
// or empty text; a crash or a sanitizer report is a finding too. libFuzzer calls them from
// FuzzMain.cpp; the test program tests/fuzz calls the same functions on every kept input.
namespace tesmyr::fuzz {

using Entry = QString (*)(const QByteArray &input);

struct Target {
    // The name of its executable (fuzz_<name>) and of its folder of kept inputs.
    const char *name;
    Entry entry;
};

// Reading a file as a page, a style sheet and plain text, then saving it unchanged.
QString fileLoader(const QByteArray &input);
// The save that keeps the user's bytes, with change sets made from the input.
QString markupSplice(const QByteArray &input);
// Carrying the caret between markup offsets and places in the page's tree.
QString markupPlaces(const QByteArray &input);
// Completing a typed web address.
QString addressRule(const QByteArray &input);

const QList<Target> &targets();

} // namespace tesmyr::fuzz
