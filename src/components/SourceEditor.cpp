#include "components/SourceEditor.h"

#include "components/LexerBuilder.h"
#include "components/SourceEditorView.h"

#include <QFontDatabase>
#include <QVBoxLayout>
#include <Qsci/qscilexer.h>
#include <cstring>

#include <algorithm>
#include <cstdlib>

namespace tesmyr {

namespace {

using Sci = QsciScintillaBase;

constexpr long utf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;
constexpr int lineNumberMargin = 0;
constexpr int markerMargin = 1;
constexpr int foldMargin = 2;
constexpr int minimumLineNumberDigits = 3;

long send(const Sci *view, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return view->SendScintilla(message, wParam, lParam);
}

// Whether the HTML lexer would stop the program on the text: the build of the editing
// component the system has checks its own assertions, and its HTML lexer fails one (it colours
// backwards) where "<!" follows an entity's start, as in "&<!--" or "AT&T<!--". Everything
// else it styles.
bool inEntity(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '.' ||
           c == '-' || c == '_' || c == ':';
}

bool lexerTrips(const char *text, qsizetype size)
{
    const char *end = text + size;
    for (const char *at = text; at < end;) {
        const auto *amp = static_cast<const char *>(std::memchr(at, '&', size_t(end - at)));
        if (!amp)
            return false;
        const char *next = amp + 1;
        while (next < end && inEntity(*next))
            ++next;
        if (end - next >= 2 && next[0] == '<' && next[1] == '!')
            return true;
        at = next;
    }
    return false;
}

bool isHtmlBase(const QString &base) { return base.compare(u"html", Qt::CaseInsensitive) == 0; }

QColor fromScintillaColor(long value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// Shading for the margins and the current line: a touch of the text colour over the
// background reads as "slightly different" on light and dark backgrounds alike.
QColor blend(const QColor &base, const QColor &over, qreal amount)
{
    return QColor::fromRgbF(base.redF() + (over.redF() - base.redF()) * amount,
                            base.greenF() + (over.greenF() - base.greenF()) * amount,
                            base.blueF() + (over.blueF() - base.blueF()) * amount);
}

bool isDark(const QColor &color)
{
    return color.lightnessF() < 0.5;
}

QsciScintilla::EolMode eolModeOf(const QString &text)
{
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r'))
        return QsciScintilla::EolWindows;
    if (lineFeed < 0 && text.contains(QLatin1Char('\r')))
        return QsciScintilla::EolMac;
    return QsciScintilla::EolUnix;
}

int digitCount(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

SourceEditor::SourceEditor(QWidget *parent)
    : QWidget(parent), m_view(new SourceEditorView(this)),
      m_backgroundColor(palette().color(QPalette::Button)),
      m_textColor(palette().color(QPalette::ButtonText)), m_callTipBackgroundColor(Qt::black)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setUtf8(true);
    // Lets Scintilla convert between byte positions and QString offsets per line instead of
    // from the start of the document.
    send(m_view, Sci::SCI_ALLOCATELINECHARACTERINDEX, utf16Index);
    m_view->setEolMode(QsciScintilla::EolUnix);
    // Without tracking, the scroll width is a fixed guess that either scrolls into nothing
    // or hides the end of long lines.
    send(m_view, Sci::SCI_SETSCROLLWIDTH, 1);
    send(m_view, Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    m_view->setMarginType(lineNumberMargin, QsciScintilla::NumberMargin);
    m_view->setMarginWidth(markerMargin, 0);
    m_view->setAutoIndent(true);
    m_view->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    m_view->setIndentationGuides(true);

    connect(m_view, &SourceEditorView::inputHandled, this, &SourceEditor::checkCaret);
    connect(m_view, &QsciScintilla::cursorPositionChanged, this, &SourceEditor::checkCaret);
    connect(m_view, &QsciScintilla::selectionChanged, this, &SourceEditor::checkCaret);
    connect(m_view, &QsciScintilla::selectionChanged, this, &SourceEditor::editStateChanged);
    // Within the change, before anything may style the changed text.
    connect(m_view, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length) {
                if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                    guardLexer(position, type & QsciScintillaBase::SC_MOD_INSERTTEXT ? length : 0);
            });
    connect(m_view, &QsciScintilla::textChanged, this, &SourceEditor::editStateChanged);
    connect(m_view, &QsciScintilla::textChanged, this, &SourceEditor::onTextChanged);
    connect(m_view, &QsciScintilla::modificationChanged, this, &SourceEditor::updateModified);
    connect(m_view, &QsciScintilla::linesChanged, this, &SourceEditor::applyLineNumberWidth);

    applyLexer();
    setCallTipBackgroundColor(m_callTipBackgroundColor);
}

SourceEditor::~SourceEditor()
{
    // The view refers to the lexer until it goes, so it must go first, and quietly.
    disconnect(m_view, nullptr, this, nullptr);
    delete m_view;
    m_view = nullptr;
    delete m_lexer;
}

QString SourceEditor::text() const
{
    const long length = send(m_view, Sci::SCI_GETLENGTH);
    const auto *data =
        static_cast<const char *>(m_view->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data, length);
}

void SourceEditor::setText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool readOnly = isReadOnly();
    m_settingText = true;
    m_view->setReadOnly(false);
    // Clear and append rather than SCI_SETTEXT, which stops at the first NUL character.
    send(m_view, Sci::SCI_CLEARALL);
    m_view->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()),
                          utf8.constData());
    m_view->setEolMode(eolModeOf(text));
    send(m_view, Sci::SCI_EMPTYUNDOBUFFER);
    send(m_view, Sci::SCI_SETSAVEPOINT);
    send(m_view, Sci::SCI_GOTOPOS, 0);
    m_view->setReadOnly(readOnly);
    m_settingText = false;
    m_markedModified = false;
    updateModified();
    emit textChanged();
    checkCaret();
}

