#pragma once

#include "components/LexerDefinition.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QWidget>

class QsciLexer;

namespace tesmyr {

class SourceEditorView;

// The HTML source view of a document: a plain-text editor with syntax colouring.
//
// Positions: every offset and column here is a QString index, i.e. counted in UTF-16 code
// units, because every other part of the system indexes QString. A character outside the
// Basic Multilingual Plane (an emoji) therefore spans two positions, and a caret position set
// between its two halves lands before the character. Internally the text is UTF-8.
class SourceEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int curPosition READ curPosition WRITE setCurPosition NOTIFY caretMoved)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool modified READ isModified WRITE setModified NOTIFY modificationChanged)
    Q_PROPERTY(QString lexerName READ lexerName WRITE setLexerName)
    Q_PROPERTY(QString lexerFile READ lexerFile WRITE setLexerFile)
    Q_PROPERTY(bool autoIndent READ autoIndent WRITE setAutoIndent)
    Q_PROPERTY(bool folding READ folding WRITE setFolding)
    Q_PROPERTY(bool highlightCurrentLine READ highlightCurrentLine WRITE setHighlightCurrentLine)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(bool lineNumbersShown READ lineNumbersShown WRITE setLineNumbersShown)
    Q_PROPERTY(
        QColor callTipBackgroundColor READ callTipBackgroundColor WRITE setCallTipBackgroundColor)
    Q_PROPERTY(bool braceMatching READ braceMatching WRITE setBraceMatching)
    Q_PROPERTY(bool horizontalScrollBarShown READ horizontalScrollBarShown WRITE
                   setHorizontalScrollBarShown)
    Q_PROPERTY(
        bool indentationGuidesShown READ indentationGuidesShown WRITE setIndentationGuidesShown)

public:
    explicit SourceEditor(QWidget *parent = nullptr);
    ~SourceEditor() override;

    // The edited source exactly as it is, line endings included; nothing is converted.
    QString text() const;
    // Replaces the whole source like loading a file: the caret goes to the start, the undo
    // history is emptied and the editor counts as unmodified. Keys typed afterwards insert
    // the line ending the text already uses (that of its first line break).
    void setText(const QString &text);

    // Caret offset into text(); out-of-range values are clamped.
    int curPosition() const;
    void setCurPosition(int position);
    int caretPosition() const { return curPosition(); }
    // The caret's line as shown to the user, counting from 1.
    int caretLine() const;
    // The caret's offset from the start of its line, counting from 0.
    int caretColumn() const;

    // Finds the lexer file by bare name (see LexerDefinition::locate) and re-reads it; a
    // missing or malformed file leaves the lexers' built-in colours.
    void setLexerFile(const QString &bareName);
    QString lexerFile() const { return m_lexerFile; }
    // Where the lexer file was found, ":/..." for the compiled-in copy; empty if nowhere.
    QString lexerFilePath() const { return m_lexerFilePath; }
    // "HTML" colours the source as HTML (and its embedded JavaScript); a name the lexer file
    // and the editor do not know means plain text.
    void setLexerName(const QString &name);
    QString lexerName() const { return m_lexerName; }
    bool hasLexer() const { return m_lexer != nullptr; }
    // How a style of the current lexer is drawn, as named in the lexer file ("Tag",
    // "Comment", ...; plain text has only "Default"). Empty for unknown names.
    QTextCharFormat styleFormat(const QString &styleName) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // False while typed characters replace the ones after the caret (the Insert key toggles).
    bool insertsText() const;
    bool isModified() const;
    void setModified(bool modified);
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    bool hasSelectedText() const;
    // Scrolls so that the caret's line stands in the middle of the view.
    void centerCaret();
    // The clipboard holds something the editor can paste.
    bool canPaste() const;

    // Options a document window switches on when it loads.
    // Auto indent: a new line starts with the indentation of the line before it.
    bool autoIndent() const;
    void setAutoIndent(bool on);
    // Folding: a margin with markers to collapse and expand elements, shown while colouring
    // as HTML (plain text has no structure to fold).
    bool folding() const { return m_folding; }
    void setFolding(bool on);
    // Highlight current line: the caret's line gets a slightly shaded background.
    bool highlightCurrentLine() const { return m_highlightCurrentLine; }
    void setHighlightCurrentLine(bool on);

    // Design settings.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool lineNumbersShown() const { return m_lineNumbersShown; }
    void setLineNumbersShown(bool shown);
    // The call-tip text switches between black and white to stay readable on this colour.
    QColor callTipBackgroundColor() const { return m_callTipBackgroundColor; }
    void setCallTipBackgroundColor(const QColor &color);
    // Highlights the brace, bracket or parenthesis matching the one beside the caret.
    bool braceMatching() const;
    void setBraceMatching(bool on);
    bool horizontalScrollBarShown() const;
    void setHorizontalScrollBarShown(bool shown);
    bool indentationGuidesShown() const;
    void setIndentationGuidesShown(bool shown);

    // Widths in pixels, 0 when hidden; the line-number margin fits the largest line number.
    int lineNumberMarginWidth() const;
    int foldMarginWidth() const;

    // The editing view inside this widget (object name "SourceEditorView"); it takes focus.
    QWidget *view() const;

public slots:
    void undo();
    void redo();
    void selectAll();
    void cut();
    void copy();
    void paste();
    // Puts `text` in place of the selection (at the caret when nothing is selected), as one
    // step to undo, with the caret after it.
    void replaceSelection(const QString &text);

signals:
    // Raised at least once whenever the caret moves, for whatever reason.
    void caretMoved();
    void textChanged();
    // What undo, redo, cut, copy and paste can do may have changed.
    void editStateChanged();
    void modificationChanged(bool modified);

private:
    long toBytePosition(int position) const;
    int toPosition(long bytePosition) const;
    long bytePosition() const;
    void checkCaret();
    void updateModified();
    void onTextChanged();
    void applyLexer();
    // Holds the HTML lexer off text it would stop the program on, and lets it on again.
    // `inserted` characters put in at `position`, or characters taken out there.
    void guardLexer(long position, long inserted);
    bool textTripsLexer(long from, long to) const;
    void applyMargins();
    void applyLineNumberWidth();
    void applyFolding();
    void applyCaretLine();
    QFont editorFont() const;

    SourceEditorView *m_view;
    QsciLexer *m_lexer = nullptr;
    QList<LexerDefinition> m_lexerDefinitions;
    QString m_lexerFile;
    QString m_lexerFilePath;
    QString m_lexerName;
    QString m_lexerBase;
    QColor m_backgroundColor;
    QColor m_textColor;
    QColor m_callTipBackgroundColor;
    bool m_folding = true;
    bool m_highlightCurrentLine = true;
    bool m_lineNumbersShown = true;
    int m_lineNumberDigits = 0;
    bool m_markedModified = false;
    bool m_lastModified = false;
    bool m_settingText = false;
    // The lexer is held off the text (guardLexer).
    bool m_lexerHeld = false;
    long m_lastCaret = 0;
};

} // namespace tesmyr
