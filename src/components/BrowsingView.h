#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace tesmyr {

// A plain web view for browsing, where pages run as they would in any browser (unlike the
// visual editor's pages) but may not open windows of their own.
class BrowsingView : public QWidget
{
    Q_OBJECT
public:
    explicit BrowsingView(QWidget *parent = nullptr);
    ~BrowsingView() override;

    void load(const QUrl &url);
    // Shows `content` (of the MIME type `mimeType`) as if it had been loaded from `address`:
    // its relative addresses resolve against it. It is handed over as data, never as script.
    void setContent(const QByteArray &content, const QString &mimeType, const QUrl &address);
    // Content up to this size goes to the engine as data; larger content is served from memory.
    static constexpr qsizetype largestDataContent = 1536 * 1024;
    void back();
    void forward();
    void reload();
    void stop();
    QUrl url() const;
    QString title() const;

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString &title);

private:
    QWebEngineView *m_view;
    // The address under which this view serves content too large for data, if it does.
    QUrl m_servedPage;
    // The address that page stands for, which the view reports as its own while showing it.
    QUrl m_servedAddress;
};

} // namespace tesmyr
