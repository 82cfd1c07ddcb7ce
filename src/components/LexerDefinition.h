#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace tesmyr {

// The colours of one syntax-colouring lexer, as read from a lexer file such as lexer.xml.
// The format is our own and kept small so users can edit colours by hand:
//
//   <lexers>
//     <lexer name="HTML" base="html">
//       <style name="Tag" fore="#000080" back="#ffffff" bold="true" italic="false"/>
//     </lexer>
//   </lexers>
//
// "name" is what the editor asks for, "base" which built-in lexer does the colouring.
// Every <style> attribute except name is optional; whatever a style leaves out keeps the
// lexer's own default. Unknown elements and attributes are skipped so that newer files still
// load in older versions.
class LexerDefinition
{
public:
    struct Style {
        QString name;
        QColor foreground; // invalid when the file does not set it
        QColor background;
        std::optional<bool> bold;
        std::optional<bool> italic;
    };

    QString name() const { return m_name; }
    QString base() const { return m_base; }
    const QList<Style> &styles() const { return m_styles; }

    // All lexers of a file. Malformed XML yields none at all, rather than the part before the
    // error, so a half-edited file never produces half-applied colours.
    static QList<LexerDefinition> readFile(const QString &path, QString *error = nullptr);
    static QList<LexerDefinition> read(QIODevice *device, QString *error = nullptr);

    // The first lexer whose name matches, ignoring case; nullptr if there is none.
    static const LexerDefinition *find(const QList<LexerDefinition> &lexers, const QString &name);

    // Full path of a lexer file given by bare name. Files on disk win over the compiled-in copy
    // so users can override colours: the application data folders, the generic data folders'
    // "tesmyr" subfolder, the executable's folder and its ../share/tesmyr, then ":/<name>".
    // Empty if found nowhere.
    static QString locate(const QString &bareName);

private:
    QString m_name;
    QString m_base;
    QList<Style> m_styles;
};

} // namespace tesmyr
