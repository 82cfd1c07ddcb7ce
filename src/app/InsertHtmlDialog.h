#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace tesmyr {


// InsertHTMLDlg: takes a piece of markup and pastes it, unchanged, at the selection of the
// current document's page.
class InsertHtmlDialog : public QDialog
{
    Q_OBJECT
public:
    // `paste` puts markup at the current document's selection (false when it could not).
    explicit InsertHtmlDialog(std::function<bool(const QString &)> paste, QWidget *parent = nullptr);

    QLineEdit *textBox() const { return m_text; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // CmdOK: pastes (nothing when there is no document or the page refuses) and closes.
    void insert();
    // CmdCancel and Escape: closes; the keyboard then goes back to the page.
    void reject() override;
    // Closed by Cancel or Escape, so the page gets the keyboard back.
    bool givesFocusBack() const { return m_giveFocusBack; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<bool(const QString &)> m_paste;
    QLineEdit *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_closingByBox = false;
    bool m_giveFocusBack = false;
};

} // namespace tesmyr
