#pragma once

#include <QList>
#include <QString>

class QColor;
class QFont;
class QObject;
class QsciLexer;

namespace tesmyr {

class LexerDefinition;

// Turns a lexer definition into a configured QScintilla lexer, so that SourceEditor need not
// know which style names map to which Scintilla style numbers.
class LexerBuilder
{
public:
    static bool supportsBase(const QString &base);

    // A lexer for base on the editor's font, paper and text colour, with the definition's
    // styles applied on top (definition may be nullptr: the lexer's own colours then).
    // nullptr when base is not supported.
    static QsciLexer *build(const QString &base, const LexerDefinition *definition,
                            const QFont &font, const QColor &paper, const QColor &text,
                            QObject *parent);

    // Scintilla style numbers a style name of a lexer file covers; empty when the name is
    // unknown for that base. An empty base means plain text, which only has "Default".
    static QList<int> styleNumbers(const QString &base, const QString &styleName);
};

} // namespace tesmyr
