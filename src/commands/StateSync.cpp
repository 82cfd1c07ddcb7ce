#include "commands/StateSync.h"

#include "commands/CommandSet.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"

#include <QComboBox>
#include <QLineEdit>

namespace tesmyr {

namespace C = EditCommand;

StateSync::StateSync(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                     QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry), m_commands(commands)
{
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        HtmlEditor *editor = window->htmlEditor();
        connect(editor, &HtmlEditor::displayChanged, this, [this, editor] { refresh(editor); });
        connect(window->sourceEditor(), &SourceEditor::editStateChanged, this, [this, editor] {
            if (activeSource())
                refresh(editor);
        });
    });
}

SourceEditor *StateSync::activeSource() const
{
    DocumentWindow *window = m_host->activeDocument();
    if (!window || !window->number())
        return nullptr;
    const std::optional<ViewMode> mode = m_registry->mode(*window->number());
    return mode == ViewMode::Html ? window->sourceEditor() : nullptr;
}

HtmlEditor *StateSync::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

void StateSync::showComboText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (combo->currentText() == text && combo->currentIndex() == index)
        return;
    // The current entry must be the one shown: an editable box whose text names another
    // entry chooses that entry when it loses the keyboard, as it does when its list opens,
    // so a click on the arrow would apply the shown value to the page and close the list.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
    if (combo->isEditable()) {
        if (combo->currentText() != text)
            combo->lineEdit()->setText(text);
        // A font list longer than the box shows its first font, not its generic end.
        combo->lineEdit()->setCursorPosition(0);
    }
}

bool StateSync::updateCombo(const QString &name, int code)
{
    HtmlEditor *editor = activeEditor();
    QComboBox *combo = m_host->combo(name);
    if (!editor || !combo)
        return false;
    const int status = editor->queryStatus(code);
    if (status == C::Enabled || status == C::Latched) {
        const QVariant value = editor->execCommand(code);
        QString text = value.toString();
        if (code == C::GetFontSize)
            text = value.toInt() >= 1 ? QString::number(value.toInt()) : QString();
        showComboText(combo, text);
        combo->setEnabled(true);
    } else {
        showComboText(combo, QString());
        combo->setEnabled(status == C::Ninched);
    }
    return true;
}

void StateSync::updateFontCombos()
{
    if (!updateCombo(QStringLiteral("FontCombo"), C::GetFontName))
        return;
    if (!updateCombo(QStringLiteral("FontSizeCombo"), C::GetFontSize))
        return;
    updateCombo(QStringLiteral("StyleCombo"), C::GetBlockFmt);
}

void StateSync::refresh(HtmlEditor *raising)
{
    // Commands follow the active window; the style text and the view switches follow the
    // window that raised the change.
    HtmlEditor *active = activeEditor();
    SourceEditor *source = activeSource();
    if (source) {
        // The source view has no fonts or paragraph formats to show.
        for (const char *name : {"StyleCombo", "FontCombo", "FontSizeCombo"})
            if (QComboBox *combo = m_host->combo(QString::fromLatin1(name))) {
                showComboText(combo, QString());
                combo->setEnabled(false);
            }
    } else {
        updateFontCombos();
        if (raising && C::isEnabled(raising->queryStatus(C::GetBlockFmt)))
            if (QComboBox *style = m_host->combo(QStringLiteral("StyleCombo")))
                showComboText(style, raising->execCommand(C::GetBlockFmt).toString());
    }
    m_commands->refresh(active, raising, source);
}

} // namespace tesmyr
