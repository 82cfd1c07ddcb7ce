/*
 * Builds HTML pages by arithmetic on counters over a fixed word list, so the same arguments give
 * the same text in every run. The page builders append whole sections or lines until the size
 * asked for is reached, then put head and body around them. Writing an article also puts its
 * pictures beside it, and the bold page edits a finished article by searching for its body tags.
 */
#include "BenchPage.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace tesmyr::bench {

namespace {

const QStringList words{QStringLiteral("river"),   QStringLiteral("stone"),  QStringLiteral("harvest"),
                        QStringLiteral("window"),  QStringLiteral("lantern"), QStringLiteral("meadow"),
                        QStringLiteral("paper"),   QStringLiteral("copper"), QStringLiteral("valley"),
                        QStringLiteral("morning"), QStringLiteral("signal"), QStringLiteral("garden")};

// Steps through the twelve words by 5, which shares no factor with 12, so a word comes back only
// after twelve. Seed 1 with count 3 takes indexes 7, 0 and 5: "copper river meadow". A negative
// seed could give a negative index.
QString phrase(int seed, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << words.at((seed * 7 + i * 5) % words.size());
    return out.join(QLatin1Char(' '));
}

} // namespace

QString articlePage(int bytes, int variant)
{
    QString body;
    body.reserve(bytes + 8192);
    int paragraph = 0;
    // The size is tested only between sections, so the body can run past `bytes` by part of a
    // section; the extra reserve leaves room for that. With 0 bytes there is no section at all.
    for (int section = 0; body.size() < bytes; ++section) {
        // Phrases depend on the seed modulo 12, and 131 leaves 11, so variants 0 to 11 differ and
        // variant 12 repeats the text of variant 0.
        const int seed = section + variant * 131;
        body += QStringLiteral("<h2 id=\"s%1\">Section %1: %2</h2>\n").arg(section).arg(phrase(seed, 3));
        // `paragraph` runs on across sections, which keeps the ids unique: section 1 starts at p6.
        for (int k = 0; k < 6; ++k, ++paragraph) {
            body += QStringLiteral("<p id=\"p%1\">Paragraph %1 tells of the %2 with <b>%3</b>, "
                                   "<i>%4</i> and <a href=\"section%5.html#p%1\">%6</a>; %7.</p>\n")
                        .arg(paragraph)
                        .arg(phrase(seed + k, 4), phrase(seed + k + 1, 2), phrase(seed + k + 2, 2))
                        .arg(section)
                        .arg(phrase(seed + k + 3, 2), phrase(seed + k + 4, 12));
        }
        if (section % 3 == 0) {
            const QString tag = section % 2 ? QStringLiteral("ol") : QStringLiteral("ul");
            body += QLatin1Char('<') + tag + QStringLiteral(">\n");
            for (int k = 0; k < 5; ++k)
                body += QStringLiteral("<li>Item %1 of section %2: <b>%3</b> %4</li>\n")
                            .arg(k)
                            .arg(section)
                            .arg(phrase(seed + k, 1), phrase(seed + k + 2, 5));
            body += QStringLiteral("</") + tag + QStringLiteral(">\n");
        }
        if (section % 4 == 1) {
            body += QStringLiteral("<table border=\"1\"><tbody>\n");
            for (int row = 0; row < 4; ++row) {
                body += QStringLiteral("<tr>");
                for (int column = 0; column < 3; ++column)
                    body += QStringLiteral("<td>%1 %2</td>").arg(phrase(seed + row + column, 2)).arg(row * 3 + column);
                body += QStringLiteral("</tr>\n");
            }
            body += QStringLiteral("</tbody></table>\n");
        }
        // Sections 2, 7, 12 and 17 show pictures 2, 3, 0 and 1. These paragraphs have no id, so
        // articleParagraphs passes over them.
        if (section % 5 == 2)
            body += QStringLiteral("<p><img src=\"picture%1.png\" width=\"120\" height=\"80\" alt=\"%2\"></p>\n")
                        .arg(section % articlePictures)
                        .arg(phrase(seed, 2));
    }
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Article</title></head>"
                          "<body>\n")
        + body + QStringLiteral("</body></html>\n");
}

int articleParagraphs(const QString &page)
{
    return int(page.count(QLatin1String("<p id=\"p")));
}

QString writeArticle(const QString &folder, const QString &fileName, int bytes, int variant)
{
    for (int i = 0; i < articlePictures; ++i) {
        const QString picture = QDir(folder).filePath(QStringLiteral("picture%1.png").arg(i));
        if (QFile::exists(picture))
            continue;
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 80, 160, 220));
        image.save(picture);
    }
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(articlePage(bytes, variant).toUtf8());
    return path;
}

// `folder` is declared before `path` in the struct, so it exists when writeArticle needs it; the
// order must stay. The written file is closed when writeArticle returns, before it is read here.
ArticleFile::ArticleFile(int size, const QString &fileName) : path(writeArticle(folder.path(), fileName, size))
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
}

QString boldArticlePage(int bytes)
{
    QString page = articlePage(bytes);
    // Both searches rest on the exact text articlePage writes, the line break after the body tag
    // included; without a match nothing is replaced and nothing is reported. The tbody tags of
    // tables do not match.
    page.replace(QStringLiteral("<body>\n"), QStringLiteral("<body>\n<div style=\"font-weight: bold\">\n"));
    page.replace(QStringLiteral("</body>"), QStringLiteral("</div>\n<p id=\"plain\">The one plain paragraph.</p></body>"));
    return page;
}

QString prePage(int bytes)
{
    QString text;
    text.reserve(bytes + 128);
    for (int line = 0; text.size() < bytes; ++line)
        text += QStringLiteral("line %1: %2\n").arg(line).arg(phrase(line, 8));
    return QStringLiteral("<!DOCTYPE html>\n<html><head><title>Plain text</title></head><body><pre id=\"text\">")
        + text + QStringLiteral("</pre></body></html>\n");
}

} // namespace tesmyr::bench
