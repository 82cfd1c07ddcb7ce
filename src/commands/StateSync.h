#pragma once

#include <QObject>

class QComboBox;

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class HtmlEditor;

// Keeps the toolbar buttons and the three combo boxes in step with the active document's
// visual editor: after every DisplayChanged every command's status is read again.
class StateSync : public QObject
{
    Q_OBJECT
public:
    StateSync(DocumentHost *host, DocumentRegistry *registry, QObject *parent = nullptr);

    // The whole refresh, for a DisplayChanged raised by `raising`.
    void refresh(HtmlEditor *raising);

    void updateToolbarButton1(const QString &key, int code);
    void updateToolbarButton2(const QString &key, int code);
    void updateToolbarButton3(const QString &key, int code);
    void updateToolbarButton11(const QString &key, const QString &identifier);
    void updateFontCombos();

    // Writes a combo's text without running its command, and only when it changes.
    static void showComboText(QComboBox *combo, const QString &text);

private:
    HtmlEditor *activeEditor() const;
    void updateEnabledOnly(const QString &toolbar, const QString &key, int code);
    bool updateCombo(const QString &name, int code);

    DocumentHost *m_host;
};

} // namespace tesmyr
