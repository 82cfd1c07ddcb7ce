#include "documents/MarkupAddresses.h"

#include "components/FileAddress.h"
#include "documents/GumboTree.h"

#include <QList>
#include <algorithm>
#include <array>
#include <cstring>

namespace tesmyr::MarkupAddresses {

namespace {

constexpr std::array<const char *, 6> addressAttributes{"src", "href", "background", "data", "poster", "action"};

struct Replacement
{
    qsizetype start;
    qsizetype length;
    QByteArray text;
};

bool namesAnotherFile(const char *name)
{
    return std::any_of(addressAttributes.begin(), addressAttributes.end(),
                       [name](const char *known) { return std::strcmp(known, name) == 0; });
}

// The attribute's new value as written: in the quotes it had (double ones if it had none),
// with what would end or change it escaped.
QByteArray written(const QString &value, char quote)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('&', "&amp;");
    bytes.replace(quote, quote == '"' ? "&quot;" : "&#39;");
    return quote + bytes + quote;
}

void collect(const GumboNode *node, const char *base, const QString &documentFile, QList<Replacement> &out)
{
    if (!GumboTree::isElement(node))
        return;
    const GumboElement &element = node->v.element;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        if (!namesAnotherFile(attribute->name) || !attribute->original_value.data ||
            !attribute->original_value.length)
            continue;
        const QString value = QString::fromUtf8(attribute->value);
        if (!value.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            continue;
        const QString relative = FileAddress::forAddress(value, documentFile);
        if (relative == value)
            continue;
        const char first = attribute->original_value.data[0];
        const char quote = (first == '"' || first == '\'') ? first : '"';
        out.append({qsizetype(attribute->original_value.data - base), qsizetype(attribute->original_value.length),
                    written(relative, quote)});
    }
    for (unsigned i = 0; i < element.children.length; ++i)
        collect(GumboTree::child(node, i), base, documentFile, out);
}

} // namespace

QString relativeToFile(const QString &markup, const QString &documentFile)
{
    if (documentFile.isEmpty() || !markup.contains(QLatin1String("file:"), Qt::CaseInsensitive))
        return markup;
    const QByteArray utf8 = markup.toUtf8();
    // Text that is no valid UTF-16 would not come back whole from its bytes; it is left alone.
    if (QString::fromUtf8(utf8) != markup)
        return markup;
    const GumboTree::Output output = GumboTree::parse(utf8);
    if (!output)
        return markup;
    QList<Replacement> replacements;
    collect(output->root, utf8.constData(), documentFile, replacements);
    if (replacements.isEmpty())
        return markup;
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    // The parser may copy an element (formatting carried across a block): its attributes are
    // the same bytes, to be replaced once.
    replacements.erase(std::unique(replacements.begin(), replacements.end(),
                                   [](const Replacement &a, const Replacement &b) { return a.start == b.start; }),
                       replacements.end());
    QByteArray result = utf8;
    for (const Replacement &r : replacements) {
        // Only an attribute whose bytes stand in the markup as the parser saw them.
        if (r.start < 0 || r.start + r.length > result.size())
            continue;
        result.replace(r.start, r.length, r.text);
    }
    return QString::fromUtf8(result);
}

} // namespace tesmyr::MarkupAddresses
