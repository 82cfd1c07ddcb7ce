#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tesmyr {

// A link as the editor applies it. An empty href stands for "no link".
struct LinkData
{
    QString href;
    QString target;
    QString title;
    // The link's text when it is inserted at a caret; a selection keeps its own text.
    QString text;
};

// Edits the address, target frame and title of a link.
class HyperlinkDialog : public QDialog
{
    Q_OBJECT
public:
    enum Option {
        NoOptions = 0x0,
        EditsExistingLink = 0x1, // offers "Remove Link"
        AsksForText = 0x2,       // nothing selected: the link needs a text of its own
    };
    Q_DECLARE_FLAGS(Options, Option)

    HyperlinkDialog(const LinkData &initial, Options options, QWidget *parent = nullptr);

    // The link to apply; its href is empty after "Remove Link".
    LinkData value() const;

    static QString defaultHref() { return QStringLiteral("http://"); }
    static QStringList targets();

private:
    void removeLink();
    void updateButtons();

    QLineEdit *m_href = nullptr;
    QComboBox *m_target = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_removed = false;
};

} // namespace tesmyr

Q_DECLARE_OPERATORS_FOR_FLAGS(tesmyr::HyperlinkDialog::Options)
