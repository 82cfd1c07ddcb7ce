// The HTML tree of a page with 20,000 elements: a rebuild (the page's outline, the tree, every
// node expanded) against building the same tree into a plain QStandardItemModel from an
// outline already at hand, in the same run; then the update after one edit against the rebuild.
#include "BenchPage.h"
#include "BenchReport.h"
#include "app/MainWindow.h"
#include "components/ElementOutline.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestMain.h"
#include "tools_panel/ElementTreeModel.h"
#include "tools_panel/HtmlTreeTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The plain way, as the tree is described: each element's item added as the last child of
// its parent's item, depth first, with its text and its key.
void buildStandardModel(const tesmyr::ElementOutline &outline, QStandardItemModel &model)
{
    model.clear();
    QList<std::pair<QStandardItem *, int>> open{{model.invisibleRootItem(), 1}};
    for (qsizetype i = 0; i < outline.nodes.size() && !open.isEmpty(); ++i) {
        const tesmyr::ElementOutline::Node &node = outline.nodes.at(i);
        auto *item = new QStandardItem(outline.tagName(node));
        item->setData(QStringLiteral("E%1").arg(i), Qt::UserRole + 1);
        open.last().first->appendRow(item);
        if (--open.last().second == 0)
            open.removeLast();
        if (node.childCount > 0)
            open.append({item, node.childCount});
    }
}

// A page of about `elements` elements.
QString pageOf(int elements)
{
    // The generated page holds about one element per 33 characters.
    return generatedPage(elements * 33);
}

} // namespace

int main(int argc, char **argv)
{
    tesmyr::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    tesmyr::test::isolateSettings();
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 9;
    const int elements = qEnvironmentVariableIntValue("BENCH_ELEMENTS") > 0
                             ? qEnvironmentVariableIntValue("BENCH_ELEMENTS")
                             : 20000;
    tesmyr::MainWindow window;
    window.resize(1200, 900);
    window.load();
    window.show();
    window.toolsPanel()->tabs()->setCurrentIndex(tesmyr::ToolsPanel::TreeTab);
    tesmyr::HtmlEditor *editor = window.activeDocument()->htmlEditor();
    tesmyr::HtmlTreeTab *tree = window.htmlTree();
    const QString page = pageOf(elements);

    // The first tree of a page just loaded: every element gets its handle as it is read.
    QList<double> firsts;
    for (int i = 0; i < 3; ++i) {
        editor->setDocumentHtml(page);
        editor->waitUntilReady(120000);
        QCoreApplication::processEvents();
        tree->clear();
        QElapsedTimer timer;
        timer.start();
        window.refreshTree();
        firsts << timer.nsecsElapsed() / 1e6;
    }

    const std::optional<tesmyr::ElementOutline> prepared = editor->elementOutline();
    if (!prepared) {
        std::printf("the page gave no outline\n");
        return 1;
    }
    QList<double> rebuilds, plain, plainShown, updates, rebuildsAfterEdit;
    const auto insertParagraph = [&] {
        editor->selectText(elements * 2, elements * 2);
        editor->pasteHtml(QStringLiteral("<p>new <b>paragraph</b></p>"));
    };
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QStandardItemModel model;
        buildStandardModel(*prepared, model);
        plain << timer.nsecsElapsed() / 1e6;
        QTreeView view;
        view.setUniformRowHeights(true);
        view.resize(tree->view()->size());
        view.setModel(&model);
        view.expandAll();
        plainShown << timer.nsecsElapsed() / 1e6;

        // A page the tree does not show yet: its elements are read afresh.
        tree->clear();
        timer.restart();
        window.refreshTree();
        rebuilds << timer.nsecsElapsed() / 1e6;

        // One new paragraph in the middle of the page: the tree redoes the body's children
        // from what came with the edit, and lays its view out again.
        insertParagraph();
        timer.restart();
        tree->catchUp();
        tree->view()->doItemsLayout();
        updates << timer.nsecsElapsed() / 1e6;
        const std::optional<tesmyr::ElementOutline> now = editor->elementOutline();
        if (!now || tree->model()->nodeCount() != now->nodes.size())
            std::printf("after the update the tree has %d nodes, the page %lld elements\n",
                        tree->model()->nodeCount(), now ? static_cast<long long>(now->nodes.size()) : -1LL);

        // The same edit followed by a whole rebuild, which waits for the page to be done with it.
        tree->clear();
        insertParagraph();
        timer.restart();
        window.refreshTree();
        rebuildsAfterEdit << timer.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
    }
    const double rebuild = median(rebuilds);
    std::printf("HTML tree of %lld elements, expanded: rebuild from the page %.1f ms; plain QStandardItemModel from "
                "a prepared outline %.1f ms, ratio %.2f (model and expanded view %.1f ms, ratio %.2f); first tree "
                "of a page just loaded %.1f ms\n",
                static_cast<long long>(prepared->nodes.size()), rebuild, median(plain), rebuild / median(plain),
                median(plainShown), rebuild / median(plainShown), median(firsts));
    std::printf("After one edit: update %.1f ms, %.2f of a rebuild (a rebuild right after the edit %.1f ms)\n",
                median(updates), median(updates) / rebuild, median(rebuildsAfterEdit));
    tesmyr::bench::Report report;
    report.ratio(QStringLiteral("HTML tree of 20,000 elements, expanded (ms)"), 1.5).measured(rebuild, median(plainShown));
    report.ratio(QStringLiteral("HTML tree after one edit, against a rebuild (ms)")).measured(median(updates), rebuild);
    return 0;
}
