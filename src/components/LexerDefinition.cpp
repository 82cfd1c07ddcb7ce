/*
 * Finds a lexer file, reads it into definitions and picks one by name. Reading goes through the
 * XML as a stream, one nested loop per level, and collects lexers in file order. Errors from the
 * parser and a wrong root element end at the same check, which drops whatever was collected.
 * Values a style leaves out are kept as invalid colours or empty optionals, so that code applying
 * them can tell "not set" from a real value.
 */
#include "components/LexerDefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace tesmyr {

namespace {

// Three outcomes: "Yes" gives true, "0" gives false, and anything else, an absent attribute
// included, counts as not set rather than as false.
std::optional<bool> parseBool(QStringView value)
{
    if (value.compare(u"true", Qt::CaseInsensitive) == 0 || value == u"1" ||
        value.compare(u"yes", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"false", Qt::CaseInsensitive) == 0 || value == u"0" ||
        value.compare(u"no", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Text that names no colour also comes back as an invalid QColor, the same as a missing attribute,
// so it does not make the file fail.
QColor parseColor(QStringView value)
{
    if (value.isEmpty())
        return QColor();
    return QColor::fromString(value.trimmed());
}

LexerDefinition::Style readStyle(const QXmlStreamAttributes &attributes)
{
    LexerDefinition::Style style;
    style.name = attributes.value(QLatin1String("name")).toString().trimmed();
    style.foreground = parseColor(attributes.value(QLatin1String("fore")));
    style.background = parseColor(attributes.value(QLatin1String("back")));
    style.bold = parseBool(attributes.value(QLatin1String("bold")));
    style.italic = parseBool(attributes.value(QLatin1String("italic")));
    return style;
}

// The empty check matters to locate(), since QStandardPaths::locate() returns an empty string when
// it finds nothing. A folder of the right name does not count.
bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QList<LexerDefinition> LexerDefinition::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return read(&file, error);
}

QList<LexerDefinition> LexerDefinition::read(QIODevice *device, QString *error)
{
    QList<LexerDefinition> lexers;
    QXmlStreamReader xml(device);
    if (xml.readNextStartElement()) {
        if (xml.name() != u"lexers") {
            // Raising it as a parser error skips the loop below and takes the common error path,
            // with line and column.
            xml.raiseError(QStringLiteral("the root element is not <lexers>"));
        } else {
            // readNextStartElement() returns false at the end tag of the element it is in, which
            // is what ends each loop. Every child must therefore be read to its own end before the
            // next call.
            while (xml.readNextStartElement()) {
                if (xml.name() != u"lexer") {
                    xml.skipCurrentElement();
                    continue;
                }
                LexerDefinition lexer;
                lexer.m_name = xml.attributes().value(QLatin1String("name")).toString().trimmed();
                lexer.m_base =
                    xml.attributes().value(QLatin1String("base")).toString().trimmed().toLower();
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"style") {
                        Style style = readStyle(xml.attributes());
                        if (!style.name.isEmpty())
                            lexer.m_styles.append(style);
                    }
                    // Needed for known and unknown elements alike: without it the next call would
                    // meet the end tag of this <style> and return false, ending the loop after the
                    // first style.
                    xml.skipCurrentElement();
                }
                // A lexer without a name could not be asked for and is dropped; one without styles
                // is kept.
                if (!lexer.m_name.isEmpty())
                    lexers.append(lexer);
            }
        }
    }
    // Reading on to the end catches errors after the root element closes, too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1, column %2: %3")
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber())
                         .arg(xml.errorString());
        return {};
    }
    // Cleared on success, so an empty list with an empty error means a valid file that holds no
    // named lexer.
    if (error)
        error->clear();
    return lexers;
}

const LexerDefinition *LexerDefinition::find(const QList<LexerDefinition> &lexers,
                                             const QString &name)
{
    // The result points into the caller's list and is good only while that list lives unchanged.
    // Of two lexers with the same name, the earlier one is found.
    for (const LexerDefinition &lexer : lexers) {
        if (lexer.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return &lexer;
    }
    return nullptr;
}

QString LexerDefinition::locate(const QString &bareName)
{
    if (bareName.isEmpty())
        return QString();
    // An absolute path is taken as it is or not at all; the search folders are not tried for it.
    if (QDir::isAbsolutePath(bareName))
        return isFile(bareName) ? bareName : QString();

    // The order of this array is the order of preference, so the compiled-in copy has to stay
    // last.
    const QString candidates[] = {
        QStandardPaths::locate(QStandardPaths::AppDataLocation, bareName),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("tesmyr/") + bareName),
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + bareName,
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tesmyr/") + bareName,
        QStringLiteral(":/") + bareName,
    };
    for (const QString &candidate : candidates) {
        // Cleaning resolves the ".." of the fourth candidate: /usr/bin/../share/tesmyr/lexer.xml
        // becomes /usr/share/tesmyr/lexer.xml.
        if (isFile(candidate))
            return QDir::cleanPath(candidate);
    }
    return QString();
}

} // namespace tesmyr
