#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

namespace tesmyr {

// The one object the editing layer in the page can reach over the web channel. Requests go
// to the page as signal arguments and answers come back through slots: text from a page,
// a file or the user always travels as data, never as script source.
class EditorBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // To the page.
    void request(int id, const QString &operation, const QJsonObject &arguments);

    // To the editor.
    void responded(int id, const QJsonValue &result);
    void stateChanged(const QJsonObject &state);
    // A page's layer is ready; `handlers` names what it can do, for checking against the
    // protocol table.
    void ready(const QJsonObject &state, const QJsonObject &handlers);
    void mouseEvent(const QString &type, int x, int y);
    void contextMenuRequested(int x, int y);

public slots:
    void respond(int id, const QJsonValue &result) { emit responded(id, result); }
    void notifyState(const QJsonObject &state) { emit stateChanged(state); }
    void notifyReady(const QJsonObject &state, const QJsonObject &handlers) { emit ready(state, handlers); }
    void notifyMouse(const QString &type, int x, int y) { emit mouseEvent(type, x, y); }
    void notifyContextMenu(int x, int y) { emit contextMenuRequested(x, y); }
};

} // namespace tesmyr
