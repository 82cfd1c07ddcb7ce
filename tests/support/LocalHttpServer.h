#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tesmyr::test {

// A tiny HTTP/1.1 server on 127.0.0.1 for tests that need real pages without the internet.
// It runs on the test's own event loop (no threads), answers GET and HEAD with the registered
// pages, 404 for anything else, and closes every connection after one answer.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free port; the constructor already tried, this reports whether it worked.
    bool isListening() const;
    quint16 port() const;

    void addPage(const QString &path, const QByteArray &body,
                 const QByteArray &contentType = "text/html; charset=utf-8");
    // Answers only after delayMs, so a test can watch a load that is still in progress.
    void addSlowPage(const QString &path, const QByteArray &body, int delayMs,
                     const QByteArray &contentType = "text/html; charset=utf-8");

    QUrl url(const QString &path) const;

    // How many requests for this path were answered or are waiting to be answered.
    int requestCount(const QString &path) const;

private:
    struct Page {
        QByteArray body;
        QByteArray contentType;
        int delayMs = 0;
    };

    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &method, const QString &path);

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QHash<QString, int> m_requestCounts;
};

} // namespace tesmyr::test
