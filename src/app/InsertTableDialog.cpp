/*
 * Asks for the size, tag attributes and caption of a table, and has the current document's editor
 * insert it. The constructor fills the boxes, and insert reads them back into m_param, which is
 * then passed to the editor as a variant. Both counts are checked before m_param is changed, so a
 * refused count leaves the parameters as they were and the dialog open.
 */
#include "app/InsertTableDialog.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace tesmyr {

namespace {

// Positions and sizes in twips, which Twips::place takes; the rows are 480 apart.
constexpr int labelLeft = 120;
constexpr int boxLeft = 2040;
constexpr int shortBox = 1035;
constexpr int longBox = 5295;
constexpr int rowHeight = 285;

} // namespace

InsertTableDialog::InsertTableDialog(DocumentRegistry *registry, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_registry(registry)
{
    setObjectName(QStringLiteral("InsertTableDlg"));
    setWindowTitle(QStringLiteral("Insert Table"));
    setModal(true);
    setFixedSize(Twips::toPixelsX(7455, this), Twips::toPixelsY(3660, this));

    m_rows = addRow(QStringLiteral("Number of rows:"), QStringLiteral("Rows"), 240, shortBox);
    m_cols = addRow(QStringLiteral("Number of columns:"), QStringLiteral("Cols"), 720, shortBox);
    m_tableAttrs = addRow(QStringLiteral("Table Tag Attributes:"), QStringLiteral("TableAttrs"), 1200, longBox);
    m_cellAttrs = addRow(QStringLiteral("Cell Tag Attributes:"), QStringLiteral("CellAttrs"), 1680, longBox);
    m_caption = addRow(QStringLiteral("Caption:"), QStringLiteral("TableCaption"), 2160, longBox);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkCmd"));
    m_ok->setDefault(true);
    Twips::place(m_ok, 4680, 2880, 1215, 375);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelCmd"));
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    m_cancel->setAutoDefault(false);
    Twips::place(m_cancel, 6120, 2880, 1215, 375);
    connect(m_ok, &QPushButton::clicked, this, &InsertTableDialog::insert);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_rows->setText(QStringLiteral("4"));
    m_cols->setText(QStringLiteral("4"));
    m_tableAttrs->setText(defaultTableAttributes());
    // These two boxes start with the values m_param is created with, while the table attributes
    // above come from this dialog's own default text.
    m_cellAttrs->setText(m_param.cellAttrs);
    m_caption->setText(m_param.caption);
    // A long attribute text shows its start.
    m_tableAttrs->setCursorPosition(0);
    m_rows->setFocus();
    m_rows->selectAll();
}

QLineEdit *InsertTableDialog::addRow(const QString &label, const QString &name, int top, int width)
{
    auto *caption = new QLabel(label, this);
    // The label sits 30 lower than its box and stops 30 short of it. For the first row, with top
    // 240, that is a label at 270, 1890 wide, beside a box at 240 that is 315 high.
    Twips::place(caption, labelLeft, top + 30, boxLeft - labelLeft - 30, rowHeight);
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    Twips::place(box, boxLeft, top, width, rowHeight + 30);
    caption->setBuddy(box);
    return box;
}

QString InsertTableDialog::defaultTableAttributes()
{
    return QStringLiteral("border=\"1\" cellpadding=\"2\" cellspacing=\"0\" style=\"border-collapse: "
                          "collapse\" bordercolor=\"#808080\" width=\"80%\"");
}

QString InsertTableDialog::rowsMessage()
{
    return QStringLiteral("Please specify a positive integer for the number of table rows.");
}

QString InsertTableDialog::columnsMessage()
{
    return QStringLiteral("Please specify a positive integer for the number of table columns.");
}

// No value means the text is refused and the caller complains; fallback is returned only for a
// number too large for an int.
std::optional<int> InsertTableDialog::countOf(const QString &text, int fallback)
{
    // Plain decimal numbers with a sign, a decimal point or an exponent, blanks around them.
    bool ok = false;
    // The C locale makes the decimal point a dot whatever the user's settings, and "1e1" reads as
    // 10.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    // The default rounding mode takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Has to come before the conversion, which is undefined for a double outside the range of int.
    // "1e10" exceeds 2147483647, so it quietly gives the fallback.
    if (rounded > std::numeric_limits<qint32>::max())
        return fallback;
    return int(rounded);
}

void InsertTableDialog::complain(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, Settings::applicationTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void InsertTableDialog::insert()
{
    // The fallback is the row count m_param already holds, so an oversized number changes nothing.
    const auto rows = countOf(m_rows->text(), m_param.numRows);
    if (!rows) {
        complain(rowsMessage());
        return;
    }
    const auto cols = countOf(m_cols->text(), m_param.numCols);
    if (!cols) {
        complain(columnsMessage());
        return;
    }
    m_param.numRows = *rows;
    m_param.numCols = *cols;
    // An empty box keeps the editor's own value; it does not mean "no attributes".
    if (!m_tableAttrs->text().isEmpty())
        m_param.tableAttrs = m_tableAttrs->text();
    if (!m_cellAttrs->text().isEmpty())
        m_param.cellAttrs = m_cellAttrs->text();
    if (!m_caption->text().isEmpty())
        m_param.caption = m_caption->text();
    // The target is looked up only now, when OK is pressed. With no current window nothing is
    // inserted, and the dialog still closes.
    if (DocumentWindow *window = m_registry->currentWindow())
        window->htmlEditor()->execCommand(EditCommand::InsertTable, EditCommand::DontPromptUser,
                                          m_param.toVariant());
    accept();
}

void InsertTableDialog::keyPressEvent(QKeyEvent *event)
{
    // No button of this dialog answers Escape; only Cancel and the close box leave it.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event stops it here, so neither the base class, which would reject the
        // dialog, nor a parent gets the key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tesmyr
