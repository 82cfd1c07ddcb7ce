/*
 * Serves registered pages over HTTP to tests, driven wholly by socket signals. A new connection is
 * wired to readRequest(), which waits for a complete header, takes the method and path from it and
 * passes them to answer(). That looks the path up and sends the page through writeResponse(), at
 * once or from a timer, and the connection is then closed. A property on the socket marks it as
 * answered, so each connection gets one response at most.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace tesmyr::test {

namespace {

// Browsers send a few kilobytes of headers at most; anything larger is not a request we serve.
constexpr qint64 maxRequestHeaderSize = 64 * 1024;

const char *const answeredProperty = "tesmyrAnswered";

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Error";
    }
}

void writeResponse(QTcpSocket *socket, int status, const QByteArray &contentType,
                   const QByteArray &body, bool withBody)
{
    // A delayed answer can come due while the connection is already closing.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Content-Length gives the full body size even when the body is left out, as a HEAD answer
    // should.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) +
                          "\r\nContent-Type: " + contentType +
                          "\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (withBody)
        response += body;
    socket->write(response);
    // Closing waits until the bytes queued by write() have been sent.
    socket->disconnectFromHost();
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::acceptConnections);
    // Port 0 lets the system pick a free port, so tests running side by side don't collide. On
    // failure isListening() stays false.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qWarning("LocalHttpServer: cannot listen: %s", qPrintable(m_server.errorString()));
}

// Open connections are children of the QTcpServer member and go with it, taking any pending
// slow answer (a timer bound to its socket) along; nothing outlives the server.
LocalHttpServer::~LocalHttpServer()
{
    m_server.close();
}

bool LocalHttpServer::isListening() const
{
    return m_server.isListening();
}

quint16 LocalHttpServer::port() const
{
    return m_server.serverPort();
}

void LocalHttpServer::addPage(const QString &path, const QByteArray &body,
                              const QByteArray &contentType)
{
    // Adding a path again replaces its page but keeps its request count.
    m_pages.insert(path, Page{body, contentType, 0});
}

void LocalHttpServer::addSlowPage(const QString &path, const QByteArray &body, int delayMs,
                                  const QByteArray &contentType)
{
    m_pages.insert(path, Page{body, contentType, delayMs});
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

int LocalHttpServer::requestCount(const QString &path) const
{
    // A path never requested gives 0.
    return m_requestCounts.value(path);
}

void LocalHttpServer::acceptConnections()
{
    // One newConnection signal can stand for several waiting connections, so take them until none
    // is left.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before the connections above were made.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

// Runs again whenever more bytes arrive, and starts over from the unread data each time. For "GET
// /a?x=1 HTTP/1.1" it ends up calling answer() with "GET" and "/a".
void LocalHttpServer::readRequest(QTcpSocket *socket)
{
    // Anything sent after the first request is read and dropped.
    if (socket->property(answeredProperty).toBool()) {
        socket->readAll();
        return;
    }
    // Leave the bytes in the socket until the whole header is there, so no buffer of our own.
    const QByteArray pending = socket->peek(socket->bytesAvailable());
    const qsizetype headerEnd = pending.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // The size check applies only while the end of the header is still missing.
        if (pending.size() > maxRequestHeaderSize) {
            socket->setProperty(answeredProperty, true);
            writeResponse(socket, 400, "text/plain", "Bad Request", true);
        }
        return;
    }
    socket->setProperty(answeredProperty, true);
    // The 4 takes in the blank line "\r\n\r\n" that ends the header.
    const QByteArray header = socket->read(headerEnd + 4);

    const QList<QByteArray> requestLine = header.left(header.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        writeResponse(socket, 400, "text/plain", "Bad Request", true);
        return;
    }
    QByteArray target = requestLine.at(1);
    const qsizetype queryStart = target.indexOf('?');
    // Pages and counts are keyed by path without the query. Percent escapes are not decoded, so a
    // page must be registered as it appears in the request.
    if (queryStart >= 0)
        target.truncate(queryStart);
    answer(socket, requestLine.at(0), QString::fromUtf8(target));
}

void LocalHttpServer::answer(QTcpSocket *socket, const QByteArray &method, const QString &path)
{
    if (method != "GET" && method != "HEAD") {
        writeResponse(socket, 405, "text/plain", "Method Not Allowed", true);
        return;
    }
    const bool withBody = method == "GET";
    const auto page = m_pages.constFind(path);
    if (page == m_pages.constEnd()) {
        writeResponse(socket, 404, "text/html; charset=utf-8",
                      "<html><head><title>Not Found</title></head><body>Not Found</body></html>",
                      withBody);
        return;
    }
    // Counted before any delay, so a test can see that a slow page was requested while its answer
    // is pending. Paths that get a 404 are not counted.
    ++m_requestCounts[path];
    // For a later answer the lambda keeps its own copies of type and body, since the iterator may
    // not survive a page being added meanwhile.
    if (page->delayMs <= 0) {
        writeResponse(socket, 200, page->contentType, page->body, withBody);
        return;
    }
    // Bound to the socket: if the client gives up first, the socket and this answer both go.
    QTimer::singleShot(page->delayMs, socket,
                       [socket, contentType = page->contentType, body = page->body, withBody] {
                           writeResponse(socket, 200, contentType, body, withBody);
                       });
}

} // namespace tesmyr::test
