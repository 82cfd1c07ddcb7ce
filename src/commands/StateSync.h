#pragma once

#include <QObject>

class QComboBox;

namespace tesmyr {

class CommandSet;
class DocumentHost;
class DocumentRegistry;
class HtmlEditor;
class SourceEditor;

// Keeps the commands and the three combo boxes in step with the active document's visual
// editor: after every DisplayChanged every command's status is read again.
class StateSync : public QObject
{
    Q_OBJECT
public:
    StateSync(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
              QObject *parent = nullptr);

    // The whole refresh, for a DisplayChanged raised by `raising`.
    void refresh(HtmlEditor *raising);
    void updateFontCombos();

    // Writes a combo's text without running its command, and only when it changes.
    static void showComboText(QComboBox *combo, const QString &text);

private:
    HtmlEditor *activeEditor() const;
    bool updateCombo(const QString &name, int code);

    // The active document's source editor while its source view is in use; else null.
    SourceEditor *activeSource() const;

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    CommandSet *m_commands;
};

} // namespace tesmyr
