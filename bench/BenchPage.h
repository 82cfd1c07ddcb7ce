#pragma once

#include <QString>
#include <QTemporaryDir>

// Pages the benchmarks work on. They are generated for each run, never stored.

// A generated page of about `bytes` characters: paragraphs with inline formatting, a table
// every so often, enough structure to be typical of a long hand-made page.
inline QString generatedPage(int bytes)
{
    QString body;
    body.reserve(bytes + 4096);
    for (int i = 0; body.size() < bytes; ++i) {
        body += QStringLiteral("<p id=\"p%1\">Paragraph %1 has <b>bold</b>, <i>italic</i> and "
                               "<a href=\"page%1.html\">a link</a>; some more words follow here.</p>\n")
                    .arg(i);
        if (i % 50 == 0)
            body += QStringLiteral("<table border=\"0\"><tbody><tr><td>cell %1</td><td>cell</td></tr></tbody></table>\n").arg(i);
    }
    return QStringLiteral("<html><head><title>big</title></head><body>\n") + body + QStringLiteral("</body></html>");
}

namespace tesmyr::bench {

// How many pictures an article page refers to; writeArticle puts them next to it.
constexpr int articlePictures = 4;

// An article of about `bytes` characters: sections with a heading, paragraphs with bold,
// italic and links, lists, a table and a picture now and then. Paragraph n has the id "p<n>"
// and starts with "Paragraph <n> ". `variant` makes pages of the same size differ.
QString articlePage(int bytes, int variant = 0);
// The number of paragraphs articlePage(bytes) holds.
int articleParagraphs(const QString &page);

// Writes the article and its pictures into `folder`; gives the page's path.
QString writeArticle(const QString &folder, const QString &fileName, int bytes, int variant = 0);

// The same article all bold (by the style of a block around it) but for one plain paragraph at
// its end.
QString boldArticlePage(int bytes);

// An article of about `bytes` characters written with its pictures into a folder of its own,
// which goes with it.
struct ArticleFile {
    explicit ArticleFile(int size, const QString &fileName = QStringLiteral("article.html"));
    QTemporaryDir folder;
    QString path;
    // The file's bytes as written.
    QByteArray bytes;
};

// A page holding one <pre> of about `bytes` characters of plain text, in lines that start with
// "line <n>: ", n from 0.
QString prePage(int bytes);

} // namespace tesmyr::bench
