#pragma once

#include "components/EditorProtocol.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

#include <optional>

namespace tesmyr {

class EditorBridge;

// How a request to the editing layer ended. Only an answered request has a value; a failed
// one carries the layer's reason, so a failure never passes for a `false` answer.
struct EditorReply
{
    enum Status {
        Answered,
        Failed,   // the layer could not carry the operation out
        TimedOut, // no answer in time; one arriving later is dropped
        NoPage,   // no ready layer to ask, or the page was replaced while waiting
    };

    Status status = NoPage;
    // Undefined unless answered, so that toVariant() gives an invalid variant.
    QJsonValue value{QJsonValue::Undefined};
    QString reason;
    // The state after the operation, for operations that change it.
    std::optional<QJsonObject> state;

    bool isAnswered() const { return status == Answered; }
};

// Requests to the editing layer and their answers, over the bridge the layer reaches through
// the web channel. Requests are numbered; an answer counts only while its request is still
// waiting for it, so one that comes after its request gave up is dropped.
class EditorChannel : public QObject
{
    Q_OBJECT
public:
    explicit EditorChannel(QObject *parent = nullptr);

    EditorBridge *bridge() const { return m_bridge; }

    bool isLayerReady() const { return m_layerReady; }
    // Requests still waiting when the layer goes away end as NoPage.
    void setLayerReady(bool ready) { m_layerReady = ready; }

    // Sends a request and waits for its answer, processing events, at most `timeoutMs`.
    // Failures and time-outs are logged and reported through operationFailed.
    EditorReply call(EditorOperation operation, const QJsonObject &arguments = {},
                     int timeoutMs = 10000);
    // Sends a request nobody waits for.
    void send(EditorOperation operation, const QJsonObject &arguments = {});

    // Requests waiting for their answer, or holding one not yet taken.
    int openRequests() const { return int(m_open.size()); }

    // While set, the failures of the requests made are logged but not reported through
    // operationFailed: for background work that tries again by itself. Requests made from the
    // events handled while such a request waits are reported as usual.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }

signals:
    void operationFailed(const QString &operation, const QString &reason);

private:
    void accept(int id, const QJsonValue &answer);
    EditorReply fail(EditorOperation operation, EditorReply::Status status, const QString &reason, bool quiet);

    EditorBridge *m_bridge = nullptr;
    bool m_layerReady = false;
    bool m_quiet = false;
    int m_nextRequest = 1;
    QHash<int, std::optional<QJsonValue>> m_open;
    // What each request still waiting asked for: a request that times out names the ones it
    // waited inside of, for finding what held the page up.
    QHash<int, EditorOperation> m_asked;
};

} // namespace tesmyr
