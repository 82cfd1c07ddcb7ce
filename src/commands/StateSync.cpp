#include "commands/StateSync.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace tesmyr {

namespace C = EditCommand;

namespace {

struct ButtonCommand
{
    const char *key;
    int code;
};

const ButtonCommand formattingButtons[] = {
    {"Bold", C::Bold},          {"Italic", C::Italic},        {"Underline", C::Underline},
    {"Numbers", C::OrderList},  {"Bullets", C::UnorderList},  {"Outdent", C::Outdent},
    {"Indent", C::Indent},      {"LeftJustify", C::JustifyLeft}, {"Center", C::JustifyCenter},
    {"RightJustify", C::JustifyRight},
};

const char *const pageCommandButtons[] = {"JustifyFull", "SuperScript", "SubScript", "StrikeThrough"};

const ButtonCommand colourButtons[] = {{"Color", C::SetForeColor}, {"BackColor", C::SetBackColor}};

const ButtonCommand standardButtons[] = {
    {"Undo", C::Undo},           {"Redo", C::Redo},   {"Copy", C::Copy},        {"Cut", C::Cut},
    {"Paste", C::Paste},         {"Hyperlink", C::Hyperlink}, {"Image", C::Image}, {"Table", C::InsertTable},
    {"Find", C::FindText},       {"Properties", C::Properties},
};

const ButtonCommand viewsButtons[] = {
    {"InsertRows", C::InsertRow},       {"InsertColumns", C::InsertCol},     {"InsertCells", C::InsertCell},
    {"DeleteCells", C::DeleteCells},    {"DeleteColumns", C::DeleteCols},    {"DeleteRows", C::DeleteRows},
    {"MergeCells", C::MergeCells},      {"SplitCells", C::SplitCell},        {"PositionAbsolutely", C::MakeAbsolute},
    {"BringForward", C::BringForward},  {"SendBackward", C::SendBackward},   {"BringToFront", C::BringToFront},
    {"SendToBack", C::SendToBack},      {"BringAboveText", C::BringAboveText}, {"SendBelowText", C::SendBelowText},
};

// Buttons that work on any open document, whatever its selection.
const char *const alwaysWithDocument[][2] = {
    {"Toolbar2", "Print"}, {"Toolbar2", "View"}, {"Toolbar2", "SpellCheck"},
    {"Toolbar3", "Refresh"}, {"Toolbar3", "Stop"},
};

void setPressed(QAction *button, bool pressed)
{
    button->setCheckable(true);
    button->setChecked(pressed);
}

} // namespace

StateSync::StateSync(DocumentHost *host, DocumentRegistry *registry, QObject *parent)
    : QObject(parent), m_host(host)
{
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        HtmlEditor *editor = window->htmlEditor();
        connect(editor, &HtmlEditor::displayChanged, this, [this, editor] { refresh(editor); });
    });
}

HtmlEditor *StateSync::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

void StateSync::updateToolbarButton1(const QString &key, int code)
{
    HtmlEditor *editor = activeEditor();
    QAction *button = m_host->toolbarButton(QStringLiteral("Toolbar1"), key);
    if (!editor || !button)
        return;
    const int status = editor->queryStatus(code);
    button->setEnabled(C::isEnabled(status));
    setPressed(button, status == C::Latched);
}

void StateSync::updateEnabledOnly(const QString &toolbar, const QString &key, int code)
{
    HtmlEditor *editor = activeEditor();
    QAction *button = m_host->toolbarButton(toolbar, key);
    if (!editor || !button)
        return;
    button->setEnabled(C::isEnabled(editor->queryStatus(code)));
}

void StateSync::updateToolbarButton2(const QString &key, int code)
{
    updateEnabledOnly(QStringLiteral("Toolbar2"), key, code);
}

void StateSync::updateToolbarButton3(const QString &key, int code)
{
    updateEnabledOnly(QStringLiteral("Toolbar3"), key, code);
}

void StateSync::updateToolbarButton11(const QString &key, const QString &identifier)
{
    QAction *button = m_host->toolbarButton(QStringLiteral("Toolbar1"), key);
    if (key.isEmpty() || identifier.isEmpty() || !button)
        return;
    HtmlEditor *editor = activeEditor();
    button->setEnabled(editor && editor->queryCommandEnabled(identifier));
    setPressed(button, editor && editor->queryCommandValue(identifier).toBool());
}

void StateSync::showComboText(QComboBox *combo, const QString &text)
{
    if (combo->currentText() == text)
        return;
    if (combo->isEditable()) {
        combo->lineEdit()->setText(text);
        return;
    }
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findText(text));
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
    for (const ButtonCommand &b : formattingButtons)
        updateToolbarButton1(QString::fromLatin1(b.key), b.code);
    for (const char *key : pageCommandButtons)
        updateToolbarButton11(QString::fromLatin1(key), QString::fromLatin1(key));
    for (const ButtonCommand &b : colourButtons)
        updateToolbarButton1(QString::fromLatin1(b.key), b.code);
    updateFontCombos();
    if (raising && C::isEnabled(raising->queryStatus(C::GetBlockFmt)))
        if (QComboBox *style = m_host->combo(QStringLiteral("StyleCombo")))
            showComboText(style, raising->execCommand(C::GetBlockFmt).toString());
    for (const ButtonCommand &b : standardButtons)
        updateToolbarButton2(QString::fromLatin1(b.key), b.code);
    if (raising) {
        if (QAction *borders = m_host->toolbarButton(QStringLiteral("Toolbar2"), QStringLiteral("ShowBorders")))
            setPressed(borders, raising->showBorders());
        if (QAction *details = m_host->toolbarButton(QStringLiteral("Toolbar2"), QStringLiteral("ShowAll")))
            setPressed(details, raising->showDetails());
    }
    for (const ButtonCommand &b : viewsButtons)
        updateToolbarButton3(QString::fromLatin1(b.key), b.code);
    const bool anyDocument = m_host->activeDocument() != nullptr;
    for (const auto &[toolbar, key] : alwaysWithDocument)
        if (QAction *button = m_host->toolbarButton(QString::fromLatin1(toolbar), QString::fromLatin1(key)))
            button->setEnabled(anyDocument);
}

} // namespace tesmyr
