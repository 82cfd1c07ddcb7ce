/*
 * Holds the tables of names and codes that the C++ side shares with the editor's script layer.
 * Lookups, the JSON form and the comparison walk the same lists, so a row added to one of them
 * reaches all its users. The tables travel to the layer as a PROTOCOL constant placed in its
 * source. In the other direction, differences() takes the layer's report of what it handles and
 * lists where it departs from the tables.
 */
#include "components/EditorProtocol.h"

#include "components/SelectionFrame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tesmyr::EditorProtocol {

namespace C = EditCommand;
using Op = EditorOperation;

// One row per operation: its value, the name the layer knows it by, its effect and, where given,
// the takesMarkup flag. Order carries no meaning, but a lookup stops at the first row that
// matches.
const QList<OperationRow> &operations()
{
    // Built on the first call and kept until the program ends, so rowOf() can return references
    // into it.
    static const QList<OperationRow> rows = {
        {Op::StartPage, "startPage", Effect::None},
        {Op::Options, "options", Effect::State},
        {Op::RefreshState, "refreshState", Effect::State},
        {Op::Serialize, "serialize", Effect::None, true},
        {Op::ChangedRegions, "changedRegions", Effect::None, true},
        {Op::MarkupTaken, "markupTaken", Effect::None, true},
        {Op::Exec, "exec", Effect::Edit},
        {Op::CaretOffset, "caretOffset", Effect::None},
        {Op::CaretElementHtml, "caretElementHtml", Effect::None},
        {Op::ElementAtSelection, "elementAtSelection", Effect::None},
        {Op::ElementTree, "elementTree", Effect::None},
        {Op::ElementOutline, "elementOutline", Effect::None},
        {Op::UnwatchElements, "unwatchElements", Effect::None},
        {Op::GetAttribute, "getAttribute", Effect::None},
        {Op::SetAttribute, "setAttribute", Effect::Edit},
        {Op::RemoveAttribute, "removeAttribute", Effect::Edit},
        {Op::UpdateAttributes, "updateAttributes", Effect::Edit},
        {Op::PasteHtml, "pasteHtml", Effect::Edit},
        {Op::SelectElement, "selectElement", Effect::State},
        {Op::SelectSentenceAt, "selectSentenceAt", Effect::State},
        {Op::CaretPlace, "caretPlace", Effect::None},
        {Op::SetCaretPlace, "setCaretPlace", Effect::State},
        {Op::SelectText, "selectText", Effect::State},
        {Op::SelectCells, "selectCells", Effect::State},
        {Op::Find, "find", Effect::State},
        {Op::LinkAtSelection, "linkAtSelection", Effect::None},
        {Op::SelectedText, "selectedText", Effect::None},
        {Op::QueryCommandEnabled, "queryCommandEnabled", Effect::None},
        {Op::QueryCommandValue, "queryCommandValue", Effect::None},
        {Op::PageExecCommand, "pageExecCommand", Effect::Edit},
        {Op::PageProperties, "pageProperties", Effect::None},
        {Op::SetPageProperties, "setPageProperties", Effect::Edit},
    };
    return rows;
}

