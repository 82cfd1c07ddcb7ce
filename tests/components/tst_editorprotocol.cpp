/*
 * Checks that the C++ table of editor operations and commands, the channel that carries requests,
 * and the layer in the page agree on one protocol. The table tests need no page: they change one
 * thing in a report built from the table and compare the text of the differences. The channel
 * tests connect a lambda to the bridge's request signal in place of the layer, so that an answer,
 * a timeout or a lost page can be produced at will. The last two tests load a page into a shown
 * HtmlEditor and wait until it is ready before they ask anything of its layer.
 */
#include "components/EditorBridge.h"
#include "components/EditorChannel.h"
#include "components/EditorProtocol.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <memory>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// A report of a layer that has exactly the table's handlers.
QJsonObject agreeingReport()
{
    QJsonArray operations;
    // Reading the rows at run time keeps this report in step with the table, so a new row does not
    // disturb the cases that start from it.
    for (const auto &row : EditorProtocol::operations())
        operations.append(QLatin1String(row.name));
    QJsonObject commands;
    for (const auto &row : EditorProtocol::commands())
        commands.insert(QLatin1String(row.name), int(row.code));
    return {{QStringLiteral("operations"), operations},
            {QStringLiteral("commands"), commands},
            {QStringLiteral("pageCommands"), QJsonArray::fromStringList(EditorProtocol::pageCommands())}};
}

// How the stand-in layer of a channel test treats a request.
enum class Layer { Answers, Silent, LeavesThePage, Absent };

} // namespace

// QTest passes column values through the metatype system, which this makes Layer known to. The
// macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Layer)

class TestEditorProtocol : public QObject
{
    Q_OBJECT
private slots:
    // --- The table ------------------------------------------------------------------------

    void everyOperationHasOneRow()
    {
        QSet<QString> names;
        // The loop visits enum values from 0 up to this one, so it relies on PageExecCommand being
        // the last operation and on the values having no gaps.
        const int last = int(EditorOperation::PageExecCommand);
        for (int op = 0; op <= last; ++op) {
            int rows = 0;
            for (const auto &row : EditorProtocol::operations())
                rows += int(row.operation) == op ? 1 : 0;
            QVERIFY2(rows == 1, qPrintable(QStringLiteral("operation %1 has %2 rows").arg(op).arg(rows)));
            names.insert(EditorProtocol::operationName(EditorOperation(op)));
        }
        // Names are gathered in a set, so two operations sharing a name would leave it smaller
        // than the table. A row for an operation beyond the loop's range would also make the sizes
        // differ.
        QCOMPARE(names.size(), EditorProtocol::operations().size());
        QSet<int> codes;
        QSet<QString> commandNames;
        for (const auto &row : EditorProtocol::commands()) {
            codes.insert(row.code);
            commandNames.insert(QLatin1String(row.name));
        }
        // A repeated code or name collapses in its set. Both must be unique because the report is
        // keyed by name and the editor's statuses are looked up by code.
        QCOMPARE(codes.size(), EditorProtocol::commands().size());
        QCOMPARE(commandNames.size(), EditorProtocol::commands().size());
    }

    void differences_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QJsonValue>("code"); // of an added or changed command
        QTest::addColumn<QStringList>("expected");

