/*
 * Finds the encoding of a file's bytes by trial: candidates are tried in order and the first whose
 * text encodes back to the same bytes wins. Writing starts from a remembered TextFormat, and a
 * converted result is checked for loss before it is handed out. Encoding names tie the steps
 * together: canonicalEncoding turns a label into one fixed spelling and the other functions
 * compare names exactly, so a label must go through it first. Byte-order marks are cut off before
 * decoding and put in front after encoding, not left to the converters.
 */
#include "documents/TextFileCodec.h"

#include "documents/Windows1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace tesmyr {

namespace {

using Encoding = QStringConverter::Encoding;
// Without this flag a converter drops a leading U+FEFF. decode() has already cut off the file's
// own mark, so a second one is text and must survive for the bytes to compare equal.
constexpr auto keepInitialBom = QStringConverter::Flag::ConvertInitialBom;
const QByteArray windows1252Name = QByteArrayLiteral("windows-1252");

// The lookup is case-sensitive: "UTF-8" is found, "utf-8" is not. For nullopt, decoderFor and
// encoderFor ask for a converter by name instead.
std::optional<Encoding> unicodeEncoding(const QByteArray &name)
{
    static const QHash<QByteArray, Encoding> encodings = {
        {"UTF-8", Encoding::Utf8},       {"UTF-16LE", Encoding::Utf16LE},
        {"UTF-16BE", Encoding::Utf16BE}, {"UTF-32LE", Encoding::Utf32LE},
        {"UTF-32BE", Encoding::Utf32BE},
    };
    const auto found = encodings.constFind(name);
    if (found == encodings.constEnd())
        return std::nullopt;
    return found.value();
}

// Empty for an encoding without a mark, so a caller can put the result in front of the body in any
// case.
QByteArray byteOrderMark(const QByteArray &name)
{
    // The lengths are spelled out because the UTF-32 marks contain zero bytes, where a plain C
    // string would end.
    static const QHash<QByteArray, QByteArray> marks = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF", 3)},    {"UTF-16LE", QByteArray("\xFF\xFE", 2)},
        {"UTF-16BE", QByteArray("\xFE\xFF", 2)},     {"UTF-32LE", QByteArray("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", QByteArray("\0\0\xFE\xFF", 4)},
    };
    return marks.value(name);
}

// The system's converters may not know Windows-1252; our own table stands in for them.
bool ownWindows1252(const QByteArray &name)
{
    // Asked once per run; the answer then holds for encoding and decoding alike, so both
    // directions use the same table.
    static const bool converterKnowsIt = QStringDecoder(windows1252Name.constData()).isValid();
    return name == windows1252Name && !converterKnowsIt;
}

QStringDecoder decoderFor(const QByteArray &name)
{
    if (const auto unicode = unicodeEncoding(name))
        return QStringDecoder(*unicode, keepInitialBom);
    return QStringDecoder(name.constData(), keepInitialBom);
}

QStringEncoder encoderFor(const QByteArray &name)
{
    if (const auto unicode = unicodeEncoding(name))
        return QStringEncoder(*unicode, keepInitialBom);
    return QStringEncoder(name.constData(), keepInitialBom);
}

// Reports no loss: the own table writes '?' for a character it lacks, and an unknown encoding
// gives empty bytes. Callers find out by decoding the result and comparing.
QByteArray encodePlain(const QString &text, const QByteArray &name)
{
    if (ownWindows1252(name))
        return Windows1252::encode(text);
    QStringEncoder encoder = encoderFor(name);
    return encoder.isValid() ? QByteArray(encoder.encode(text)) : QByteArray();
}

std::optional<QString> decodePlain(const QByteArray &bytes, const QByteArray &name)
{
    if (ownWindows1252(name))
        return Windows1252::decode(bytes);
    QStringDecoder decoder = decoderFor(name);
    if (!decoder.isValid())
        return std::nullopt;
    // The conversion happens when the result becomes a QString, so hasError() can only be asked
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text only when the bytes are valid in the encoding and come back unchanged from it.
std::optional<QString> decodeExactly(const QByteArray &bytes, const QByteArray &name)
{
    std::optional<QString> text = decodePlain(bytes, name);
    // Encoding back also catches what the decoder let pass without an error, such as a multi-byte
    // sequence cut short at the end.
    if (!text || encodePlain(*text, name) != bytes)
        return std::nullopt;
    return text;
}

// Tested by a round trip, as a replacement looks like valid output: U+0141 in the own Windows-1252
// table becomes '?', which reads back as a different character, while a real '?' comes back equal.
bool canHold(char32_t character, const QByteArray &name)
{
    const QString text = QString::fromUcs4(&character, 1);
    const std::optional<QString> back = decodePlain(encodePlain(text, name), name);
    return back && *back == text;
}

// UTF-16 text without a byte-order mark shows itself by its zero bytes: markup and most
// Latin text is ASCII, whose high byte is zero. Nothing else a page editor reads puts a
// zero in every other byte.
QByteArray utf16ByZeroBytes(const QByteArray &bytes)
{
    // At most 4096 bytes, rounded down to whole pairs: 7 bytes give a sample of 6.
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 4)
        return {};
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes.at(i) == 0;
        oddZeros += bytes.at(i + 1) == 0;
    }
    const qsizetype pairs = sample / 2;
    // More than half of the pairs need a zero high byte and fewer than one in twenty a zero low
    // byte: of 100 pairs, at least 51 and at most 4. ASCII text in UTF-32LE fails the second test,
    // since half of its pairs are all zero.
    if (oddZeros * 2 > pairs && evenZeros * 20 < pairs)
        return QByteArrayLiteral("UTF-16LE");
    if (evenZeros * 2 > pairs && oddZeros * 20 < pairs)
        return QByteArrayLiteral("UTF-16BE");
    return {};
}

