#pragma once

#include <QDialog>
#include <QJsonObject>

class QComboBox;
class QLineEdit;

namespace tesmyr {

// File > Properties: the page's title, description, keywords, author and character set, as
// its head declares them.
class PagePropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    PagePropertiesDialog(const QJsonObject &properties, QWidget *parent = nullptr);

    // What the boxes hold, under the names HtmlEditor::pageProperties() uses.
    QJsonObject properties() const;
    QLineEdit *box(const QString &name) const;
    QComboBox *charsetBox() const { return m_charset; }

private:
    QList<QPair<QString, QLineEdit *>> m_boxes;
    QComboBox *m_charset = nullptr;
};

} // namespace tesmyr
