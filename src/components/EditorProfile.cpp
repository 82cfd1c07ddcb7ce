#include "components/EditorProfile.h"

#include "components/EditorProtocol.h"
#include "components/PageFiles.h"
#include "components/PageSchemeHandler.h"
#include "components/PageStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace tesmyr {

namespace {

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// What an edited page may fetch: what it shows (images, style sheets, fonts) as a browser
// would, and nothing that would run or show another document inside the editor (frames,
// objects, embeds), fetch ahead (prefetch), or report to anyone (pings, workers).
class EditorRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypeWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
            info.block(true);
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            break;
        default:
            // What a page written among the page files refers to by a relative address is
            // fetched from where it really is, next to the page's own file.
            if (const QUrl real = PageFiles::instance().realAddress(info.requestUrl()); real != info.requestUrl())
                info.redirect(real);
            break;
        }
    }
};

} // namespace

QString EditorProfile::layerSource()
{
    static const QString composed = [] {
        // One function scope around our files keeps their names out of the world's globals.
        QString source = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        source += QStringLiteral("\n(function () {\n'use strict';\n");
        // The protocol tables come first: the layer takes its operations and codes from them.
        source += EditorProtocol::layerSource();
        for (const char *file : {"history.js", "state.js", "page.js", "blocks.js", "inline.js", "commands.js", "tables.js", "positioning.js", "details.js", "editor.js"})
            source += readResource(QStringLiteral(":/editor/") + QLatin1String(file)) + QLatin1Char('\n');
        source += QStringLiteral("})();\n");
        return source;
    }();
    return composed;
}

QWebEngineProfile *EditorProfile::instance()
{
    static QWebEngineProfile *profile = nullptr;
    if (profile)
        return profile;
    // The pages share one renderer process instead of taking one each: a process costs its
    // own copy of the engine's heaps, and ten documents would hold ten. Should it end, each
    // editor of a page it held tells of the loss and shows its page again. The engine reads
    // this as it starts, which is when the first profile is made.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--renderer-process-limit")) {
        flags += " --renderer-process-limit=1";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
    // Off the record: nothing of an edited page is cached on disk.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->installUrlSchemeHandler(PageStore::scheme(), new PageSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new EditorRequestFilter(profile));

    QWebEngineSettings *settings = profile->settings();
    // Page scripts never run in an editor; our layer lives in the isolated application world,
    // which this switch does not reach.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Only our layer can use these: the editor's cut, copy and paste run through it.
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    QWebEngineScript layer;
    layer.setName(QStringLiteral("tesmyr-editing-layer"));
    layer.setWorldId(QWebEngineScript::ApplicationWorld);
    layer.setInjectionPoint(QWebEngineScript::DocumentReady);
    layer.setRunsOnSubFrames(false);
    layer.setSourceCode(layerSource());
    profile->scripts()->insert(layer);
    return profile;
}

} // namespace tesmyr
