#pragma once

#include "components/ElementOutline.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace tesmyr {

// A glyph for something the page holds but does not show, at a point of the view.
struct DetailMarker
{
    enum Kind { Comment, Break, Hidden };
    Kind kind = Comment;
    QPoint at;
};

struct PageCommandState
{
    bool enabled = false;
    bool value = false;
};

// The state the editing layer pushes with every change, decoded once on arrival.
struct EditorState
{
    enum SelectionType { NoSelection, TextSelection, ControlSelection };

    static EditorState fromJson(const QJsonObject &json);

    // A command code's status; NotSupported for a code the layer did not report.
    int status(int code) const;
    // A pushed page command's state, by its identifier in any case; disabled and off for an
    // identifier that is not pushed.
    PageCommandState pageCommand(const QString &identifier) const;
    // "None", "Text" or "Control".
    QString selectionTypeName() const;

    // Counts the states of one page; a state older than one already taken is stale. -1 when
    // the state carries no number.
    qint64 seq = -1;
    // Counts the content changes of one page: edits, undos, redos.
    qint64 version = 0;
    // Counts the changes of the page's elements (child elements, attributes) that a tree of
    // them shows.
    qint64 elementsVersion = 0;
    // What changed in them since the last state that said, once a whole outline was taken
    // (HtmlEditor::elementOutline); only the first state after a change holds it.
    std::optional<ElementChanges> elementChanges;
    QHash<int, int> statuses;
    QHash<QString, PageCommandState> pageCommands; // by the table's spelling of the identifier
    QString fontName;
    int fontSize = 0;
    QString blockFormat;
    QStringList blockFormatNames;
    SelectionType selectionType = NoSelection;
    // Every selected control in view coordinates, the first (primary) one first.
    QList<QRect> controlRects;
    // The first of them, when a control is selected.
    std::optional<QRect> controlRect;
    // The cells of a selected cell range in view coordinates; none without a range.
    QList<QRect> cellRects;
    QList<DetailMarker> details;
    bool canUndo = false;
    // About what the undo history holds besides the page itself, in bytes; the history forgets
    // its oldest steps to stay within a limit.
    qint64 historyBytes = 0;
    bool canRedo = false;
    // Undone back to where the page's markup was last taken (see HtmlEditor::markupTaken).
    bool pristine = true;
};

} // namespace tesmyr
