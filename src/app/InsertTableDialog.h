#pragma once

#include "components/InsertTableParam.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace tesmyr {

class DocumentRegistry;

// InsertTableDlg: asks for the size, the attribute texts and the caption of a new table and
// has the current document's visual editor build it. Every opening starts from the defaults.
class InsertTableDialog : public QDialog
{
    Q_OBJECT
public:
    InsertTableDialog(DocumentRegistry *registry, QWidget *parent = nullptr);

    static QString defaultTableAttributes();
    static QString rowsMessage();
    static QString columnsMessage();
    // The count a box's text stands for: a number greater than 0, rounded to the nearest whole
    // number with halves to the even neighbour. Nothing when the text is no such number.
    // A count that does not fit 32 bits gives `fallback`.
    static std::optional<int> countOf(const QString &text, int fallback);

    QLineEdit *rowsBox() const { return m_rows; }
    QLineEdit *columnsBox() const { return m_cols; }
    QLineEdit *tableAttributesBox() const { return m_tableAttrs; }
    QLineEdit *cellAttributesBox() const { return m_cellAttrs; }
    QLineEdit *captionBox() const { return m_caption; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // OkCmd: checks the counts (a message and the dialog stays open on the first bad one),
    // inserts the table into the current document, closes.
    void insert();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *addRow(const QString &label, const QString &name, int top, int width);
    void complain(const QString &text);

    DocumentRegistry *m_registry;
    // The editor's parameter object, as it was made at this opening.
    InsertTableParam m_param;
    QLineEdit *m_rows = nullptr;
    QLineEdit *m_cols = nullptr;
    QLineEdit *m_tableAttrs = nullptr;
    QLineEdit *m_cellAttrs = nullptr;
    QLineEdit *m_caption = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tesmyr
