/*
 * Turns measurements into tab-separated lines. A Report announces each figure with an expect line;
 * the Figure it hands back keeps a pointer to it and sends later outcomes through emitLine, to
 * standard output and, when a folder is set, to a file. The Report must therefore outlive its
 * figures. Only failed() changes the exit code: a missed target or a wrong check does not.
 */
#include "BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tesmyr::bench {

// An even count is not averaged: the upper of the two middle values is taken, since for four
// values lround turns 1.5 into 2.
double median(QList<double> values)
{
    return percentile(std::move(values), 0.5);
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    // Ten values and 0.9 give 8.1, so index 8, the ninth smallest. The clamp keeps a fraction
    // outside 0 to 1 within the list.
    const auto at = qsizetype(std::lround(fraction * double(values.size() - 1)));
    return values.at(std::clamp<qsizetype>(at, 0, values.size() - 1));
}

namespace {

QString number(double value)
{
    // Infinity is written as nan too, as when a ratio is taken against a baseline of 0.
    return std::isfinite(value) ? QString::number(value, 'f', 4) : QStringLiteral("nan");
}

QString targetText(double target)
{
    return target > 0 ? number(target) : QString();
}

// A name or note must stay on its line and in its column.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

Report::Report()
{
    // The application object must exist by now, as the name comes from it.
    m_program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString folder = qEnvironmentVariable("TESMYR_BENCH_RAW");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        m_file = QDir(folder).filePath(m_program + QStringLiteral(".tsv"));
        // emitLine appends, so the file of an earlier run has to go first.
        QFile::remove(m_file);
    }
}

// Also runs when main returns early after failed(), so the end line tells of an orderly exit, not
// of success.
Report::~Report() { emitLine("end", QString()); }

Figure Report::ratio(const QString &name, double target)
{
    emitLine("expect", name, {}, {}, QStringLiteral("ratio"), targetText(target));
    return Figure(this, name, Figure::Ratio, target);
}

Figure Report::budget(const QString &name, double limit)
{
    emitLine("expect", name, {}, {}, QStringLiteral("budget"), targetText(limit));
    return Figure(this, name, Figure::Budget, limit);
}

Figure Report::check(const QString &name)
{
    emitLine("expect", name, {}, {}, QStringLiteral("check"));
    return Figure(this, name, Figure::Check, 0);
}

void Report::emitLine(const char *kind, const QString &name, const QString &ours, const QString &baseline,
                      const QString &ratio, const QString &target, const QString &note)
{
    // Columns without a value stay empty but keep their tabs, so a line has nine fields whatever
    // its kind.
    const QString line = QStringList{QStringLiteral("@bench"), m_program, QString::fromLatin1(kind), field(name),
                                     ours, baseline, ratio, target, field(note)}
                             .join(QLatin1Char('\t'));
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (m_file.isEmpty())
        return;
    QFile file(m_file);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}

namespace {

double ratioOf(Figure::Kind kind, double ours, double baseline)
{
    return kind == Figure::Budget ? ours : ours / baseline;
}

} // namespace

void Figure::measured(double ours, double baseline) const
{
    const double ratio = ratioOf(m_kind, ours, baseline);
    m_report->emitLine("figure", m_name, number(ours), number(baseline), number(ratio), targetText(m_target));
}

void Figure::beyond(double bound, double baseline) const
{
    // The bound takes the place of our value, so the ratio written is a lower limit.
    const double ratio = ratioOf(m_kind, bound, baseline);
    m_report->emitLine("beyond", m_name, number(bound), number(baseline), number(ratio), targetText(m_target),
                       QStringLiteral("did not finish"));
}

void Figure::verdict(bool ok, const QString &detail) const
{
    m_report->emitLine("check", m_name, ok ? QStringLiteral("ok") : QStringLiteral("wrong"), {}, {}, {},
                       ok ? QString() : detail);
}

void Figure::notReached(const QString &reason) const
{
    m_report->emitLine("unreached", m_name, {}, {}, {}, targetText(m_target), reason);
}

void Figure::failed(const QString &reason) const
{
    m_report->m_failed = true;
    m_report->emitLine("failed", m_name, {}, {}, {}, targetText(m_target), reason);
}

} // namespace tesmyr::bench
