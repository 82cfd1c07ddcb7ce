/*
 * Lays out a hidden progress bar followed by eight numbered panels, and updates them on request. A
 * static table supplies each panel's tool tip, first text and stretch. Callers address panels by
 * numbers from 1, which panel() turns into positions in m_panels; the text getter and setter both
 * go through it. refreshMemory fetches a byte count, formats it with memoryText and writes it to
 * panel 5.
 */
#include "app/StatusBar.h"

#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <cmath>
#include <sys/sysinfo.h>

namespace tesmyr {

namespace {

// What sets one panel apart: keyText is its first text, and a stretch of 0 keeps it at its natural
// width.
struct PanelSpec
{
    const char *toolTip;
    const char *keyText;
    int stretch;
};

// Row order is panel order, so row 0 is panel 1 and the "INS" row is panel 6. Moving a row changes
// the number that callers must use. Only the first panel stretches, taking up the spare width.
const PanelSpec panelTable[StatusBar::panelCount] = {
    {"", "", 1},
    {"", "", 0},
    {"", "", 0},
    {"Character Postion", "", 0},
    {"Available Physical Memory", "", 0},
    {"", "INS", 0},
    {"", "CAPS", 0},
    {"", "NUM", 0},
};

} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sbStatusBar"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("sbProgress"));
    m_progress->setMinimumWidth(260);
    m_progress->setMaximumHeight(fontMetrics().height() + 4);
    m_progress->setTextVisible(true);
    m_progress->hide();
    // Added before the panels, so it stands to their left when shown.
    addPermanentWidget(m_progress);
    for (int i = 0; i < panelCount; ++i) {
        const PanelSpec &spec = panelTable[i];
        auto *label = new QLabel(QString::fromLatin1(spec.keyText), this);
        label->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        label->setToolTip(QString::fromLatin1(spec.toolTip));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(i == 0 ? 80 : 40);
        // Index 4 is panel 5, the memory reading. Room for six digits keeps the neighbouring
        // panels from shifting as the number changes.
        if (i == 4)
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000,000 MB ")) + 8);
        // Without this, QLabel would guess the format and could render text containing tags as
        // rich text.
        if (i == 0)
            label->setTextFormat(Qt::PlainText);
        addPermanentWidget(label, spec.stretch);
        m_panels.append(label);
    }
}

void StatusBar::showProgress(const QString &text, int percent)
{
    // A bar with no range moves to and fro: the work goes on, how far is not known.
    if (percent < 0) {
        m_progress->setRange(0, 0);
        m_progress->setFormat(text);
    } else {
        m_progress->setRange(0, 100);
        // QProgressBar ignores a value outside its range, so 130 is cut to 100 instead of leaving
        // the old value standing.
        m_progress->setValue(std::min(percent, 100));
        // The bar replaces %p with the percentage: "Saving" at 40 reads "Saving 40%".
        m_progress->setFormat(text + QStringLiteral(" %p%"));
    }
    m_progress->setAccessibleName(text);
    m_progress->show();
}

void StatusBar::hideProgress()
{
    m_progress->hide();
    m_progress->reset();
}

QLabel *StatusBar::panel(int number) const
{
    // Any number outside 1 to 8 gives null, which panelText turns into an empty text and
    // setPanelText ignores.
    return (number >= 1 && number <= panelCount) ? m_panels.at(number - 1) : nullptr;
}

QString StatusBar::panelText(int number) const
{
    const QLabel *label = panel(number);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int number, const QString &text)
{
    if (QLabel *label = panel(number))
        label->setText(text);
}

QString StatusBar::memoryText(double megabytes, const QLocale &locale)
{
    const double rounded = std::round(megabytes);
    QString digits;
    // An amount that rounds to zero shows no digit: 0.4 gives just " MB ".
    if (rounded >= 1.0) {
        QLocale grouping = locale;
        // Switches grouping on even if the locale omits it: 2047.6 rounds to 2048 and reads "2,048
        // MB " in US English.
        grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        digits = grouping.toString(static_cast<qlonglong>(rounded));
    }
    return digits + QStringLiteral(" MB ");
}

std::optional<qint64> StatusBar::availableMemoryBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!meminfo.atEnd()) {
            const QByteArray line = meminfo.readLine();
            if (!line.startsWith("MemAvailable:"))
                continue;
            const QList<QByteArray> fields = line.simplified().split(' ');
            bool ok = false;
            const qint64 kilobytes = fields.value(1).toLongLong(&ok);
            if (ok)
                return kilobytes * 1024;
        }
    }
    struct sysinfo info;
    // freeram counts units of mem_unit bytes. The cast comes before the multiplication so that the
    // product is computed in 64 bits.
    if (sysinfo(&info) == 0)
        return static_cast<qint64>(info.freeram) * info.mem_unit;
    return std::nullopt;
}

void StatusBar::refreshMemory()
{
    const std::optional<qint64> bytes = availableMemoryBytes();
    // With no reading the panel keeps its last text. 1048576 bytes make a megabyte, so 8589934592
    // bytes become 8192.
    if (bytes)
        setPanelText(5, memoryText(static_cast<double>(*bytes) / 1048576.0, QLocale()));
}

} // namespace tesmyr
