/*
 * Builds a coloured HTML lexer in two passes. The first goes over the lexer's own styles and moves
 * them onto the editor's font, paper and text colour. The second lays the definition's styles on
 * top, turning each style name into Scintilla numbers through the name table, so what a lexer file
 * sets wins over the first pass. Names and bases are compared without regard to case.
 */
#include "components/LexerBuilder.h"

#include "components/LexerDefinition.h"

#include <QColor>
#include <QFont>
#include <Qsci/qscilexerhtml.h>

#include <initializer_list>

namespace tesmyr {

namespace {

// The list does not own its numbers. The arrays behind it live as long as the table they are
// written in, which is why the table stands at namespace scope.
struct StyleName {
    const char16_t *name;
    std::initializer_list<int> styles;
};

// Names in lexer files are ours, not Scintilla's, so the file stays readable and one name
// can cover the several Scintilla styles a user thinks of as one thing (all kinds of script
// comment, say).
const StyleName htmlStyles[] = {
    {u"Default", {QsciLexerHTML::Default}},
    {u"Tag", {QsciLexerHTML::Tag}},
    {u"UnknownTag", {QsciLexerHTML::UnknownTag}},
    {u"Attribute", {QsciLexerHTML::Attribute}},
    {u"UnknownAttribute", {QsciLexerHTML::UnknownAttribute}},
    {u"Number", {QsciLexerHTML::HTMLNumber}},
    {u"DoubleQuotedString", {QsciLexerHTML::HTMLDoubleQuotedString}},
    {u"SingleQuotedString", {QsciLexerHTML::HTMLSingleQuotedString}},
    {u"OtherInTag", {QsciLexerHTML::OtherInTag}},
    {u"Comment", {QsciLexerHTML::HTMLComment}},
    {u"Entity", {QsciLexerHTML::Entity}},
    {u"Value", {QsciLexerHTML::HTMLValue}},
    {u"XmlTagEnd", {QsciLexerHTML::XMLTagEnd}},
    {u"XmlStart", {QsciLexerHTML::XMLStart}},
    {u"XmlEnd", {QsciLexerHTML::XMLEnd}},
    {u"Cdata", {QsciLexerHTML::CDATA}},
    {u"Declaration",
     {QsciLexerHTML::SGMLDefault, QsciLexerHTML::SGMLCommand, QsciLexerHTML::SGMLParameter,
      QsciLexerHTML::SGMLDoubleQuotedString, QsciLexerHTML::SGMLSingleQuotedString,
      QsciLexerHTML::SGMLSpecial, QsciLexerHTML::SGMLEntity, QsciLexerHTML::SGMLBlockDefault}},
    {u"DeclarationComment", {QsciLexerHTML::SGMLComment, QsciLexerHTML::SGMLParameterComment}},
    {u"DeclarationError", {QsciLexerHTML::SGMLError}},
    {u"ScriptStart", {QsciLexerHTML::JavaScriptStart}},
    {u"ScriptDefault", {QsciLexerHTML::JavaScriptDefault}},
    {u"ScriptComment",
     {QsciLexerHTML::JavaScriptComment, QsciLexerHTML::JavaScriptCommentLine,
      QsciLexerHTML::JavaScriptCommentDoc}},
    {u"ScriptNumber", {QsciLexerHTML::JavaScriptNumber}},
    {u"ScriptWord", {QsciLexerHTML::JavaScriptWord}},
    {u"ScriptKeyword", {QsciLexerHTML::JavaScriptKeyword}},
    {u"ScriptString",
     {QsciLexerHTML::JavaScriptDoubleQuotedString, QsciLexerHTML::JavaScriptSingleQuotedString}},
    {u"ScriptUnclosedString", {QsciLexerHTML::JavaScriptUnclosedString}},
    {u"ScriptSymbol", {QsciLexerHTML::JavaScriptSymbol}},
    {u"ScriptRegex", {QsciLexerHTML::JavaScriptRegex}},
};

// Exclusive upper bound of the first pass, which therefore looks at numbers 0 to 127.
constexpr int styleCount = 128;

QString htmlBase()
{
    return QStringLiteral("html");
}

} // namespace

// An empty base is not supported here, so build() gives no lexer for plain text, although
// styleNumbers() still answers for it.
bool LexerBuilder::supportsBase(const QString &base)
{
    return base.compare(htmlBase(), Qt::CaseInsensitive) == 0;
}

QsciLexer *LexerBuilder::build(const QString &base, const LexerDefinition *definition,
                               const QFont &font, const QColor &paper, const QColor &text,
                               QObject *parent)
{
    // Checked before anything is allocated, so a refused base leaves no object behind under
    // parent.
    if (!supportsBase(base))
        return nullptr;
    // The parent owns the lexer; with a null parent the caller has to delete it.
    auto *lexer = new QsciLexerHTML(parent);
    lexer->setDefaultFont(font);
    lexer->setDefaultPaper(paper);
    lexer->setDefaultColor(text);
    for (int style = 0; style < styleCount; ++style) {
        // QScintilla gives an empty description for a number the lexer does not define, so gaps in
        // the numbering are passed over.
        if (lexer->description(style).isEmpty())
            continue;
        // Keep the lexer's emphasis but use the editor's font, so columns line up.
        QFont styleFont = font;
        // Weight and slant must be read before setFont() below replaces the font they come from.
        styleFont.setBold(lexer->font(style).bold());
        styleFont.setItalic(lexer->font(style).italic());
        lexer->setFont(styleFont, style);
        lexer->setPaper(paper, style);
        // The lexer's colours assume a white page; whatever it would draw black is plain
        // text and follows the editor's text colour, so a dark background stays readable.
        if (lexer->color(style) == QColor(Qt::black))
            lexer->setColor(text, style);
    }
    if (!definition)
        return lexer;
    // Styles are applied in file order, so when two of them set the same attribute for the same
    // number, the later one wins. A name the table lacks yields no numbers and changes nothing.
    for (const LexerDefinition::Style &style : definition->styles()) {
        for (int number : styleNumbers(base, style.name)) {
            // An invalid colour means the file gave none, so the colour from the first pass stays.
            if (style.foreground.isValid())
                lexer->setColor(style.foreground, number);
            if (style.background.isValid())
                lexer->setPaper(style.background, number);
            // This asks whether a value was given, not whether it is true: bold="false" gets in
            // here and takes the bold off a style the lexer itself draws bold.
            if (style.bold || style.italic) {
                // Starting from the style's current font keeps the editor's family and size, and
                // leaves italic alone when only bold is given.
                QFont styleFont = lexer->font(number);
                if (style.bold)
                    styleFont.setBold(*style.bold);
                if (style.italic)
                    styleFont.setItalic(*style.italic);
                lexer->setFont(styleFont, number);
            }
        }
    }
    return lexer;
}

QList<int> LexerBuilder::styleNumbers(const QString &base, const QString &styleName)
{
    // Tested before supportsBase(), which would turn the empty base away. Style 0 is the one
    // number plain text has.
    if (base.isEmpty()) {
        if (styleName.compare(u"Default", Qt::CaseInsensitive) == 0)
            return {0};
        return {};
    }
    if (!supportsBase(base))
        return {};
    // One name may give several numbers: "scriptcomment" matches "ScriptComment" and returns
    // three, so a single colour in the file reaches all three kinds of comment.
    for (const StyleName &entry : htmlStyles) {
        if (styleName.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return QList<int>(entry.styles.begin(), entry.styles.end());
    }
    return {};
}

} // namespace tesmyr
