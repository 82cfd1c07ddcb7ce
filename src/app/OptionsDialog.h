#pragma once

#include <QDialog>

namespace tesmyr {

// The Options dialog: two pages awaiting their settings, with OK, Cancel and Apply.
// It reads and writes no setting yet.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget *owner = nullptr);

    // Builds the dialog over owner and shows it modally until closed.
    static void showModal(QWidget *owner);

    static QString applyText();

private:
    void apply();
};

} // namespace tesmyr
