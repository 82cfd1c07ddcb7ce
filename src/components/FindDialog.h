#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tesmyr {

// What to look for and how.
struct FindOptions
{
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
};

// Searches the page while staying open: every "Find Next" asks the finder for the next match,
// and tells the user when there is none.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    // Selects the next match and answers whether there was one.
    using Finder = std::function<bool(const FindOptions &)>;

    FindDialog(const FindOptions &initial, Finder finder, QWidget *parent = nullptr);

    FindOptions value() const;
    // Whether any "Find Next" found something since the dialog opened.
    bool foundAny() const { return m_foundAny; }

    static QString notFoundText();

private:
    void findNext();
    void updateButtons();

    Finder m_finder;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    bool m_foundAny = false;
};

} // namespace tesmyr