// Pairs each command code with a name. The layer receives the number under that name, so a name
// must be unique: in the JSON object a second row with the same name would replace the first.
const QList<CommandRow> &commands()
{
    static const QList<CommandRow> rows = {
        {C::Bold, "Bold"},
        {C::Copy, "Copy"},
        {C::Cut, "Cut"},
        {C::Delete, "Delete"},
        {C::DeleteCells, "DeleteCells"},
        {C::DeleteCols, "DeleteCols"},
        {C::DeleteRows, "DeleteRows"},
        {C::FindText, "FindText"},
        {C::Font, "Font"},
        {C::GetBackColor, "GetBackColor"},
        {C::GetBlockFmt, "GetBlockFmt"},
        {C::GetBlockFmtNames, "GetBlockFmtNames"},
        {C::GetFontName, "GetFontName"},
        {C::GetFontSize, "GetFontSize"},
        {C::GetForeColor, "GetForeColor"},
        {C::Hyperlink, "Hyperlink"},
        {C::Image, "Image"},
        {C::Indent, "Indent"},
        {C::InsertCell, "InsertCell"},
        {C::InsertCol, "InsertCol"},
        {C::InsertRow, "InsertRow"},
        {C::InsertTable, "InsertTable"},
        {C::Italic, "Italic"},
        {C::JustifyCenter, "JustifyCenter"},
        {C::JustifyLeft, "JustifyLeft"},
        {C::JustifyRight, "JustifyRight"},
        {C::LockElement, "LockElement"},
        {C::MakeAbsolute, "MakeAbsolute"},
        {C::MergeCells, "MergeCells"},
        {C::OrderList, "OrderList"},
        {C::Outdent, "Outdent"},
        {C::Paste, "Paste"},
        {C::Redo, "Redo"},
        {C::RemoveFormat, "RemoveFormat"},
        {C::SelectAll, "SelectAll"},
        {C::SendBackward, "SendBackward"},
        {C::BringForward, "BringForward"},
        {C::SendBelowText, "SendBelowText"},
        {C::BringAboveText, "BringAboveText"},
        {C::SendToBack, "SendToBack"},
        {C::BringToFront, "BringToFront"},
        {C::SetBackColor, "SetBackColor"},
        {C::SetBlockFmt, "SetBlockFmt"},
        {C::SetFontName, "SetFontName"},
        {C::SetFontSize, "SetFontSize"},
        {C::SetForeColor, "SetForeColor"},
        {C::SplitCell, "SplitCell"},
        {C::Underline, "Underline"},
        {C::Undo, "Undo"},
        {C::Unlink, "Unlink"},
        {C::UnorderList, "UnorderList"},
        {C::Properties, "Properties"},
    };
    return rows;
}

// Status values by name, sent to the layer in the same way as the commands. differences() does not
// compare these.
const QList<StatusRow> &statuses()
{
    static const QList<StatusRow> rows = {
        {C::NotSupported, "NotSupported"}, {C::Disabled, "Disabled"}, {C::Enabled, "Enabled"},
        {C::Latched, "Latched"},           {C::Ninched, "Ninched"},
    };
    return rows;
}

// Kept as a list of their own so they can be told from the other page commands, although
// pageCommands() includes them too.
const QStringList &behaviourSwitches()
{
    static const QStringList identifiers = {QStringLiteral("liveResize"), QStringLiteral("multipleSelection")};
    return identifiers;
}

// Four formatting commands followed by the two behaviour switches, six names in all. The spelling
// here is the one pageCommand() hands out.
const QStringList &pageCommands()
{
    static const QStringList identifiers = QStringList{
        QStringLiteral("justifyFull"),
        QStringLiteral("superscript"),
        QStringLiteral("subscript"),
        QStringLiteral("strikeThrough"),
    } + behaviourSwitches();
    return identifiers;
}

namespace {

// Finds an operation's row by a linear search. An operation without a row is a programming error
// and ends the program, so callers get a valid row without having to check.
const OperationRow &rowOf(EditorOperation operation)
{
    for (const OperationRow &row : operations())
        if (row.operation == operation)
            return row;
    // qFatal() does not return, which is why no return statement follows.
    qFatal("editor operation %d has no row", int(operation));
}

// The word the layer receives for an effect. There is no default case, so compilers that check
// switches over enums can point out an effect added later.
QString effectName(Effect effect)
{
    switch (effect) {
    case Effect::State:
        return QStringLiteral("state");
    case Effect::Edit:
        return QStringLiteral("edit");
    case Effect::None:
        break;
    }
    return QStringLiteral("none");
}

// Lines for what only one side has.
void compareSets(const QSet<QString> &table, const QSet<QString> &layer, const QString &what,
                 QStringList &lines)
{
    // Takes the difference both ways. With a and b in the table and b and c in the layer, a is
    // reported as having no handler and c as not being in the table.
    QStringList missing(table.cbegin(), table.cend());
    missing.removeIf([&](const QString &name) { return layer.contains(name); });
    QStringList extra(layer.cbegin(), layer.cend());
    extra.removeIf([&](const QString &name) { return table.contains(name); });
    // QSet has no fixed order; sorting gives the same lines in the same order on each run.
    missing.sort();
    extra.sort();
    for (const QString &name : std::as_const(missing))
        lines << QStringLiteral("%1 %2 has no handler in the layer").arg(what, name);
    for (const QString &name : std::as_const(extra))
        lines << QStringLiteral("%1 %2 is handled by the layer but not in the table").arg(what, name);
}

// Entries that are not strings become an empty name, which then shows up as extra. A key missing
// from the report arrives as an empty array, so the whole table is reported as unhandled.
QSet<QString> stringSet(const QJsonArray &array)
{
    QSet<QString> set;
    for (const QJsonValue &value : array)
        set.insert(value.toString());
    return set;
}

} // namespace

