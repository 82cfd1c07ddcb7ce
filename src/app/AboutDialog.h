#pragma once

#include <QDialog>

namespace tesmyr {

// The About box: application icon, title and version, with OK and System Info buttons.
// Build a new one for every showing; it reads the version when constructed.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *owner = nullptr);

    // Builds the box over owner and shows it modally until closed.
    static void showModal(QWidget *owner);

    // "Version " and major.minor.revision of the application version, 1.0.0 when unset.
    static QString versionText();
};

} // namespace tesmyr
