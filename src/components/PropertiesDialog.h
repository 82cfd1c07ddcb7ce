#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QTableWidget;

namespace tesmyr {

struct ElementAttribute
{
    QString name;
    QString value;

    bool operator==(const ElementAttribute &other) const
    {
        return name == other.name && value == other.value;
    }
};

using ElementAttributes = QList<ElementAttribute>;

// Lists an element's attributes for editing: values change in place, rows come and go.
class PropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    PropertiesDialog(const QString &tagName, const ElementAttributes &attributes,
                     QWidget *parent = nullptr);

    // The attributes as the user left them, in table order; rows without a name are left out.
    ElementAttributes value() const;

    // Why the table cannot be taken as it is (a bad or repeated name), or empty when it can.
    QString problem() const;

    // Whether `name` can be an attribute's name.
    static bool isValidName(const QString &name);

    void accept() override;

public slots:
    void addAttribute();
    void removeAttributes();

private:
    void addRow(const QString &name, const QString &value);

    QTableWidget *m_table = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace tesmyr