// A declaration is found by reading the bytes as ASCII, so the encoding it names must write
// ASCII as ASCII. One that does not (UTF-16, UTF-7, EBCDIC) cannot be the file's: browsers
// take UTF-8 then, and reading by it would turn the markup into other characters.
QByteArray fromDeclaration(const QByteArray &label)
{
    // Tab, line feed, carriage return and the printable characters 0x20 to 0x7E, built once.
    static const QByteArray ascii = [] {
        QByteArray text("\t\n\r");
        for (char c = 0x20; c < 0x7F; ++c)
            text += c;
        return text;
    }();
    const QByteArray name = TextFileCodec::canonicalEncoding(label);
    // An unknown label stays empty and is not turned into UTF-8; "utf-16" becomes "UTF-16LE",
    // writes two bytes for each character, and so ends as "UTF-8".
    if (!name.isEmpty() && encodePlain(QString::fromLatin1(ascii), name) != ascii)
        return QByteArrayLiteral("UTF-8");
    return name;
}

} // namespace

QByteArray TextFileCodec::canonicalEncoding(const QByteArray &label)
{
    static const QSet<QByteArray> windows1252Labels = {
        "windows-1252",   "cp1252",          "x-cp1252", "iso-8859-1", "iso8859-1",   "iso_8859-1",
        "iso88591",       "iso_8859-1:1987", "latin1",   "l1",         "us-ascii",    "ascii",
        "ansi_x3.4-1968", "cp819",           "ibm819",   "iso-ir-100", "csisolatin1",
    };
    static const QHash<QByteArray, QByteArray> unicodeLabels = {
        {"utf-8", "UTF-8"},       {"utf8", "UTF-8"},        {"unicode-1-1-utf-8", "UTF-8"},
        {"utf-16", "UTF-16LE"},   {"utf-16le", "UTF-16LE"}, {"unicode", "UTF-16LE"},
        {"ucs-2", "UTF-16LE"},    {"utf-16be", "UTF-16BE"}, {"utf-32", "UTF-32LE"},
        {"utf-32le", "UTF-32LE"}, {"utf-32be", "UTF-32BE"},
    };
    const QByteArray lower = label.trimmed().toLower();
    if (lower.isEmpty())
        return {};
    // Must come before the converters are asked: one that knows iso-8859-1 reads byte 0x80 as a
    // control character, where Windows-1252 has the euro sign.
    if (windows1252Labels.contains(lower))
        return windows1252Name;
    if (const auto found = unicodeLabels.constFind(lower); found != unicodeLabels.constEnd())
        return found.value();
    const QStringDecoder decoder(lower.constData());
    if (!decoder.isValid())
        return {};
    const QByteArray name(decoder.name());
    // The converter's own name for a label we did not list may still be a Unicode one.
    if (const auto found = unicodeLabels.constFind(name.toLower());
        found != unicodeLabels.constEnd())
        return found.value();
    return name;
}

// Expects a canonical name. The first two tests cover names that are handled here without looking
// up a converter by name.
bool TextFileCodec::isAvailable(const QByteArray &canonicalName)
{
    return unicodeEncoding(canonicalName) || ownWindows1252(canonicalName) ||
           QStringDecoder(canonicalName.constData()).isValid();
}

