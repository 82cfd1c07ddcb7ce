#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace tesmyr {

class CommandSet;
class DocumentHost;
class DocumentRegistry;

// Inserts form fields and small pieces of markup at the selection of the active page. Each
// kind of field is numbered by a counter of its own, shared by every document and kept for
// the life of the program, so that the fields of one page get different names.
class InsertionCommands : public QObject
{
    Q_OBJECT
public:
    InsertionCommands(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                      QObject *parent = nullptr);

    // Advances the kind's counter and pastes its snippet (the command's id: "Textbox",
    // "Form", "mnuBreak", ...). A number is used up even when nothing could be pasted.
    void insert(const QString &id);
    // The snippet of a kind for number n; empty for an unknown kind.
    static QString snippet(const QString &id, int n);
    // The number the kind last gave out (0 when none yet).
    static int counter(const QString &id);

    // Pastes markup at the selection of the active document: into the page, or, while its
    // source view is shown, into the source text at the caret (the page is made afresh from
    // that text when the visual view comes back, so a paste into the hidden page would be
    // lost). False when there is no document or the page refused it (a control is selected).
    bool insertHtmlCode(const QString &html);

private:
    DocumentHost *m_host;
    DocumentRegistry *m_registry;
};

} // namespace tesmyr
