/*
 * Shows a search form and hands its contents to a callback each time the user asks for the next
 * match; the dialog does no searching itself. The widgets are the only store of the options: the
 * constructor fills them from the initial values, and value() reads them back at each search.
 * findNext remembers a hit and reports a miss, leaving the form open in both cases.
 */
#include "components/FindDialog.h"

#include "core/Settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tesmyr {

FindDialog::FindDialog(const FindOptions &initial, Finder finder, QWidget *parent)
    : QDialog(parent), m_finder(std::move(finder))
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(true);

    m_text = new QLineEdit(initial.text, this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->selectAll();
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_matchCase->setChecked(initial.matchCase);
    m_wholeWord = new QCheckBox(QStringLiteral("&Whole word"), this);
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    m_wholeWord->setChecked(initial.wholeWord);

    // Both radio buttons get the group box as parent, and radio buttons with the same parent
    // exclude each other. value() relies on this when it reads the up button alone.
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_up->setObjectName(QStringLiteral("DirectionUp"));
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    m_down->setObjectName(QStringLiteral("DirectionDown"));
    (initial.backwards ? m_up : m_down)->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    // The action role raises neither accepted nor rejected, so a search does not end the dialog;
    // Close has the reject role and does.
    m_findNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_findNext->setDefault(true);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("Close"));
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_text, &QLineEdit::textChanged, this, &FindDialog::updateButtons);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), m_text);
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_matchCase);
    checks->addWidget(m_wholeWord);
    options->addLayout(checks);
    options->addWidget(direction);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(options);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    // The initial text was set before textChanged was connected, so the button's state is worked
    // out once by hand.
    updateButtons();
}

QString FindDialog::notFoundText()
{
    return QStringLiteral("The text was not found.");
}

FindOptions FindDialog::value() const
{
    FindOptions options;
    options.text = m_text->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.backwards = m_up->isChecked();
    return options;
}

void FindDialog::updateButtons()
{
    // The text is not trimmed: blanks alone count as text and can be searched for.
    m_findNext->setEnabled(!m_text->text().isEmpty());
}

void FindDialog::findNext()
{
    // Calling an empty std::function would throw, so without a finder nothing happens.
    if (m_text->text().isEmpty() || !m_finder)
        return;
    if (m_finder(value())) {
        // Not set back by a later miss: one hit is enough for foundAny().
        m_foundAny = true;
        return;
    }
    // Opened without a nested event loop, so searching again stays a matter of one click.
    auto *box = new QMessageBox(QMessageBox::Information, Settings::applicationTitle(),
                                notFoundText(), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("NotFoundMessage"));
    // open() returns at once, so the box has to delete itself on closing; otherwise each miss
    // would leave one more child on the dialog.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace tesmyr
