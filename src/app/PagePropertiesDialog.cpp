/*
 * Lets the user edit a page's properties, passed in and handed back as JSON objects. The
 * constructor fills one line edit per text property and a combo box for the character set;
 * properties() collects the current contents into a new object under the same names. The object
 * passed in is not changed, so a caller has to read properties() after the dialog is accepted.
 */
#include "app/PagePropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tesmyr {

PagePropertiesDialog::PagePropertiesDialog(const QJsonObject &properties, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPageProperties"));
    setWindowTitle(QStringLiteral("Page Properties"));
    setModal(true);
    auto *form = new QFormLayout(this);
    // Each name serves as JSON key, object name and lookup key for box(), so a row added here is
    // also read back by properties().
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("title"), QStringLiteral("&Title:")},
                                                   {QStringLiteral("description"), QStringLiteral("&Description:")},
                                                   {QStringLiteral("keywords"), QStringLiteral("&Keywords:")},
                                                   {QStringLiteral("author"), QStringLiteral("&Author:")}};
    for (const auto &[name, label] : fields) {
        // A missing or non-string value gives an empty box.
        auto *edit = new QLineEdit(properties.value(name).toString(), this);
        edit->setObjectName(name);
        edit->setMinimumWidth(360);
        form->addRow(label, edit);
        m_boxes.append({name, edit});
    }
    m_charset = new QComboBox(this);
    m_charset->setObjectName(QStringLiteral("charset"));
    m_charset->setEditable(true);
    // The user may type a character set that is not listed; NoInsert keeps Enter from adding it to
    // the list.
    m_charset->setInsertPolicy(QComboBox::NoInsert);
    m_charset->addItems({QStringLiteral("utf-8"), QStringLiteral("iso-8859-1"), QStringLiteral("iso-8859-15"),
                         QStringLiteral("windows-1252"), QStringLiteral("us-ascii")});
    // Must follow addItems, which selects the first entry of an empty combo box: otherwise a page
    // without a character set would show utf-8.
    m_charset->setEditText(properties.value(QStringLiteral("charset")).toString());
    form->addRow(QStringLiteral("C&haracter set:"), m_charset);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Returns null for an unknown name, and for "charset" too, since the combo box is not in m_boxes.
QLineEdit *PagePropertiesDialog::box(const QString &name) const
{
    for (const auto &[key, edit] : m_boxes)
        if (key == name)
            return edit;
    return nullptr;
}

QJsonObject PagePropertiesDialog::properties() const
{
    QJsonObject result;
    // Emptied boxes are inserted as empty strings rather than left out, so a caller can tell that
    // a property was cleared.
    for (const auto &[name, edit] : m_boxes)
        result.insert(name, edit->text());
    result.insert(QStringLiteral("charset"), m_charset->currentText().trimmed());
    return result;
}

} // namespace tesmyr