QString operationName(EditorOperation operation) { return QString::fromLatin1(rowOf(operation).name); }

Effect effectOf(EditorOperation operation) { return rowOf(operation).effect; }

bool takesMarkup(EditorOperation operation) { return rowOf(operation).takesMarkup; }

// Matches without regard to case but returns the table's spelling: "SUPERSCRIPT" gives
// "superscript". An unknown identifier gives a null string.
QString pageCommand(const QString &identifier)
{
    for (const QString &known : pageCommands())
        if (known.compare(identifier, Qt::CaseInsensitive) == 0)
            return known;
    return QString();
}

// Lookup tables become objects keyed by name, such as "exec" with "edit" under operations; page
// commands stay an array. The takesMarkup flag is not included, so it is known to the C++ side
// alone.
QJsonObject toJson()
{
    QJsonObject operationEffects;
    for (const OperationRow &row : operations())
        operationEffects.insert(QLatin1String(row.name), effectName(row.effect));
    QJsonObject codes;
    for (const CommandRow &row : commands())
        codes.insert(QLatin1String(row.name), int(row.code));
    QJsonObject statusValues;
    for (const StatusRow &row : statuses())
        statusValues.insert(QLatin1String(row.name), int(row.status));
    // The handle size is taken from SelectionFrame, so the layer works with the same number and
    // not a copy that could drift.
    return QJsonObject{{QStringLiteral("operations"), operationEffects},
                       {QStringLiteral("commands"), codes},
                       {QStringLiteral("statuses"), statusValues},
                       {QStringLiteral("pageCommands"), QJsonArray::fromStringList(pageCommands())},
                       {QStringLiteral("frameHandleSize"), SelectionFrame::handleSize}};
}

// Gives one line of script that declares PROTOCOL. As a const it must stand before the code that
// reads it as it loads, and in the same scope.
QString layerSource()
{
    // JSON is a script literal; the tables are ours, never text from a page or a user.
    return QStringLiteral("const PROTOCOL = Object.freeze(%1);\n")
        .arg(QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact)));
}

// Expects operations and pageCommands as arrays of names and commands as an object from name to
// code. An empty result means that these three agree; each line describes one mismatch.
QStringList differences(const QJsonObject &layerReport)
{
    QStringList lines;

    QSet<QString> operationNames;
    for (const OperationRow &row : operations())
        operationNames.insert(QLatin1String(row.name));
    compareSets(operationNames, stringSet(layerReport.value(QStringLiteral("operations")).toArray()),
                QStringLiteral("operation"), lines);

    // The layer knows a command's code only from the table, so a code it reports differently
    // means it read another table than this one.
    const QJsonObject reported = layerReport.value(QStringLiteral("commands")).toObject();
    // Filled in the same pass that compares the codes, then used below to compare the names.
    QSet<QString> commandNames;
    for (const CommandRow &row : commands()) {
        const QString name = QLatin1String(row.name);
        commandNames.insert(name);
        const QJsonValue code = reported.value(name);
        // A command the layer does not report is skipped here, because compareSets() below lists
        // it as missing. A code that is not a number reads as -1 for the comparison, but the
        // message prints it as reported.
        if (!code.isUndefined() && code.toInt(-1) != int(row.code))
            lines << QStringLiteral("command %1 has code %2 in the table but %3 in the layer")
                         .arg(name)
                         .arg(int(row.code))
                         .arg(code.toVariant().toString());
    }
    // Kept in a variable because keys() builds a new list on each call, and both iterators must
    // come from the same one.
    const QStringList reportedNames = reported.keys();
    compareSets(commandNames, QSet<QString>(reportedNames.cbegin(), reportedNames.cend()),
                QStringLiteral("command"), lines);

    // Names are compared exactly here, unlike in pageCommand(): a layer that reports "Subscript"
    // for "subscript" gets two lines, one for each side.
    const QStringList &identifiers = pageCommands();
    compareSets(QSet<QString>(identifiers.cbegin(), identifiers.cend()),
                stringSet(layerReport.value(QStringLiteral("pageCommands")).toArray()),
                QStringLiteral("page command"), lines);
    return lines;
}

} // namespace tesmyr::EditorProtocol
