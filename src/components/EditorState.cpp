/*
 * Decodes the JSON object the editing layer sends into typed fields, then answers lookups on the
 * result. Decoding has no failure path: a missing or mistyped member falls back to a default, so a
 * partial object still gives a complete state. fromJson fills two hashes that the lookups read
 * later, and both sides must agree on the keys.
 */
#include "components/EditorState.h"

#include "components/EditCommand.h"
#include "components/EditorProtocol.h"

#include <QJsonArray>

namespace tesmyr {

namespace {

QString key(const char *name) { return QString::fromLatin1(name); }

// Missing members read as 0, and toInt takes whole numbers only, so 10.5 would read as 0 too. The
// last two are a size, not a corner: x 10 and w 30 cover columns 10 to 39.
QRect rectOf(const QJsonObject &json)
{
    return QRect(json.value(key("x")).toInt(), json.value(key("y")).toInt(), json.value(key("w")).toInt(),
                 json.value(key("h")).toInt());
}

} // namespace

EditorState EditorState::fromJson(const QJsonObject &json)
{
    EditorState state;
    state.seq = json.value(key("seq")).toInteger(-1);
    state.version = json.value(key("version")).toInteger(0);
    state.elementsVersion = json.value(key("elements")).toInteger(0);
    // The key's presence is tested so that an absent report stays without a value, distinct from a
    // report that lists no changes.
    if (json.contains(key("elementChanges")))
        state.elementChanges = ElementChanges::fromJson(json.value(key("elementChanges")).toObject());

    const QJsonObject statuses = json.value(key("status")).toObject();
    for (auto it = statuses.constBegin(); it != statuses.constEnd(); ++it) {
        bool isCode = false;
        // JSON keys are text, so "12" becomes code 12. A key that is no number is skipped, while a
        // value that is none becomes NotSupported.
        const int code = it.key().toInt(&isCode);
        if (isCode)
            state.statuses.insert(code, it.value().toInt(EditCommand::NotSupported));
    }
    const QJsonObject page = json.value(key("page")).toObject();
    // Walks the table rather than the received keys, so identifiers outside it are ignored and the
    // hash is keyed by the table's spelling.
    for (const QString &identifier : EditorProtocol::pageCommands()) {
        const QJsonObject entry = page.value(identifier).toObject();
        if (!entry.isEmpty())
            state.pageCommands.insert(identifier, {entry.value(key("enabled")).toBool(),
                                                   entry.value(key("value")).toBool()});
    }

    state.fontName = json.value(key("fontName")).toString();
    state.fontSize = json.value(key("fontSize")).toInt();
    state.blockFormat = json.value(key("blockFormat")).toString();
    for (const QJsonValue &name : json.value(key("blockFormatNames")).toArray())
        state.blockFormatNames << name.toString();

    const QString type = json.value(key("selectionType")).toString();
    // Any other text, or none, counts as NoSelection.
    state.selectionType = type == QLatin1String("Control") ? ControlSelection
                          : type == QLatin1String("Text")  ? TextSelection
                                                           : NoSelection;
    for (const QJsonValue &value : json.value(key("controlRects")).toArray())
        state.controlRects.append(rectOf(value.toObject()));
    if (!state.controlRects.isEmpty())
        state.controlRect = state.controlRects.first();
    for (const QJsonValue &cell : json.value(key("cellRects")).toArray())
        state.cellRects.append(rectOf(cell.toObject()));

    for (const QJsonValue &value : json.value(key("details")).toArray()) {
        const QJsonObject marker = value.toObject();
        const QString kind = marker.value(key("kind")).toString();
        state.details.append({kind == QLatin1String("break")    ? DetailMarker::Break
                              : kind == QLatin1String("hidden") ? DetailMarker::Hidden
                                                                : DetailMarker::Comment,
                              QPoint(marker.value(key("x")).toInt(), marker.value(key("y")).toInt())});
    }
    state.canUndo = json.value(key("canUndo")).toBool();
    state.historyBytes = json.value(key("historyBytes")).toInteger();
    // Unlike canUndo and canRedo, this one is true when missing.
    state.pristine = json.value(key("pristine")).toBool(true);
    state.canRedo = json.value(key("canRedo")).toBool();
    return state;
}

int EditorState::status(int code) const { return statuses.value(code, EditCommand::NotSupported); }

PageCommandState EditorState::pageCommand(const QString &identifier) const
{
    // Brings the identifier to the spelling fromJson used as key; without that, a lookup in
    // another case would miss and report a disabled command.
    return pageCommands.value(EditorProtocol::pageCommand(identifier));
}

QString EditorState::selectionTypeName() const
{
    switch (selectionType) {
    case TextSelection:
        return QStringLiteral("Text");
    case ControlSelection:
        return QStringLiteral("Control");
    case NoSelection:
        break;
    }
    return QStringLiteral("None");
}

} // namespace tesmyr
