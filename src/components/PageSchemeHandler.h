#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace tesmyr {

// Answers the page scheme: the page itself from the PageStore, anything else the page refers
// to (images, style sheets) from the local file with the same path.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

} // namespace tesmyr
