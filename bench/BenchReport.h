#pragma once

#include <QList>
#include <QString>

// How a benchmark hands its figures on. Besides its own text for people, every figure becomes
// one machine-readable line, on standard output and in the folder TESMYR_BENCH_RAW names
// (one file per program, written line by line, so a program that dies keeps what it had).
// scripts/bench-table.py gathers them into the one table `make bench` prints.
//
// The line: "@bench", then tab-separated the program, the kind (expect, figure, beyond, check,
// failed, unreached, end), the figure's name, ours, the baseline, the ratio, the target, a note.
namespace tesmyr::bench {

double median(QList<double> values);
// The value below which `fraction` (0 to 1) of the values lie, the nearest one taken.
double percentile(QList<double> values, double fraction);

class Report;

// One figure a program measures. Its name says what and in which unit.
class Figure
{
public:
    enum Kind {
        // Ours against the baseline measured in the same run; the target is the highest
        // ratio we accept.
        Ratio,
        // A budget of its own (milliseconds, megabytes): the ratio column holds our measured
        // value and the target the budget; the baseline is shown for scale.
        Budget,
        // Behaviour that must hold for the figures to mean anything (a state shown, an undo
        // that restores): ok or wrong, no numbers.
        Check,
    };

    // Ours and the baseline, in the unit the name gives.
    void measured(double ours, double baseline) const;
    // Ours did not finish within `bound` (in the unit the name gives): the figure is at least that.
    void beyond(double bound, double baseline) const;
    // `ok` says whether the behaviour held; the detail tells what went wrong.
    void verdict(bool ok, const QString &detail) const;
    // The figure could not be measured because the benchmark could not do its part (a page that
    // never opened, a baseline that failed); the program ends with a failure.
    void failed(const QString &reason) const;
    // What was to be measured never happened because an earlier step of ours did not finish.
    void notReached(const QString &reason) const;

private:
    friend class Report;
    Figure(Report *report, const QString &name, Kind kind, double target)
        : m_report(report), m_name(name), m_kind(kind), m_target(target) {}

    Report *m_report;
    QString m_name;
    Kind m_kind;
    double m_target;
};

class Report
{
public:
    Report();
    // Says the program got to its end.
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Figures are named before anything is measured, so one the program never gets to still
    // shows in the table. A target of 0 means none.
    Figure ratio(const QString &name, double target = 0);
    Figure budget(const QString &name, double limit);
    Figure check(const QString &name);

    // 1 when a figure failed: for main() to return.
    int exitCode() const { return m_failed ? 1 : 0; }

private:
    friend class Figure;
    void emitLine(const char *kind, const QString &name, const QString &ours = {}, const QString &baseline = {},
                  const QString &ratio = {}, const QString &target = {}, const QString &note = {});

    QString m_program;
    QString m_file;
    bool m_failed = false;
};

} // namespace tesmyr::bench
