#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <optional>

namespace tesmyr {

class CommandSet;
class DocumentHost;
class DocumentRegistry;
class DocumentWindow;
class HtmlEditor;

// The colour commands and the three combo boxes of the formatting toolbar (its other buttons
// are rows of the command table).
class FormattingCommands : public QObject
{
    Q_OBJECT
public:
    using ColorChooser = std::function<std::optional<QColor>()>;

    FormattingCommands(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                       std::function<void()> refreshTree, QObject *parent = nullptr);

    void colorCommand(int code);
    // Replaces the colour dialog, for tests and for callers that know the colour.
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    // A colour in blue-green-red layout (red in the low byte) as "#RRGGBB".
    static QString getHtmlColor(quint32 value);
    static quint32 bgrOf(const QColor &color);

    void onStyleChosen(int index);
    void onFontChosen(int index);
    void onFontSizeChosen(int index);
    void onDocumentCompleted(DocumentWindow *window);

private:
    HtmlEditor *activeEditor() const;

    DocumentHost *m_host;
    CommandSet *m_commands;
    std::function<void()> m_refreshTree;
    ColorChooser m_chooseColor;
};

} // namespace tesmyr
