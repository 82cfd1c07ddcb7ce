/*
 * Turns the bridge's asynchronous signals into calls that wait for a reply. A call records its
 * number as open, emits the request and processes events until accept() files the answer, the
 * layer goes away or time runs out. Because events run meanwhile, calls can nest and the channel
 * itself may be destroyed during a wait.
 */
#include "components/EditorChannel.h"

#include "components/EditorBridge.h"
#include "core/EventWait.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace tesmyr {

EditorChannel::EditorChannel(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("EditorChannel"));
    m_bridge = new EditorBridge(this);
    connect(m_bridge, &EditorBridge::responded, this, &EditorChannel::accept);
}

void EditorChannel::accept(int id, const QJsonValue &answer)
{
    auto open = m_open.find(id);
    // Nobody waits for it any more (or it was never asked): keeping it would keep it for ever.
    // The state it brings is still the page's newest, and the page pushes no other for it.
    if (open == m_open.end() || open->has_value()) {
        const QJsonObject reply = answer.toObject();
        if (reply.contains(QLatin1String("state")))
            m_bridge->notifyState(reply.value(QLatin1String("state")).toObject());
        return;
    }
    *open = answer;
}

void EditorChannel::send(EditorOperation operation, const QJsonObject &arguments)
{
    // Number 0 is never open, as numbering starts at 1, so any answer to it takes the unawaited
    // path in accept(), which still passes its state on.
    if (m_layerReady)
        emit m_bridge->request(0, EditorProtocol::operationName(operation), arguments);
}

EditorReply EditorChannel::call(EditorOperation operation, const QJsonObject &arguments, int timeoutMs)
{
    if (!m_layerReady)
        return {EditorReply::NoPage, QJsonValue::Undefined, QStringLiteral("no page is ready"), {}};
    // Taken for this request alone: those made while it waits are not this one's.
    const bool quiet = std::exchange(m_quiet, false);
    // Puts the quiet flag back on every return path. The guarded pointer covers a channel deleted
    // during the wait.
    struct Restore {
        QPointer<EditorChannel> channel;
        bool quiet;
        ~Restore() { if (channel) channel->m_quiet = quiet; }
    } restore{this, quiet};
    const int id = m_nextRequest++;
    // Registered before the request goes out, so that accept() recognises even an immediate
    // answer.
    m_open.insert(id, std::nullopt);
    m_asked.insert(id, operation);
    emit m_bridge->request(id, EditorProtocol::operationName(operation), arguments);

    QPointer<EditorChannel> self(this);
    waitForEvents([&] { return !self || !m_layerReady || m_open.value(id).has_value(); }, timeoutMs);
    // Members must not be touched once the channel is gone, so this check comes before anything
    // else.
    if (!self)
        return {EditorReply::NoPage, QJsonValue::Undefined, QStringLiteral("the editor went away"), {}};

    // Taking the entry closes the request, and a later answer then finds nothing open. An answer
    // that did arrive is used even if the layer has since gone.
    const std::optional<QJsonValue> answer = m_open.take(id);
    m_asked.remove(id);
    if (!answer) {
        if (!m_layerReady)
            return {EditorReply::NoPage, QJsonValue::Undefined, QStringLiteral("the page was replaced"), {}};
        QStringList around;
        // This request was removed above, so only others are listed. One marked as answered has
        // its reply but cannot return until the calls nested inside it finish.
        for (auto it = m_asked.cbegin(); it != m_asked.cend(); ++it)
            around << QStringLiteral("%1 #%2%3").arg(EditorProtocol::operationName(it.value())).arg(it.key())
                          .arg(m_open.value(it.key()).has_value() ? QStringLiteral(" (answered)") : QString());
        qWarning().noquote() << "editor operation" << EditorProtocol::operationName(operation) << '#' << id
                             << "timed out; requests still open around it:"
                             << (around.isEmpty() ? QStringLiteral("none") : around.join(QStringLiteral(", ")));
        return fail(operation, EditorReply::TimedOut,
                    QStringLiteral("no answer within %1 ms").arg(timeoutMs), quiet);
    }
    // An error takes precedence over a value, and a reply with neither counts as failed.
    const QJsonObject reply = answer->toObject();
    EditorReply result;
    if (reply.contains(QLatin1String("error")))
        result = fail(operation, EditorReply::Failed, reply.value(QLatin1String("error")).toString(), quiet);
    else if (!reply.contains(QLatin1String("value")))
        result = fail(operation, EditorReply::Failed, QStringLiteral("the answer carries no value"), quiet);
    else
        result = {EditorReply::Answered, reply.value(QLatin1String("value")), {}, {}};
    // An operation that failed halfway may still have moved the state.
    if (reply.contains(QLatin1String("state")))
        result.state = reply.value(QLatin1String("state")).toObject();
    return result;
}

EditorReply EditorChannel::fail(EditorOperation operation, EditorReply::Status status, const QString &reason,
                                bool quiet)
{
    const QString name = EditorProtocol::operationName(operation);
    qWarning().noquote() << "editor operation" << name << "failed:" << reason;
    // Quiet silences only the signal; the warning is logged regardless.
    if (!quiet)
        emit operationFailed(name, reason);
    return {status, QJsonValue::Undefined, reason, {}};
}

} // namespace tesmyr
