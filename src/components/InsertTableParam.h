#pragma once

#include <QString>
#include <QVariantMap>

namespace tesmyr {

// What the visual editor's insert-table command builds: the argument of
// execCommand(EditCommand::InsertTable, ...). A new one holds the editor's own defaults.
struct InsertTableParam
{
    int numRows = 2;
    int numCols = 2;
    // Attribute text of the <table> tag and of every cell tag, as a person writes it in markup
    // (name="value" pairs); only attributes are taken from it.
    QString tableAttrs = QStringLiteral("border=\"1\"");
    QString cellAttrs;
    // Text of the table's caption; none when empty.
    QString caption;

    QVariantMap toVariant() const
    {
        return {{QStringLiteral("numRows"), numRows},
                {QStringLiteral("numCols"), numCols},
                {QStringLiteral("tableAttrs"), tableAttrs},
                {QStringLiteral("cellAttrs"), cellAttrs},
                {QStringLiteral("caption"), caption}};
    }
};

} // namespace tesmyr
