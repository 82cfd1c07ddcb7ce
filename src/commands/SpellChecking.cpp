/*
 * Keeps the engine's spell checker in line with the preference and the active page. The command, a
 * changed preference, a newly activated document and a completed page all lead to update(), which
 * keeps no state of its own and works out the result afresh, so several calls in a row end in the
 * same setting.
 */
#include "commands/SpellChecking.h"

#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "components/SpellCheck.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/EditorPreferences.h"

#include <QLocale>

namespace tesmyr {

SpellChecking::SpellChecking(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                             QObject *parent)
    : QObject(parent), m_host(host)
{
    commands->setHandler(QStringLiteral("SpellCheck"), [this] { switchSpellCheck(); });
    // Queued: the page is asked for its language, which is not done from inside its events.
    connect(&EditorPreferences::current(), &EditorPreferences::changed, this, &SpellChecking::update,
            Qt::QueuedConnection);
    connect(registry, &DocumentRegistry::documentActivated, this, &SpellChecking::update,
            Qt::QueuedConnection);
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        connect(window->htmlEditor(), &HtmlEditor::documentComplete, this, &SpellChecking::update,
                Qt::QueuedConnection);
    });
}

void SpellChecking::switchSpellCheck()
{
    EditorPreferences &preferences = EditorPreferences::current();
    preferences.setSpellCheck(!preferences.spellCheck());
    // Sets the checker at once; an update queued by the preferences' signal would run only when
    // control is back in the event loop.
    update();
}

void SpellChecking::update()
{
    if (!EditorPreferences::current().spellCheck()) {
        SpellCheck::instance().apply({});
        return;
    }
    QString pageLanguage;
    const DocumentWindow *window = m_host->activeDocument();
    // Without a document, or while its editor is busy, the language stays empty and the system
    // locale is left to decide. The completed page then brings another update, which can read its
    // `lang`.
    if (HtmlEditor *editor = window ? window->htmlEditor() : nullptr; editor && !editor->isBusy())
        pageLanguage = editor->pageProperties().value(QStringLiteral("lang")).toString();
    SpellCheck::instance().apply(
        SpellCheck::chooseLanguage(pageLanguage, QLocale::system().name(), SpellCheck::languages()));
}

} // namespace tesmyr