        const QString ops = QStringLiteral("operations");
        const QString cmds = QStringLiteral("commands");
        const QString page = QStringLiteral("pageCommands");
        QTest::newRow("agreeing") << ops << QString() << QString() << QJsonValue() << QStringList();
        QTest::newRow("operation only in the table")
            << ops << "serialize" << QString() << QJsonValue()
            << QStringList{"operation serialize has no handler in the layer"};
        QTest::newRow("operation only in the layer")
            << ops << QString() << "frobnicate" << QJsonValue()
            << QStringList{"operation frobnicate is handled by the layer but not in the table"};
        QTest::newRow("command only in the table")
            << cmds << "Bold" << QString() << QJsonValue() << QStringList{"command Bold has no handler in the layer"};
        // The code is null here, and the expected line is still the one about the missing table
        // entry, with no word about codes.
        QTest::newRow("command only in the layer")
            << cmds << QString() << "Frobnicate" << QJsonValue(QJsonValue::Null)
            << QStringList{"command Frobnicate is handled by the layer but not in the table"};
        QTest::newRow("command under another code")
            << cmds << QString() << "Bold" << QJsonValue(4999)
            << QStringList{"command Bold has code 5000 in the table but 4999 in the layer"};
        QTest::newRow("page command only in the table")
            << page << "superscript" << QString() << QJsonValue()
            << QStringList{"page command superscript has no handler in the layer"};
        QTest::newRow("page command only in the layer")
            << page << QString() << "insertHorizontalRule" << QJsonValue()
            << QStringList{"page command insertHorizontalRule is handled by the layer but not in the table"};
    }

    void differences()
    {
        QFETCH(QString, section);
        QFETCH(QString, remove);
        QFETCH(QString, add);
        QFETCH(QJsonValue, code);
        QFETCH(QStringList, expected);
        QJsonObject report = agreeingReport();
        // Commands form an object from name to code, while the other two sections are plain arrays
        // of names, hence the two ways of editing them.
        if (section == QLatin1String("commands")) {
            QJsonObject commands = report.value(section).toObject();
            commands.remove(remove);
            // Inserting an existing key replaces its value. Adding Bold with 4999 therefore
            // changes its code and yields the line with 5000 against 4999, not a second entry.
            if (!add.isEmpty())
                commands.insert(add, code);
            report.insert(section, commands);
        } else {
            // The detour through a variant list gives removal by value, which QJsonArray does not
            // offer.
            QVariantList names = report.value(section).toArray().toVariantList();
            names.removeAll(remove);
            if (!add.isEmpty())
                names << add;
            report.insert(section, QJsonArray::fromVariantList(names));
        }
        // The whole list is compared, so one deviation must give exactly one line, and an
        // untouched report none.
        QCOMPARE(EditorProtocol::differences(report), expected);
    }

    // --- Requests and answers -------------------------------------------------------------

    void replies_data()
    {
        QTest::addColumn<Layer>("layer");
        QTest::addColumn<QJsonObject>("answer");
        // Kept as an int so that the status enum needs no metatype of its own.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("reason"); // reported through operationFailed; empty: none

        const auto answer = [](const QJsonValue &value) { return QJsonObject{{QStringLiteral("value"), value}}; };
        // False and null count as answers because the value key is present; the empty object
        // further down fails because it is not.
        QTest::newRow("false is an answer") << Layer::Answers << answer(false) << int(EditorReply::Answered)
                                            << QJsonValue(false) << QString();
        QTest::newRow("null is an answer") << Layer::Answers << answer(QJsonValue::Null) << int(EditorReply::Answered)
                                           << QJsonValue(QJsonValue::Null) << QString();
        // A reply without a value is expected to hold Undefined, which QJsonValue keeps distinct
        // from Null, so a failure cannot pass for a null answer.
        QTest::newRow("the layer's error")
            << Layer::Answers << QJsonObject{{QStringLiteral("error"), QStringLiteral("element 7 is not in the page")}}
            << int(EditorReply::Failed) << QJsonValue(QJsonValue::Undefined) << "element 7 is not in the page";
        QTest::newRow("an answer without a value") << Layer::Answers << QJsonObject() << int(EditorReply::Failed)
                                                   << QJsonValue(QJsonValue::Undefined)
                                                   << "the answer carries no value";
        QTest::newRow("no answer in time") << Layer::Silent << QJsonObject() << int(EditorReply::TimedOut)
                                           << QJsonValue(QJsonValue::Undefined) << "no answer within 0 ms";
        // Losing the page is reported through the status alone: the empty reason means that
        // neither a warning nor operationFailed is expected.
        QTest::newRow("page replaced while waiting") << Layer::LeavesThePage << QJsonObject()
                                                     << int(EditorReply::NoPage)
                                                     << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("no page") << Layer::Absent << QJsonObject() << int(EditorReply::NoPage)
                                 << QJsonValue(QJsonValue::Undefined) << QString();
    }

    void replies()
    {
        QFETCH(Layer, layer);
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QJsonValue, value);
        QFETCH(QString, reason);
        EditorChannel channel;
        channel.setLayerReady(layer != Layer::Absent);
        int requests = 0;
        // Sender and receiver share a thread, so the lambda runs inside the emission. The channel
        // has to accept an answer, or the loss of the layer, before call() has returned.
        connect(channel.bridge(), &EditorBridge::request, this,
                [&](int id, const QString &operation, const QJsonObject &) {
                    ++requests;
                    QCOMPARE(operation, QStringLiteral("getAttribute"));
                    if (layer == Layer::Answers)
                        channel.bridge()->respond(id, answer);
                    else if (layer == Layer::LeavesThePage)
                        channel.setLayerReady(false);
                });
        QSignalSpy failed(&channel, &EditorChannel::operationFailed);
        // The warning has to be announced before the call that causes it, and QTest fails the case
        // if it never arrives. Escaping makes the reason match literally.
        if (!reason.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("getAttribute failed: ")
                                                                  + QRegularExpression::escape(reason)));
        // Zero lets the silent layer time out at once and appears in the expected reason as "0
        // ms". The other layers settle the call without using up the long limit.
        const int timeout = layer == Layer::Silent ? 0 : 10000;
        const EditorReply reply = channel.call(EditorOperation::GetAttribute, {}, timeout);
        QCOMPARE(int(reply.status), status);
        QCOMPARE(reply.value, value);
        // Without a layer the request must not even be emitted.
        QCOMPARE(requests, layer == Layer::Absent ? 0 : 1);
        if (reason.isEmpty()) {
            QCOMPARE(failed.count(), 0);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first(), QVariantList({QStringLiteral("getAttribute"), reason}));
            QCOMPARE(reply.reason, reason);
        }
        // However the call ended, its entry must be gone, or a late answer could still find it.
        QCOMPARE(channel.openRequests(), 0);
    }

    void answersLaterThanTheirTimeAreDropped()
    {
        EditorChannel channel;
        channel.setLayerReady(true);
        QList<int> ids;
        // Off for the first call, so that it times out and leaves its id behind; switched on later
        // for the call that should succeed.
        bool answering = false;
        connect(channel.bridge(), &EditorBridge::request, this, [&](int id, const QString &, const QJsonObject &) {
            ids << id;
            if (answering)
                channel.bridge()->respond(id, QJsonObject{{QStringLiteral("value"), QStringLiteral("fresh")},
                                                          {QStringLiteral("state"), QJsonObject()}});
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("serialize failed: no answer")));
        QCOMPARE(channel.call(EditorOperation::Serialize, {}, 0).status, EditorReply::TimedOut);
        QCOMPARE(ids.size(), 1);

        // The answer comes after all, and so does one to a request never made.
        const QJsonObject stale{{QStringLiteral("value"), QStringLiteral("stale")},
                                {QStringLiteral("state"), QJsonObject{{QStringLiteral("seq"), 99}}}};
        // The first id belonged to a call that has already returned, the second was never given
        // out. Both must be ignored without disturbing the channel.
        channel.bridge()->respond(ids.first(), stale);
        channel.bridge()->respond(ids.first() + 1000, stale);
        QCOMPARE(channel.openRequests(), 0);

        answering = true;
        const EditorReply next = channel.call(EditorOperation::Serialize);
        QCOMPARE(next.status, EditorReply::Answered);
        QCOMPARE(next.value.toString(), QStringLiteral("fresh"));
        // An empty state object still counts as sent, so presence is checked before content. Had
        // the stale answer been kept, seq 99 would show up here.
        QVERIFY(next.state);
        QVERIFY(next.state->isEmpty()); // its own state, not the stale one
        QCOMPARE(channel.openRequests(), 0);
    }

    // --- The layer itself -----------------------------------------------------------------

    void layerAgreesWithTheTable()
    {
        std::unique_ptr<HtmlEditor> editor(newShownEditor());
        QVERIFY(editor);
        auto *bridge = editor->findChild<EditorBridge *>();
        QVERIFY(bridge);
        // The spy must exist before the document is set, or the signal could be missed.
        QSignalSpy ready(bridge, &EditorBridge::ready);
        editor->setDocumentHtml(pageHtml(QStringLiteral("<p>x</p>")));
        QVERIFY(editor->waitUntilReady(30000));
        QCOMPARE(ready.count(), 1);
        // The second argument of ready is the layer's own report, in the same shape as
        // agreeingReport() builds.
        const QStringList differences = EditorProtocol::differences(ready.first().at(1).toJsonObject());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        // The state push walks the same entries: every code has a status.
        for (const auto &row : EditorProtocol::commands())
            QVERIFY2(editor->state().statuses.contains(row.code), row.name);
        for (const QString &identifier : EditorProtocol::pageCommands())
            QVERIFY2(editor->state().pageCommands.contains(identifier), qPrintable(identifier));
    }

    void pageAnswerAfterItsTimeIsDropped()
    {
        std::unique_ptr<HtmlEditor> editor(newShownEditor());
        QVERIFY(editor);
        const QString html = pageHtml(QStringLiteral("<p>late</p>"));
        editor->setDocumentHtml(html);
        QVERIFY(editor->waitUntilReady(30000));
        auto *channel = editor->findChild<EditorChannel *>();
        QVERIFY(channel);
        // Counts the answers coming from the page, including one that arrives after its call has
        // given up.
        QSignalSpy answers(channel->bridge(), &EditorBridge::responded);
        QSignalSpy failed(editor.get(), &HtmlEditor::operationFailed);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("serialize failed: no answer")));
        QCOMPARE(editor->documentHtml(0), QString());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("serialize"));
        // Runs the event loop until the late answer has really come in. Otherwise the next request
        // could be sent first and the drop would go untested.
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(channel->openRequests(), 0);
        // The new request must return the document itself, and the failure count must stay at one,
        // so the late answer neither served this call nor reported a second failure.
        QCOMPARE(editor->documentHtml(), html);
        QCOMPARE(failed.count(), 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included after the class
// definition.
TESMYR_TEST_MAIN(TestEditorProtocol)
#include "tst_editorprotocol.moc"
