#include "FuzzTargets.h"

#include "documents/DocumentFile.h"
#include "documents/TextFileCodec.h"

#include <algorithm>

namespace tesmyr::fuzz {

namespace {

QString describe(const TextFormat &format)
{
    return QStringLiteral("%1%2, declaring \"%3\"")
        .arg(QString::fromLatin1(format.encoding),
             format.byteOrderMark ? QStringLiteral(" with a byte-order mark") : QString(),
             QString::fromLatin1(format.declaredCharset));
}

// Printable ASCII, tabs and line breaks: text that every encoding a file may declare reads
// alike.
bool plainAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
    });
}

} // namespace

// Whatever the bytes, a file either reads as text that saves back to exactly those bytes, or
// is refused as binary; the file's name decides which declarations are looked for. Plain
// ASCII reads as itself whatever it declares.
QString fileLoader(const QByteArray &input)
{
    using Policy = TextFileCodec::Unencodable;
    const bool ascii = plainAscii(input);
    for (const QString &name : {QStringLiteral("page.html"), QStringLiteral("style.css"),
                               QStringLiteral("notes.txt")}) {
        const DocumentFile::ReadResult read = DocumentFile::fromBytes(input, name);
        if (!read.ok()) {
            if (ascii)
                return name + QStringLiteral(": plain ASCII refused: ") + read.error;
            continue;
        }
        if (ascii && read.text != QString::fromLatin1(input))
            return name + QStringLiteral(": plain ASCII read as %1 became other text")
                              .arg(describe(read.format));
        if (!TextFileCodec::isAvailable(read.format.encoding))
            return name + QStringLiteral(": read as \"%1\", which cannot be written")
                              .arg(QString::fromLatin1(read.format.encoding));
        // The save of an unchanged document, as DocumentFiles does it.
        const bool page = DocumentFile::kindOf(name) == DocumentKind::Page;
        TextFormat format = read.format;
        if (page) {
            format = TextFileCodec::formatForSave(format, TextFileCodec::declaredHtmlCharset(read.text));
            if (!(format == read.format))
                return name + QStringLiteral(": read as %1, an unchanged page is saved as %2")
                                  .arg(describe(read.format), describe(format));
        }
        const TextFileCodec::Encoded encoded =
            TextFileCodec::encode(read.text, format, page ? Policy::CharacterReference : Policy::Refuse);
        if (!encoded.ok())
            return name + QStringLiteral(": read as %1, it cannot be saved unchanged: %2%3")
                              .arg(describe(format), encoded.error, encoded.unencodable);
        if (encoded.bytes != input)
            return name + QStringLiteral(": read as %1, saved unchanged it does not keep its bytes")
                              .arg(describe(format));
        // What the document holds as its markup after the save.
        const TextFileCodec::Decoded again = TextFileCodec::decode(encoded.bytes, format.encoding);
        if (again.text != read.text)
            return name + QStringLiteral(": read as %1, its saved bytes read back as %2 and other text")
                              .arg(describe(format), describe(again.format));
    }
    return QString();
}

} // namespace tesmyr::fuzz
