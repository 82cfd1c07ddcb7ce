#pragma once

#include <QJsonArray>
#include <QString>
#include <memory>
#include <optional>

namespace tesmyr {

// Writes the changed elements of a page back into the markup it was loaded from, so that
// every byte outside them stays as the user wrote it. The markup is parsed with an HTML5
// parser that records where each element stands in the text; the page and the parser build
// the same tree, so an element is found again by its path of element-child indices from the
// root element (its tag names on the way are checked).
class MarkupSplice
{
public:
    // The markup with its parse, which takes most of a splice's time on a long page: it is
    // made once, on any thread, and serves every splice until the markup changes.
    class Parsed;
    static std::shared_ptr<const Parsed> parse(const QString &markup);

    // `regions` as the editing layer reports them: {indices, names, children: [{keep: index} |
    // {html}]} rewrites an element's content from its children, a child kept as it was with
    // its own bytes; {indices, names, attributes: [[name, value]]} rewrites its start tag, where attributes that kept their value keep
    // their bytes too. Nothing when a region cannot be placed in the markup: the caller then
    // writes the page afresh.
    static std::optional<QString> apply(const QString &markup, const QJsonArray &regions);
    static std::optional<QString> apply(const Parsed &parsed, const QJsonArray &regions);
};

} // namespace tesmyr
