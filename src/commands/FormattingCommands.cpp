/*
 * Carries the colour, style, font and size chosen in the toolbar to the editor of the active
 * document. The two colour handlers and the combo boxes' signals each end in an execCommand() call
 * that passes the chosen value along, so the editor need not prompt for it. The combo box handlers
 * give the keyboard back to the page before anything else. In the other direction, a completed
 * page can fill the style list with the editor's own block format names.
 */
#include "commands/FormattingCommands.h"

#include "commands/CommandSet.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMdiArea>

namespace tesmyr {

namespace C = EditCommand;

FormattingCommands::FormattingCommands(DocumentHost *host, DocumentRegistry *registry,
                                       CommandSet *commands, std::function<void()> refreshTree,
                                       QObject *parent)
    : QObject(parent), m_host(host), m_commands(commands), m_refreshTree(std::move(refreshTree))
{
    commands->setHandler(QStringLiteral("Color"), [this] { colorCommand(C::SetForeColor); });
    commands->setHandler(QStringLiteral("BackColor"), [this] { colorCommand(C::SetBackColor); });
    // A cancelled dialog returns an invalid colour, which becomes an empty optional here;
    // colorCommand() then leaves the document alone.
    m_chooseColor = [this]() -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(Qt::black, m_host->documentArea()->window());
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        connect(window, &DocumentWindow::documentCompleted, this, &FormattingCommands::onDocumentCompleted);
    });
    // A box the host does not have is simply left unconnected. The activated signal comes from a
    // choice by the user, not from a change made in code, so refilling a box does not format the
    // page.
    if (QComboBox *style = host->combo(QStringLiteral("StyleCombo")))
        connect(style, &QComboBox::activated, this, &FormattingCommands::onStyleChosen);
    if (QComboBox *font = host->combo(QStringLiteral("FontCombo")))
        connect(font, &QComboBox::activated, this, &FormattingCommands::onFontChosen);
    if (QComboBox *size = host->combo(QStringLiteral("FontSizeCombo")))
        connect(size, &QComboBox::activated, this, &FormattingCommands::onFontSizeChosen);
}

HtmlEditor *FormattingCommands::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

quint32 FormattingCommands::bgrOf(const QColor &color)
{
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412. The alpha of the colour is dropped.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Bits above the low 24 are ignored. 0x563412 becomes "563412" and then "#123456". The padding to
// six digits keeps the pairs in place for small values: pure red is 0xFF, padded to "0000FF", and
// comes out as "#FF0000".
QString FormattingCommands::getHtmlColor(quint32 value)
{
    // "BBGGRR" read back to front, two digits at a time.
    const QString hex = QString::number(value & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0'));
    return QLatin1Char('#') + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

void FormattingCommands::colorCommand(int code)
{
    const std::optional<QColor> color = m_chooseColor();
    // Looked up after the chooser has returned, so the colour goes to the document that is active
    // then, and to none if there is no longer one.
    HtmlEditor *editor = activeEditor();
    if (!color || !editor)
        return;
    editor->execCommand(code, C::DontPromptUser, getHtmlColor(bgrOf(*color)));
}

void FormattingCommands::onStyleChosen(int)
{
    // First: with the keyboard in the box the page would not take the change.
    m_commands->giveKeyboardToPage();
    HtmlEditor *editor = activeEditor();
    QComboBox *style = m_host->combo(QStringLiteral("StyleCombo"));
    if (editor && style && C::isEnabled(editor->queryStatus(C::SetBlockFmt)))
        editor->execCommand(C::SetBlockFmt, C::DontPromptUser, style->currentText());
}

void FormattingCommands::onFontChosen(int index)
{
    m_commands->giveKeyboardToPage();
    QComboBox *font = m_host->combo(QStringLiteral("FontCombo"));
    const QString name = font && index >= 0 ? font->itemText(index) : QString();
    HtmlEditor *editor = activeEditor();
    // The ready flag belongs to the class, not to one window, so it is asked separately from
    // whether there is an active editor.
    if (!DocumentWindow::editorReady() || !editor)
        return;
    if (C::isEnabled(editor->queryStatus(C::SetFontName)))
        editor->execCommand(C::SetFontName, C::DontPromptUser, name);
}

void FormattingCommands::onFontSizeChosen(int index)
{
    m_commands->giveKeyboardToPage();
    HtmlEditor *editor = activeEditor();
    // The list counts from 0 and the sizes sent count from 1: the third entry, index 2, is sent as
    // size 3. Unlike style and font, the size is sent without asking the command's status.
    if (DocumentWindow::editorReady() && editor)
        editor->execCommand(C::SetFontSize, C::DontPromptUser, index + 1);
}

void FormattingCommands::onDocumentCompleted(DocumentWindow *window)
{
    // Only a window's first page fills the list; the window's load set the flag false.
    if (DocumentWindow::editorReady())
        return;
    // Taking the names from the editor means that onStyleChosen() can send an entry's text back
    // just as it stands in the list.
    const QStringList names = window->htmlEditor()->execCommand(C::GetBlockFmtNames).toStringList();
    if (QComboBox *style = m_host->combo(QStringLiteral("StyleCombo"))) {
        // Clearing and refilling changes the current entry; with signals blocked, nothing
        // connected to the box takes that for a new choice.
        const QSignalBlocker quiet(style);
        style->clear();
        style->addItems(names);
    }
    if (QComboBox *size = m_host->combo(QStringLiteral("FontSizeCombo"))) {
        const QSignalBlocker quiet(size);
        // Index -1 leaves the box with no size selected.
        size->setCurrentIndex(-1);
    }
    // The callback may be empty, and calling an empty std::function throws.
    if (m_refreshTree)
        m_refreshTree();
}

} // namespace tesmyr
