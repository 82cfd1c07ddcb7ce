#pragma once

#include <QByteArray>
#include <QString>

namespace tesmyr {

enum class LineEnding { Lf, CrLf, Cr };

// How a text file is stored: what is needed to write it back the way it was read.
struct TextFormat {
    // Canonical encoding name: "UTF-8", "UTF-16LE", "windows-1252", or a converter's name.
    QByteArray encoding = "UTF-8";
    bool byteOrderMark = false;
    LineEnding lineEnding = LineEnding::Lf;
    // The canonical charset the text declared when it was read; empty when it declared none.
    QByteArray declaredCharset;

    bool operator==(const TextFormat &other) const
    {
        return encoding == other.encoding && byteOrderMark == other.byteOrderMark &&
               lineEnding == other.lineEnding && declaredCharset == other.declaredCharset;
    }
};

// Turns file bytes into text and back without losing a character or, for text that was not
// changed, a byte.
class TextFileCodec
{
public:
    struct Decoded {
        QString text;
        TextFormat format;
    };

    struct Encoded {
        QByteArray bytes;
        // The distinct characters that could not be written (only when they were refused).
        QString unencodable;
        // Why nothing could be written at all (no converter, or a conversion that lost text).
        QString error;
        // The bytes read back as the text itself, so the text needs no decoding from them.
        bool exact = false;
        bool ok() const { return unencodable.isEmpty() && error.isEmpty(); }
    };

    enum class Unencodable {
        // Written as numeric character references (&#321;): right for web pages.
        CharacterReference,
        // Nothing is written; the characters are reported instead.
        Refuse,
    };

    // Decoding order: a byte-order mark; else UTF-16 recognised by its zero bytes; else the
    // declared charset; else UTF-8; else Windows-1252. An encoding is only taken when the bytes are valid in it and the text
    // encodes back to exactly the same bytes, so Windows-1252 (which takes any byte) is last.
    static Decoded decode(const QByteArray &bytes, const QByteArray &declaredCharset = {});
    // The byte-order mark is written when the format has one; line endings are left as they
    // are in the text (see withLineEnding).
    static Encoded encode(const QString &text, const TextFormat &format, Unencodable policy);

    // The canonical name for a charset label, empty when no converter knows it. Labels that
    // browsers read as Windows-1252 (iso-8859-1, latin1, us-ascii) give "windows-1252".
    static QByteArray canonicalEncoding(const QByteArray &label);
    static bool isAvailable(const QByteArray &canonicalName);

    // The charset a web page declares in a <meta> element or an XML declaration within its
    // first 1024 characters, as a canonical name; empty when none or unknown. A declared
    // encoding that does not write ASCII as ASCII (UTF-16, UTF-7) gives UTF-8, as browsers
    // read such a page.
    static QByteArray declaredHtmlCharset(QStringView head);
    // The charset of a style sheet's leading @charset rule, as a canonical name, by the same
    // rule.
    static QByteArray declaredCssCharset(QStringView head);

    // The format to save a page in: when the page now declares a charset other than the one it
    // declared when read, the user changed it, and the new declaration is followed.
    static TextFormat formatForSave(const TextFormat &remembered, const QByteArray &declaredNow);

    // The kind of the first line break; Lf when there is none.
    static LineEnding detectLineEnding(QStringView text);
    // Every line break of the text made the given kind.
    static QString withLineEnding(const QString &text, LineEnding ending);
};

} // namespace tesmyr
