/*
 * Shows a modal form for one link and hands the outcome back as a LinkData. The constructor fills
 * the fields from the initial link, and each later edit of the address runs updateButtons(), which
 * decides whether OK can be pressed. OK and Remove Link both end in accept(), so a caller that
 * sees the dialog accepted has to look at value(): an empty href there means the link is to go.
 */
#include "components/HyperlinkDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tesmyr {

HyperlinkDialog::HyperlinkDialog(const LinkData &initial, Options options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HyperlinkDialog"));
    setWindowTitle(QStringLiteral("Hyperlink"));
    setModal(true);

    m_href = new QLineEdit(initial.href.isEmpty() ? defaultHref() : initial.href, this);
    m_href->setObjectName(QStringLiteral("LinkUrl"));
    // Wide enough for its title and for a long address to be read whole.
    m_href->setMinimumWidth(420);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("LinkTarget"));
    // Being editable lets the user type a frame name outside targets(), and lets setCurrentText()
    // show such a name from an existing link.
    m_target->setEditable(true);
    m_target->addItems(targets());
    m_target->setCurrentText(initial.target);
    m_title = new QLineEdit(initial.title, this);
    m_title->setObjectName(QStringLiteral("LinkTitle"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&URL:"), m_href);
    // Without this option m_text stays null, which value() checks before reading it.
    if (options.testFlag(AsksForText)) {
        m_text = new QLineEdit(initial.text, this);
        m_text->setObjectName(QStringLiteral("LinkText"));
        m_text->setPlaceholderText(QStringLiteral("The URL"));
        form->addRow(QStringLiteral("Te&xt:"), m_text);
        // Tab goes down the form, through the text box made after the boxes below it.
        QWidget::setTabOrder(m_href, m_text);
        QWidget::setTabOrder(m_text, m_target);
    }
    form->addRow(QStringLiteral("&Target:"), m_target);
    form->addRow(QStringLiteral("T&itle:"), m_title);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    if (options.testFlag(EditsExistingLink)) {
        // A button with the destructive role sets off neither accepted nor rejected of the box, so
        // its click needs a connection of its own.
        QPushButton *remove =
            buttons->addButton(QStringLiteral("&Remove Link"), QDialogButtonBox::DestructiveRole);
        remove->setObjectName(QStringLiteral("RemoveLink"));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this, &HyperlinkDialog::removeLink);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_href, &QLineEdit::textChanged, this, &HyperlinkDialog::updateButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_href->setFocus();
    m_href->selectAll();
    // The initial address was set before textChanged was connected, so OK gets its first state
    // here.
    updateButtons();
}

QStringList HyperlinkDialog::targets()
{
    return {QString(), QStringLiteral("_blank"), QStringLiteral("_self"), QStringLiteral("_parent"),
            QStringLiteral("_top")};
}

LinkData HyperlinkDialog::value() const
{
    if (m_removed)
        return {};
    LinkData link;
    link.href = m_href->text().trimmed();
    link.target = m_target->currentText().trimmed();
    link.title = m_title->text();
    if (m_text)
        link.text = m_text->text();
    return link;
}

void HyperlinkDialog::removeLink()
{
    // Set before accept(), because whatever accept() notifies may already call value().
    m_removed = true;
    accept();
}

// A bare scheme prefix is where the user starts typing, not an address to link to.
void HyperlinkDialog::updateButtons()
{
    const QString href = m_href->text().trimmed();
    m_ok->setEnabled(!href.isEmpty() && href != defaultHref());
}

} // namespace tesmyr
