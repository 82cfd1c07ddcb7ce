#pragma once

#include <QByteArray>
#include <QString>

namespace tesmyr {

// The Windows-1252 code page as browsers read it, for systems whose converters do not know
// it. Every byte has a character (the five bytes the code page leaves open map to the C1
// control of the same number), so any file decodes and encodes back to the same bytes.
class Windows1252
{
public:
    static QString decode(const QByteArray &bytes);
    // Characters the code page cannot hold are written as '?' and counted in `unencodable`.
    static QByteArray encode(const QString &text, int *unencodable = nullptr);
    // The character of one byte.
    static char16_t character(unsigned char byte);
};

} // namespace tesmyr
