#pragma once

#include <QString>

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
