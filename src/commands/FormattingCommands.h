#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <optional>

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class DocumentWindow;
class HtmlEditor;

// The formatting toolbar and its three combo boxes: each button sends one command to the
// active visual editor and shows its own pressed state at once.
class FormattingCommands : public QObject
{
    Q_OBJECT
public:
    using ColorChooser = std::function<std::optional<QColor>()>;

    FormattingCommands(DocumentHost *host, DocumentRegistry *registry, std::function<void()> refreshTree,
                       QObject *parent = nullptr);

    void onButton(const QString &key);
    void execAndUpdateToolbarButton1(const QString &key, int code);
    void execAndUpdateToolbarButton11(const QString &key, const QString &identifier);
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
    std::function<void()> m_refreshTree;
    ColorChooser m_chooseColor;
};

} // namespace tesmyr
