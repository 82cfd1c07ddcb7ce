/*
 * Builds a small modal dialog around one text line and hands the typed markup to the paste
 * function it was given. OK pastes and accepts, while Cancel and Escape go to reject, which notes
 * that the page should get the keyboard back. The close box ends in reject too, so closeEvent
 * raises a flag around the base call to let reject tell the cases apart.
 */
#include "app/InsertHtmlDialog.h"

#include "core/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tesmyr {

InsertHtmlDialog::InsertHtmlDialog(std::function<bool(const QString &)> paste, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_paste(std::move(paste))
{
    setObjectName(QStringLiteral("InsertHTMLDlg"));
    setWindowTitle(QStringLiteral("Insert HTML"));
    setModal(true);
    setFixedSize(Twips::toPixelsX(7860, this), Twips::toPixelsY(4125, this));

    auto *label = new QLabel(QStringLiteral("HTML source:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Twips::place(label, 120, 120, 6135, 255);

    // One line: Enter presses OK, and a line break cannot be typed into it.
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("HTMLText"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::place(m_text, 120, 420, 6135, 3225);
    label->setBuddy(m_text);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("CmdOK"));
    m_ok->setDefault(true);
    Twips::place(m_ok, 6420, 420, 1215, 375);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cancel->setAutoDefault(false);
    Twips::place(m_cancel, 6420, 900, 1215, 375);

    connect(m_ok, &QPushButton::clicked, this, &InsertHtmlDialog::insert);
    connect(m_cancel, &QPushButton::clicked, this, &InsertHtmlDialog::reject);
    m_text->setFocus();
}

void InsertHtmlDialog::insert()
{
    // The text goes over untrimmed, and the dialog closes whatever the call returns. An empty
    // m_paste would throw here, so the constructor needs a callable function.
    m_paste(m_text->text());
    accept();
}

void InsertHtmlDialog::reject()
{
    m_giveFocusBack = !m_closingByBox;
    QDialog::reject();
}

void InsertHtmlDialog::closeEvent(QCloseEvent *event)
{
    // The close box leaves the focus where it was.
    m_closingByBox = true;
    // The base class calls reject from here, so the flag must be set before this call and cleared
    // after it.
    QDialog::closeEvent(event);
    m_closingByBox = false;
}

} // namespace tesmyr