long SourceEditor::bytePosition() const
{
    return send(m_view, Sci::SCI_GETCURRENTPOS);
}

int SourceEditor::toPosition(long bytePosition) const
{
    const long line = send(m_view, Sci::SCI_LINEFROMPOSITION, bytePosition);
    const long lineStart = send(m_view, Sci::SCI_POSITIONFROMLINE, line);
    return int(send(m_view, Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16Index) +
               send(m_view, Sci::SCI_COUNTCODEUNITS, lineStart, bytePosition));
}

long SourceEditor::toBytePosition(int position) const
{
    const long length = send(m_view, Sci::SCI_GETLENGTH);
    if (position <= 0)
        return 0;
    // The line index's entry past the last line is the document's length in UTF-16 units.
    const long lineCount = send(m_view, Sci::SCI_GETLINECOUNT);
    if (position >= send(m_view, Sci::SCI_INDEXPOSITIONFROMLINE, lineCount, utf16Index))
        return length;
    const long line = send(m_view, Sci::SCI_LINEFROMINDEXPOSITION, position, utf16Index);
    const long lineStart = send(m_view, Sci::SCI_POSITIONFROMLINE, line);
    const long offset = position - send(m_view, Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16Index);
    if (offset <= 0)
        return lineStart;
    const long result = send(m_view, Sci::SCI_POSITIONRELATIVECODEUNITS, lineStart, offset);
    // Scintilla answers 0 for an offset between the two halves of a surrogate pair; the
    // caret then goes before that character.
    if (result <= lineStart)
        return send(m_view, Sci::SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - 1);
    return result;
}

int SourceEditor::curPosition() const
{
    return toPosition(bytePosition());
}

void SourceEditor::setCurPosition(int position)
{
    send(m_view, Sci::SCI_GOTOPOS, toBytePosition(position));
    checkCaret();
}

int SourceEditor::caretLine() const
{
    return int(send(m_view, Sci::SCI_LINEFROMPOSITION, bytePosition())) + 1;
}

int SourceEditor::caretColumn() const
{
    const long caret = bytePosition();
    const long line = send(m_view, Sci::SCI_LINEFROMPOSITION, caret);
    const long lineStart = send(m_view, Sci::SCI_POSITIONFROMLINE, line);
    return int(send(m_view, Sci::SCI_COUNTCODEUNITS, lineStart, caret));
}

void SourceEditor::checkCaret()
{
    if (!m_view)
        return;
    const long caret = bytePosition();
    if (caret == m_lastCaret)
        return;
    m_lastCaret = caret;
    emit caretMoved();
}

void SourceEditor::onTextChanged()
{
    if (!m_settingText)
        emit textChanged();
}

void SourceEditor::setLexerFile(const QString &bareName)
{
    m_lexerFile = bareName;
    m_lexerFilePath = LexerDefinition::locate(bareName);
    m_lexerDefinitions.clear();
    if (!m_lexerFilePath.isEmpty()) {
        QString error;
        m_lexerDefinitions = LexerDefinition::readFile(m_lexerFilePath, &error);
        if (!error.isEmpty())
            qWarning("Lexer file %s not used: %s", qPrintable(m_lexerFilePath), qPrintable(error));
    }
    applyLexer();
}

void SourceEditor::setLexerName(const QString &name)
{
    m_lexerName = name;
    applyLexer();
}

