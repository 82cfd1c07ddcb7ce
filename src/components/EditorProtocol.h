#pragma once

#include "components/EditCommand.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tesmyr {

// What the editor can ask of the editing layer in the page.
enum class EditorOperation {
    StartPage,
    Options,
    RefreshState,
    Serialize,
    ChangedRegions,
    MarkupTaken,
    Exec,
    CaretOffset,
    CaretElementHtml,
    ElementAtSelection,
    ElementTree,
    ElementOutline,
    UnwatchElements,
    GetAttribute,
    SetAttribute,
    RemoveAttribute,
    UpdateAttributes,
    PasteHtml,
    SelectElement,
    SelectSentenceAt,
    CaretPlace,
    SetCaretPlace,
    SelectText,
    SelectCells,
    Find,
    LinkAtSelection,
    SelectedText,
    QueryCommandEnabled,
    QueryCommandValue,
    PageProperties,
    SetPageProperties,
    // Last: the tests walk the operations up to it.
    PageExecCommand,
};

// The one description of the protocol between HtmlEditor and its editing layer. The layer
// declares none of it: it receives this table as data (layerSource) and reports back which
// entries it has handlers for, so differences() can tell when the two sides disagree.
namespace EditorProtocol {

// What an operation leaves behind. The layer answers operations that change the state
// (selection, view options) or the content with the state that follows, and closes an undo
// step after every edit.
enum class Effect { None, State, Edit };

struct OperationRow
{
    EditorOperation operation;
    const char *name;
    Effect effect;
    // Hands over the page's markup (for a save or a copy of it).
    bool takesMarkup = false;
};

struct CommandRow
{
    EditCommand::Code code;
    const char *name;
};

struct StatusRow
{
    EditCommand::Status status;
    const char *name;
};

const QList<OperationRow> &operations();
const QList<CommandRow> &commands();
const QList<StatusRow> &statuses();
// Page-command identifiers, as the page's own execCommand spells them, whose state comes with
// every state push, so asking about them costs no round trip.
const QStringList &pageCommands();
// Those of them that switch the editor's own behaviour, which the page does not know.
const QStringList &behaviourSwitches();

QString operationName(EditorOperation operation);
Effect effectOf(EditorOperation operation);
bool takesMarkup(EditorOperation operation);
// The table's spelling of a pushed page-command identifier, whatever its case; empty when the
// identifier is not one of them.
QString pageCommand(const QString &identifier);

// The tables as a JSON object, for the layer, with the size of the handles the view draws on
// a selected control's frame (frameHandleSize), which the layer hit-tests.
QJsonObject toJson();
// Script text that hands the tables to the layer as the constant PROTOCOL.
QString layerSource();

// The disagreements between the tables and a layer's report of its handlers
// ({operations: [name], commands: {name: code or null}, pageCommands: [identifier]}), one
// line each; empty when both sides describe the same protocol.
QStringList differences(const QJsonObject &layerReport);

} // namespace EditorProtocol
} // namespace tesmyr
