/*
 * Resolves each request in two steps: a stored page wins, and otherwise the URL's path is opened
 * as a local file, the job failing when that file is missing or cannot be read.
 */
#include "components/PageSchemeHandler.h"

#include "components/PageStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace tesmyr {

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    QByteArray html;
    QByteArray type;
    if (PageStore::instance().page(url, &html, &type)) {
        // With the job as its parent, the buffer outlives this call while the engine reads it, and
        // goes with the job.
        auto *buffer = new QBuffer(job);
        buffer->setData(html);
        job->reply(type, buffer);
        return;
    }
    const QString path = url.path();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(info).name().toLatin1();
    job->reply(mime, file);
}

} // namespace tesmyr
