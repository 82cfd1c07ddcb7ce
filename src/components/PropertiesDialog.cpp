/*
 * Shows attributes in a two-column table with buttons that add and remove rows. The table holds
 * the only copy being edited: the constructor fills it, and value() and problem() read its cells
 * afresh on each call. OK runs accept(), which closes the dialog only when problem() is empty,
 * while Cancel rejects without a check. value() does not validate, so bad or repeated names are
 * ruled out only after an accepted dialog.
 */
#include "components/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tesmyr {

namespace {

// These are the table's column indexes, so their order must match the header labels set in the
// constructor.
enum Column { NameColumn, ValueColumn };

} // namespace

PropertiesDialog::PropertiesDialog(const QString &tagName, const ElementAttributes &attributes,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    setWindowTitle(QStringLiteral("%1 Properties").arg(tagName.toUpper()));
    setModal(true);

    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("AttributeTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons; the arrow keys move between its cells.
    m_table->setTabKeyNavigation(false);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    for (const ElementAttribute &attribute : attributes)
        addRow(attribute.name, attribute.value);
    // Runs after the rows are in, since the width is measured from the names present.
    m_table->resizeColumnToContents(NameColumn);

    auto *add = new QPushButton(QStringLiteral("&Add"), this);
    add->setObjectName(QStringLiteral("AddAttribute"));
    // Push buttons in a dialog are auto-default, so without this Enter could press Add or Remove
    // instead of OK.
    add->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("RemoveAttribute"));
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &PropertiesDialog::addAttribute);
    connect(remove, &QPushButton::clicked, this, &PropertiesDialog::removeAttributes);
    auto *rowButtons = new QVBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch(1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("PropertiesProblem"));
    m_problem->setWordWrap(true);
    // Takes no room in the layout until accept() has a message to show.
    m_problem->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(m_table, 1);
    tableRow->addLayout(rowButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tableRow, 1);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    resize(480, 320);
}

void PropertiesDialog::addRow(const QString &name, const QString &value)
{
    // The count before the insert is the index of the new last row: with three rows, 0 to 2, the
    // new one is 3.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, NameColumn, new QTableWidgetItem(name));
    m_table->setItem(row, ValueColumn, new QTableWidgetItem(value));
}

void PropertiesDialog::addAttribute()
{
    addRow(QString(), QString());
    // addRow() appends, so the new row is the last one; its name cell is opened for typing
    // straight away.
    const int row = m_table->rowCount() - 1;
    m_table->setCurrentCell(row, NameColumn);
    m_table->editItem(m_table->item(row, NameColumn));
}

void PropertiesDialog::removeAttributes()
{
    // The row numbers are collected first because removing rows changes the selection they come
    // from.
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // With no row selected, the row of the current cell is taken; currentRow() is -1 when there is
    // none, and then nothing is removed.
    if (rows.isEmpty() && m_table->currentRow() >= 0)
        rows.append(m_table->currentRow());
    // Removes from the bottom up so the remaining numbers stay right. Going upwards with rows 1
    // and 3, removing 1 would move row 3 to 2, and the second removal would hit the former row 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_table->removeRow(row);
}

ElementAttributes PropertiesDialog::value() const
{
    ElementAttributes attributes;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, NameColumn);
        const QTableWidgetItem *value = m_table->item(row, ValueColumn);
        // A cell may have no item, which counts as empty text. Only the name is trimmed; spaces
        // around a value are kept.
        const QString n = name ? name->text().trimmed() : QString();
        if (!n.isEmpty())
            attributes.append({n, value ? value->text() : QString()});
    }
    return attributes;
}

// The page refuses to set a name its parser would not produce.
bool PropertiesDialog::isValidName(const QString &name)
{
    // "data-id" and "xml:lang" pass; "2col" fails on its first character and "my name" on the
    // space.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_:][A-Za-z0-9_:.\\-]*$"));
    return pattern.match(name).hasMatch();
}

// HTML lowercases attribute names, so the same name in another case is the same attribute.
QString PropertiesDialog::problem() const
{
    // Holds the names met so far in lower case, so "ID" after "id" is found as a repeat.
    QSet<QString> seen;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *name = m_table->item(row, NameColumn);
        const QTableWidgetItem *value = m_table->item(row, ValueColumn);
        const QString n = name ? name->text().trimmed() : QString();
        // A wholly blank row is let through, as value() drops it. A value without a name is
        // reported, because value() would drop that too and the typed text would be lost.
        if (n.isEmpty()) {
            if (value && !value->text().isEmpty())
                return QStringLiteral("The value in row %1 has no attribute name.").arg(row + 1);
            continue;
        }
        if (!isValidName(n))
            return QStringLiteral("\"%1\" is not a valid attribute name.").arg(n);
        if (seen.contains(n.toLower()))
            return QStringLiteral("The attribute \"%1\" is listed more than once.").arg(n);
        seen.insert(n.toLower());
    }
    return QString();
}

void PropertiesDialog::accept()
{
    // The local variable hides the method of the same name, hence the explicit this.
    const QString problem = this->problem();
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    QDialog::accept();
}

} // namespace tesmyr
