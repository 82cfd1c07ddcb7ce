#pragma once

#include <QStatusBar>
#include <optional>

class QLabel;
class QLocale;
class QProgressBar;

namespace tesmyr {

// The main window's status bar: five text panels and the Insert, Caps Lock and Num Lock
// indicators, numbered 1 to 8 from the left.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int panelCount = 8;

    explicit StatusBar(QWidget *parent = nullptr);

    QLabel *panel(int number) const;
    QString panelText(int number) const;
    void setPanelText(int number, const QString &text);

    // Writes the free physical memory into panel 5.
    void refreshMemory();

    // Long work: its text and percentage (-1: not known) in a bar left of the panels, until
    // hideProgress().
    void showProgress(const QString &text, int percent);
    void hideProgress();
    QProgressBar *progressBar() const { return m_progress; }

    // "###,###" of the megabytes, with the locale's group separator, then " MB ".
    static QString memoryText(double megabytes, const QLocale &locale);
    // Available physical memory in bytes, or nothing when the system does not say.
    static std::optional<qint64> availableMemoryBytes();

private:
    QList<QLabel *> m_panels;
    QProgressBar *m_progress = nullptr;
};

} // namespace tesmyr
