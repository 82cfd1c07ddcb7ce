/*
 * Checks that text files survive being read, edited and saved: decoding and encoding bytes,
 * finding a declared charset, line endings, writing near addresses relative to the page, writing
 * to disk, noticing changes by other programs, and keeping recovery copies between runs. Codec
 * tests mostly send bytes through decode() and hand the resulting format back to encode(), so the
 * two are checked as a pair. Disk tests write real files, provoke a failure and compare what is
 * left with what was there before. In the recovery tests a session ends when its RecoveryStore
 * goes out of scope, so their inner blocks are part of the scenario.
 */
#include "documents/DocumentFile.h"
#include "documents/MarkupAddresses.h"
#include "documents/RecoveryStore.h"
#include "documents/TextFileCodec.h"
#include "documents/Windows1252.h"
#include "support/DiskFaults.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {
// A failing QVERIFY marks the running test as failed but returns only from this helper, so the
// calling test still goes on to its next line.
void writeAll(const QString &path, const QByteArray &bytes) { QVERIFY(writeFile(path, bytes)); }
} // namespace
using Policy = TextFileCodec::Unencodable;

// LineEnding is used as a test data column, which needs a registered metatype. The macro has to
// stand outside any namespace and take the fully qualified name.
Q_DECLARE_METATYPE(tesmyr::LineEnding)

namespace {

// Characters that no single-byte code page holds all of, and that UTF-16 needs a surrogate
// pair for (the last one).
const QString everyScript = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xC5\x81\xC3\xB3"
                                              "d\xC5\xBA "
                                              "\xD0\x96 \xE6\x97\xA5 \xF0\x9F\x98\x80");

} // namespace

