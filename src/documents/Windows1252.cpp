/*
 * Converts between bytes and UTF-16 with one small table for 0x80 to 0x9F and the identity for the
 * other bytes. character() is the single source of the mapping: decode applies it byte by byte,
 * and encode looks characters up in its inverse, built on first use.
 */
#include "documents/Windows1252.h"

#include <QHash>

namespace tesmyr {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t upperControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The 256 characters are all distinct, so no entry overwrites another and each byte can be
// recovered.
const QHash<char16_t, char> &encodingTable()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int byte = 0; byte < 256; ++byte)
            t.insert(Windows1252::character(static_cast<unsigned char>(byte)),
                     static_cast<char>(byte));
        return t;
    }();
    return table;
}

} // namespace

char16_t Windows1252::character(unsigned char byte)
{
    // 0x80 takes entry 0, U+20AC; 0x9F takes entry 31, U+0178; 0xE9 stays U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? upperControls[byte - 0x80] : char16_t(byte);
}

QString Windows1252::decode(const QByteArray &bytes)
{
    // One UTF-16 unit for each byte, so the loop fills the uninitialized buffer completely.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(character(static_cast<unsigned char>(byte)));
    return text;
}

QByteArray Windows1252::encode(const QString &text, int *unencodable)
{
    const QHash<char16_t, char> &table = encodingTable();
    QByteArray bytes;
    bytes.reserve(text.size());
    int missing = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const auto found = table.constFind(unit);
        if (found != table.constEnd()) {
            bytes.append(found.value());
            continue;
        }
        // A character outside the Basic Multilingual Plane is one character, not two.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // '?' is also a valid character of the text, so the count is what shows a loss.
        bytes.append('?');
        ++missing;
    }
    if (unencodable)
        *unencodable = missing;
    return bytes;
}

} // namespace tesmyr