TextFileCodec::Decoded TextFileCodec::decode(const QByteArray &bytes,
                                             const QByteArray &declaredCharset)
{
    Decoded result;
    // Kept even when another encoding wins, so that formatForSave can tell a declaration that was
    // wrong from the start from one that was changed later.
    result.format.declaredCharset = declaredCharset;
    const auto take = [&](const QString &text, const QByteArray &encoding, bool bom) {
        result.text = text;
        result.format.encoding = encoding;
        result.format.byteOrderMark = bom;
        // The line ending is only noted; the text keeps its own breaks, mixed ones included.
        result.format.lineEnding = detectLineEnding(text);
        return result;
    };
    // UTF-32LE before UTF-16LE: its mark begins with the other's.
    for (const char *name : {"UTF-8", "UTF-32LE", "UTF-32BE", "UTF-16LE", "UTF-16BE"}) {
        const QByteArray mark = byteOrderMark(name);
        if (!bytes.startsWith(mark))
            continue;
        // A mark alone does not decide. FF FE 00 00 41 00 starts like UTF-32LE, but the two bytes
        // left are no whole character, so the loop goes on and UTF-16LE takes it as U+0000 and
        // "A".
        if (const auto text = decodeExactly(bytes.mid(mark.size()), name))
            return take(*text, name, true);
    }
    // Has to come before UTF-8: ASCII text in UTF-16 is also valid UTF-8, with a U+0000 beside
    // each letter.
    if (const QByteArray utf16 = utf16ByZeroBytes(bytes); !utf16.isEmpty()) {
        if (const auto text = decodeExactly(bytes, utf16))
            return take(*text, utf16, false);
    }
    if (!declaredCharset.isEmpty() && isAvailable(declaredCharset)) {
        // Comes before the UTF-8 attempt, so a declaration beats a guess: C3 A9 declared as
        // windows-1252 reads as two characters, not as one "é".
        if (const auto text = decodeExactly(bytes, declaredCharset))
            return take(*text, declaredCharset, false);
    }
    if (const auto text = decodeExactly(bytes, "UTF-8"))
        return take(*text, "UTF-8", false);
    // Reached by bytes that are malformed as UTF-8, such as a lone E9 between ASCII letters, which
    // is "é" here.
    if (const auto text = decodeExactly(bytes, windows1252Name))
        return take(*text, windows1252Name, false);
    // Every byte has a character in Windows-1252, so this is never reached in practice.
    return take(QString::fromLatin1(bytes), "ISO-8859-1", false);
}

// Tries the whole text first and goes through it character by character only after a loss showed.
// When `ok()` is false, `bytes` is left empty.
TextFileCodec::Encoded TextFileCodec::encode(const QString &text, const TextFormat &format,
                                             Unencodable policy)
{
    const QByteArray &name = format.encoding;
    Encoded result;
    if (!isAvailable(name)) {
        result.error = QStringLiteral("The encoding \"%1\" is not known on this system.")
                           .arg(QString::fromLatin1(name));
        return result;
    }
    const QByteArray mark = format.byteOrderMark ? byteOrderMark(name) : QByteArray();
    QByteArray body;
    if (const auto unicode = unicodeEncoding(name); unicode && *unicode != Encoding::Utf32LE && *unicode != Encoding::Utf32BE) {
        // UTF-8 and UTF-16 hold every character; only a lone surrogate can be lost, which the
        // UTF-8 encoder reports itself (UTF-16 keeps it as it is), and that spares reading a
        // long page back. The UTF-32 encoder replaces one without saying so.
        QStringEncoder encoder(*unicode, keepInitialBom);
        body = encoder.encode(text);
        if (!encoder.hasError()) {
            // Without a mark the body is shared, which spares copying a long page.
            result.bytes = mark.isEmpty() ? body : mark + body;
            result.exact = true;
            return result;
        }
    } else {
        body = encodePlain(text, name);
        const std::optional<QString> back = decodePlain(body, name);
        if (back && *back == text) {
            result.bytes = mark + body;
            result.exact = true;
            return result;
        }
    }
    // Some characters do not exist in the encoding. Each distinct one is tested once.
    QHash<char32_t, bool> holds;
    QString written;
    written.reserve(text.size());
    // toUcs4 joins surrogate pairs, so U+1F600 is tested once as a whole and written as the single
    // reference &#128512; rather than as two halves.
    for (const char32_t character : text.toUcs4()) {
        auto known = holds.constFind(character);
        if (known == holds.constEnd())
            known = holds.insert(character, canHold(character, name));
        if (known.value()) {
            written.append(QString::fromUcs4(&character, 1));
        } else if (policy == Unencodable::CharacterReference) {
            written.append(QStringLiteral("&#%1;").arg(uint(character)));
        } else if (!result.unencodable.contains(QString::fromUcs4(&character, 1))) {
            // The walk goes on after a refusal, so the caller gets all the refused characters, in
            // the order they first appear.
            result.unencodable.append(QString::fromUcs4(&character, 1));
        }
    }
    // Only a refused character can make this false here, as no error has been set on this path.
    if (!result.ok())
        return result;
    // canHold tested characters one by one; here the string goes through one converter in a single
    // run, so the result is checked again as a whole.
    body = encodePlain(written, name);
    // Whatever is written must read back as every character the document holds.
    if (decodePlain(body, name) != std::optional<QString>(written)) {
        result.error = QStringLiteral("The text cannot be converted to \"%1\" without loss.")
                           .arg(QString::fromLatin1(name));
        return result;
    }
    result.bytes = mark + body;
    // `exact` stays false, as the bytes may hold references where the text has characters.
    return result;
}