// Qt Test runs each private slot as a test. A slot named like another plus _data runs first and
// fills the table, and its namesake is then called once per row. The class has no fields, so tests
// share nothing but the constant sample text.
class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    // A file is read and written back unchanged: same text, same encoding, same bytes.
    void decodeKeepsEveryByte_data()
    {
        // The declared column goes into decode() as the charset the page claims, while encoding is
        // what decode() must settle on from the bytes. The two differ in several rows on purpose.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("bom");

        // The literal is cut after \x9F because a hex escape takes in as many hex digits as
        // follow: written together, the "e" would become part of the escape. The same cut stands
        // before the "d" in other samples.
        const QString sample = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                 "e \xE2\x80\x9Cquoted\xE2\x80\x9D");
        QTest::newRow("UTF-8") << sample.toUtf8() << QByteArray() << sample << QByteArray("UTF-8")
                               << false;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + everyScript.toUtf8() << QByteArray()
                                        << everyScript << QByteArray("UTF-8") << true;
        // Only the first mark is the file's; a second one is a character of the text.
        QTest::newRow("UTF-8 BOM twice")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QByteArray() << QStringLiteral(u"\uFEFFx")
            << QByteArray("UTF-8") << true;
        // size() counts UTF-16 units, not characters: the sample's 18 units, two of them for the
        // last character, make 36 bytes. utf16() gives them in the machine's own byte order, taken
        // here to be little-endian.
        QByteArray utf16(reinterpret_cast<const char *>(everyScript.utf16()),
                         everyScript.size() * 2);
        QTest::newRow("UTF-16LE with BOM")
            << "\xFF\xFE" + utf16 << QByteArray() << everyScript << QByteArray("UTF-16LE") << true;
        // Without a mark, by the zero bytes of its markup.
        const QString page = QStringLiteral("<html><body><p>") + everyScript +
                             QStringLiteral("</p></body></html>\r\n");
        // The page is declared UTF-8 here, yet UTF-16LE is expected: the pattern of zero bytes
        // outweighs the declaration. The declaration itself must still come back unchanged in the
        // format.
        QTest::newRow("UTF-16LE without BOM")
            << QByteArray(reinterpret_cast<const char *>(page.utf16()), page.size() * 2)
            << QByteArray("UTF-8") << page << QByteArray("UTF-16LE") << false;
        QByteArray bigEndian;
        // Writes the high byte of each unit first, so "<" (U+003C) becomes 00 3C, where the
        // little-endian row has 3C 00.
        for (const QChar c : page)
            bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        QTest::newRow("UTF-16BE without BOM")
            << bigEndian << QByteArray() << page << QByteArray("UTF-16BE") << false;
        // Nothing is declared and the bytes are not valid UTF-8, so Windows-1252 is the fallback.
        // Byte 0x81 has no printable character there; it is read as U+0081 so that it can be
        // written back as the same byte.
        QTest::newRow("Windows-1252")
            << QByteArray("\x80 caf\xE9 \x93q\x94 \x81") << QByteArray()
            << QString::fromUtf8("\xE2\x82\xAC caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81")
            << QByteArray("windows-1252") << false;
        // Browsers read a page declared ISO-8859-1 as Windows-1252; its bytes come back as read.
        QTest::newRow("declared ISO-8859-1")
            << QByteArray("na\xEFve \x85") << TextFileCodec::canonicalEncoding("ISO-8859-1")
            << QString::fromUtf8("na\xC3\xAFve \xE2\x80\xA6") << QByteArray("windows-1252")
            << false;
        QTest::newRow("declared ISO-8859-2") << QByteArray("\xA3\xF3"
                                                           "d\xBC")
                                             << QByteArray("ISO-8859-2")
                                             << QString::fromUtf8("\xC5\x81\xC3\xB3"
                                                                  "d\xC5\xBA")
                                             << QByteArray("ISO-8859-2") << false;
        // Declared UTF-8 but not valid UTF-8: the bytes must survive, not become U+FFFD.
        QTest::newRow("invalid UTF-8")
            << QByteArray("caf\xE9 \xC3(") << QByteArray("UTF-8")
            << QString::fromUtf8("caf\xC3\xA9 \xC3\x83(") << QByteArray("windows-1252") << false;
        // The text is left empty because only the round trip matters in this row, and the test
        // then skips the comparison of the text.
        QTest::newRow("every byte") <<
            [] {
                QByteArray all;
                // Zero is replaced by 1, since zero bytes are what the rows above use as the sign
                // of UTF-16. The input thus holds 1 twice and the values 2 to 255 once.
                for (int b = 0; b < 256; ++b)
                    all.append(char(b == 0 ? 1 : b));
                return all;
            }() << QByteArray() << QString()
                                    << QByteArray("windows-1252") << false;
    }

    // Decodes, checks what was recognised, then encodes with the very format that decode()
    // returned. The bytes can only match if that format carries all that is needed to undo the
    // decoding, the byte order mark included.
    void decodeKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, declared);
        QFETCH(QString, text);
        QFETCH(QByteArray, encoding);
        QFETCH(bool, bom);

        const TextFileCodec::Decoded decoded = TextFileCodec::decode(bytes, declared);
        if (!text.isEmpty())
            QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.format.encoding, encoding);
        QCOMPARE(decoded.format.byteOrderMark, bom);
        QCOMPARE(decoded.format.declaredCharset, declared);
        // Refuse is the strict choice: a character that did not fit would make the result not ok,
        // instead of slipping through as a character reference.
        const TextFileCodec::Encoded encoded =
            TextFileCodec::encode(decoded.text, decoded.format, Policy::Refuse);
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes, bytes);
    }

    // Characters the file's encoding cannot hold: a page gets references, other files refuse.
    void unencodableCharacters_data()
    {
        // The sample text is the same in all rows. The referenced column is the output when
        // references are allowed, and refused lists, in text order, the characters reported when
        // they are not.
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("referenced");
        QTest::addColumn<QString>("refused");

        // Here the euro sign is byte 0x80 and stays a byte, while U+0141 becomes &#321;. The last
        // character is two UTF-16 units but must give one reference, &#128512;, not one for each
        // half.
        QTest::newRow("windows-1252")
            << QByteArray("windows-1252")
            << QByteArray("caf\xE9 \x80 &#321;\xF3"
                          "d&#378; &#1046; &#26085; &#128512;")
            << QString::fromUtf8("\xC5\x81\xC5\xBA\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80");
        // The same text splits differently here: ISO-8859-2 has bytes for the Polish letters but
        // none for the euro sign, which becomes &#8364;.
        QTest::newRow("ISO-8859-2")
            << QByteArray("ISO-8859-2")
            << QByteArray("caf\xE9 &#8364; \xA3\xF3"
                          "d\xBC &#1046; &#26085; &#128512;")
            << QString::fromUtf8("\xE2\x82\xAC\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80");
        // UTF-8 holds the whole text, so there are no references, nothing is refused, and both
        // policies must succeed.
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << everyScript.toUtf8() << QString();
    }

    void unencodableCharacters()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, referenced);
        QFETCH(QString, refused);

        TextFormat format;
        format.encoding = encoding;
        const TextFileCodec::Encoded page =
            TextFileCodec::encode(everyScript, format, Policy::CharacterReference);
        QVERIFY(page.ok());
        QCOMPARE(page.bytes, referenced);
        // Converters commonly put a question mark for a character they cannot write. The sample
        // has none of its own, so finding one would mean a lost character.
        QVERIFY(!page.bytes.contains('?'));
        const TextFileCodec::Encoded text =
            TextFileCodec::encode(everyScript, format, Policy::Refuse);
        QCOMPARE(text.unencodable, refused);
        // Refusal is all or nothing: as soon as one character does not fit, no bytes are handed
        // out, so a caller cannot save half a text by mistake.
        QCOMPARE(text.bytes.isEmpty(), !refused.isEmpty());
    }

    // An encoding said to be exact must read back as the text, also where a lone surrogate
    // half is in it (which the UTF-8 and UTF-32 encoders replace, and UTF-16 keeps).
    void exactMeansReadBackAsWritten_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("text");
        // The lone text has three UTF-16 units, "a", half a pair and "b". The paired one has four,
        // and the test below tells the rows apart by that length.
        const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
        const QString paired = QString::fromUtf8("a\xF0\x9F\x98\x80b");
        for (const char *encoding : {"UTF-8", "UTF-16LE", "UTF-32BE"}) {
            QTest::addRow("%s, lone surrogate", encoding) << QByteArray(encoding) << lone;
            QTest::addRow("%s, pair", encoding) << QByteArray(encoding) << paired;
        }
    }

    void exactMeansReadBackAsWritten()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QString, text);
        TextFormat format;
        format.encoding = encoding;
        const TextFileCodec::Encoded encoded = TextFileCodec::encode(text, format, Policy::CharacterReference);
        QStringDecoder back(encoding.constData());
        const QString read = back.decode(encoded.bytes);
        // The flag is held against an independent decoding by Qt, so it must be false when the
        // lone half was replaced and true when it was kept. Neither outcome is fixed in the table.
        QCOMPARE(encoded.exact, read == text);
        // Only the row with a proper pair has four units. There exactness is demanded outright,
        // since all three encodings can hold that character.
        if (text.size() == 4)
            QVERIFY(encoded.exact);
    }

    void byteOrderMarksAreWritten_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBFh\xC3\xA9");
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end: two bytes of mark and two for each of the two characters make 6.
        QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFEh\0\xE9\0", 6);
        QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF\0h\0\xE9", 6);
        // The format asks for a mark, but a single-byte code page has none, so the request must be
        // ignored rather than fail.
        QTest::newRow("windows-1252 has none") << QByteArray("windows-1252") << QByteArray("h\xE9");
    }

    void byteOrderMarksAreWritten()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, bytes);
        TextFormat format;
        format.encoding = encoding;
        format.byteOrderMark = true;
        QCOMPARE(
            TextFileCodec::encode(QString::fromUtf8("h\xC3\xA9"), format, Policy::Refuse).bytes,
            bytes);
        // Reads the same bytes back with no declared charset. The mark must not show up in the
        // text, and without one the lone 0xE9, invalid as UTF-8, leads to Windows-1252.
        QCOMPARE(TextFileCodec::decode(bytes).text, QString::fromUtf8("h\xC3\xA9"));
    }

    // An empty expected charset means that the head declares nothing usable. Otherwise the answer
    // is a canonical name, whatever letter case or label the page used: "latin1" gives
    // windows-1252 and "utf-8" gives UTF-8.
    void declaredCharsets_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("meta charset")
            << "<html><head><meta charset=\"ISO-8859-2\">" << QByteArray("ISO-8859-2");
        QTest::newRow("http-equiv")
            << "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=windows-1250'>"
            << QByteArray("windows-1250");
        QTest::newRow("unquoted") << "<meta charset=utf-8>" << QByteArray("UTF-8");
        QTest::newRow("latin1 label") << "<meta charset=\"latin1\">" << QByteArray("windows-1252");
        QTest::newRow("utf-16 in a meta") << "<meta charset=\"utf-16\">" << QByteArray("UTF-8");
        // Encodings that write ASCII otherwise cannot be what the declaration was read in.
        QTest::newRow("utf-7 in a meta") << "<meta charset=\"utf-7\">" << QByteArray("UTF-8");
        QTest::newRow("EBCDIC in a meta") << "<meta charset=\"ibm037\">" << QByteArray("UTF-8");
        QTest::newRow("xml declaration") << "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><html>"
                                         << QByteArray("ISO-8859-15");
        // Text inside a comment is no declaration, even if it looks exactly like one.
        QTest::newRow("inside a comment")
            << "<!-- <meta charset=\"koi8-r\"> --><html>" << QByteArray();
        QTest::newRow("unknown charset") << "<meta charset=\"x-no-such\">" << QByteArray();
        QTest::newRow("none") << "<html><head><title>x</title>" << QByteArray();
        // An http-equiv element whose content names no charset counts as no declaration.
        QTest::newRow("the template's")
            << "<meta http-equiv=\"Content-Type\" content=\"text/html;\">" << QByteArray();
        // The search covers only the beginning of the page: 1100 spaces are enough to push the
        // element out of its reach.
        QTest::newRow("too far down")
            << QString(1100, u' ') + "<meta charset=\"koi8-r\">" << QByteArray();
    }

    void declaredCharsets()
    {
        QFETCH(QString, head);
        QFETCH(QByteArray, charset);
        QCOMPARE(TextFileCodec::declaredHtmlCharset(head), charset);
    }

    void styleSheetCharset()
    {
        // The rule counts only from the very first character of the sheet, so the single space in
        // the second check undoes it. As with a page, a declared UTF-16 is taken as UTF-8, because
        // the rule itself was readable as ASCII.
        QCOMPARE(TextFileCodec::declaredCssCharset(u"@charset \"ISO-8859-2\";\nbody{}"),
                 QByteArray("ISO-8859-2"));
        QCOMPARE(TextFileCodec::declaredCssCharset(u" @charset \"ISO-8859-2\";"), QByteArray());
        QCOMPARE(TextFileCodec::declaredCssCharset(u"@charset \"utf-16\";"), QByteArray("UTF-8"));
    }

    // A page whose declaration the user changed is saved in the new charset; an unchanged
    // declaration keeps the encoding the file was read in, even when the two disagree.
    void formatForSave()
    {
        // The second argument of formatForSave() is the charset the text declares now. It is
        // compared with the one declared at reading, not with the encoding actually used, so
        // "UTF-8" here counts as unchanged and Windows-1252 stays.
        TextFormat read;
        read.encoding = "windows-1252";
        read.declaredCharset = "UTF-8"; // declared UTF-8, but the bytes were not
        read.lineEnding = LineEnding::CrLf;
        QCOMPARE(TextFileCodec::formatForSave(read, "UTF-8"), read);
        // A declaration that is gone, or was never there, is no request for another encoding.
        QCOMPARE(TextFileCodec::formatForSave(read, QByteArray()), read);
        // A new declaration replaces both the encoding and the remembered charset, so the next
        // save compares with the new one. The line ending is independent of it and stays.
        const TextFormat changed = TextFileCodec::formatForSave(read, "ISO-8859-2");
        QCOMPARE(changed.encoding, QByteArray("ISO-8859-2"));
        QCOMPARE(changed.declaredCharset, QByteArray("ISO-8859-2"));
        QCOMPARE(changed.lineEnding, LineEnding::CrLf);
        TextFormat bom;
        bom.byteOrderMark = true;
        // The mark belongs to the Unicode encodings, so moving to a code page has to clear the
        // flag as well.
        QCOMPARE(TextFileCodec::formatForSave(bom, "windows-1252").byteOrderMark, false);
    }

    // File addresses near a page's file written relative to it in the markup: only the
    // address's own bytes change, in the quotes it had.
    void nearbyAddressesInMarkup_data()
    {
        // The page is /srv/site/index.html throughout, so an address under /srv/site loses that
        // prefix.
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double quotes") << "<p>x<img src=\"file:///srv/site/a.png\" alt=\"A\">\n</p>"
                                       << "<p>x<img src=\"a.png\" alt=\"A\">\n</p>";
        QTest::newRow("single quotes, upper case") << "<A HREF='FILE:///srv/site/b/c.html#t'>l</A>"
                                                   << "<A HREF='b/c.html#t'>l</A>";
        // An address without quotes gets double quotes when it is rewritten. The file lies one
        // folder up and over, hence "../img/a.png".
        QTest::newRow("no quotes") << "<img src=file:///srv/img/a.png>" << "<img src=\"../img/a.png\">";
        // The reference in the markup must stay a reference: it is read as "&" to work out the
        // path and written back as "&amp;".
        QTest::newRow("entity in the address") << "<a href=\"file:///srv/site/a&amp;b.html\">x</a>"
                                               << "<a href=\"a&amp;b.html\">x</a>";
        // This path shares only the root with the page's folder, so it does not count as near and
        // keeps its full address.
        QTest::newRow("far away stays") << "<img src=\"file:///usr/x.png\">" << "<img src=\"file:///usr/x.png\">";
        QTest::newRow("text and other attributes stay") << "<p title=\"file:///srv/site/a\">file:///srv/site/a</p>"
                                                        << "<p title=\"file:///srv/site/a\">file:///srv/site/a</p>";
        // The <b> is closed inside the paragraph, so the parser's tree holds a copy of it and no
        // longer lines up with the markup. The image's address must still be found and changed
        // exactly once.
        QTest::newRow("formatting copied by the parser") << "<b><p>x</b><img src=\"file:///srv/site/a.png\"></p>"
                                                         << "<b><p>x</b><img src=\"a.png\"></p>";
        // A parser keeps a template's content apart from the document's own tree, so a plain walk
        // over that tree would miss this image.
        QTest::newRow("in a template") << "<template><img src=\"file:///srv/site/t.png\"></template>"
                                       << "<template><img src=\"t.png\"></template>";
        // The characters before the address have different lengths in UTF-8 and UTF-16: the second
        // takes four bytes but two units. An offset counted in one and used in the other would cut
        // in the wrong place. The name itself is written percent-encoded.
        QTest::newRow("characters around") << QString::fromUtf8("<p>\xC3\xA9\xF0\x9F\x98\x80<img src='file:///srv/site/\xC3\xA9.png'></p>")
                                           << QString::fromUtf8("<p>\xC3\xA9\xF0\x9F\x98\x80<img src='%C3%A9.png'></p>");
    }

    void nearbyAddressesInMarkup()
    {
        QFETCH(QString, markup);
        QFETCH(QString, expected);
        QCOMPARE(MarkupAddresses::relativeToFile(markup, "/srv/site/index.html"), expected);
    }

    void lineEndings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LineEnding>("detected");
        QTest::addColumn<QString>("asCrLf");
        // In both mixed rows the detected ending is that of the first break in the text. A text
        // without any break counts as Lf.
        QTest::newRow("lf") << "a\nb\r\nc" << LineEnding::Lf << "a\r\nb\r\nc";
        QTest::newRow("crlf") << "a\r\nb\nc\r" << LineEnding::CrLf << "a\r\nb\r\nc\r\n";
        QTest::newRow("cr") << "a\rb" << LineEnding::Cr << "a\r\nb";
        QTest::newRow("none") << "ab" << LineEnding::Lf << "ab";
    }

    void lineEndings()
    {
        QFETCH(QString, text);
        QFETCH(LineEnding, detected);
        QFETCH(QString, asCrLf);
        QCOMPARE(TextFileCodec::detectLineEnding(text), detected);
        // Conversion takes all three kinds of break, whatever was detected, and must see an
        // existing CR LF as one break, or "b\r\nc" would gain an extra line.
        QCOMPARE(TextFileCodec::withLineEnding(text, LineEnding::CrLf), asCrLf);
        // The converted text holds CR only as part of CR LF, so going back to Lf must equal simply
        // dropping every CR.
        QCOMPARE(TextFileCodec::withLineEnding(asCrLf, LineEnding::Lf),
                 QString(asCrLf).remove(u'\r'));
    }

    // Our table stands in when the system has no Windows-1252 converter: it must agree with
    // the converter, byte for byte.
    void windows1252TableAgreesWithTheConverter()
    {
        QStringDecoder converter("windows-1252");
        if (!converter.isValid())
            QSKIP("no Windows-1252 converter to compare with");
        QByteArray all;
        // Zero is included this time: the table is called directly, with no guessing of the
        // encoding in between.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString ours = Windows1252::decode(all);
        QCOMPARE(ours, QString(converter.decode(all)));
        // Starts at a value no count can have, so the 0 checked below proves that encode() really
        // set it.
        int missing = -1;
        QCOMPARE(Windows1252::encode(ours, &missing), all);
        QCOMPARE(missing, 0);
        // Two characters in three UTF-16 units: the surrogate pair must give one question mark and
        // count once, hence 2 and not 3.
        QCOMPARE(Windows1252::encode(QString::fromUtf8("\xC5\x81\xF0\x9F\x98\x80"), &missing),
                 QByteArray("??"));
        QCOMPARE(missing, 2);
    }

    void fileExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << "page.html" << true;
        QTest::newRow("read-only file") << "locked.html" << true;
        QTest::newRow("missing") << "nothing.html" << false;
        // Hidden files and folders do not count as existing here, and a wild card that matches
        // nothing but a hidden file gives no either.
        QTest::newRow("hidden") << ".hidden.html" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("wild card match") << "pa*.ht?l" << true;
        QTest::newRow("wild card, no match") << "zz*.html" << false;
        QTest::newRow("wild card matching only hidden") << ".hid*" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fileExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        writeAll(dir.filePath("page.html"), "x");
        writeAll(dir.filePath("locked.html"), "x");
        QFile::setPermissions(dir.filePath("locked.html"), QFile::ReadOwner);
        writeAll(dir.filePath(".hidden.html"), "x");
        QDir(dir.path()).mkdir("folder");
        // The empty name is passed as it is, because joined to the folder's path it would name the
        // folder and not test an empty name at all.
        QCOMPARE(DocumentFile::fileExists(name.isEmpty() ? name : dir.filePath(name)), exists);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "It is a folder, not a file.";
        // Opening a pipe for reading normally waits until someone writes to it, so the refusal has
        // to come from the kind of file, before any attempt to read.
        QTest::newRow("pipe") << "pipe"
                              << "It is not a regular file.";
        // A megabyte is 1024 * 1024 bytes here, as in the size set below, so the message shows a
        // round 300.
        QTest::newRow("too large")
            << "large"
            << "The file is too large to edit (300 MB; at most 256 MB can be opened).";
        QTest::newRow("binary") << "binary"
                                << "It holds binary data, not text.";
        // None of the branches in the test makes a file for this kind, which is the whole setup.
        QTest::newRow("missing") << "missing"
                                 << "The file does not exist.";
    }

    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind + ".html");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(kind + ".html"));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(300) * 1024 * 1024)); // sparse: costs no disk
        } else if (kind == "binary") {
            // The length is explicit because of the zeros inside: 8 bytes, then 4, then the 4
            // letters make 16.
            writeAll(path, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        }
        const DocumentFile::ReadResult result = DocumentFile::read(path);
        QVERIFY(!result.ok());
        QCOMPARE(result.error, reason);
        QVERIFY(result.text.isEmpty());
    }

    // A write that fails leaves what was there before, exactly.
    void failedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "missing/page.html";
        QTest::newRow("parent is a file") << "plain.txt/page.html";
        // The target is itself a folder, and not an empty one, so putting a file in its place must
        // fail without touching what is inside.
        QTest::newRow("folder in the way") << "folder.html";
    }

    void failedWritesChangeNothing()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        writeAll(dir.filePath("plain.txt"), "old text");
        QVERIFY(QDir(dir.path()).mkpath("folder.html/inside"));
        // Hidden entries are listed too, since a temporary file left behind could well have a
        // hidden name.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        FileStamp stamp;
        const QString error = DocumentFile::write(dir.filePath(target), "new text", &stamp);
        QVERIFY(!error.isEmpty());
        // A stamp describes a file as it was written. After a failure it must stay unknown, or
        // later checks would compare against a file that never existed.
        QVERIFY(!stamp.isKnown());
        QCOMPARE(readFile(dir.filePath("plain.txt")), QByteArray("old text"));
        QVERIFY(QFileInfo(dir.filePath("folder.html/inside")).isDir());
        // No temporary file is left behind either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 before);
    }

    void changesByOtherPrograms()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        FileStamp stamp;
        // An empty error text means success, and only then is the stamp filled in. The checks
        // below all compare with this one stamp of the content "one".
        QVERIFY(DocumentFile::write(path, "one", &stamp).isEmpty());
        QCOMPARE(readFile(path), QByteArray("one"));
        QVERIFY(!DocumentFile::changedSince(path, stamp));
        // Only touched: same content, so not a change.
        QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(-100),
                                QFileDevice::FileModificationTime);
        QVERIFY(!DocumentFile::changedSince(path, stamp));
        // Same size, other content, even within the same second.
        writeAll(path, "two");
        // "two" is as long as "one", so neither the size nor a time in whole seconds can be relied
        // on to show the change.
        QVERIFY(DocumentFile::changedSince(path, stamp));
        writeAll(path, "three");
        QVERIFY(DocumentFile::changedSince(path, stamp));
        // Gone: writing it again replaces nothing.
        QFile::remove(path);
        QVERIFY(!DocumentFile::changedSince(path, stamp));
    }

    // Once the clock tick a stamp was taken in is over and the file still holds its bytes, the
    // file's times alone tell a change; until then, and for a file whose times stayed while
    // its bytes did not, only the bytes do.
    void settledStampsTellChangesByTheFileTimes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        FileStamp stamp;
        QVERIFY(DocumentFile::write(path, "one", &stamp).isEmpty());
        QVERIFY(!stamp.settled);
        QCOMPARE(stamp.digest(), QCryptographicHash::hash("one", QCryptographicHash::Sha1));
        // The wait may already be over by the time this line runs, so the refusal is only demanded
        // while some of it is left.
        if (DocumentFile::msUntilSettling(stamp) > 0)
            QVERIFY(!DocumentFile::settle(path, stamp));

        // Times as the stamp has them, bytes other than its digest: never settled.
        FileStamp sameTimes = DocumentFile::status(path);
        // Size and times match the real stamp, and then the digest is falsified. This plays a file
        // whose bytes changed within the same clock tick, which settle() can only notice by
        // comparing the bytes.
        QVERIFY(sameTimes.sameFile(stamp));
        sameTimes.sha1 = QCryptographicHash::hash("two", QCryptographicHash::Sha1);
        QTest::qWait(DocumentFile::msUntilSettling(stamp));
        QVERIFY(!DocumentFile::settle(path, sameTimes));

        const std::optional<FileStamp> settled = DocumentFile::settle(path, stamp);
        QVERIFY(settled && settled->settled);
        QByteArray read;
        // The third argument receives the file's bytes if changedSince() had to read them, so an
        // empty result shows that the times alone gave the answer.
        QVERIFY(!DocumentFile::changedSince(path, *settled, &read));
        QVERIFY2(read.isEmpty(), "an unchanged file with a settled stamp is not read");
        // Only touched: the times moved, the bytes tell it is no change.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime));
        }
        QVERIFY(!DocumentFile::changedSince(path, *settled, &read));
        // The moved time forced a reading, and the bytes handed out are the ones the comparison
        // used.
        QCOMPARE(read, QByteArray("one"));
        // Written in place or replaced, with the same size.
        writeAll(path, "two");
        QVERIFY(DocumentFile::changedSince(path, *settled));
        // The earlier settled stamp describes a file that is now replaced, so the second half
        // needs a new stamp and a new wait.
        QVERIFY(DocumentFile::write(path, "one", &stamp).isEmpty());
        QTest::qWait(DocumentFile::msUntilSettling(stamp));
        const std::optional<FileStamp> again = DocumentFile::settle(path, stamp);
        QVERIFY(again && again->settled);
        const QString other = dir.filePath("other.html");
        writeAll(other, "two");
        // QFile::rename does not overwrite, so the old file is removed first. The page is then
        // another file with the same name and size.
        QVERIFY(QFile::remove(path) && QFile::rename(other, path));
        QVERIFY(DocumentFile::changedSince(path, *again));
    }

    void recoveryStoreKeepsEntriesForTheNextRun()
    {
        QTemporaryDir root;
        RecoveryEntry entry;
        entry.name = "/x/page.html";
        entry.filePath = "/x/page.html";
        entry.kind = DocumentKind::Text;
        entry.mode = "2";
        entry.format.encoding = "windows-1252";
        entry.format.byteOrderMark = false;
        entry.format.lineEnding = LineEnding::CrLf;
        entry.format.declaredCharset = "UTF-8";
        // The digest holds bytes that are not valid text and the time has fractions of a second.
        // Both must come back exactly, or the next run could not tell whether the file changed
        // meanwhile.
        entry.stamp = FileStamp{12, QDateTime::currentDateTime(), QByteArray("\x01\x02\xff")};
        entry.text = everyScript + "\r\n\t<end>";
        QString endedSession;
        {
            // The block is the first run: leaving it destroys the store and ends the session. The
            // second entry is written and removed to show that only copies still present are
            // carried over.
            RecoveryStore first(root.path());
            entry.id = first.newId();
            QVERIFY(first.write(entry).isEmpty());
            RecoveryEntry second = entry;
            second.id = first.newId();
            second.text = "second";
            QVERIFY(first.write(second).isEmpty());
            first.remove(second.id);
            QCOMPARE(first.entries().size(), 1);
            // This run's own copies are for the next run, not for this one.
            RecoveryStore sameRun(root.path());
            QVERIFY(sameRun.adoptEndedSessions().isEmpty());
            endedSession = first.sessionPath();
        }
        // The session ended with a copy left: its folder stays. The next run has another
        // process id, which a renamed folder stands in for.
        QVERIFY(QFileInfo(endedSession).isDir());
        // A session folder is recognised by the process id at the start of its name. Under its old
        // name it would belong to this very process and would not be adopted.
        const QString renamed = QFileInfo(endedSession).dir().filePath("999999999-1-a");
        QVERIFY(QDir().rename(endedSession, renamed));

        RecoveryStore next(root.path());
        const QList<RecoveryEntry> adopted = next.adoptEndedSessions();
        QCOMPARE(adopted.size(), 1);
        const RecoveryEntry &back = adopted.first();
        QCOMPARE(back.text, entry.text);
        QCOMPARE(back.name, entry.name);
        QCOMPARE(back.filePath, entry.filePath);
        QCOMPARE(back.kind, entry.kind);
        QCOMPARE(back.mode, entry.mode);
        QCOMPARE(back.format, entry.format);
        QCOMPARE(back.stamp.size, entry.stamp.size);
        QCOMPARE(back.stamp.modified, entry.stamp.modified);
        QCOMPARE(back.stamp.sha1, entry.stamp.sha1);
        // Adopted copies live in the new session now, the ended one is gone.
        QVERIFY(!QFileInfo::exists(renamed));
        QCOMPARE(next.entries().size(), 1);
        // The id is compared with the adopted entry's, not with the one written at first: the
        // returned entry is what names the copy in the new session.
        QCOMPARE(next.entries().first().id, back.id);
        // One more store in the same process finds nothing, because the copy now belongs to a
        // session of this process.
        QVERIFY(RecoveryStore(root.path()).adoptEndedSessions().isEmpty());
    }

    void emptySessionsLeaveNothing()
    {
        QTemporaryDir root;
        QString session;
        {
            RecoveryStore store(root.path());
            RecoveryEntry entry;
            entry.id = store.newId();
            QVERIFY(store.write(entry).isEmpty());
            store.remove(entry.id);
            session = store.sessionPath();
        }
        QVERIFY(!QFileInfo::exists(session));
        // The folder is gone and so is whatever stood beside it in the root, such as a lock file.
        QVERIFY(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A save that cannot be written whole (a disk that runs full, a file size limit) leaves
    // the file exactly as it was and says why in words.
    void failedWriteOnAFullDisk_data() { addFullDiskRows(); }

    void failedWriteOnAFullDisk()
    {
        QFETCH(QString, reason);
        FullDisk disk;
        if (!disk.usable())
            QSKIP(qPrintable(disk.why()));
        const QString folder = disk.folder();
        const QString path = QDir(folder).filePath("page.html");
        const QByteArray original = "<p>" + QByteArray(9400, 'o') + "</p>\n";
        writeAll(path, original);
        // The disk is filled only after the original is in place, and the listing is taken after
        // that, so any difference found later comes from the failed write.
        QVERIFY(disk.fill());
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        QString error;
        FileStamp stamp;
        {
            // The fault is in force only while this object lives. The block ends it before the
            // checks read the file again.
            const auto armed = disk.arm();
            error = DocumentFile::write(path, original + QByteArray(200, 'n'), &stamp);
        }
        QCOMPARE(error, reason);
        QVERIFY(!stamp.isKnown());
        QCOMPARE(readFile(path), original);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // A recovery copy replaces the previous one only once it is written whole.
    void recoveryCopyOnAFullDiskKeepsThePrevious()
    {
        // Where no small disk can be mounted, a limit on the file size in an ordinary folder takes
        // its place. The write fails either way, only with another reason.
        SmallDisk disk(64);
        QTemporaryDir plain;
        const QString root = disk.isMounted() ? disk.path() : plain.path();
        RecoveryStore store(root);
        RecoveryEntry entry;
        entry.id = store.newId();
        entry.name = "page.html";
        entry.text = "first words";
        QVERIFY(store.write(entry).isEmpty());
        // At 20000 characters the copy cannot fit into the 4096 bytes that both branches allow. It
        // keeps the same id, so it would replace the first copy if it succeeded.
        entry.text = QString(20000, u'n');
        QString error;
        if (disk.isMounted()) {
            QVERIFY(disk.fillLeaving(4096));
            error = store.write(entry);
            QCOMPARE(error, QString("The disk is full."));
        } else {
            FileSizeLimit limit(4096);
            error = store.write(entry);
            QCOMPARE(error, QString("The file is larger than this system allows."));
        }
        // The store must still read the old copy as a whole entry, with the new one neither
        // replacing it nor appearing beside it.
        const QList<RecoveryEntry> kept = store.entries();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().text, QString("first words"));
    }

    // A lock left by a program that is gone, or a file there that is no lock, does not hide
    // an ended session; a lock that a running program holds does.
    void staleAndJunkLocks_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("junk") << "junk" << true;
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("program gone") << "gone" << true;
        QTest::newRow("no lock file") << "none" << true;
        QTest::newRow("held by a running program") << "held" << false;
    }

    void staleAndJunkLocks()
    {
        QFETCH(QString, lock);
        QFETCH(bool, adopted);
        QTemporaryDir root;
        const QString session = QDir(root.path()).filePath("999999999-1-a");
        // The lock stands next to the session's folder, not in it, under the folder's name plus
        // ".lock".
        const QString lockPath = session + ".lock";
        QVERIFY(QDir().mkpath(session));
        RecoveryEntry entry;
        entry.id = "d1";
        entry.name = "/x/kept.html";
        entry.text = "kept words";
        {
            // Written by a store of its own, then moved into the ended session.
            RecoveryStore writer(root.path());
            QVERIFY(writer.write(entry).isEmpty());
            // Moving the file leaves the writer's own session empty, so the only copy to be found
            // is the one in the made-up session.
            QVERIFY(QFile::rename(QDir(writer.sessionPath()).filePath("d1.json"),
                                  QDir(session).filePath("d1.json")));
        }
        // Declared outside the branches so that the held lock lasts until the end of the test,
        // past the attempt to adopt.
        std::unique_ptr<QLockFile> holder;
        if (lock == "junk") {
            writeAll(lockPath, "not a lock\x01\x02");
        } else if (lock == "empty") {
            writeAll(lockPath, "");
        } else if (lock == "gone") {
            QProcess ended;
            ended.start("true");
            QVERIFY(ended.waitForFinished());
            const qint64 pid = ended.processId() ? ended.processId() : 999999;
            // Imitates the beginning of a QLockFile file: process id, program name and host name,
            // one on each line. The host must be this machine, because only then can the id be
            // checked for a running process.
            writeAll(lockPath, QString("%1\ntst_textfiles\n%2\n")
                                   .arg(pid > 0 ? pid : 999999)
                                   .arg(QSysInfo::machineHostName())
                                   .toUtf8());
        } else if (lock == "held") {
            holder = std::make_unique<QLockFile>(lockPath);
            QVERIFY(holder->tryLock(0));
        }
        RecoveryStore next(root.path());
        const QList<RecoveryEntry> found = next.adoptEndedSessions();
        QCOMPARE(found.size(), adopted ? 1 : 0);
        if (adopted)
            QCOMPARE(found.first().text, QString("kept words"));
        else
            QVERIFY(QFileInfo::exists(QDir(session).filePath("d1.json")));
    }

    // A copy that cannot be read is moved aside, never deleted, and the user hears whose it was.
    void damagedCopiesAreKeptAside_data()
    {
        // The whose column is how the message must begin. The document can be named only if the
        // copy still parses as JSON.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("whose");
        QTest::newRow("empty") << QByteArray() << "An unsaved document";
        // The name is there to be seen in these bytes, but the JSON around it is broken, so the
        // message has to do without it.
        QTest::newRow("cut short") << QByteArray("{\"id\":\"d1\",\"name\":\"/x/a.html\",\"te")
                                   << "An unsaved document";
        // This is whole JSON, but a copy without its text restores nothing. It counts as damaged,
        // and its name can be told.
        QTest::newRow("without text") << QByteArray("{\"id\":\"d1\",\"name\":\"/x/a.html\"}")
                                      << "\"/x/a.html\"";
    }

    void damagedCopiesAreKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, whose);
        QTemporaryDir root;
        const QString session = QDir(root.path()).filePath("999999999-1-a");
        QVERIFY(QDir().mkpath(session));
        writeAll(QDir(session).filePath("d1.json"), content);
        QString kept;
        {
            RecoveryStore next(root.path());
            QStringList unrestored;
            QVERIFY(next.adoptEndedSessions(&unrestored).isEmpty());
            QCOMPARE(unrestored.size(), 1);
            QVERIFY2(unrestored.first().startsWith(whose + " could not be restored"),
                     qPrintable(unrestored.first()));
            // The kept file's name joins the session's and the copy's, so copies called d1.json
            // from two sessions do not overwrite each other.
            kept = QDir(next.damagedPath()).filePath("999999999-1-a-d1.json");
            QVERIFY2(unrestored.first().contains(kept), qPrintable(unrestored.first()));
        }
        // Checked after the store is gone: ending the session must not clear away the damaged
        // copy, which keeps its bytes exactly.
        QCOMPARE(readFile(kept), content);
        // Nobody adopts it again, and it stays.
        QStringList again;
        QVERIFY(RecoveryStore(root.path()).adoptEndedSessions(&again).isEmpty());
        QVERIFY(again.isEmpty());
        QCOMPARE(readFile(kept), content);
    }

    // An encoding that no converter here knows writes nothing rather than an empty file.
    void unknownEncodingWritesNothing()
    {
        TextFormat format;
        format.encoding = "x-no-such-encoding";
        // The lenient policy is no way out here: references stand in for single characters, but
        // the rest of the text still needs a known encoding.
        const TextFileCodec::Encoded encoded =
            TextFileCodec::encode("caf\u00e9", format, Policy::CharacterReference);
        QVERIFY(!encoded.ok());
        QVERIFY(encoded.bytes.isEmpty());
        QCOMPARE(encoded.error, QString("The encoding \"x-no-such-encoding\" is not known on this system."));
    }
};

// The .moc file has to be included after the class because a class with Q_OBJECT in a source file,
// not a header, needs its generated code compiled along with it.
TESMYR_TEST_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