QTextCharFormat SourceEditor::styleFormat(const QString &styleName) const
{
    const QList<int> styles = LexerBuilder::styleNumbers(m_lexerBase, styleName);
    if (styles.isEmpty())
        return QTextCharFormat();
    const unsigned long style = styles.first();
    QTextCharFormat format;
    format.setForeground(fromScintillaColor(send(m_view, Sci::SCI_STYLEGETFORE, style)));
    format.setBackground(fromScintillaColor(send(m_view, Sci::SCI_STYLEGETBACK, style)));
    // QScintilla hands Qt's font weight to Scintilla negated, so SCI_STYLEGETBOLD says no.
    format.setFontWeight(int(std::labs(send(m_view, Sci::SCI_STYLEGETWEIGHT, style))));
    format.setFontItalic(send(m_view, Sci::SCI_STYLEGETITALIC, style) != 0);
    return format;
}

void SourceEditor::applyLexer()
{
    const LexerDefinition *definition = LexerDefinition::find(m_lexerDefinitions, m_lexerName);
    QString base;
    if (definition)
        base = definition->base();
    else if (m_lexerName.compare(u"HTML", Qt::CaseInsensitive) == 0)
        base = QStringLiteral("html");

    const QFont font = editorFont();
    QsciLexer *lexer =
        LexerBuilder::build(base, definition, font, m_backgroundColor, m_textColor, this);
    // Attached to the view, the lexer styles all the text at once.
    const bool hold = lexer && isHtmlBase(base) && textTripsLexer(0, send(m_view, Sci::SCI_GETLENGTH));
    QsciLexer *previous = m_lexer;
    m_view->setLexer(hold ? nullptr : lexer);
    delete previous;
    m_lexer = lexer;
    m_lexerBase = lexer ? base : QString();
    if (!lexer || hold) {
        m_view->setFont(font);
        m_view->setColor(m_textColor);
        m_view->setPaper(m_backgroundColor);
    }
    m_view->setCaretForegroundColor(m_textColor);
    applyMargins();
    applyFolding();
    applyCaretLine();
    m_lexerHeld = hold;
}

bool SourceEditor::textTripsLexer(long from, long to) const
{
    const auto *text = reinterpret_cast<const char *>(send(m_view, Sci::SCI_GETRANGEPOINTER, from, to - from));
    return text && lexerTrips(text, to - from);
}

void SourceEditor::guardLexer(long position, long inserted)
{
    if (!m_lexer || !isHtmlBase(m_lexerBase))
        return;
    const long size = send(m_view, Sci::SCI_GETLENGTH);
    long from = 0;
    long to = size;
    // Held, the text is looked at whole: it may be safe again only once every such place is
    // gone. Else only around the change, where a new one may be: back over the name before
    // it to its '&', on over the name after it to the "<!".
    if (!m_lexerHeld) {
        const auto at = [this](long index) { return char(send(m_view, Sci::SCI_GETCHARAT, index)); };
        from = position;
        while (from > 0 && inEntity(at(from - 1)))
            --from;
        from = std::max(0L, from - 1);
        to = position + inserted;
        while (to < size && inEntity(at(to)))
            ++to;
        to = std::min(size, to + 2);
    }
    const bool trips = textTripsLexer(from, to);
    if (trips == m_lexerHeld)
        return;
    if (trips) {
        // Shown in the plain text style until the text is safe again. The styles the lexer
        // gave are cleared once the change that called here is through: the component keeps
        // them while it is within one.
        send(m_view, Sci::SCI_SETLEXER, 1 /* SCLEX_NULL */);
        m_lexerHeld = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_lexerHeld)
                    send(m_view, Sci::SCI_CLEARDOCUMENTSTYLE);
            },
            Qt::QueuedConnection);
    } else {
        applyLexer();
    }
}

void SourceEditor::applyMargins()
{
    const QColor shade = blend(m_backgroundColor, m_textColor, 0.08);
    m_view->setMarginsFont(editorFont());
    m_view->setMarginsBackgroundColor(shade);
    m_view->setMarginsForegroundColor(blend(m_textColor, m_backgroundColor, 0.4));
    m_view->setFoldMarginColors(shade, shade);
    // The margin font may have changed, so the width is measured again.
    m_lineNumberDigits = 0;
    applyLineNumberWidth();
}

void SourceEditor::applyLineNumberWidth()
{
    if (!m_lineNumbersShown) {
        m_lineNumberDigits = 0;
        m_view->setMarginWidth(lineNumberMargin, 0);
        return;
    }
    const int digits = std::max(minimumLineNumberDigits, digitCount(m_view->lines()));
    if (digits == m_lineNumberDigits)
        return;
    m_lineNumberDigits = digits;
    // One digit more than needed leaves a gap between the numbers and the text.
    m_view->setMarginWidth(lineNumberMargin, QString(digits + 1, QLatin1Char('9')));
}

void SourceEditor::applyFolding()
{
    const bool shown = m_folding && m_lexer;
    m_view->setFolding(shown ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle,
                       foldMargin);
}