QByteArray TextFileCodec::declaredHtmlCharset(QStringView head)
{
    // The `$` branch removes a comment that is still open where the head was cut, so a charset
    // inside it does not count.
    static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Matches both the short form with a charset attribute and the long one, where charset stands
    // inside the content value. `[^>]` keeps the search within one tag.
    static const QRegularExpression meta(
        QStringLiteral(R"re(<meta\s[^>]*?charset\s*=\s*["']?\s*([^\s"'>;/]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xml(
        QStringLiteral(R"re(^\s*<\?xml\s[^>]*?encoding\s*=\s*["']([^"']+)["'])re"),
        QRegularExpression::CaseInsensitiveOption);
    // The cut comes before the comments are removed, so they count towards the 1024 characters.
    const QString text = head.left(1024).toString().remove(comment);
    // A meta element wins over the XML declaration, and a label in it that no converter knows
    // gives an empty result without trying the XML one.
    if (const QRegularExpressionMatch match = meta.match(text); match.hasMatch())
        return fromDeclaration(match.captured(1).toLatin1());
    if (const QRegularExpressionMatch match = xml.match(text); match.hasMatch())
        return fromDeclaration(match.captured(1).toLatin1());
    return {};
}

QByteArray TextFileCodec::declaredCssCharset(QStringView head)
{
    // Only this exact form at the very start matches: lower case, one space, double quotes and the
    // semicolon.
    static const QRegularExpression rule(QStringLiteral(R"re(^@charset "([^"]+)";)re"));
    const QRegularExpressionMatch match = rule.match(head.left(256).toString());
    return match.hasMatch() ? fromDeclaration(match.captured(1).toLatin1()) : QByteArray();
}

TextFormat TextFileCodec::formatForSave(const TextFormat &remembered, const QByteArray &declaredNow)
{
    // Say a file declares UTF-8 but holds bytes that only fit windows-1252. While it still
    // declares UTF-8, it is saved as windows-1252, as it was read.
    if (declaredNow.isEmpty() || declaredNow == remembered.declaredCharset ||
        declaredNow == remembered.encoding || !isAvailable(declaredNow))
        return remembered;
    TextFormat format = remembered;
    format.encoding = declaredNow;
    // The mark described the old encoding, and decode() would believe it before the new
    // declaration.
    format.byteOrderMark = false;
    // Recorded so that the new format, passed in again with the same declaration, comes back
    // unchanged.
    format.declaredCharset = declaredNow;
    return format;
}

// The first break decides for the whole text: "a\r\nb\nc" gives CrLf. A carriage return as the
// last character counts as Cr.
LineEnding TextFileCodec::detectLineEnding(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return LineEnding::Lf;
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? LineEnding::CrLf
                                                                  : LineEnding::Cr;
    }
    return LineEnding::Lf;
}

QString TextFileCodec::withLineEnding(const QString &text, LineEnding ending)
{
    // Most pages hold no carriage return at all: then one look at the text does.
    if (ending == LineEnding::Lf && !text.contains(u'\r'))
        return text;
    QString result = text;
    // Pairs go first; otherwise each "\r\n" would become two line feeds. With all breaks reduced
    // to '\n', one replacement gives the wanted kind.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    if (ending == LineEnding::CrLf)
        result.replace(u'\n', QStringLiteral("\r\n"));
    else if (ending == LineEnding::Cr)
        result.replace(u'\n', u'\r');
    return result;
}

} // namespace tesmyr
