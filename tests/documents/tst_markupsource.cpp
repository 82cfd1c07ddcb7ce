#include "core/MarkupCost.h"
#include "documents/MarkupPlaces.h"
#include "documents/MarkupSplice.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace tesmyr;

namespace {

// JSON written with single quotes, to spare the escapes.
QJsonArray regions(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).array();
}

QString repeated(const char *piece, int times) { return QString::fromLatin1(piece).repeated(times); }

} // namespace

// Finding the page's tree in its markup: the save that keeps the user's bytes where the
// parser's tree and the bytes part ways (empty elements, formatting elements the parser
// reopens, nodes it moves out of a table), markup too costly to parse, and the caret carried
// across character references.
class TestMarkupSource : public QObject
{
    Q_OBJECT

private slots:
    void placesChangesInTheMarkup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QJsonArray>("regions");
        // Empty when the splice must decline (the page is then written afresh).
        QTest::addColumn<QString>("expected");

        QTest::newRow("a kept <br> before a changed sibling keeps its tag")
            << "<html><body><p>a<br>b</p></body></html>"
            << regions("[{'indices':[1,0],'names':['body','p'],'children':["
               "{'keep':0,'name':'#text','length':1},{'keep':1,'name':'br'},{'html':'c'}]}]")
            << "<html><body><p>a<br>c</p></body></html>";
        QTest::newRow("a kept <img/> between changed text")
            << "<body><p>x<img src=a.png/>y</p></body>"
            << regions("[{'indices':[1,0],'names':['body','p'],'children':["
               "{'html':'1'},{'keep':1,'name':'img'},{'html':'2'}]}]")
            << "<body><p>1<img src=a.png/>2</p></body>";
        // The second paragraph's <b> is the parser's copy of the first one's: its bytes are
        // only the text inside it.
        QTest::newRow("text of a reopened <b> changed")
            << "<body><p><b>one<p>two</p></body>"
            << regions("[{'indices':[1,1,0],'names':['body','p','b'],'children':[{'html':'2'}]}]")
            << "<body><p><b>one<p>2</p></body>";
        QTest::newRow("a reopened <b> has no start tag to rewrite")
            << "<body><p><b>one<p>two</p></body>"
            << regions("[{'indices':[1,1,0],'names':['body','p','b'],'attributes':[['id','x']]}]")
            << QString();
        QTest::newRow("an empty reopened <a> has no bytes to replace")
            << "<body><p><a id=top/>x<hr>\n<p></p></body>"
            << regions("[{'indices':[1,2,0],'names':['body','p','a'],'children':[{'html':'y'}]}]")
            << QString();
        // "x" stands in the table's bytes but before the table in the tree.
        QTest::newRow("table whose bytes hold text moved out of it")
            << "<body><table>x<tr><td>1</td></tr></table></body>"
            << regions("[{'indices':[1,0],'names':['body','table'],'children':[]}]")
            << QString();
        QTest::newRow("row whose bytes hold an element moved out of it")
            << "<body><table><tr><td>1</td><span>s</span></tr></table></body>"
            << regions("[{'indices':[1,1,0,0],'names':['body','table','tbody','tr'],'children':["
               "{'keep':0,'name':'td'},{'html':'<td>2</td>'}]}]")
            << QString();
        QTest::newRow("cell of that table")
            << "<body><table>x<tr><td>1</td></tr></table></body>"
            << regions("[{'indices':[1,0,0,0,0],'names':['body','table','tbody','tr','td'],"
               "'children':[{'html':'2'}]}]")
            << "<body><table>x<tr><td>2</td></tr></table></body>";
        QTest::newRow("a <b> closed by the paragraph's end keeps only its own bytes")
            << "<body><p>a<b>b</p>c</body>"
            << regions("[{'indices':[1,0],'names':['body','p'],'children':["
               "{'keep':0,'name':'#text','length':1},{'keep':1,'name':'b'},{'html':'!'}]}]")
            << "<body><p>a<b>b!</p>c</body>";
    }

    void placesChangesInTheMarkup()
    {
        QFETCH(QString, markup);
        QFETCH(QJsonArray, regions);
        QFETCH(QString, expected);
        QCOMPARE(MarkupSplice::apply(markup, regions).value_or(QString()), expected);
    }

    // A page nested deep enough to keep the parser busy for seconds is not parsed: a change
    // in it is declined and the page written afresh. Long pages of unclosed paragraphs, items
    // and cells nest no deeper than their first one and are parsed.
    void parsesOnlyWhatItCanAfford_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QJsonArray>("regions");
        QTest::addColumn<bool>("placed");

        const QJsonArray firstBody = regions("[{'indices':[1],'names':['body'],'attributes':[['class','x']]}]");
        QTest::newRow("30,000 unclosed <div>")
            << "<html><body>" + repeated("<div>", 30000) << firstBody << false;
        QTest::newRow("30,000 nested <span>")
            << "<html><body>" + repeated("<span>x", 30000) << firstBody << false;
        QTest::newRow("2,000 <div> and 100,000 stray end tags")
            << "<html><body>" + repeated("<div>", 2000) + repeated("</x>", 100000) << firstBody << false;
        QString unlike = QStringLiteral("<html><body>");
        for (int i = 0; i < 3000; ++i)
            unlike += QStringLiteral("<b class=c%1><p>x").arg(i);
        QTest::newRow("3,000 <b> of other attributes, each before a paragraph")
            << unlike << firstBody << false;
        QTest::newRow("3,000 alike <font>, each before a paragraph")
            << "<html><body>" + repeated("<font face=arial><p>x", 3000) << firstBody << true;
        QTest::newRow("30,000 unclosed <p>")
            << "<html><body>" + repeated("<p>x", 30000) << firstBody << true;
        QTest::newRow("30,000 unclosed <li>")
            << "<html><body><ul>" + repeated("<li>x", 30000) << firstBody << true;
        QTest::newRow("30,000 unclosed cells")
            << "<html><body><table>" + repeated("<tr><td>x<td>y", 15000) << firstBody << true;
        QTest::newRow("30,000 tags in a script")
            << "<html><body><script>" + repeated("<div>", 30000) + "</script>" << firstBody << true;
        QTest::newRow("30,000 self-closed <circle/> in SVG")
            << "<html><body><svg>" + repeated("<circle r=1/>", 30000) << firstBody << true;
    }

    void parsesOnlyWhatItCanAfford()
    {
        QFETCH(QString, markup);
        QFETCH(QJsonArray, regions);
        QFETCH(bool, placed);
        QCOMPARE(MarkupSplice::apply(markup, regions).has_value(), placed);
        // With nothing changed the markup stands, parsed or not.
        QCOMPARE(MarkupSplice::apply(markup, {}), std::optional<QString>(markup));
        // The caret cannot be carried in markup that is not parsed; it goes to the start.
        if (!placed)
            QCOMPARE(MarkupPlaces::sourceOffset(markup, MarkupPlaces::placeAt(markup, 100)), std::nullopt);
    }

    // How deep a page nests, as far as the visual editor's engine is concerned: elements the
    // parser closes by itself do not count, nor do tags in a script; the depth a page reaches
    // counts even when it climbs back out.
    void tellsHowDeepAPageNests_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("deeper");
        const auto page = [](const QString &body) { return "<html><body>" + body + "</body></html>"; };
        // <html> and <body> count too.
        QTest::newRow("closed <div> just within")
            << page(repeated("<div>", 998) + "x" + repeated("</div>", 998)) << false;
        QTest::newRow("closed <div> just past")
            << page(repeated("<div>", 999) + "x" + repeated("</div>", 999)) << true;
        QTest::newRow("end tags in other letters")
            << page(repeated("<DIV>x</div><Span>y</SPAN>", 5000)) << false;
        QTest::newRow("unclosed <div>") << page(repeated("<div>", 1500)) << true;
        QTest::newRow("nested <span>") << page(repeated("<span>x", 1500)) << true;
        QTest::newRow("stray end tags between") << page(repeated("<div></x>", 1500)) << true;
        QTest::newRow("unclosed <p>") << page(repeated("<p>x", 30000)) << false;
        QTest::newRow("unclosed <li>") << page("<ul>" + repeated("<li>x", 30000)) << false;
        QTest::newRow("unclosed cells") << page("<table>" + repeated("<tr><td>x<td>y", 15000)) << false;
        QTest::newRow("empty elements") << page(repeated("<br><img src=a.png><hr>", 10000)) << false;
        QTest::newRow("tags in a script") << page("<script>" + repeated("<div>", 30000) + "</script>") << false;
        QTest::newRow("self-closed in SVG") << page("<svg>" + repeated("<circle r=1/>", 30000) + "</svg>") << false;
    }

    void tellsHowDeepAPageNests()
    {
        QFETCH(QString, markup);
        QFETCH(bool, deeper);
        QCOMPARE(MarkupCost::nestsDeeperThan(markup.toUtf8(), 1000), deeper);
    }

    // A reference is one character of the page (two beyond the basic plane), CR LF one line
    // break; what only looks like a reference is its own characters.
    void caretCrossesReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pageOffset");
        QTest::addColumn<int>("sourceOffset");
        QTest::newRow("named") << "a&amp;b" << 2 << 6;
        QTest::newRow("decimal") << "&#233;&#233;x" << 2 << 12;
        QTest::newRow("hexadecimal beyond the basic plane") << "&#x1F600;b" << 2 << 9;
        QTest::newRow("past the last character") << "&#99999999999;b" << 1 << 14;
        QTest::newRow("CR LF") << "a\r\nb" << 2 << 3;
        QTest::newRow("no semicolon") << "&amp b" << 2 << 2;
        QTest::newRow("no digits") << "&#;b" << 3 << 3;
    }

    void caretCrossesReferences()
    {
        QFETCH(QString, text);
        QFETCH(int, pageOffset);
        QFETCH(int, sourceOffset);
        const QString markup = QStringLiteral("<html><body><p>") + text + QStringLiteral("</p>");
        const qsizetype textStart = markup.indexOf(text);
        const QJsonObject place{{QStringLiteral("path"), QJsonArray{1, 0, 0}},
                                {QStringLiteral("offset"), pageOffset}};
        QCOMPARE(MarkupPlaces::sourceOffset(markup, place), std::optional<int>(int(textStart) + sourceOffset));
        QCOMPARE(MarkupPlaces::placeAt(markup, int(textStart) + sourceOffset), place);
    }
};

TESMYR_TEST_MAIN(TestMarkupSource)
#include "tst_markupsource.moc"