void SourceEditor::applyCaretLine()
{
    m_view->setCaretLineBackgroundColor(blend(m_backgroundColor, m_textColor, 0.06));
    m_view->setCaretLineVisible(m_highlightCurrentLine);
}

QFont SourceEditor::editorFont() const
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

void SourceEditor::setReadOnly(bool readOnly)
{
    m_view->setReadOnly(readOnly);
}

bool SourceEditor::insertsText() const { return !m_view->overwriteMode(); }

bool SourceEditor::isReadOnly() const
{
    return m_view->isReadOnly();
}

bool SourceEditor::isModified() const
{
    return m_markedModified || m_view->isModified();
}

void SourceEditor::setModified(bool modified)
{
    // Scintilla can only be told that the text is saved, so "modified" is kept here too.
    m_markedModified = modified;
    if (!modified)
        m_view->setModified(false);
    updateModified();
}

void SourceEditor::updateModified()
{
    const bool modified = isModified();
    if (modified == m_lastModified)
        return;
    m_lastModified = modified;
    emit modificationChanged(modified);
}

bool SourceEditor::isUndoAvailable() const
{
    return m_view->isUndoAvailable();
}

bool SourceEditor::isRedoAvailable() const
{
    return m_view->isRedoAvailable();
}

void SourceEditor::centerCaret()
{
    m_view->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
}

bool SourceEditor::hasSelectedText() const
{
    return m_view->hasSelectedText();
}

bool SourceEditor::canPaste() const
{
    return m_view->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0;
}

bool SourceEditor::autoIndent() const
{
    return m_view->autoIndent();
}

void SourceEditor::setAutoIndent(bool on)
{
    m_view->setAutoIndent(on);
}

void SourceEditor::setFolding(bool on)
{
    m_folding = on;
    applyFolding();
}

void SourceEditor::setHighlightCurrentLine(bool on)
{
    m_highlightCurrentLine = on;
    applyCaretLine();
}

void SourceEditor::setBackgroundColor(const QColor &color)
{
    if (!color.isValid() || color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    applyLexer();
}

void SourceEditor::setTextColor(const QColor &color)
{
    if (!color.isValid() || color == m_textColor)
        return;
    m_textColor = color;
    applyLexer();
}

void SourceEditor::setLineNumbersShown(bool shown)
{
    m_lineNumbersShown = shown;
    applyLineNumberWidth();
}

void SourceEditor::setCallTipBackgroundColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_callTipBackgroundColor = color;
    const bool dark = isDark(color);
    m_view->setCallTipsBackgroundColor(color);
    m_view->setCallTipsForegroundColor(dark ? QColor(Qt::white) : QColor(Qt::black));
    m_view->setCallTipsHighlightColor(dark ? QColor(0x80, 0xc0, 0xff) : QColor(0x00, 0x00, 0xd0));
}

bool SourceEditor::braceMatching() const
{
    return m_view->braceMatching() != QsciScintilla::NoBraceMatch;
}

void SourceEditor::setBraceMatching(bool on)
{
    m_view->setBraceMatching(on ? QsciScintilla::SloppyBraceMatch : QsciScintilla::NoBraceMatch);
}

bool SourceEditor::horizontalScrollBarShown() const
{
    return send(m_view, Sci::SCI_GETHSCROLLBAR) != 0;
}

void SourceEditor::setHorizontalScrollBarShown(bool shown)
{
    send(m_view, Sci::SCI_SETHSCROLLBAR, shown ? 1 : 0);
}

bool SourceEditor::indentationGuidesShown() const
{
    return m_view->indentationGuides();
}

void SourceEditor::setIndentationGuidesShown(bool shown)
{
    m_view->setIndentationGuides(shown);
}

int SourceEditor::lineNumberMarginWidth() const
{
    return m_view->marginWidth(lineNumberMargin);
}

int SourceEditor::foldMarginWidth() const
{
    return m_view->marginWidth(foldMargin);
}

QWidget *SourceEditor::view() const
{
    return m_view;
}

void SourceEditor::undo()
{
    m_view->undo();
    checkCaret();
}

void SourceEditor::redo()
{
    m_view->redo();
    checkCaret();
}

void SourceEditor::selectAll()
{
    m_view->selectAll();
    checkCaret();
}

void SourceEditor::cut()
{
    m_view->cut();
    checkCaret();
}

void SourceEditor::copy()
{
    m_view->copy();
}

void SourceEditor::paste()
{
    m_view->paste();
    checkCaret();
}

void SourceEditor::replaceSelection(const QString &text)
{
    m_view->beginUndoAction();
    m_view->replaceSelectedText(text);
    m_view->endUndoAction();
    checkCaret();
}

} // namespace tesmyr
